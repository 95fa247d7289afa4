// The invasion hub on the home scene: the badge recruit's checks and confirmation, the reveal
// chain of a recruit answer (arms passed over, book and skip rules, the music after the last
// reveal, the guide's recruit lesson), the marquee of the notices, the showcases' crossings.
#include "../home/HomeTestSupport.h"
#include "app/data/cardManager.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/NaInvasionLayer.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/NewCardLayer.h"
#include "app/layer/awardRevealChain.h"
#include "app/layer/campaignLayers.h"
#include "framework/ui/Text.h"
#include "platform/Audio.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

struct Invasion : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installCampaignSubsystem();
    }
    // A bag of `cards` cards (kind 1) with room for `capacity`, and the role's badges.
    void role(int cards, int capacity, int64_t badges) {
        json list = json::array();
        for (int i = 0; i < cards; ++i) list.push_back({{"ID", 1}, {"WID", 100 + i}, {"Hp", 10}, {"MaxHp", 10}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", capacity}, {"Cards", list}}}});
        answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Badge", badges}}}});
    }
    NaInvasionLayer* open() {
        home()->showNaInvasionLayer();
        loop.run(5);
        sent.clear();
        return dynamic_cast<NaInvasionLayer*>(home()->contentLayer());
    }
    std::string text(const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name));
        return t ? t->getString() : "<none>";
    }
    // The last toast put on the running scene.
    std::string toast() {
        std::string last;
        for (const auto& c : running()->getChildren())
            if (auto* box = dynamic_cast<MessageBoxLayer*>(c.get()); box && box != home()->msgBox) last = box->text();
        return last;
    }
    awardRevealChain* chain() { return dynamic_cast<awardRevealChain*>(running()->getChildByName("awardRevealChain")); }
    newCardLayer* reveal() { return chain() ? chain()->reveal() : nullptr; }
    void recruited(json one, int type = NaInvasionLayer::kBadgeOne) {
        answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", type}, {"One", std::move(one)}, {"Notices", json::array()}});
    }
    void tapAt(float x, float y) {
        loop.tap({x, y});
        loop.step(0.1);
    }
    int resumes() const {
        int n = 0;
        for (const auto& c : audio->calls()) n += c.op == "resumeMusic";
        return n;
    }
};

}  // namespace

TEST_F(Invasion, BadgeRecruitChecksInOrder) {
    const int64_t price = NaInvasionLayer::badgePrice();
    ASSERT_EQ(price, 10);
    struct Case {
        int cards, capacity;
        int64_t badges;
        const char* toast;  // nullptr: the confirm box asks
    } cases[] = {
        {49, 50, price, nullptr},                          // one free place, exactly the price
        {49, 50, price - 1, "NOT_ENOUTH_BADGE_NO_RECRUIT"},
        {50, 50, price, "CARD_NOT_CONTAIN_MORE"},
        {50, 50, 0, "CARD_NOT_CONTAIN_MORE"},              // the bag is judged first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + "/" + std::to_string(c.capacity) + " badges " + std::to_string(c.badges));
        role(c.cards, c.capacity, c.badges);
        auto* hub = open();
        ASSERT_NE(hub, nullptr);
        hub->getBadgeOneRecruit();
        if (c.toast) {
            EXPECT_EQ(toast(), MESSAGE_TIPS(c.toast));
            EXPECT_FALSE(hub->confirmBox()->isShown());
        } else {
            ASSERT_TRUE(hub->confirmBox()->isShown());
            EXPECT_EQ(hub->confirmBox()->text(), formatText(MESSAGE_TIPS("COST_BADGE_RECRUIT"), {price}));
        }
        EXPECT_TRUE(sent.empty());
        home()->showMainLayer();
        loop.run(10);
    }
}

TEST_F(Invasion, ConfirmedRecruitSendsOnceAndRefreshesTheBadges) {
    role(3, 50, 15);
    auto* hub = open();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(text("totalVal"), "15");
    EXPECT_EQ(text("badgeVal"), "10");
    tap("badgeBtn");
    ASSERT_TRUE(hub->confirmBox()->isShown());
    hub->getBadgeOneRecruit();  // a second tap while it shows changes nothing
    loop.run(3);
    tap(hub->confirmBox()->confirmButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::AWARD_REQ);
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 6}}));

    answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Badge", 5}}}});
    recruited(json::array());
    EXPECT_EQ(text("totalVal"), "5");
    // A failed answer never reaches the hub: the total stays.
    answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Badge", 1}}}});
    answer(MSG_TYPE::AWARD_RES, {{"Succ", 8}, {"MsgType", 6}});
    EXPECT_EQ(text("totalVal"), "5");
}

TEST_F(Invasion, RevealChainPassesArmsAndResumesTheMusicAfterTheLast) {
    role(3, 50, 15);
    auto* player = currentMainPlayer().get();
    auto* bag = player->getCardManager();
    bag->insertBookInfo(328);  // in the book already
    ASSERT_TRUE(bag->isCardInBook(328));
    ASSERT_FALSE(bag->isCardInBook(325));
    createGuideManager().episode = 4;
    ASSERT_NE(open(), nullptr);
    const auto win = eng::director().getWinSize();

    recruited({{{"ID", 120102}, {"WID", 900}, {"IsArm", 1}},
               {{"ID", 325}, {"WID", 901}, {"IsArm", 0}},
               {{"ID", 328}, {"WID", 902}, {"IsArm", 0}}});
    // The arm at the head has no reveal: the first card shows, recorded in the book, with its skip button.
    ASSERT_NE(reveal(), nullptr);
    EXPECT_EQ(reveal()->cardId(), 325);
    EXPECT_TRUE(bag->isCardInBook(325));
    ASSERT_NE(chain()->skipButton(), nullptr);
    EXPECT_FALSE(reveal()->isNewCardAniOver());

    // Until it is over a tap changes nothing; the buttons below get no touch either.
    tapAt(win.width / 2, 600);
    EXPECT_EQ(reveal()->cardId(), 325);
    tap("badgeBtn");
    EXPECT_FALSE(dynamic_cast<NaInvasionLayer*>(home()->contentLayer())->confirmBox()->isShown());

    tap(chain()->skipButton());
    EXPECT_TRUE(reveal()->isNewCardAniOver());
    EXPECT_EQ(reveal()->cardId(), 325);  // the skip does not close it
    // A tap on the details button does not close it; one outside does.
    const auto more = reveal()->btnRect();
    tapAt(more.minX() + more.size.width / 2, more.minY() + more.size.height / 2);
    EXPECT_EQ(reveal()->cardId(), 325);
    EXPECT_EQ(resumes(), 0);
    tapAt(win.width / 2, 600);

    // The next card was in the book: over at once, no skip button; the guide's lesson asked once.
    ASSERT_NE(reveal(), nullptr);
    EXPECT_EQ(reveal()->cardId(), 328);
    EXPECT_TRUE(reveal()->isNewCardAniOver());
    EXPECT_EQ(chain()->skipButton(), nullptr);
    EXPECT_EQ(running()->getChildByName("skipBtn"), nullptr);  // the first one went with its reveal
    EXPECT_EQ(currentGuideManager()->startStep, 3);
    EXPECT_EQ(currentGuideManager()->widgets.size(), 1u);
    currentGuideManager()->endRun();  // its step holds the screen; the chain is followed here
    EXPECT_EQ(resumes(), 0);
    tapAt(win.width / 2, 600);
    EXPECT_EQ(chain(), nullptr);
    EXPECT_EQ(running()->getChildByName("newCardLayer"), nullptr);
    EXPECT_EQ(resumes(), 1);
    EXPECT_EQ(currentGuideManager()->startStep, 3);  // asked again: the same step of the same run
    EXPECT_EQ(currentGuideManager()->widgets.size(), 1u);
}

TEST_F(Invasion, AnswersWithoutCardsLeaveNoRevealAndTheSkipButtonTimesOut) {
    role(3, 50, 15);
    ASSERT_NE(open(), nullptr);
    recruited({{{"ID", 120102}, {"WID", 900}, {"IsArm", 1}}});
    EXPECT_EQ(chain(), nullptr);
    EXPECT_EQ(running()->getChildByName("newCardLayer"), nullptr);
    EXPECT_EQ(resumes(), 1);

    recruited({{{"ID", 325}, {"WID", 901}, {"IsArm", 0}}});
    ASSERT_NE(chain(), nullptr);
    ASSERT_NE(chain()->skipButton(), nullptr);
    loop.run(59);
    EXPECT_NE(chain()->skipButton(), nullptr);
    loop.run(2);
    EXPECT_EQ(chain()->skipButton(), nullptr);
    EXPECT_EQ(running()->getChildByName("skipBtn"), nullptr);
    EXPECT_TRUE(reveal()->isNewCardAniOver());  // the reveal's own end came meanwhile
}

TEST_F(Invasion, EnteringAsksForNoticesWhoseAnswerRollsTheMarquee) {
    role(3, 50, 15);
    home()->showNaInvasionLayer();
    loop.step(0.1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().first, MSG_TYPE::AWARD_REQ);
    EXPECT_EQ(sent.back().second, (json{{"MsgType", 10}}));
    auto* hub = dynamic_cast<NaInvasionLayer*>(home()->contentLayer());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->marquee(), nullptr);

    answer(MSG_TYPE::AWARD_RES, {{"Succ", 0},
                                 {"MsgType", 10},
                                 {"Notices", {{{"Cardid", 325}, {"Type", 3}, {"Name", "甲"}}, {{"Cardid", 328}, {"Type", 9}, {"Name", "乙"}}}}});
    ASSERT_NE(hub->marquee(), nullptr);
    EXPECT_TRUE(hub->marquee()->strip()->isVisible());
    EXPECT_EQ(hub->marquee()->text(), formatText(msgText("NOTICE_MESSAGE", "BROADCAST_GET_CARD_3"), {"甲", "岑昭彰"}));
    // The roll crosses the strip at 80 px/s; the next notice has a kind without a text: the strip hides.
    loop.run(200);
    EXPECT_FALSE(hub->marquee()->strip()->isVisible());
}

TEST_F(Invasion, ShowcasesCrossEveryTenSecondsTheSecondFiveSecondsLater) {
    role(3, 50, 15);
    auto* hub = open();  // 0.5 s after the build
    ASSERT_NE(hub, nullptr);
    auto* first = w("girlImg_1");
    auto* second = w("girlImg_2");
    const float width = eng::director().getWinSize().width;
    const float right = 1.4f * width, left = -0.5f * width, step = (right - left) / 100;  // per 0.1 s
    auto justBack = [&](float x) { return x > right - 2 * step && x <= right + 1; };
    EXPECT_LT(first->getPositionX(), 0.5f * width);  // set out from the centre
    EXPECT_GT(first->getPositionX(), 0.5f * width - 8 * step);
    EXPECT_FLOAT_EQ(second->getPositionX(), right);  // waits beyond the right edge
    EXPECT_EQ(hub->showcaseCard(1), 325);
    EXPECT_EQ(hub->showcaseCard(2), 328);

    // Each crossing takes 10 s; then the next card comes in from the right edge. The second
    // starts 5 s after the first.
    for (int crossing = 1; crossing <= 4; ++crossing) {
        SCOPED_TRACE(crossing);
        while (hub->showcaseCard(1) == NaInvasionLayer::kShowcase1[static_cast<size_t>(crossing - 1) % 3]) loop.step(0.1);
        EXPECT_TRUE(justBack(first->getPositionX())) << first->getPositionX();
        EXPECT_EQ(hub->showcaseCard(1), NaInvasionLayer::kShowcase1[static_cast<size_t>(crossing) % 3]);
        // The second is half-way: it left the right edge 5 s ago.
        EXPECT_NEAR(second->getPositionX(), right - 50 * step, 3 * step);
    }
    EXPECT_EQ(hub->showcaseCard(2), NaInvasionLayer::kShowcase2[3 % 3]);
    loop.run(50);
    EXPECT_EQ(hub->showcaseCard(2), NaInvasionLayer::kShowcase2[1]);
    EXPECT_TRUE(justBack(second->getPositionX())) << second->getPositionX();

    // A tap on a showcase opens the details of the card it shows.
    tap("girlBtn_2");
    auto* detail = dynamic_cast<cardBaseDetailLayer*>(running()->getChildByName("cardBaseDetailLayer"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->cardId(), hub->showcaseCard(2));
    EXPECT_TRUE(detail->flag());
}
