// The drawn pictures that screens lay their text on: a panel's face hides what lies below it (a
// see-through rank-detail panel showed the rank list under its teams, the chat window the home's
// buttons), and the crystal icons of task rows and costs read as the role summary's crystal, not
// as its diamonds; no two kinds of money or item share an icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Texture.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Built pictures first, then the committed ones (some scripts draw into the source tree).
bool load(const std::string& rel, Picture& p) {
    for (const std::string& dir : {std::string(GAME_BUILD_RES_DIR) + "/", std::string(GAME_SOURCE_RES_DIR) + "/"}) {
        std::ifstream in(dir + rel, std::ios::binary);
        if (!in) continue;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return eng::TextureCache::decode(bytes, p.w, p.h, p.rgba);
    }
    return false;
}

int distance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A shipped table ({fields, rows}), or null when it does not read.
nlohmann::json table(const std::string& name) {
    std::ifstream in(std::string(GAME_SOURCE_RES_DIR) + "/data/" + name + ".json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// The place of a field in a table's rows, which begin with the key.
size_t column(const nlohmann::json& doc, const char* field) {
    const auto& fields = doc.at("fields");
    return static_cast<size_t>(std::find(fields.begin(), fields.end(), field) - fields.begin()) + 1;
}

}  // namespace

TEST(PanelArt, PanelFacesUnderTextAreOpaqueAcrossTheirInside) {
    const char* faces[] = {
        "Json/BattleAmongScene/panel_bg.png",  // wheel-war home, rank detail, records, rescue
        "Json/RegActivityLayer/bg.png",        "Json/RegActivityLayer/discount_bg.png",
        "Json/DimensionAltar/bg.png",          "Json/chatting/chat/frame.png",
        "Json/MailLayer/panel_bg.png",         "Json/FundLayer/top_bg.png",
        "Json/TaskScene/map_nine.png",         "Json/WheelSurf/popup_bg.png",
    };
    for (const char* rel : faces) {
        Picture p;
        ASSERT_TRUE(load(rel, p)) << rel;
        // The inside, clear of the rounded border and its corners.
        for (int y = p.h / 4; y < p.h * 3 / 4; y += 3)
            for (int x = p.w / 4; x < p.w * 3 / 4; x += 3)
                ASSERT_EQ(p.at(x, y)[3], 255) << rel << " at " << x << "," << y;
    }
}

TEST(PanelArt, CrystalIconsShareTheRoleSummarysCrystalColourNotItsDiamonds) {
    Picture crystal, diamond;
    ASSERT_TRUE(load("Json/MainFrame/icon_crystal.png", crystal));
    ASSERT_TRUE(load("Json/MainFrame/icon_diamond.png", diamond));
    const uint8_t* c = crystal.at(crystal.w / 2, crystal.h / 2);
    const uint8_t* d = diamond.at(diamond.w / 2, diamond.h / 2);
    for (const char* rel : {"photo/moneyIcon2/money2.png", "Json/GameBaseLayer/Stunt/shuijing.png"}) {
        Picture p;
        ASSERT_TRUE(load(rel, p)) << rel;
        // Left of the centre line, where the gems are drawn in their plain colour.
        const uint8_t* px = p.at(p.w * 3 / 8, p.h / 2);
        ASSERT_EQ(px[3], 255) << rel;
        EXPECT_LT(distance(px, c), distance(px, d)) << rel;
    }
}

TEST(PanelArt, EveryNamedMoneyAndItemKindHasAnIconOfItsOwn) {
    // Drawn as the first character of the name in a disc, the three forge crystals, the explore
    // caps and the ascension seals each shared one icon.
    const auto doc = table("moneyDesc");
    ASSERT_TRUE(doc.is_object());
    const size_t name = column(doc, "name");
    std::vector<std::pair<std::string, Picture>> icons;
    for (const auto& row : doc.at("rows")) {
        if (row.at(name) == "无") continue;
        const std::string rel = "photo/moneyIcon/money" + std::to_string(row.at(0).get<int>()) + ".png";
        Picture p;
        ASSERT_TRUE(load(rel, p)) << rel;
        icons.emplace_back(row.at(name).get<std::string>(), std::move(p));
    }
    ASSERT_GT(icons.size(), 50u);
    for (size_t a = 0; a < icons.size(); ++a)
        for (size_t b = a + 1; b < icons.size(); ++b) {
            const Picture &p = icons[a].second, &q = icons[b].second;
            ASSERT_EQ(p.w, q.w);
            ASSERT_EQ(p.h, q.h);
            // Apart by a clear share of their pixels, not by a stray one.
            int differing = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    if (distance(p.at(x, y), q.at(x, y)) + std::abs(p.at(x, y)[3] - q.at(x, y)[3]) > 90) ++differing;
            EXPECT_GT(differing, p.w * p.h / 10) << icons[a].first << " and " << icons[b].first;
        }
}

TEST(PanelArt, EverySectionMapShowsAPicture) {
    // The explore bosses' and daily battles' maps had no picture: their road lay on black.
    const auto doc = table("sectionDef");
    ASSERT_TRUE(doc.is_object());
    const size_t chapter = column(doc, "chapterid");
    for (const auto& row : doc.at("rows")) {
        const std::string layout = "Json/Velmire_Level/layout" + std::to_string(row.at(chapter).get<int>()) + "_" +
                                   std::to_string(row.at(0).get<int>()) + ".json";
        std::ifstream file(std::string(GAME_BUILD_RES_DIR) + "/" + layout);
        ASSERT_TRUE(file) << layout;
        const auto map = nlohmann::json::parse(file);
        const nlohmann::json* pic = nullptr;
        for (const auto& child : map.at("root").at("children"))
            if (child.value("name", "") == "MapPic") pic = &child;
        ASSERT_NE(pic, nullptr) << layout;
        const std::string image = pic->contains("images") ? pic->at("images").value("image", "") : "";
        Picture p;
        EXPECT_TRUE(!image.empty() && load(image, p)) << layout << " shows '" << image << "'";
    }
}
