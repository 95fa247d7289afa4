// Stunt training and healing: the stunt prices by locked count, the training checks in order, the
// one-time diamond confirm and the press lock, the lock limit, the board and its animations, and
// answers matched to requests and cards; the healing screen's slot states and prices, the cure
// countdown on frame time, quick cure, answers with stray records, and the cure slot picker's
// order, gold check and guide step.
#include "../home/HomeTestSupport.h"

#include "app/card/CardLayer.h"
#include "app/data/cardDeps.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/baselayer/CureLayer.h"
#include "app/layer/cardSelLayer/CardCureSelLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StuntCardSelLayer.h"
#include "app/layer/stren/StuntRules.h"
#include "app/layer/stren/StuntTrainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Armature.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/ProtoCodec.h"
#include "support/Schema.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Defaults to a healthy card at level 10. update() lets a key in extra replace the default, so
// {"Hp", 50} gives a card at 50 of 100 while the other fields stay.
json card(int64_t kind, int64_t wid, json extra = json::object()) {
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", 10}, {"MaxHp", 100}, {"Hp", 100}};
    c.update(extra);
    return c;
}
// The order of the list matters: an entry's place in it becomes its slot, counted from 0, when the
// card is read back. Lock is 1 for a locked stunt and 0 for a free one.
json stunts(std::initializer_list<std::pair<int, int>> list) {
    json out = json::array();
    for (auto [id, lock] : list) out.push_back({{"ID", id}, {"Lock", lock}});
    return out;
}

// Shared by the stunt and the healing tests. Toasts sent through playerdeps land in msgTips, while
// messages shown in a box are read from home()->msgBox instead.
struct StuntCure : HomeFixture {
    std::vector<std::string> msgTips;

    // The base set-up comes first because the rest builds on it. The schema must be loaded before
    // svr() and clt() look up enum values, and both subsystems are installed before home() is
    // first asked for.
    void SetUp() override {
        HomeFixture::SetUp();
        support::loadSchema();
        playerdeps::backend().showMsgTips = [this](const std::string& t) { msgTips.push_back(t); };
        installGrowthSubsystem();
        installCureSubsystem();
        home();
    }
    // Undoes the set-up in reverse: the registered screens go before the base fixture takes down
    // what they were installed on.
    void TearDown() override {
        screens::resetRegistry();
        HomeFixture::TearDown();
    }
    // Fills the bag the way the server does, through a role detail answer. Tests call it again
    // later to change the bag, for instance to bring card 1 back at full health.
    void bag(json cards) {
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", std::move(cards)}}}, {"Team", {{"Teams", json::array()}}}});
    }
    cardManager* cards() { return player->getCardManager(); }
    // Goes through the growth screen and its tab switch, so the tab is built by its real owner.
    // The second of frames comes before the tab is chosen. The result is null if the content is
    // not the stunt tab.
    stuntTrainLayer* stuntTab() {
        home()->showStrenLayer();
        wait(1);
        auto* h = dynamic_cast<strenLayer*>(home()->outLayer());
        h->editTypeCheckBoxSelected(h->abilityCheckBtn, strenLayer::STUNT);
        return dynamic_cast<stuntTrainLayer*>(h->content(strenLayer::STUNT));
    }
    cureLayer* healing() {
        home()->showCureLayer();
        wait(2);
        return dynamic_cast<cureLayer*>(home()->outLayer());
    }
    // Searches in two steps because names such as costTxt_2 occur in both the normal and the power
    // panel. A search from the root alone could return the wrong one.
    fw::ui::Widget* in(eng::Node* root, const char* panel, const char* name) {
        return fw::ui::seekWidget(fw::ui::seekWidget(root, panel), name);
    }
    int effects(const std::string& path) const {
        const auto e = audio->effectsPlayed();
        return static_cast<int>(std::count(e.begin(), e.end(), path));
    }
    // The loop runs ten frames to a second, so loop.run(3) elsewhere means 0.3 s. Adding 0.5
    // rounds to the nearest frame, so a product that lands just under a whole number does not lose
    // one.
    void wait(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
    // The result is dereferenced unchecked, so the name must be in the loaded schema exactly as
    // spelled there: the server's enum has ADD_GIRD where the client's has ADD_GRID.
    int svr(const char* v) { return *plat::protoCodec().enumValue("SVR_CARD_CURE", v); }
    int clt(const char* v) { return *plat::protoCodec().enumValue("CLT_CARD_CURE", v); }
};

}  // namespace

// ---- stunt rules ----

TEST_F(StuntCure, PricesByLockedCountAndLockLimits) {
    // Each locked stunt adds half of the base price, in every currency: with two locked, 6000 + 2
    // * 3000 = 12000 crystal and 8 + 2 * 4 = 16 coins. The lock limit follows the held count
    // alone: one less than held, never below 0 nor above 3.
    struct Case {
        int held, locked;
        double normal, normalDiamond, power, powerDiamond, coins;
        int64_t maxLock;
    } cases[] = {
        {4, 0, 6000, 30, 12000, 120, 8, 3},  {4, 1, 9000, 45, 18000, 180, 12, 3},
        {4, 2, 12000, 60, 24000, 240, 16, 3}, {4, 3, 15000, 75, 30000, 300, 20, 3},
        {0, 0, 6000, 30, 12000, 120, 8, 0},  {1, 0, 6000, 30, 12000, 120, 8, 0},
        {2, 0, 6000, 30, 12000, 120, 8, 1},  {3, 0, 6000, 30, 12000, 120, 8, 2},
        {5, 0, 6000, 30, 12000, 120, 8, 3},
        {9, 1, 9000, 45, 18000, 180, 12, 3},  // more stunts than rows: the last row
    };
    for (const auto& c : cases) {
        const auto p = stunt::prices(c.held, c.locked);
        // Stops here when no row was found, since the amounts below would then mean nothing.
        ASSERT_TRUE(p.found) << c.held;
        EXPECT_EQ(p.pebble, c.normal) << c.held << "/" << c.locked;
        EXPECT_EQ(p.diamond, c.normalDiamond) << c.held << "/" << c.locked;
        EXPECT_EQ(p.powerPebble, c.power) << c.held << "/" << c.locked;
        EXPECT_EQ(p.powerDiamond, c.powerDiamond) << c.held << "/" << c.locked;
        EXPECT_EQ(p.trainCoin, c.coins) << c.held << "/" << c.locked;
        EXPECT_EQ(p.maxLockNum, c.maxLock) << c.held;
    }
}

TEST_F(StuntCure, TrainingChecksInOrder) {
    using stunt::Check;
    const auto p = stunt::prices(4, 3);  // 15000 / 75, power 30000 / 300 and 20 coins
    struct Case {
        int kind;
        // Filled in the order crystal, diamonds, coins. Each threshold is tried at the exact price
        // and at one below it, so a slip between "at least" and "more than" shows up.
        stunt::Purse purse;
        // Without a card the answer is NoCard even for a purse that could pay for everything, so
        // this check precedes the price checks.
        bool card;
        Check expect;
    } cases[] = {
        {stunt::NORMAL, {99999, 9999, 99}, false, Check::NoCard},
        {stunt::POWER, {99999, 9999, 19}, true, Check::CoinShort},  // coins before crystal
        {stunt::POWER, {0, 0, 19}, true, Check::CoinShort},
        {stunt::NORMAL, {15000, 0, 0}, true, Check::PayCrystal},
        {stunt::NORMAL, {14999, 75, 0}, true, Check::PayDiamond},
        {stunt::NORMAL, {14999, 74, 0}, true, Check::DiamondShort},
        {stunt::POWER, {30000, 0, 20}, true, Check::PayCrystal},
        {stunt::POWER, {29999, 300, 20}, true, Check::PayDiamond},
        {stunt::POWER, {29999, 299, 20}, true, Check::DiamondShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stunt::checkTrain(c.kind, p, c.purse, c.card), c.expect)
            << c.kind << " " << c.purse.crystal << " " << c.purse.diamonds << " " << c.purse.coins;
    // A default Prices that no lookup has filled must be refused, however full the purse.
    // Otherwise its amounts could be taken for a free training.
    EXPECT_EQ(stunt::checkTrain(stunt::NORMAL, stunt::Prices{}, {99999, 9999, 99}, true), Check::NoPrice);
}

TEST_F(StuntCure, BoardPlacesByPositionAndDropsBadIds) {
    // Ids run in three tiers of 21 positions: position is (id - 1) % 21 + 1 and tier is (id - 1) /
    // 21 + 1. For 26 that is 25 % 21 + 1 = 5 and 25 / 21 + 1 = 2. Id 21 guards the edge, where a
    // plain id % 21 would give 0.
    EXPECT_EQ(stunt::position(26), 5);
    EXPECT_EQ(stunt::tier(26), 2);
    EXPECT_EQ(stunt::position(47), 5);
    EXPECT_EQ(stunt::tier(47), 3);
    EXPECT_EQ(stunt::position(21), 21);
    EXPECT_EQ(stunt::tier(21), 1);
    // The pairs are slot and id. Ids 0, 64 and -3 lie outside 1 to 63 and are dropped. The last
    // pair has a valid id, 10, but its slot 21 is out of range, so it is dropped too. Ids 5 and 26
    // compete for position 5.
    const auto b = stunt::board({{0, 5}, {1, 26}, {2, 0}, {3, 64}, {4, -3}, {5, 9}, {21, 10}});
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b.at(5).id, 26);  // the later slot at one position
    EXPECT_EQ(b.at(5).slot, 1);
    EXPECT_EQ(b.at(9).id, 9);
}

// ---- stunt tab ----

TEST_F(StuntCure, LevelGateThenPickerOfCardsAtTheLevel) {
    // One level below the gate, so the bag is not empty but holds no card that qualifies.
    bag({card(1, 1, {{"Lvl", 9}})});
    auto* t = stuntTab();
    ASSERT_NE(t, nullptr);
    t->showCardSelLayer();
    ASSERT_EQ(msgTips.size(), 1u);
    EXPECT_EQ(msgTips[0], "需要有卡牌达到10级才可以训练特技");
    // The toast takes the place of the picker; it does not open behind it.
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    bag({card(1, 1, {{"Lvl", 9}}), card(1, 2, {{"Lvl", 10}})});
    t->showCardSelLayer();
    auto* picker = dynamic_cast<stuntCardSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 100);
    ASSERT_EQ(picker->cardWids.size(), 1u);
    // Level 10 itself is enough, and the level 9 card is left out of the rows.
    EXPECT_EQ(picker->cardWids[0], std::vector<int64_t>{2});
}

TEST_F(StuntCure, DiamondConfirmOnceAndThePressLock) {
    // Four held with three locked selects the dearest row: 15000 crystal or 75 diamonds for
    // normal, 30000 or 300 plus 20 coins for power. The purse below is one crystal short of the
    // normal price, so both kinds have to fall back on diamonds.
    bag({card(1, 1, {{"Ones", stunts({{1, 1}, {2, 1}, {3, 1}, {4, 0}})}})});
    roleValues().shuijing = 14999;
    roleValues().rmb = 1000;
    roleValues().trainCoin = 20;
    auto* t = stuntTab();
    t->onCardSelCallBack(1);
    auto* cost1 = dynamic_cast<fw::ui::Text*>(in(t, "normalPanel", "costTxt_1"));
    // When crystal falls short, its price gives way to a red warning and the diamond price appears
    // as the second cost.
    EXPECT_EQ(cost1->getString(), "水晶不足");
    EXPECT_EQ(cost1->getTextColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_TRUE(in(t, "normalPanel", "costItem_2")->isVisible());
    EXPECT_EQ(text(fw::ui::seekWidget(t, "normalPanel"), "costTxt_2"), "75");
    EXPECT_EQ(text(fw::ui::seekWidget(t, "powerPanel"), "costTxt_2"), "20");
    EXPECT_EQ(text(fw::ui::seekWidget(t, "powerPanel"), "costTxt_3"), "300");

    auto* box = home()->confirmBox;
    t->trainStunt(stunt::NORMAL);
    ASSERT_TRUE(box->isShown());
    loop.run(3);
    EXPECT_EQ(box->text(), "水晶不足，是否花费75钻石代替？");
    tap(box->cancelButton());
    EXPECT_TRUE(sentOf(MSG_TYPE::CARD_STUNT_REQ).empty());
    // Cancelling neither sends a request nor counts as consent: the flag stays set, so the next
    // diamond payment asks again.
    EXPECT_TRUE(cards()->isStuntCostTips());
    // Only about 0.3 s have passed since the last press. Without the lock this press would raise
    // the box again, because power training also needs diamonds here.
    t->trainStunt(stunt::POWER);  // within the lock, on the other button
    EXPECT_FALSE(box->isShown());
    wait(1);
    t->trainStunt(stunt::NORMAL);
    ASSERT_TRUE(box->isShown());
    loop.run(3);
    tap(box->confirmButton());
    auto reqs = sentOf(MSG_TYPE::CARD_STUNT_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["MsgType"], 1);
    // CostType tells the kind of training and not the currency: this normal training is paid in
    // diamonds and sends 0, while the power training further down, also paid in diamonds, sends 1.
    EXPECT_EQ(reqs[0]["CostType"], 0);
    EXPECT_EQ(reqs[0]["CardWID"], 1);
    // Confirming clears the flag in cardManager. Both kinds of training read it, so a yes given
    // for normal training also covers power.
    EXPECT_FALSE(cards()->isStuntCostTips());
    wait(1);
    t->trainStunt(stunt::POWER);  // diamonds again, no question now
    EXPECT_FALSE(box->isShown());
    reqs = sentOf(MSG_TYPE::CARD_STUNT_REQ);
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1]["CostType"], 1);

    // Coins short: refused before crystal is looked at, and no lock follows.
    wait(1);
    roleValues().trainCoin = 19;
    roleValues().shuijing = 99999;
    t->trainStunt(stunt::POWER);
    EXPECT_EQ(home()->msgBox->text(), "训练币不足");
    // No wait is needed before the next press, because the refused one did not start the lock.
    // With no crystal and 74 of the 75 diamonds, the normal training now fails on diamonds.
    roleValues().shuijing = 0;
    roleValues().rmb = 74;
    t->trainStunt(stunt::NORMAL);
    EXPECT_EQ(home()->msgBox->text(), "钻石不足");
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_STUNT_REQ).size(), 2u);
}

TEST_F(StuntCure, HeldStuntDetailAndTheLockLimit) {
    // Id 26 sits at position 5 in tier 2, which is why the icon shows the type_2 image. A card
    // holding one stunt has a lock limit of 0, so the attempt to lock it further down has to fail.
    bag({card(1, 1, {{"Ones", stunts({{26, 0}})}})});
    auto* t = stuntTab();
    t->onCardSelCallBack(1);
    auto* icon5 = t->icon(5);
    ASSERT_TRUE(icon5->isVisible());
    EXPECT_EQ(icon5->getImage(), "Json/GameBaseLayer/Stunt/type_2.png");
    for (int p = 1; p <= 21; ++p) EXPECT_EQ(t->icon(p)->isVisible(), p == 5) << p;
    tap(icon5);
    ASSERT_NE(t->detailPanel, nullptr);
    EXPECT_TRUE(fw::ui::seekWidget(t->detailPanel, "LockBtn")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(t->detailPanel, "UnLockBtn")->isVisible());
    tap(fw::ui::seekWidget(t->detailPanel, "LockBtn"));
    // The detail panel closes as soon as the lock button is pressed, before the question is
    // answered.
    EXPECT_EQ(t->detailPanel, nullptr);
    ASSERT_TRUE(home()->confirmBox->isShown());
    loop.run(3);
    EXPECT_EQ(home()->confirmBox->text(), "锁定特技训练需要消耗更多钻石");
    tap(home()->confirmBox->confirmButton());
    // The limit is checked after the player confirms, not before the question is asked. A refusal
    // therefore ends in a message, with no request sent.
    EXPECT_EQ(home()->msgBox->text(), "没有可以锁定的特技了");
    EXPECT_TRUE(sentOf(MSG_TYPE::CARD_STUNT_REQ).empty());

    // A position without a stunt: its three tiers, lock buttons hidden.
    t->showDefaultDetail(5);
    ASSERT_NE(t->detailPanel, nullptr);
    EXPECT_FALSE(fw::ui::seekWidget(t->detailPanel, "LockBtn")->isVisible());
    const auto desc = [](int64_t id) { return std::string(db::stuntDef().row(id)->strOr("desc")); };
    // Ids 5, 26 and 47 are the three tiers of position 5, 21 apart.
    EXPECT_EQ(text(t->detailPanel, "StuntDesc"), desc(5));
    EXPECT_EQ(text(t->detailPanel, "StuntDesc_2"), desc(26));
    EXPECT_EQ(text(t->detailPanel, "StuntDesc_3"), desc(47));
    tap(fw::ui::seekWidget(t->detailPanel, "Panel_Center"));
    EXPECT_EQ(t->detailPanel, nullptr);
}

TEST_F(StuntCure, AnswersAreMatchedToRequestsAndCards) {
    // Card 1 has one of its two stunts locked, which sets the normal price of 9000 checked later.
    // Card 2 is there to receive an answer meant for another card.
    bag({card(1, 1, {{"Ones", stunts({{3, 1}, {5, 0}})}}), card(1, 2, {{"Ones", stunts({{7, 0}})}})});
    roleValues().shuijing = 99999;
    roleValues().trainCoin = 99;
    auto* t = stuntTab();
    t->onCardSelCallBack(1);
    const auto stuntsOf = [&](int64_t wid) { return cards()->getCardByWid(wid)->getStuntIdLists(); };

    // No request pending: ignored.
    answer(MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", 1}, {"Ones", stunts({{9, 0}})}});
    // The stray answer carries a single stunt, so a size still at 2 shows that it was not applied.
    EXPECT_EQ(stuntsOf(1).size(), 2u);
    // An answer naming another card than the one asked for: ignored.
    t->trainStunt(stunt::NORMAL);
    answer(MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", 2}, {"Ones", stunts({{8, 0}})}});
    EXPECT_EQ(stuntsOf(2).at(0), 7);
    // A card that is not in the bag is never made.
    wait(1);
    // Each attempt needs a fresh request, and the second of waiting before it lets the press lock
    // run out.
    t->trainStunt(stunt::NORMAL);
    answer(MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", 99}, {"Ones", stunts({{8, 0}})}});
    EXPECT_EQ(cards()->getCardByWid(99), nullptr);

    // The unlocked stunt at position 5 gives way to one at position 9; the locked one at 3 stays.
    wait(1);
    t->trainStunt(stunt::NORMAL);
    audio->clear();
    // Id 30 is position 9 in tier 2, since 29 % 21 + 1 = 9 and 29 / 21 + 1 = 2. The answer is the
    // card's full new list, so stunt 5 goes because it is missing from it.
    answer(MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", 1}, {"Ones", stunts({{3, 1}, {30, 0}})}});
    EXPECT_FALSE(t->icon(5)->isVisible());
    EXPECT_EQ(t->vanish->getAnimation().getCurrentMovementID(), "xiaoshi");
    // The icon and the animation have different parents, so the position goes through world space
    // before it can be compared.
    EXPECT_EQ(t->vanish->getPosition(), t->convertToNodeSpace(t->icon(5)->getParent()->convertToWorldSpace(t->icon(5)->getPosition())));
    // The new icon stays hidden while the old one vanishes and shows up after the 0.3 s below, so
    // the two animations play one after the other.
    EXPECT_FALSE(t->icon(9)->isVisible());
    EXPECT_TRUE(t->icon(3)->isVisible());
    loop.run(3);
    EXPECT_TRUE(t->icon(9)->isVisible());
    EXPECT_EQ(t->icon(9)->getImage(), "Json/GameBaseLayer/Stunt/type_2.png");
    EXPECT_EQ(t->appear->getAnimation().getCurrentMovementID(), "chuxian");
    EXPECT_EQ(effects(SOUNDS_FX::STUNT), 1);
    // A stunt that was kept must not be animated again; only the changed positions are.
    EXPECT_EQ(t->icon(3)->getNumberOfRunningActions(), 0u);

    // A lock answer: the same stunts, every price up by half of the row's.
    EXPECT_EQ(text(fw::ui::seekWidget(t, "normalPanel"), "costTxt_1"), "9000");
    wait(1);
    t->trainStunt(stunt::NORMAL);
    // The answer locks a second stunt, which moves the prices from the row for one locked to the
    // row for two: 9000 to 12000 crystal and 12 to 16 coins.
    answer(MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", 1}, {"Ones", stunts({{3, 1}, {30, 1}})}});
    EXPECT_EQ(text(fw::ui::seekWidget(t, "normalPanel"), "costTxt_1"), "12000");
    EXPECT_EQ(text(fw::ui::seekWidget(t, "powerPanel"), "costTxt_2"), "16");
    EXPECT_TRUE(fw::ui::seekWidget(t->icon(9), "Lock")->isVisible());
}

// ---- healing ----

TEST_F(StuntCure, CureWorkedValuesAndSlotRules) {
    // Kinds 201, 331 and 1 have 3, 5 and 1 stars.
    struct Case {
        int64_t kind, lv, hp, maxHp;
        double seconds;
        // The clock drops the fraction instead of rounding: 1489.76 s is 24 minutes and 49.76
        // seconds and shows as 00:24:49.
        const char* clock;
        int64_t gold;
    } cases[] = {
        {201, 10, 50, 100, 18.368, "00:00:18", 250},
        {331, 40, 0, 1000, 1489.76, "00:24:49", 1150},
        {1, 1, 99, 100, 8.00108, "00:00:08", 71},
    };
    for (const auto& c : cases) {
        auto pc = playerCard::fromRecord(card(c.kind, 1, {{"Lvl", c.lv}, {"Hp", c.hp}, {"MaxHp", c.maxHp}}));
        EXPECT_NEAR(pc->getCureCostSec(), c.seconds, 1e-6) << c.kind;
        EXPECT_EQ(cure::clockText(pc->getCureCostSec() * 1000), c.clock) << c.kind;
        EXPECT_EQ(pc->getCureCostGold(), c.gold) << c.kind;
    }
    EXPECT_EQ(cure::openPrice(1), std::nullopt);
    // The argument is the number of slots already open: with 2 open the third costs 100, with 5
    // open the sixth costs 400. With 6 open there is nothing left to buy, so no price is returned.
    for (int64_t open = 2; open <= 5; ++open) EXPECT_EQ(cure::openPrice(open), 100 * (open - 1)) << open;
    EXPECT_EQ(cure::openPrice(6), std::nullopt);
    // A running cure wins over the open count: slot 3 shows as going although only 2 are open.
    // Otherwise a card on cure could vanish behind a closed slot.
    EXPECT_EQ(cure::slotState(3, true, 2), cure::SlotState::Going);
    EXPECT_EQ(cure::slotState(2, false, 2), cure::SlotState::Empty);
    EXPECT_EQ(cure::slotState(3, false, 2), cure::SlotState::Closed);
    // A zero duration counts as finished, which avoids dividing by zero.
    EXPECT_EQ(cure::percent(0, 0), 100);
    // The units differ: the time left is in milliseconds, the whole duration in seconds. 9184 ms
    // left of 18.368 s is exactly half.
    EXPECT_EQ(cure::percent(9184, 18.368), 50);
}

TEST_F(StuntCure, HealingSlotsOpenButtonAndQuickCureCount) {
    bag({card(201, 1, {{"Hp", 50}})});
    roleValues().cureCoin = 3;
    // One diamond below the price of the third slot, which is 100 while two are open.
    roleValues().rmb = 99;
    auto* s = healing();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(app().getLayerManager().getLayerState(), layerManager::STATE::CURE);
    auto all = sentOf(MSG_TYPE::CARD_CURE_REQ);
    // Opening the screen sends one query for the current cures by itself. Later counts of requests
    // include it unless sent is cleared.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["MsgType"], clt("CLT_CARD_CURE_ALL"));
    EXPECT_EQ(text(s, "num"), "3/50");
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", svr("SVR_CARD_CURE_ALL")}, {"MaxGird", 2}});
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(s->slot(k).empty->isVisible(), k <= 2) << k;
        EXPECT_EQ(s->slot(k).closed->isVisible(), k > 2) << k;
        EXPECT_FALSE(s->slot(k).going->isVisible()) << k;
    }
    s->connected = [] { return true; };
    s->pressOpen();
    // The diamonds are checked before the question, so a player who cannot pay is never asked to
    // confirm.
    EXPECT_EQ(home()->msgBox->text(), "钻石不足");
    EXPECT_FALSE(home()->confirmBox->isShown());
    roleValues().rmb = 100;
    // The button on slot 6 buys the next slot in line and not slot 6: after the answer it is slot
    // 3 that opens.
    tap(s->slotWidget(6, "OpenBtn"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    EXPECT_EQ(home()->confirmBox->text(), "是否花费100钻石开启一个治疗位？");
    loop.run(3);
    tap(home()->confirmBox->confirmButton());
    all = sentOf(MSG_TYPE::CARD_CURE_REQ);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]["MsgType"], clt("CLT_CARD_CURE_ADD_GRID"));
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", svr("SVR_CARD_CURE_ADD_GIRD")}, {"MaxGird", 3}});
    EXPECT_TRUE(s->slot(3).empty->isVisible());
    EXPECT_EQ(player->getOpenCureGrid(), 3);
    // A refusal changes nothing.
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 7}, {"MsgType", svr("SVR_CARD_CURE_ADD_GIRD")}, {"MaxGird", 6}});
    EXPECT_EQ(player->getOpenCureGrid(), 3);
    roleValues().cureCoin = 0;
    player->updateMenu();
    EXPECT_EQ(text(s, "num"), "0/50");

    // Not connected: the open and cure buttons say so.
    s->connected = [] { return false; };
    s->pressOpen();
    EXPECT_EQ(home()->msgBox->text(), "网络连接失败，请检查网络");
    s->pressCure(1);
    EXPECT_EQ(home()->msgBox->text(), "网络连接失败，请检查网络");
}

TEST_F(StuntCure, CountdownEndsTheCureOnFrameTime) {
    bag({card(201, 1, {{"Hp", 50}}), card(1, 2)});
    auto* s = healing();
    const int64_t t0 = carddeps::svrNow();
    // Idx counts from 0 while the screen's slots count from 1, so Idx 1 fills slot 2. Idx 6 and -1
    // lie outside the six slots, and WID 77 names a card that is not in the bag.
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0},
                                     {"MsgType", svr("SVR_CARD_CURE_START")},
                                     {"MaxGird", 2},
                                     {"One", {{{"Idx", 1}, {"ID", 201}, {"WID", 1}, {"EndTime", t0 + 18}},
                                              {{"Idx", 6}, {"ID", 1}, {"WID", 2}, {"EndTime", now + 50}},
                                              {{"Idx", -1}, {"ID", 1}, {"WID", 2}, {"EndTime", now + 50}},
                                              {{"Idx", 0}, {"ID", 1}, {"WID", 77}, {"EndTime", now + 50}}}}});
    EXPECT_EQ(cards()->getCardCureInfo().size(), 1u);  // stray slots and a card not in the bag dropped
    ASSERT_TRUE(s->slot(2).going->isVisible());
    EXPECT_TRUE(s->slot(1).empty->isVisible());
    EXPECT_EQ(text(s->slot(2).root, "Time"), "00:00:18");
    EXPECT_EQ(text(s->slot(2).root, "HpNum"), "50/100");
    EXPECT_TRUE(cards()->isCardOnCure(1));
    wait(1);
    EXPECT_EQ(text(s->slot(2).root, "Time"), "00:00:17");
    auto* bar = fw::ui::seekWidget<fw::ui::LoadingBar>(s->slot(2).root, "CureBar");
    // 17 s are left of the card's own cure time of 18.368 s, so 7.45 percent is done and the bar
    // rounds up to 8. The total comes from the card, not from the 18 s between start and EndTime.
    EXPECT_EQ(bar->getPercent(), std::ceil((1 - 17000 / 18368.0) * 100));
    EXPECT_TRUE(s->slot(2).bubble->isVisible());
    audio->clear();
    // Brings the countdown to 17.8 s in total, just before the end; the 0.2 s after it reach the
    // full 18.
    wait(16.8);
    EXPECT_TRUE(s->slot(2).going->isVisible());
    wait(0.2);
    EXPECT_TRUE(s->slot(2).empty->isVisible());
    // The client restores the hit points itself when the time is up, without waiting for an
    // answer.
    EXPECT_EQ(cards()->getCardByWid(1)->getHp(), 100);
    EXPECT_EQ(cards()->getCardCureInfoByIndex(2), nullptr);
    EXPECT_EQ(effects(cureLayer::kCureSound), 1);
    EXPECT_FALSE(s->slot(2).bubble->isVisible());
    EXPECT_TRUE(sentOf(MSG_TYPE::CARD_CURE_REQ).size() == 1u);  // the query only: no request at the end
}

TEST_F(StuntCure, QuickCureNeedsItemsAndItsAnswerFreesTheSlot) {
    bag({card(201, 1, {{"Hp", 50}}), card(201, 2, {{"Hp", 10}})});
    auto* s = healing();
    const json both{{{"Idx", 0}, {"ID", 201}, {"WID", 1}, {"EndTime", now + 100}},
                    {{"Idx", 1}, {"ID", 201}, {"WID", 2}, {"EndTime", now + 100}}};
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", svr("SVR_CARD_CURE_ALL")}, {"MaxGird", 2}, {"One", both}});
    // Drops the query sent on opening, so the counts below cover quick cures alone.
    sent.clear();
    roleValues().cureCoin = 0;
    tap(s->slotWidget(1, "FastCureBtn"));
    EXPECT_EQ(home()->msgBox->text(), "快速治疗道具不足");
    EXPECT_TRUE(sentOf(MSG_TYPE::CARD_CURE_REQ).empty());
    roleValues().cureCoin = 1;
    tap(s->slotWidget(1, "FastCureBtn"));
    auto q = sentOf(MSG_TYPE::CARD_CURE_REQ);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["MsgType"], clt("CLT_CARD_CURE_QUICK"));
    // The request goes back to the server's count from 0, so slot 1 is sent as Idx 0.
    EXPECT_EQ(q[0]["Idx"], 0);
    EXPECT_EQ(q[0]["CardID"], (json{{"CardID", 201}, {"CardWID", 1}}));
    // The answer lists the cures still running, and slot 1 is freed because its record is absent.
    // json::array keeps this a list of one, since braces around a single json value may merely
    // copy it.
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", svr("SVR_CARD_CURE_QUICK")}, {"MaxGird", 2}, {"One", json::array({both[1]})}});
    EXPECT_TRUE(s->slot(1).empty->isVisible());
    EXPECT_TRUE(s->slot(2).going->isVisible());
    EXPECT_FALSE(cards()->isCardOnCure(1));
    // A record whose card left the bag frees its slot.
    cards()->removeCard(2);
    // The leftover record is noticed when the slots are refreshed: it is deleted as well as
    // hidden, as the null lookup below confirms.
    s->updateSlots();
    EXPECT_TRUE(s->slot(2).empty->isVisible());
    EXPECT_EQ(cards()->getCardCureInfoByIndex(2), nullptr);
}

TEST_F(StuntCure, CurePickerOrderGoldAndChoice) {
    // Card 1 is at 60 percent and card 2 at 20, card 3 is full, card 4 is the weakest but goes on
    // cure below, and card 5 has a maximum of 0, so no share can be worked out for it.
    bag({card(201, 1, {{"Hp", 60}}), card(201, 2, {{"Hp", 20}}), card(201, 3), card(201, 4, {{"Hp", 5}}),
         card(201, 5, {{"Hp", 0}, {"MaxHp", 0}})});
    auto* s = healing();
    s->connected = [] { return true; };
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0},
                                     {"MsgType", svr("SVR_CARD_CURE_ALL")},
                                     {"MaxGird", 2},
                                     {"One", {{{"Idx", 1}, {"ID", 201}, {"WID", 4}, {"EndTime", now + 100}}}}});
    sent.clear();
    tap(s->slotWidget(1, "CureBtn"));
    tap(s->slotWidget(1, "CureBtn"));  // within 0.8 s: the button takes no touch
    auto* picker = dynamic_cast<cardCureSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 100);
    // Lowest share of hit points first; full, empty-maximum and on-cure cards left out.
    EXPECT_EQ(picker->listed(), (std::vector<int64_t>{2, 1}));
    wait(0.5);
    auto* first = picker->firstTile();
    ASSERT_NE(first, nullptr);
    const int64_t price = cards()->getCardByWid(2)->getCureCostGold();
    EXPECT_EQ(first->curePanel().gold->getString(), std::to_string(price));
    // One gold short: the picker reports it in its own message box and stays open for another
    // choice. The single start request counted below shows that this attempt sent nothing.
    roleValues().gold = price - 1;
    picker->chooseCard(first);
    EXPECT_EQ(picker->msgBox->text(), "金币不足");
    ASSERT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), picker);
    // Gold equal to the price is enough; the picker then closes and the request goes out.
    roleValues().gold = price;
    tap(first->getTouchLayer());
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    const auto start = sentOf(MSG_TYPE::CARD_CURE_REQ);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["MsgType"], clt("CLT_CARD_CURE_START"));
    EXPECT_EQ(start[0]["Idx"], 0);
    EXPECT_EQ(start[0]["CardID"], (json{{"CardID", 201}, {"CardWID", 2}}));

    // Every injured card on cure: the picker opens with an empty row; none injured: a toast.
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0},
                                     {"MsgType", svr("SVR_CARD_CURE_START")},
                                     {"MaxGird", 3},
                                     {"One", {{{"Idx", 0}, {"ID", 201}, {"WID", 2}, {"EndTime", now + 100}},
                                              {{"Idx", 1}, {"ID", 201}, {"WID", 4}, {"EndTime", now + 100}},
                                              {{"Idx", 2}, {"ID", 201}, {"WID", 1}, {"EndTime", now + 100}}}}});
    wait(1);
    s->pressCure(4);
    picker = dynamic_cast<cardCureSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->listed().empty());
    tap(fw::ui::seekWidget(picker, "BackBtn"));
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    // Card 3 was full already and card 5, with a maximum of 0, does not count as injured. Healing
    // these three therefore leaves nobody to cure, and the toast replaces the empty picker.
    for (int64_t w : {1, 2, 4}) cards()->getCardByWid(w)->setHp(100);
    s->pressCure(4);
    EXPECT_EQ(home()->msgBox->text(), "没有需要治疗的卡牌");
}

TEST_F(StuntCure, CureGuideStepsWithAndWithoutACard) {
    bag({card(201, 1, {{"Hp", 30}})});
    auto& guide = createGuideManager();
    // The flag is set before the healing screen opens, because that screen and its first answer
    // decide whether step 15 starts.
    guide.needCure = true;
    auto* s = healing();
    s->connected = [] { return true; };
    answer(MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", svr("SVR_CARD_CURE_ALL")}, {"MaxGird", 2}});
    ASSERT_EQ(guide.startStep, 15);
    ASSERT_EQ(guide.widgets.size(), 1u);
    // Copied out before the widgets are cleared, since clearing the list would destroy the stored
    // callback.
    auto press = guide.widgets[0].callback;
    guide.startStep = 0;
    guide.widgets.clear();
    press();
    auto* picker = dynamic_cast<cardCureSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->index, 1);
    wait(0.5);
    // The picker starts the second step some time after it opens, hence the half second. It points
    // at two widgets, the card to choose and then a toolbar tab, and clears needCure.
    ASSERT_EQ(guide.startStep, 16);
    ASSERT_EQ(guide.widgets.size(), 2u);
    EXPECT_FALSE(guide.needCure);
    roleValues().gold = 99999;
    guide.widgets[0].callback();
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_CURE_REQ).back()["CardID"]["CardWID"], 1);
    EXPECT_EQ(guide.widgets[1].widget.get(), static_cast<eng::Node*>(home()->uiToolBar->tab(1)));

    // An empty row: no step to point at, the flag cleared all the same.
    guide.needCure = true;
    guide.startStep = 0;
    bag({card(201, 1)});
    // Built directly, without the healing screen, because pressing cure with no injured card shows
    // a toast and would never open a picker.
    auto empty = cardCureSelLayer::create(1, [](const cardCureSelLayer::Choice&) {}, nullptr);
    EXPECT_TRUE(empty->listed().empty());
    running()->addChild(empty, 100, ContentLayer::SEL_LAYER_TAG);
    wait(0.5);
    EXPECT_FALSE(guide.needCure);
    // Still the 0 set above, so the picker did not start a step with no card to point at.
    EXPECT_EQ(guide.startStep, 0);
}
// Made and dropped before they are shown (a newer screen asked for meanwhile): nothing of them
// stays behind, which the leak check at the end of the run would report.
TEST_F(StuntCure, LayersMadeAndNeverShownFreeThemselves) {
    home();
    cureLayer::create();
    strenLayer::create();
    // The returned layers are not kept or added to a parent. Running a second of frames lets
    // deferred releases and callbacks happen before the test ends.
    loop.run(10);
}
