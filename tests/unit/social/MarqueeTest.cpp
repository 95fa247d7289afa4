// The broadcast marquee: the roll's timing, the recruit notices chained and cut off, names kept as
// plain text, notices of unknown cards skipped, and the legion-war reminder's table.
#include <gtest/gtest.h>

#include "SocialTestSupport.h"
#include "app/data/RichTextEx.h"
#include "app/layer/BroadcastLayer.h"

using namespace socialtest;

namespace {

struct Marquee : SocialHome {
    BroadcastLayer* marquee = nullptr;
    void SetUp() override {
        SocialHome::SetUp();
        auto m = BroadcastLayer::create();
        running()->addChild(m, 99);
        marquee = m.get();
    }
    void notices(json list) { answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 10}, {"Notices", std::move(list)}}); }
    std::string line(const char* name, const char* card, int type = 1) {
        return formatText(msgText("NOTICE_MESSAGE", "BROADCAST_GET_CARD_" + std::to_string(type)), {name, card});
    }
    // Seconds one roll of the current line takes on this strip.
    double crossing() const {
        return (marquee->strip()->getContentSize().width + marquee->line()->getContentSize().width) / BroadcastLayer::kSpeed;
    }
};

TEST_F(Marquee, ARollCrossesStripAndTextAtEightyPixelsASecond) {
    int ends = 0;
    marquee->roll("恭喜某人招募到了某卡！", [&] { ++ends; });
    ASSERT_NE(marquee->line(), nullptr);
    const auto strip = marquee->strip()->getContentSize();
    EXPECT_EQ(strip.width, 640);
    EXPECT_EQ(marquee->strip()->getPositionY(), 960 - 210);
    const float width = marquee->line()->getContentSize().width;
    ASSERT_GT(width, 100);
    // Left edge at the strip's right edge, 10 px below its middle.
    EXPECT_FLOAT_EQ(marquee->line()->getPositionX() - width / 2, strip.width);
    EXPECT_FLOAT_EQ(marquee->line()->getPositionY(), strip.height / 2 - 10);
    const double t = crossing();  // (640 + width) / 80: a 320 px line takes 12 s
    loop.run(static_cast<int>((t - 0.2) / 0.1));
    EXPECT_EQ(ends, 0);
    loop.run(4);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(marquee->line()->getPositionX() + width / 2, 0, 1);
    // A second roll drops the first without its end step.
    marquee->roll("一", [&] { ends += 10; });
    marquee->roll("二", [&] { ends += 100; });
    loop.run(static_cast<int>(crossing() / 0.1) + 3);
    EXPECT_EQ(ends, 101);
}

TEST_F(Marquee, NoticesPlayOneAfterAnotherAndANewRecruitCutsIn) {
    notices({{{"Cardid", 325}, {"Type", 1}, {"Name", "甲"}},
             {{"Cardid", 328}, {"Type", 2}, {"Name", "乙"}},
             {{"Cardid", 325}, {"Type", 3}, {"Name", "丙"}}});
    marquee->playNextMsg();
    EXPECT_TRUE(marquee->strip()->isVisible());
    EXPECT_EQ(marquee->text(), line("甲", "岑昭彰"));
    loop.run(static_cast<int>(crossing() / 0.1) + 2);
    const std::string second = marquee->text();
    EXPECT_NE(second, line("甲", "岑昭彰"));
    // The recruit answer while the second scrolls: the third starts at once.
    loop.run(10);
    marquee->playNextMsg();
    EXPECT_EQ(marquee->text(), line("丙", "岑昭彰", 3));
    loop.run(static_cast<int>(crossing() / 0.1) + 2);
    EXPECT_FALSE(marquee->strip()->isVisible());
}

TEST_F(Marquee, NamesStayPlainTextAndUnknownCardsOrKindsEndOrSkip) {
    notices({{{"Cardid", 999999}, {"Type", 1}, {"Name", "无卡"}},
             {{"Cardid", 325}, {"Type", 1}, {"Name", "<#f00><font x>&amp;"}},
             {{"Cardid", 325}, {"Type", 9}, {"Name", "丁"}},
             {{"Cardid", 325}, {"Type", 1}, {"Name", "戊"}}});
    marquee->playNextMsg();  // the unknown card is skipped
    EXPECT_EQ(marquee->text(), line("<#f00><font x>&amp;", "岑昭彰"));
    loop.run(static_cast<int>(crossing() / 0.1) + 2);
    EXPECT_FALSE(marquee->strip()->isVisible());  // a kind without a text ends the chain
}

TEST_F(Marquee, WarReminderTable) {
    struct Case {
        int64_t legion;
        json phase;
        const char* key;
    };
    const Case cases[] = {
        {0, {{"Type", 1}}, nullptr},
        {5, json::object(), nullptr},  // no phase answer yet
        {5, {{"Type", 0}}, nullptr},
        {5, {{"Type", 1}}, "WAR_SIGNUP_MSG"},
        {5, {{"Type", 2}, {"HasJoin", 0}}, "WAR_SIGNUP_MSG"},
        {5, {{"Type", 3}, {"HasJoin", 1}}, nullptr},
        {5, {{"Type", 4}, {"HasJoin", 1}}, "WAR_FIGHTING_MSG"},
        {5, {{"Type", 4}, {"HasJoin", 0}}, nullptr},
        {5, {{"Type", 5}, {"HasJoin", 1}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase.dump() + " in " + std::to_string(c.legion));
        const auto key = BroadcastLayer::warMsgKey(c.legion, c.phase);
        EXPECT_EQ(key.value_or("none"), c.key ? c.key : "none");
    }
    // The role's legion model before any phase answer: no reminder, the strip hidden.
    marquee->roll("旧", nullptr);
    marquee->playWarMsg();
    EXPECT_FALSE(marquee->strip()->isVisible());
}

}  // namespace
