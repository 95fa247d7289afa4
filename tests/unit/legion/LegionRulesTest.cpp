// The legion screens' rules as tables: the creation checks, the cool-down and online texts, the
// experience bar, the office buttons, the voice text and the chat bubble sizes.
#include <gtest/gtest.h>

#include <algorithm>

#include "LegionTestSupport.h"
#include "app/layer/legion/LegionChatRow.h"
#include "app/layer/legion/LegionHallLayer.h"
#include "app/layer/legion/enlistLayer.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"

using nlohmann::json;

namespace {

// The tests call the screens' rule functions with plain values and compare the texts, numbers and
// button names they return, so no screen has to run. Two tests load layouts instead and measure
// their widgets in world space. The fixture is used as it is; it supplies the player, uin 9001 on
// world 1, against whom the office buttons tell the own record from others.
struct LegionRules : legiontest::LegionFixture {};

TEST_F(LegionRules, CreationChecksInTheirOrder) {
    const std::string bad = MESSAGE_TIPS("INPUT_VALID_NAME");
    // No toast means that the legion may be created. The first row breaks the level, name and
    // money rules at once and gets the level's text, so the level is checked first.
    struct Case {
        int64_t level;
        std::string name;
        int64_t diamonds;
        std::optional<std::string> toast;
    } cases[] = {
        {29, "", 0, "等级达到30级才可以创建军团！"},
        {30, "", 5000, MESSAGE_TIPS("INPUT_LEGION_NAME")},
        {30, "好名字", 999, "钻石不足"},
        {30, "一二三四五六", 1000, std::nullopt},
        {30, "一二三四五六七", 1000, bad},
        {30, "好 名", 1000, bad},
        {30, "好_名", 1000, bad},
        {30, "好名!", 1000, bad},
        {30, "好名\t", 1000, bad},
        {30, "军团，好", 1000, std::nullopt},  // Chinese punctuation is the server's to judge
        {30, "好\xff\xfe名", 1000, bad},
        {30, "a", 1000, bad},
    };
    // The limits themselves pass: level 30, 1000 diamonds and six characters, while a seventh is
    // refused. Length is counted in characters, as six of these take 18 bytes, and bytes that are
    // not valid UTF-8 are refused.
    for (const auto& c : cases) EXPECT_EQ(enlistLayer::createCheck(c.level, c.name, c.diamonds), c.toast) << c.name;
}

TEST_F(LegionRules, CoolDownAndOnlineTexts) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The seconds are dropped, and below an hour
    // the hour part goes too.
    EXPECT_EQ(enlistLayer::cdText(3600 + 125), "01小时02分钟");
    EXPECT_EQ(enlistLayer::cdText(125), "02分钟");
    EXPECT_EQ(enlistLayer::cdText(59), "00分钟");
    const int64_t t = 1'700'000'000;
    // Takes how long ago the member left, so a negative value is a time ahead of the clock, which
    // counts as 0.
    auto off = [&](int64_t ago) { return LegionHallLayer::onlineText({{"Online", 0}, {"offlineTime", t - ago}}, t); };
    EXPECT_EQ(off(71 * 3600 + 59 * 60), "71小时");
    EXPECT_EQ(off(72 * 3600), "≥72小时");
    // Minutes are not cut as in the cool-down text: 59 minutes 30 seconds read 60, while hours are
    // cut, 71:59 giving 71.
    EXPECT_EQ(off(59 * 60 + 30), "60分钟");
    EXPECT_EQ(off(0), "00分钟");
    EXPECT_EQ(off(-500), "00分钟");
    EXPECT_EQ(LegionHallLayer::onlineText({{"Online", 1}}, t), MESSAGE_TIPS("LEGION_ONLINE"));
}

TEST_F(LegionRules, ExperienceBar) {
    // 345 of 1725 is a fifth, hence 20 percent.
    EXPECT_EQ(LegionHallLayer::expBar(1, 345), std::make_pair(20.0f, std::string("345/1725")));
    EXPECT_EQ(LegionHallLayer::expBar(10, 99).first, 100.0f);
    EXPECT_EQ(LegionHallLayer::expBar(10, 99).second, MESSAGE_TIPS("LEGION_LVMAX"));
    EXPECT_EQ(LegionHallLayer::expBar(0, 0).first, 0.0f);  // no row: no division by zero
    // The need is 0 here too, but with some experience the bar counts as full.
    EXPECT_EQ(LegionHallLayer::expBar(0, 5).first, 100.0f);
}

// Converting two opposite corners brings in the scale and position of all parents, which the
// content size alone lacks. It suits nodes that are not rotated.
eng::Rect worldBox(eng::Node* n) {
    const auto s = n->getContentSize();
    const auto a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// The bar is an empty track before it fills: a low experience still shows the bar's length, under
// its fraction. The member row's level is the member's own, not the legion's.
TEST_F(LegionRules, HallExperienceBarHasItsTrackAndTheRowCaptionFitsItsNumber) {
    auto hall = fw::ui::loadLayout(LegionHallLayer::kLayout);
    ASSERT_NE(hall, nullptr);
    auto* track = fw::ui::seekWidget(hall.get(), "ProgressBg");
    auto* bar = fw::ui::seekWidget(hall.get(), "ProgressBar");
    auto* fraction = fw::ui::seekWidget(hall.get(), "Bar_label");
    ASSERT_TRUE(track && bar && fraction);
    // The drawing order below is a comparison of places in one child list, so both must have the
    // same parent.
    ASSERT_EQ(track->getParent(), bar->getParent());
    EXPECT_TRUE(track->isVisible());
    const auto& siblings = bar->getParent()->getChildren();
    const auto at = [&](eng::Node* n) { return std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; }); };
    EXPECT_LT(at(track), at(bar));  // drawn under the bar
    const eng::Rect t = worldBox(track), b = worldBox(bar);
    EXPECT_LE(t.minX(), b.minX());
    EXPECT_GE(t.maxX(), b.maxX());
    EXPECT_TRUE(t.contains(fraction->convertToWorldSpace({0, 0})));
    EXPECT_EQ(MESSAGE_TIPS("LEGION_LEVEL").find("军团"), std::string::npos);
}

// A page of the legion list is five legions: all five rows fit the list whole, over an opaque
// backdrop.
TEST_F(LegionRules, EnlistmentListHoldsAWholePageOverAnOpaqueBackdrop) {
    auto screen = fw::ui::loadLayout(enlistLayer::kLayout);
    auto row = fw::ui::loadLayout(enlistLayer::kRowLayout);
    ASSERT_TRUE(screen && row);
    auto* list = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(screen.get(), "legionList"));
    ASSERT_NE(list, nullptr);
    // Five rows have four gaps between them.
    const float page = 5 * row->getContentSize().height + 4 * list->getItemsMargin();
    EXPECT_LE(page, list->getContentSize().height);
    for (const char* n : {"nineScaleBg", "brownBg"}) {
        auto* bg = dynamic_cast<fw::ui::Layout*>(fw::ui::seekWidget(screen.get(), n));
        ASSERT_NE(bg, nullptr) << n;
        EXPECT_EQ(bg->getBackGroundColorOpacity(), 255) << n;
    }
}

TEST_F(LegionRules, OfficeButtonsByViewerAndRecord) {
    const json me = {{"Uin", 9001}, {"WorldId", 1}, {"Position", 3}};
    auto rec = [](int pos) { return json{{"Uin", 5}, {"WorldId", 1}, {"Position", pos}}; };
    using V = std::vector<std::string>;
    // The first argument is the viewer's office. The own record offers leaving alone; on others
    // the president gets two buttons, a vice president can put out ordinary members, and equals or
    // lower offices get none.
    EXPECT_EQ(LegionHallLayer::officeButtons(3, me), V{"quit_Btn"});
    EXPECT_EQ(LegionHallLayer::officeButtons(3, rec(2)), (V{"relieve_Btn", "alternate_Btn"}));
    EXPECT_EQ(LegionHallLayer::officeButtons(3, rec(1)), (V{"lift_Btn", "kick_Btn"}));
    EXPECT_EQ(LegionHallLayer::officeButtons(2, rec(1)), V{"kick_Btn"});
    EXPECT_EQ(LegionHallLayer::officeButtons(2, rec(2)), V{});
    EXPECT_EQ(LegionHallLayer::officeButtons(1, rec(1)), V{});
}

TEST_F(LegionRules, VoiceTextIsParsedStrictly) {
    // The quote and the backslash must survive being written and read back.
    const auto ok = legionChat::parseVoice(legionChat::writeVoice({"你好\"\\", "f1", 5}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->str, "你好\"\\");
    EXPECT_EQ(ok->dt, 5);
    EXPECT_EQ(legionChat::parseVoice(R"({"fid":"x","dt":30})")->str, "");
    // A plain number is accepted as well as the string that the other rows use.
    EXPECT_EQ(legionChat::parseVoice(R"({"str":"a","fid":"x","dt":2})")->dt, 2);
    // The duration must be a whole number from 1 to 30 in digits alone, so a sign, a space, a unit
    // or an exponent fails. An array is valid JSON and still no voice text.
    for (const char* bad : {"not json", "[]", R"({"dt":"31"})", R"({"dt":"0"})", R"({"dt":"5s"})", R"({"dt":" 5"})", R"({"dt":-1})",
                            R"({"dt":"1e1"})"})
        EXPECT_FALSE(legionChat::parseVoice(bad)) << bad;
    // The duration is good here, so the refusal comes from the 3000 characters of text.
    EXPECT_FALSE(legionChat::parseVoice(json({{"str", std::string(3000, 'a')}, {"dt", "5"}}).dump()));
}

TEST_F(LegionRules, BubbleSizes) {
    const auto v = legionChat::voiceSizes(60, 5);
    EXPECT_EQ(v.voiceW, 132);
    EXPECT_EQ(v.bubbleW, 220);
    EXPECT_EQ(v.bubbleH, 72);
    // A voice row's height is not worked out here and stays 0.
    EXPECT_EQ(v.rowH, 0);
    const auto t = legionChat::textSizes(900);
    // Text 900 wide does not fit a bubble of 480, so it wraps and grows in height. The bubble adds
    // 16 to the text's 72, and the row 64 to the bubble's 88.
    EXPECT_EQ(t.textH, 72);
    EXPECT_EQ(t.bubbleW, 480);
    EXPECT_EQ(t.bubbleH, 88);
    EXPECT_EQ(t.rowH, 152);
}

}  // namespace
