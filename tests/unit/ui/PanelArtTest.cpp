// The drawn pictures that screens lay their text on: a panel's face hides what lies below it (a
// see-through rank-detail panel showed the rank list under its teams, the chat window the home's
// buttons), and the crystal icons of task rows and costs read as the role summary's crystal, not
// as its diamonds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
