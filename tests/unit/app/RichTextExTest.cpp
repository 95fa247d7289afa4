/*
 * Follows markup through the node: setText turns it into rich text elements, and those are laid
 * out as labels, spacers and custom nodes. Element checks go through a flat copy that can be
 * compared and printed, while layout checks read sizes and positions that follow from the fixed
 * font measures. The node has two layouts, a box of set size that hangs below its origin and an
 * automatic size centred on it. The font outlives a setText call, whereas the size starts again
 * from the default.
 */
#include <gtest/gtest.h>

#include "app/data/RichTextEx.h"
#include "config.h"
#include "engine/Label.h"
#include "framework/ui/RichText.h"

// The headless font service measures ASCII at half the size, other characters at the full size,
// and lines at ceil(1.2 × size).

namespace {

struct Shown {
    std::string kind;  // "text" or "spacer"
    std::string text;
    eng::Color3B color;
    float size = 0;   // text: font size; spacer: width
    std::string font;
    // Compares all members, so one check covers kind, text, colour, size and font.
    bool operator==(const Shown&) const = default;
};

// gtest prints a failed comparison through this operator.
std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << s.kind << " '" << s.text << "' (" << int(s.color.r) << "," << int(s.color.g) << "," << int(s.color.b)
             << ") " << s.size << " " << s.font;
}

// Copies the text and spacer elements in order and skips other kinds. The type is tested before
// each static_cast, which makes no check of its own. Opacity and spacer height are checked here,
// as they are the same for each element.
std::vector<Shown> shown(const RichTextEx& r) {
    std::vector<Shown> out;
    for (const auto& e : r.richText()->getElements()) {
        if (e->type() == fw::ui::RichElement::Type::Text) {
            const auto& t = static_cast<const fw::ui::RichElementText&>(*e);
            EXPECT_EQ(t.opacity(), 255);
            out.push_back({"text", t.text, t.color(), t.size, t.font});
        } else if (e->type() == fw::ui::RichElement::Type::Spacer) {
            const auto& s = static_cast<const fw::ui::RichElementSpacer&>(*e);
            EXPECT_EQ(s.height, 1);
            out.push_back({"spacer", "", {}, s.width, ""});
        }
    }
    return out;
}

constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kGold{255, 204, 0};

}  // namespace

TEST(RichTextEx, MarkupBecomesTheNodesElements) {
    const std::string y4 = TTF_FILE::FZY4;
    const struct {
        const char* markup;
        std::vector<Shown> want;
    } cases[] = {
        {"<#f00>红<!>蓝", {{"text", "红", {255, 0, 0}, 30, y4}, {"text", "蓝", kWhite, 30, y4}}},
        {"<#ffcc00>金<#12345>仍<#1g3>金", {{"text", "金", kGold, 30, y4}, {"text", "仍", kGold, 30, y4},
                                           {"text", "金", kGold, 30, y4}}},
        {"<-6>小< 40 >大<*0.5>半</0>半", {{"text", "小", kWhite, 24, y4}, {"text", "大", kWhite, 40, y4},
                                          {"text", "半", kWhite, 20, y4}, {"text", "半", kWhite, 20, y4}}},
        {"前<#f00>后<不见", {{"text", "前", kWhite, 30, y4}, {"text", "后", {255, 0, 0}, 30, y4}}},
        {"&lt;b&gt;&amp;lt;", {{"text", "<b>&lt;", kWhite, 30, y4}}},
        {"<b>粗<>细<font Font/x.ttf>字", {{"text", "粗", kWhite, 30, y4}, {"text", "细", kWhite, 30, y4},
                                          {"text", "字", kWhite, 30, y4}}},
        {"<20>甲\t乙", {{"text", "甲", kWhite, 20, y4}, {"spacer", "", {}, 40, ""}, {"text", "乙", kWhite, 20, y4}}},
    };
    // A new node for each case, because a font set by one text would carry over to the next. Bad
    // colours keep the current one, gold here; a tab is a spacer of twice the size, 40 for size
    // 20.
    for (const auto& c : cases) {
        auto r = RichTextEx::create();
        r->setText(c.markup);
        EXPECT_EQ(shown(*r), c.want) << c.markup;
    }
}

TEST(RichTextEx, DefaultsFontAndSizeCarryAsThePartSays) {
    auto r = RichTextEx::create(24, {10, 20, 30});
    r->setText("<font_" + std::string(TTF_FILE::FZDH) + ">甲");
    // 24 + 6 gives 30. Had the size carried over like the font, this would still pass, as the
    // first text left it at 24.
    r->setText("<+6>乙");  // size back to the default; the font stays
    EXPECT_EQ(shown(*r), (std::vector<Shown>{{"text", "乙", {10, 20, 30}, 30, TTF_FILE::FZDH}}));
    // Changes the default size only: the next text comes out at 18 with the font set by the first
    // one, until the reset tag brings back the default font.
    r->setDefaultFont(18);
    r->setText("丙<!>丁");
    EXPECT_EQ(shown(*r), (std::vector<Shown>{{"text", "丙", {10, 20, 30}, 18, TTF_FILE::FZDH},
                                             {"text", "丁", {10, 20, 30}, 18, TTF_FILE::FZY4}}));
}

TEST(RichTextEx, BoxModeHangsBelowAndBreaksAtNewlines) {
    auto r = RichTextEx::create(20);
    r->setText("第一行\n第二行");
    // The default: a 480 by 50 box, the newline as wide as the box.
    EXPECT_EQ(shown(*r)[1], (Shown{"spacer", "", {}, 480, ""}));
    const auto& labels = r->richText()->textRenderers();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "第一行");
    EXPECT_EQ(labels[1]->getString(), "第二行");
    EXPECT_FLOAT_EQ(labels[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(labels[1]->getPositionX(), 0);
    // One line is ceil(1.2 × 20) = 24 high, so the second label must stand at least that much
    // lower.
    EXPECT_GE(labels[0]->getPositionY() - labels[1]->getPositionY(), 24);  // the next line down
    EXPECT_EQ(r->getContentSize(), (eng::Size{480, 50}));
    // Half the width to the left and the full height down, which centres the box horizontally and
    // hangs it below the origin.
    EXPECT_EQ(r->richText()->getPosition(), (eng::Vec2{-240, -50}));

    r->setContentSize({200, 100});
    r->setText("甲");
    EXPECT_EQ(r->getContentSize(), (eng::Size{200, 100}));
    // The same rule with the new size: -200 / 2 and -100.
    EXPECT_EQ(r->richText()->getPosition(), (eng::Vec2{-100, -100}));
}

TEST(RichTextEx, AutoSizeIsCentredOnOneLine) {
    auto r = RichTextEx::create(20);
    r->ignoreContentAdaptWithSize(true);
    r->setText("ab\n<#0f0>cd");
    // The newline takes the width laid out so far and stays on the line.
    EXPECT_EQ(shown(*r)[1], (Shown{"spacer", "", {}, 20, ""}));
    EXPECT_EQ(r->richText()->layout().lines.size(), 1u);
    EXPECT_EQ(r->getContentSize(), (eng::Size{60, 24}));
    EXPECT_EQ(r->richText()->getPosition(), (eng::Vec2{-30, -12}));

    // From here the given anchor and position replace the centred placement.
    r->setTextAnchorPoint({0.5f, 0.5f});
    r->setTextPosition({5, 6});
    EXPECT_EQ(r->richText()->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(r->richText()->getPosition(), (eng::Vec2{5, 6}));
}

// A node anchored at its lower-left corner goes in directly. One with another anchor is wrapped,
// so that it still fills its own box: half of 30 by 20 puts it at (15, 10).
TEST(RichTextEx, CustomNodesSitInsideTheirBox) {
    auto r = RichTextEx::create(20);
    r->ignoreContentAdaptWithSize(true);
    r->setText("甲");
    auto corner = eng::Node::create();
    corner->setContentSize({10, 10});
    corner->setAnchorPoint({0, 0});
    auto centred = eng::Node::create();
    centred->setContentSize({30, 20});
    centred->setAnchorPoint({0.5f, 0.5f});
    r->addCustomNode(corner);
    r->addCustomNode(centred);
    EXPECT_EQ(corner->getParent(), r->richText());
    ASSERT_NE(centred->getParent(), nullptr);
    EXPECT_NE(centred->getParent(), r->richText());  // wrapped in a plain node of its size
    EXPECT_EQ(centred->getParent()->getContentSize(), (eng::Size{30, 20}));
    EXPECT_EQ(centred->getPosition(), (eng::Vec2{15, 10}));
    // The character takes 20 and the first node 10, so the wrapper starts at 30.
    EXPECT_EQ(centred->getParent()->getPositionX(), 30);  // after the text and the first node
    EXPECT_FLOAT_EQ(r->getContentSize().width, 20 + 10 + 30);
}
