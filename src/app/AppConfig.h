#pragma once
// Globals defined with the application object: the run-time feature switches, the label outline
// colour and the names of the wheel-war scene and view.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Feature switches. The switch web service may replace them at each start of the login scene and
// may add keys; a key nobody set reads as off.
class GameConfig {
public:
    GameConfig() { reset(); }
    bool operator[](std::string_view key) const;
    void set(std::string_view key, bool on);  // key is upper-cased
    const std::map<std::string, bool, std::less<>>& all() const { return switches_; }
    // The built-in values: BARRAGE, CDKEY, COMMENT, NOTICE, SEXPIC on; FILTER off.
    void reset();

private:
    std::map<std::string, bool, std::less<>> switches_;
};
GameConfig& GAME_CONFIG();

struct TtfColor {
    uint8_t r, g, b, a;
};
namespace TTF_COLOR {
inline constexpr TtfColor BROWN{138, 65, 44, 255};
}

inline constexpr const char* APP_ENTER_SCENE_NAME[] = {"BattleAmongScene"};
struct AppEnterView {
    const char* name;
    bool isTransition;
};
inline constexpr AppEnterView APP_ENTER_VIEW_NAME[] = {{"BattleAmongAttackView", false}};
