// The recruit scene: the draw checks in order (room, gold price, VIP level, diamonds with confirm),
// the buttons of a VIP level, the countdown, and a ten draw's reveals one after another with the
// music paused until the last.
#include <limits>

#include "../home/HomeTestSupport.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/NewCardLayer.h"
#include "app/layer/awardRevealChain.h"
#include "app/layer/recruitScreens.h"
#include "app/scenes/recruitCardScene.h"
#include "framework/ui/Text.h"
#include "platform/Audio.h"

using hometest::HomeFixture;
using nlohmann::json;
using R = recruitCardScene;

namespace {

// Gives the player a role, enters the recruit scene, calls a draw or taps a button, and checks
// either the toast or the request that went out. role() comes before open(), and open() empties
// the sent list, so what is counted later comes from the test's own action. Draw answers are fed
// in by hand, after which chain() finds the reveal on show and audioOps() reads the recorded music
// calls. Tests that loop over cases set a new role and enter the scene again for each one.
struct Recruit : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installRecruitSubsystem();
    }
    // Sends the bag first and the base values second. The cards share kind 1 but have WIDs of
    // their own, 100 upwards. base is a copy because the level is written into it; passing {}
    // works too, as a null json becomes an object on the first write.
    void role(int cards, int capacity, json base) {
        json list = json::array();
        for (int i = 0; i < cards; ++i) list.push_back({{"ID", 1}, {"WID", 100 + i}, {"Hp", 10}, {"MaxHp", 10}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", capacity}, {"Cards", list}}}});
        base["Lvl"] = 17;
        answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", base}});
    }
    R* open() {
        app().enterRecruitCardScene();
        loop.run(5);
        sent.clear();
        return dynamic_cast<R*>(eng::director().getRunningScene());
    }
    std::string text(R* s, const char* name) {
        auto* t = dynamic_cast<fw::ui::Text*>(s->widget(name));
        return t ? t->getString() : "<none>";
    }
    // Counts over the whole recording, which is not emptied between steps, so expected numbers are
    // totals since the test began.
    int audioOps(const char* op) const {
        int n = 0;
        for (const auto& c : audio->calls()) n += c.op == op;
        return n;
    }
    awardRevealChain* chain() { return dynamic_cast<awardRevealChain*>(running()->getChildByName("awardRevealChain")); }
};

}  // namespace

TEST_F(Recruit, GoldPriceDoublesAndSaturates) {
    EXPECT_EQ(R::goldPrice(6000, 0), 6000);
    EXPECT_EQ(R::goldPrice(6000, 2), 24000);
    // 6000 doubled 50 times is about 6.76e18 and still fits under the int64_t maximum of about
    // 9.22e18. One doubling more does not, so from 51 on the price stays at the maximum; a plain
    // shift by 200 would be undefined.
    EXPECT_EQ(R::goldPrice(6000, 50), int64_t{6000} << 50);
    EXPECT_EQ(R::goldPrice(6000, 51), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(R::goldPrice(6000, 200), std::numeric_limits<int64_t>::max());
    // A negative count is taken as no draws yet.
    EXPECT_EQ(R::goldPrice(6000, -3), 6000);
    // 90061 s is 25 * 3600 + 61, so 25 hours, 1 minute and 1 second.
    EXPECT_EQ(R::countdownText(90061), "25:01:01");  // hours not wrapped at a day
    EXPECT_EQ(R::countdownText(-5), "00:00:00");
}

TEST_F(Recruit, DrawChecksInOrder) {
    // The order matters: the request's MsgType is this value plus one, so Free goes out as 1 and
    // Ten as 5.
    enum Draw { Free, Gold, Vip, One, Ten };
    struct Case {
        const char* what;
        Draw draw;
        // Out of a capacity of 60. With 59 cards a single draw just fits, but ten would make 69;
        // with 50, ten fill the bag exactly.
        int cards;
        json base;
        const char* toast;  // nullptr: sent (or, for diamonds, the confirm box asks)
    } cases[] = {
        {"one place left: a single draw", One, 59, {{"RMB", 1200}}, nullptr},
        {"one place left: no ten draw", Ten, 59, {{"RMB", 9000}}, "CARD_NOT_CONTAIN_MORE"},
        {"ten places left: the ten draw", Ten, 50, {{"RMB", 8888}}, nullptr},
        {"ten draw short of diamonds", Ten, 3, {{"RMB", 8887}}, "NOT_ENOUTH_DIAMOND_NO_RECRUIT"},
        {"single draw short of diamonds", One, 3, {{"RMB", 1199}}, "NOT_ENOUTH_DIAMOND_NO_RECRUIT"},
        {"gold after two draws: exactly the price", Gold, 3, {{"Gold", 24000}, {"DayInfo", {{"AwardMoneyCount", 2}}}}, nullptr},
        {"gold after two draws: one short", Gold, 3, {{"Gold", 23999}, {"DayInfo", {{"AwardMoneyCount", 2}}}}, "COIN_NOT_ENOUGH"},
        {"gold: the bag is judged first", Gold, 60, {{"Gold", 0}}, "CARD_NOT_CONTAIN_MORE"},
        {"VIP 6 is below the dictionary's 7", Vip, 3, {{"VipLvl", 6}}, "VIP_NOT_ENOUTH"},
        {"VIP 7", Vip, 3, {{"VipLvl", 7}}, nullptr},
        {"free draw when due", Free, 3, {{"NextFreeAwardTime", 0}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        role(c.cards, 60, c.base);
        R* s = open();
        ASSERT_NE(s, nullptr);
        switch (c.draw) {
            case Free: s->getFreeRecruit(); break;
            case Gold: s->getGoldRecruit(); break;
            case Vip: s->getVipFreeRecruit(); break;
            case One: s->getDiamondOneRecruit(); break;
            case Ten: s->getDiamondTenRecruit(); break;
        }
        // A refused draw shows its toast at once: no request goes out and the confirm box stays
        // closed.
        if (c.toast) {
            EXPECT_EQ(s->msgBox()->text(), MESSAGE_TIPS(c.toast));
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(s->confirmBox()->isShown());
            continue;
        }
        const bool diamonds = c.draw == One || c.draw == Ten;
        if (diamonds) {
            ASSERT_TRUE(s->confirmBox()->isShown());
            EXPECT_EQ(s->confirmBox()->text(), formatText(MESSAGE_TIPS("COST_DIAMOND_RECRUIT"), {c.draw == One ? 1200 : 8888}));
            // Opening the box must not send anything yet; the request waits for the confirm
            // button.
            EXPECT_TRUE(sent.empty());
            loop.run(3);
            tap(s->confirmBox()->confirmButton());
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, MSG_TYPE::AWARD_REQ);
        EXPECT_EQ(sent[0].second["MsgType"], static_cast<int>(c.draw) + 1);
    }
}

TEST_F(Recruit, DiamondConfirmCancelSendsNothing) {
    role(3, 60, {{"RMB", 9000}});
    R* s = open();
    ASSERT_NE(s, nullptr);
    s->getDiamondTenRecruit();
    ASSERT_TRUE(s->confirmBox()->isShown());
    loop.run(3);
    tap(s->confirmBox()->cancelButton());
    EXPECT_FALSE(s->confirmBox()->isShown());
    EXPECT_TRUE(sent.empty());
}

TEST_F(Recruit, VipButtonsAndTheFreeCountdown) {
    for (int vip : {4, 5}) {
        SCOPED_TRACE(vip);
        const int64_t now = playerdeps::svrNow();
        role(3, 60, {{"VipLvl", vip}, {"NextFreeAwardTime", now + 3}});
        R* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->widget("VipFreeBtn")->isVisible(), vip >= 5);
        EXPECT_EQ(s->widget("VipBtn")->isVisible(), vip < 5);
        // Only level 5 goes on, as the free VIP button is hidden at 4. Shown does not mean
        // allowed: the draw itself needs level 7, so the press below gets the toast.
        if (vip < 5) continue;
        tap("VipFreeBtn");
        EXPECT_EQ(s->msgBox()->text(), MESSAGE_TIPS("VIP_NOT_ENOUTH"));
        // Not yet due: a press does nothing, silently.
        s->getFreeRecruit();
        // Covers both presses above, the VIP one and the early free one.
        EXPECT_TRUE(sent.empty());
        loop.run(40);  // four ticks
        EXPECT_EQ(text(s, "CountDown"), "00:00:00");
        EXPECT_EQ(s->surplusTime(), 0);
        s->getFreeRecruit();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].second["MsgType"], 1);
    }
}

// The free draw's time as the server names it, at the ends of the range: the countdown neither
// overflows nor goes negative.
TEST_F(Recruit, TheCountdownHoldsAtTheEndsOfTheRange) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // The lowest values are where subtracting the current time would wrap round to a huge positive
    // wait; they must count as already due. The highest must stay a wait and not turn into zero.
    for (int64_t next : {lo, lo + 1, int64_t{0}, hi}) {
        SCOPED_TRACE(next);
        role(3, 60, {{"NextFreeAwardTime", next}});
        R* s = open();
        ASSERT_NE(s, nullptr);
        loop.run(20);  // two ticks
        if (next == hi) {
            EXPECT_GT(s->surplusTime(), 0);
        } else {
            EXPECT_EQ(s->surplusTime(), 0);
            EXPECT_EQ(text(s, "CountDown"), "00:00:00");
        }
    }
}

TEST_F(Recruit, TenDrawRevealsEachInTurnAndResumesTheMusicAfterTheLast) {
    role(3, 60, {{"RMB", 9000}});
    R* s = open();
    ASSERT_NE(s, nullptr);
    auto* bag = currentMainPlayer()->getCardManager();
    ASSERT_FALSE(bag->isCardInBook(331));
    json one = json::array();
    // 331 comes twice, to show that it is new only the first time, and 100101 is the one arm, sent
    // with IsArm 1.
    const int64_t kinds[10] = {331, 72, 201, 331, 100101, 12, 325, 80, 20, 41};
    for (int i = 0; i < 10; ++i) one.push_back({{"ID", kinds[i]}, {"WID", 500 + i}, {"IsArm", kinds[i] == 100101 ? 1 : 0}});
    answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 5}, {"One", one}, {"Notices", json::array()}});
    EXPECT_EQ(audioOps("pauseMusic"), 1);
    const auto win = eng::director().getWinSize();
    std::vector<int64_t> shown;
    // The chain is looked up anew on each pass and the loop ends when it is gone. The guard stops
    // a chain that never finishes from hanging the test.
    for (int guard = 0; chain() && guard < 20; ++guard) {
        newCardLayer* r = chain()->reveal();
        ASSERT_NE(r, nullptr);
        shown.push_back(r->cardId());
        if (shown.size() == 1) {
            // New to the book: the skip button, and a tap before the end does not dismiss.
            ASSERT_NE(chain()->skipButton(), nullptr);
            EXPECT_FALSE(r->isNewCardAniOver());
            loop.tap({win.width / 2, 600});
            loop.step(0.1);
            EXPECT_EQ(chain()->reveal(), r);
        }
        // Skipping ends the animation, without which the tap below would not dismiss a new card.
        if (chain()->skipButton()) tap(chain()->skipButton());
        if (shown.size() == 4) {
            EXPECT_TRUE(r->isNewCardAniOver());  // the same kind again is not new
        }
        // Checked before the dismissing tap, so on the last pass too the music must still be
        // paused.
        EXPECT_EQ(audioOps("resumeMusic"), 0);
        loop.tap({win.width / 2, 600});
        loop.step(0.1);
    }
    EXPECT_EQ(shown, (std::vector<int64_t>{331, 72, 201, 331, 12, 325, 80, 20, 41}));  // the arm has no reveal
    EXPECT_EQ(audioOps("resumeMusic"), 1);
    ASSERT_NE(s->marquee(), nullptr);
}

// The marquee rolls under a reveal: the reveal's opaque backdrop covers its strip.
TEST_F(Recruit, ARevealCoversTheMarquee) {
    role(3, 60, {{"RMB", 9000}});
    R* s = open();
    ASSERT_NE(s, nullptr);
    // The notice comes first so that the marquee already exists when the reveal is laid over it.
    answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 10}, {"Notices", {{{"Cardid", 325}, {"Type", 1}, {"Name", "甲"}}}}});
    answer(MSG_TYPE::AWARD_RES,
           {{"Succ", 0}, {"MsgType", 5}, {"One", {{{"ID", 331}, {"WID", 500}, {"IsArm", 0}}}}, {"Notices", json::array()}});
    ASSERT_NE(s->marquee(), nullptr);
    ASSERT_NE(chain(), nullptr);
    newCardLayer* r = chain()->reveal();
    ASSERT_NE(r, nullptr);
    // Z orders can only be compared between children of the same parent, so this has to hold
    // before the check below means anything.
    ASSERT_EQ(r->getParent(), s->marquee()->getParent());
    EXPECT_GT(r->getLocalZOrder(), s->marquee()->getLocalZOrder());
}

TEST_F(Recruit, NoticeAnswerRollsTheMarqueeAndLeavesTheMusic) {
    role(3, 60, {});
    R* s = open();
    ASSERT_NE(s, nullptr);
    answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 10}, {"Notices", {{{"Cardid", 325}, {"Type", 1}, {"Name", "<b>甲</b>"}}}}});
    ASSERT_NE(s->marquee(), nullptr);
    EXPECT_EQ(s->marquee()->text(), "恭喜<b>甲</b>招募到了岑昭彰！");  // a name stays plain text
    // Type 10 brings notices and no cards, so there is no reveal to pause the music for.
    EXPECT_EQ(audioOps("pauseMusic"), 0);
}
