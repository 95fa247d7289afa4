// The card-score shop on the home scene: the query on opening, the redraw of every answer (slots
// past a short list hidden, bought offers masked, stars), the exchange and refresh checks with
// their confirms, and one manager's handlers per opening.
#include "../home/HomeTestSupport.h"
#include "app/data/cardScoreManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/cardScoreLayer.h"
#include "app/layer/recruitScreens.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

struct Shop : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installRecruitSubsystem();
    }
    void role(int cards, int capacity, int64_t points, int64_t vip = 0) {
        json list = json::array();
        for (int i = 0; i < cards; ++i) list.push_back({{"ID", 1}, {"WID", 100 + i}, {"Hp", 10}, {"MaxHp", 10}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", capacity}, {"Cards", list}}}});
        answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"CardScore", points}, {"VipLvl", vip}}}});
    }
    cardScoreLayer* open() {
        home()->showCardScoreLayer();
        loop.run(5);
        return dynamic_cast<cardScoreLayer*>(home()->contentLayer());
    }
    // Offers of kinds 325 (4 stars), 201 (3 stars), 12 (1 star) at these prices; the second bought.
    void offers(std::vector<int64_t> prices, std::vector<int64_t> kinds = {325, 201, 12, 72, 80, 20, 41}) {
        json infos = json::array();
        for (size_t i = 0; i < prices.size(); ++i) infos.push_back({{"Cardid", kinds[i % kinds.size()]}, {"Bought", i == 1 ? 1 : 0}, {"Price", prices[i]}});
        answer(MSG_TYPE::SCORE_SHOP_RSP, {{"Succ", 0}, {"MsgType", 1}, {"infos", infos}});
    }
    bool shown(eng::Node* slot, const char* part) {
        auto* n = w(part, slot);
        return n && n->isVisible();
    }
};

}  // namespace

TEST_F(Shop, OpeningQueriesAndEveryAnswerRedraws) {
    role(3, 50, 300);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::SCORE_SHOP_REQ);
    EXPECT_EQ(sent[0].second["MsgType"], 1);
    EXPECT_EQ(sent[0].second["CaridId"], 0);

    // Four offers: slots 5 and 6 stay hidden and a tap on where they are chooses nothing.
    offers({100, 200, 300, 400});
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(shop->slot(i)->isVisible(), i <= 4) << i;
    EXPECT_TRUE(shown(shop->slot(2), "mask"));
    EXPECT_FALSE(shown(shop->slot(1), "mask"));
    tap(shop->slot(2));  // bought: nothing
    EXPECT_EQ(shop->chooseIdx(), 0);
    tap(shop->slot(1));
    EXPECT_EQ(shop->chooseIdx(), 1);
    EXPECT_TRUE(shown(shop->slot(1), "choose"));
    tap(shop->slot(3));
    EXPECT_EQ(shop->chooseIdx(), 3);
    EXPECT_FALSE(shown(shop->slot(1), "choose"));

    // Three stars centred at 40, 15 apart; the other places hidden.
    auto* stars = w("starPanel", shop->slot(2));
    ASSERT_NE(stars, nullptr);
    std::vector<float> xs;
    for (int k = 1; k <= 5; ++k)
        if (auto* s = w("star_" + std::to_string(k), stars); s && s->isVisible()) xs.push_back(s->getPositionX());
    EXPECT_EQ(xs, (std::vector<float>{25, 40, 55}));

    // Eight offers: six slots, the rest ignored; the answer clears the choice.
    offers({1, 2, 3, 4, 5, 6, 7, 8});
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(shop->slot(i)->isVisible()) << i;
    EXPECT_EQ(shop->chooseIdx(), 0);
    shop->exchangeCard();
    EXPECT_EQ(shop->toast()->text(), MESSAGE_TIPS("NOT_CHOOSE"));

    // A failed answer keeps the list and the choice.
    tap(shop->slot(1));
    answer(MSG_TYPE::SCORE_SHOP_RSP, {{"Succ", 8}});
    EXPECT_EQ(shop->manager()->cards().size(), 8u);
    EXPECT_EQ(shop->chooseIdx(), 1);
}

TEST_F(Shop, ExchangeChecksInOrder) {
    struct Case {
        int cards, capacity;
        int64_t points;
        bool choose;
        const char* toast;  // nullptr: the confirm box asks
    } cases[] = {
        {3, 50, 500, false, "NOT_CHOOSE"},
        {50, 50, 500, true, "CARD_NOT_CONTAIN_MORE"},
        {52, 50, 500, true, "CARD_NOT_CONTAIN_MORE"},  // over the capacity is full too
        {3, 50, 180, true, nullptr},                   // points equal to the price
        {3, 50, 179, true, "SCORE_NOT_ENOUGHT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + "/" + std::to_string(c.capacity) + " points " + std::to_string(c.points));
        role(c.cards, c.capacity, c.points);
        auto* shop = open();
        ASSERT_NE(shop, nullptr);
        offers({180, 10});
        sent.clear();
        if (c.choose) shop->selCurCard(1);
        shop->exchangeCard();
        if (c.toast) {
            EXPECT_EQ(shop->toast()->text(), MESSAGE_TIPS(c.toast));
            EXPECT_FALSE(shop->confirmBox()->isShown());
        } else {
            ASSERT_TRUE(shop->confirmBox()->isShown());
            EXPECT_EQ(shop->confirmBox()->text(), formatText(MESSAGE_TIPS("EXCHANGE_CONFIRM"), {180, "岑昭彰"}));
            loop.run(3);
            tap(shop->confirmBox()->confirmButton());
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].second, (json{{"MsgType", 3}, {"CaridId", 325}}));
        }
        home()->showMainLayer();
        loop.run(10);
    }
}

TEST_F(Shop, RefreshNeedsTheVipLevelOfTheDictionary) {
    for (int64_t vip : {7, 8}) {
        SCOPED_TRACE(vip);
        role(3, 50, 0, vip);
        auto* shop = open();
        ASSERT_NE(shop, nullptr);
        sent.clear();
        tap("refreshBtn");
        if (vip < 8) {
            EXPECT_EQ(shop->toast()->text(), formatText(MESSAGE_TIPS("VIP_NOT_ENOUGH"), {8}));
            EXPECT_FALSE(shop->confirmBox()->isShown());
        } else {
            ASSERT_TRUE(shop->confirmBox()->isShown());
            EXPECT_EQ(shop->confirmBox()->text(), formatText(MESSAGE_TIPS("REFRESH_CARD"), {300}));
            loop.run(3);
            tap(shop->confirmBox()->confirmButton());
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].second["MsgType"], 2);
        }
        home()->showMainLayer();
        loop.run(10);
    }
}

TEST_F(Shop, OnlyTheOpenShopsManagerHearsAnswers) {
    role(3, 50, 300);
    ASSERT_NE(open(), nullptr);
    home()->showMainLayer();
    loop.run(10);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    offers({5, 6, 7});
    EXPECT_EQ(shop->manager()->cards().size(), 3u);
    // The first opening's manager went with its screen: one toast for a failure, not two.
    int errors = 0;
    playerdeps::backend().showErrorTips = [&](int64_t) { ++errors; };
    answer(MSG_TYPE::SCORE_SHOP_RSP, {{"Succ", 8}});
    EXPECT_EQ(errors, 1);
}
