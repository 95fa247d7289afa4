/*
 * Keeps the feature switches in one shared map; set() stores keys in upper case, but the lookup
 * compares the key exactly as given, so readers must pass upper case.
 */
#include "app/AppConfig.h"

#include <cctype>

bool GameConfig::operator[](std::string_view key) const {
    const auto it = switches_.find(key);
    return it != switches_.end() && it->second;
}

void GameConfig::set(std::string_view key, bool on) {
    std::string upper(key);
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    switches_[upper] = on;
}

void GameConfig::reset() {
    switches_ = {{"BARRAGE", true}, {"CDKEY", true}, {"COMMENT", true}, {"FILTER", false}, {"NOTICE", true}, {"SEXPIC", true}};
}

GameConfig& GAME_CONFIG() {
    static GameConfig c;
    return c;
}
