// Every picture a layout names is shipped or drawn at build time: a missing one draws as a grey
// box with its file's initials (the sign-in reward tip stood on one, "TI" for its frame).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& roots() {
    static const std::vector<std::string> r{GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR};
    return r;
}

// Found as the client finds it: under res/ or res/Json/, in the build's drawn files or the source's.
bool found(const std::string& path) {
    for (const auto& root : roots())
        if (fs::exists(fs::path(root) / path) || fs::exists(fs::path(root) / "Json" / path)) return true;
    return false;
}

nlohmann::json read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (file.extension() == ".csb") {
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return nlohmann::json::from_cbor(bytes, true, false);
    }
    return nlohmann::json::parse(in, nullptr, false);
}

void pictures(const nlohmann::json& w, std::vector<std::string>& out) {
    if (!w.is_object()) return;
    if (const auto it = w.find("images"); it != w.end() && it->is_object())
        for (const auto& [look, path] : it->items())
            if (path.is_string() && !path.get<std::string>().empty()) out.push_back(path.get<std::string>());
    if (const auto it = w.find("children"); it != w.end() && it->is_array())
        for (const auto& c : *it) pictures(c, out);
}

}  // namespace

TEST(LayoutPictures, EveryPictureALayoutNamesIsShippedOrDrawn) {
    // Slots whose picture the screen always sets before it shows them (a card's or weapon's face).
    const std::set<std::string> filledByTheScreen = {
        "photo/imgs/0.png",          "photo/pkicon/0.png",       "Json/cardTemplate/cardName/0.png",
        "photo/weaponIcon/0_0.png",  "photo/imgs/player/1.png",  "photo/pkicon/player/1.png",
        "Json/cardTemplate/map_cardframe_white2.png",
    };
    std::set<std::string> missing;
    size_t layouts = 0;
    for (const auto& root : roots()) {
        const fs::path dir = fs::path(root) / "Json";
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".json" && ext != ".csb")) continue;
            const auto doc = read(entry.path());
            if (!doc.is_object() || !doc.contains("root")) continue;
            ++layouts;
            std::vector<std::string> named;
            pictures(doc["root"], named);
            for (const auto& p : named)
                if (!filledByTheScreen.count(p) && !found(p))
                    missing.insert(fs::relative(entry.path(), root).string() + ": " + p);
        }
    }
    EXPECT_GT(layouts, 100u);
    for (const auto& m : missing) ADD_FAILURE() << m << " is missing";
}
