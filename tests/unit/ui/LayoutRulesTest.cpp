// Layout rules that pictures alone cannot show: a tab's red dot stays inside its tab (past its
// edge it lay on the next tab), and a tab's or button's title stands out from the face under it
// (white titles on pale filter buttons, cream ones on a lit tab half, read as blanks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "platform/FileUtils.h"

namespace {

struct Layouts : ::testing::Test {
    void SetUp() override {
        plat::FileUtils::instance().setSearchPaths({std::string(GAME_BUILD_RES_DIR) + "/", std::string(GAME_SOURCE_RES_DIR) + "/"});
    }
    void TearDown() override { plat::FileUtils::instance().setSearchPaths({}); }
};

eng::Rect worldBox(eng::Node* n) {
    const auto s = n->getContentSize();
    const auto a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Relative luminance of an sRGB colour, and the contrast ratio of two (1 to 21).
double luminance(double r, double g, double b) {
    const auto ch = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The worst contrast of `title` against the rows of the face's middle, each averaged across its
// middle half: the band the title is drawn over.
double worstContrast(const std::string& face, eng::Color3B title) {
    for (const std::string& dir : {std::string(GAME_BUILD_RES_DIR) + "/", std::string(GAME_SOURCE_RES_DIR) + "/"}) {
        std::ifstream in(dir + face, std::ios::binary);
        if (!in) continue;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!eng::TextureCache::decode(bytes, w, h, rgba)) return 0;
        const double t = luminance(title.r, title.g, title.b);
        double worst = 21;
        for (int y = h / 4; y < 3 * h / 4; ++y) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int x = w / 4; x < 3 * w / 4; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += rgba[(static_cast<size_t>(y) * w + x) * 4 + c];
            worst = std::min(worst, contrast(t, luminance(sum[0] / n, sum[1] / n, sum[2] / n)));
        }
        return worst;
    }
    return 0;
}

}  // namespace

TEST_F(Layouts, TabBadgesStayInsideTheirTabs) {
    struct Case {
        const char* layout;
        std::vector<std::string> tabs;
        const char* badge;
    };
    std::vector<std::string> days;
    for (int first : {1, 8, 36})
        for (int d = first; d < first + 7; ++d) days.push_back("day" + std::to_string(d));
    const Case cases[] = {
        {"Json/GiftLayer/GiftLayer.json", {"CheckBox_FirstCharge", "CheckBox_Boss", "CheckBox_LvUp", "CheckBox_OH"}, "RedTips"},
        {"Json/RegActivityLayer/RegActivity.json", {"CheckBox_1", "CheckBox_2", "CheckBox_3", "CheckBox_4"}, "Image_Tips"},
        {"Json/RegActivityLayer/RegActivity.json", days, "hint"},
    };
    for (const auto& c : cases) {
        auto root = fw::ui::loadLayout(c.layout);
        ASSERT_NE(root, nullptr) << c.layout;
        for (const auto& name : c.tabs) {
            auto* tab = fw::ui::seekWidget(root.get(), name);
            auto* badge = tab ? fw::ui::seekWidget(tab, c.badge) : nullptr;
            ASSERT_NE(badge, nullptr) << c.layout << " " << name;
            const eng::Rect t = worldBox(tab), b = worldBox(badge);
            ASSERT_GT(b.size.width, 0) << name;  // the dot's picture is there
            EXPECT_GE(b.minX(), t.minX() - 0.5f) << name;
            EXPECT_LE(b.maxX(), t.maxX() + 0.5f) << name;
            EXPECT_GE(b.minY(), t.minY() - 0.5f) << name;
            EXPECT_LE(b.maxY(), t.maxY() + 0.5f) << name;
        }
    }
}

TEST_F(Layouts, TabAndFilterTitlesStandOutFromTheirFaces) {
    struct Case {
        const char* layout;
        const char* widget;  // a button (its title) or a text
        const char* face;
    };
    const Case cases[] = {
        {"Json/GameBaseLayer/FilterLayer.json", "Type1", "Json/GameBaseLayer/CardSelUI/btn_pick.png"},
        {"Json/GameBaseLayer/RankLayer.json", "RankBtn1", "Json/GameBaseLayer/CardSelUI/btn_pick.png"},
        {"Json/GameBaseLayer/FilterArmLayer.json", "Type1Txt", "Json/GameBaseLayer/armBtn.png"},
        {"Json/ForgeScene/FormulaLayer.json", "Title", "Json/ForgeScene/tab_nor.png"},
        {"Json/ForgeScene/FormulaLayer.json", "Title", "Json/ForgeScene/tab_sel.png"},
    };
    for (const auto& c : cases) {
        auto root = fw::ui::loadLayout(c.layout);
        ASSERT_NE(root, nullptr) << c.layout;
        auto* w = fw::ui::seekWidget(root.get(), c.widget);
        ASSERT_NE(w, nullptr) << c.layout << " " << c.widget;
        eng::Color3B colour;
        if (auto* b = dynamic_cast<fw::ui::Button*>(w)) colour = b->getTitleColor();
        else if (auto* t = dynamic_cast<fw::ui::Text*>(w)) colour = t->getTextColor();
        else FAIL() << c.widget << " is neither a button nor a text";
        // 4.5: the usual floor for text on a background.
        EXPECT_GE(worstContrast(c.face, colour), 4.5) << c.layout << " " << c.widget << " on " << c.face;
    }
}

// A caption or stamp lies wholly on one face: the month card's stamp inside the card (it crossed
// the card's top edge), the stunt screen's coin count clear of the board's frame and of the
// training panel above it (it sat on the frame).
TEST_F(Layouts, CaptionsAndStampsStayOffPanelEdges) {
    {
        auto root = fw::ui::loadLayout("Json/GiftLayer/MonthCardGift.json");
        ASSERT_NE(root, nullptr);
        auto* card = fw::ui::seekWidget(root.get(), "CardPanel");
        auto* stamp = card ? fw::ui::seekWidget(card, "BuyFlag") : nullptr;
        ASSERT_NE(stamp, nullptr);
        const eng::Rect c = worldBox(card), s = worldBox(stamp);
        ASSERT_GT(s.size.width, 0);
        EXPECT_GE(s.minX(), c.minX());
        EXPECT_LE(s.maxX(), c.maxX());
        EXPECT_GE(s.minY(), c.minY());
        EXPECT_LE(s.maxY(), c.maxY());
    }
    auto root = fw::ui::loadLayout("Json/GameBaseLayer/StuntLayer.csb");
    ASSERT_NE(root, nullptr);
    auto* board = fw::ui::seekWidget(root.get(), "BoardBg");
    auto* panel = fw::ui::seekWidget(root.get(), "powerPanel");
    ASSERT_TRUE(board && panel);
    const float boardTop = worldBox(board).maxY(), panelBottom = worldBox(panel).minY();
    for (const char* name : {"CoinTitle", "trainCoinNum", "coinIcon"}) {
        auto* w = fw::ui::seekWidget(root.get(), name);
        ASSERT_NE(w, nullptr) << name;
        const eng::Rect r = worldBox(w);
        ASSERT_GT(r.size.height, 0) << name;
        EXPECT_GE(r.minY(), boardTop) << name;
        EXPECT_LE(r.maxY(), panelBottom) << name;
    }
}
