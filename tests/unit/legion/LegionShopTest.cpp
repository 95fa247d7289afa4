// The legion's shop and donation model, the donation screen and the shop screen, against the test
// server's legion and legion-shop services: the counts of each list and what an answer clears,
// the day fields, the toasts, the chests and their claims, the level gates, the limits, the locks
// and the purchase sound.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/LegionShopService.h"
#include "LegionTestSupport.h"
#include "app/layer/BoxRewardLayer.h"
#include "app/layer/legion/armyShopLayer.h"
#include "app/layer/legion/donationLayer.h"
#include "app/scenes/LegionScene.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"

using namespace MSG_TYPE;
using nlohmann::json;
using L = legionMgr;

namespace {

// The fixture puts two services behind the legion model: shop requests go to the legion-shop
// service, the others to the legion server, and the answers wait in inbox until they are served.
// The role's values exist twice, in the client and in the card service that pays and gives, and
// setRole keeps them equal. Model tests feed answers in by hand, screen tests enter the legion
// scene and tap its widgets, and the last test asks the service directly.
struct LegionShop : legiontest::LegionFixture {
    // Declared before shop, which works on it, so that it is destroyed after it.
    std::unique_ptr<testserver::CardService> cards;
    std::unique_ptr<testserver::LegionShopService> shop;
    // Patches from setRole stay in here, so a later call changes what it names and keeps the rest.
    json base = {{"Lvl", 35}, {"Gold", 1'000'000}, {"Shuijing", 500'000}, {"RMB", 5000}, {"ClanDonation", 0}, {"Tili", 10}};

    void SetUp() override {
        LegionFixture::SetUp();
        cards = testserver::CardService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cards.json");
        // A fatal failure in SetUp also skips the test body, which could not run without the
        // cards.
        ASSERT_NE(cards, nullptr);
        // The clock is read at each call, so a test that moves now moves the shop's day as well.
        shop = std::make_unique<testserver::LegionShopService>(*server, *cards, [this] { return now; });
        auto& b = playerdeps::backend();
        // Replaces the fixture's own sending, so it has to record the request itself for sentOf to
        // find it.
        b.send = [this](int id, const json& body) {
            sent.emplace_back(id, body);
            auto answers = id == CLAN_SHOP_REQ ? shop->answer(id, body) : server->answer(id, body);
            // Answers are queued and not delivered, which lets a test look at the state between a
            // request and its answer, or drop the answer.
            for (auto& a : answers) inbox.emplace_back(a.id, std::move(a.body));
        };
        joinLegion(3);
        setRole({});
    }
    // The role in legion 101 at that level, on both sides.
    void joinLegion(int64_t level) {
        server->player().clan = 101;
        json& clan = *server->legion(101);
        clan["Info"]["Level"] = level;
        clan["Members"].push_back({{"Uin", 9001}, {"WorldId", 1}, {"Name", "勇者"}, {"Position", 1}, {"Level", 35}});
        legion().initLegionIdAndLevel(101, level);
    }
    // The role's values on both sides (the server's card side pays and gives).
    void setRole(const json& patch) {
        // setRole({}) passes a null value, on which update would throw; it then sends the base
        // values unchanged.
        if (patch.is_object()) base.update(patch);
        std::vector<testserver::CardService::Answer> a = {{ROLE_INFO_CHG, {{"BaseInfo", base}}}};
        // The card side learns the role from a push of the same form as the client's, so both hold
        // the same money.
        cards->adopt(a);
        answer(ROLE_INFO_CHG, {{"BaseInfo", base}});
    }
    // Empty means an unknown id or an entry without a count yet, which differs from a count of 0.
    // The kind must be 1 to 3, because other kinds have no list to go through.
    std::optional<int64_t> count(int kind, int64_t id) {
        for (const auto& e : *legion().getClanShopData(kind))
            if (e.id() == id) return e.count;
        return std::nullopt;
    }
    // opt is 1 for a query, 2 for a purchase and 3 for a chest claim. extra is merged last, so it
    // can add the lists or replace a field.
    json rsp(int opt, int type, int64_t id = 0, json extra = json::object()) {
        json r = {{"Succ", 0}, {"MsgType", opt}, {"ShopType", type}, {"ID", id}};
        r.update(extra);
        return r;
    }
    legionScene* enterScene() {
        installLegionSubsystem();
        app().enterLegionScene();
        // Gives the scene change time to end before the root scene is read.
        run(1);
        return dynamic_cast<legionScene*>(app().rootScene());
    }
    static std::string textOf(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root, name));
        // A missing widget, or one that is not a text, gives a marker, so the comparison fails
        // with a readable message instead of a crash.
        return t ? t->getString() : "<none>";
    }
    // Counts the tips on show. Tips still waiting for their turn are there but hidden, so they are
    // left out.
    size_t rewardTips() {
        size_t n = 0;
        for (const auto& c : running()->getChildren()) n += c->getName() == "rewardTip" && c->isVisible();
        return n;
    }
    std::vector<std::string> effects() const { return audio->effectsPlayed(); }
};

// ---- model ----

TEST_F(LegionShop, ListsOfTheTablesAndTheDaysMostDonation) {
    auto ids = [&](int kind) {
        std::vector<int64_t> out;
        for (const auto& e : *legion().getClanShopData(kind)) out.push_back(e.id());
        return out;
    };
    EXPECT_EQ(ids(L::SHOP_LIST::DONATION), (std::vector<int64_t>{1, 2, 3}));
    // Donations and legion goods share one run of ids, 1 to 3 and 4 to 23, and both are ShopType
    // 1. The limited goods have ids of their own from 1 under ShopType 2.
    const auto goods = ids(L::SHOP_LIST::LEGOIN_SHOP);
    ASSERT_EQ(goods.size(), 20u);
    EXPECT_EQ(goods.front(), 4);
    EXPECT_EQ(goods.back(), 23);
    EXPECT_EQ(ids(L::SHOP_LIST::LIMIT_SHOP).size(), 18u);
    EXPECT_EQ(legion().getClanShopData(0), nullptr);
    EXPECT_EQ(legion().getClanShopData(4), nullptr);
    // Each donation's daily times by its contribution: 500 + 750 + 1050 = 2300, the full length of
    // the donation bar.
    EXPECT_EQ(legion().getMaxDonation(), 5 * 100 + 5 * 150 + 3 * 350);

    legion().shopQueryReq(2);
    legion().shopBuyReq(7, 1);
    legion().dailyAwardReq(3);
    const auto reqs = sentOf(CLAN_SHOP_REQ);
    // Nothing has been served, so these are the bare requests; a query names no item and sends 0.
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0], (json{{"MsgType", 1}, {"ShopType", 2}, {"ID", 0}}));
    EXPECT_EQ(reqs[1], (json{{"MsgType", 2}, {"ShopType", 1}, {"ID", 7}}));
    EXPECT_EQ(reqs[2], (json{{"MsgType", 3}, {"ShopType", 1}, {"ID", 3}}));
}

TEST_F(LegionShop, CountsGoToTheirKindAndOnlyAQueryClearsItsOwnShopType) {
    std::vector<int64_t> events;
    auto sub = legion().addEventListener(L::LEGION_SHOP, [&](const json& e) { events.push_back(e["optType"]); });
    // One list fills two kinds by id, and 99, which is in neither table, is passed over.
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"Shops", {{{"ID", 1}, {"Count", 2}}, {{"ID", 4}, {"Count", 1}}, {{"ID", 99}, {"Count", 5}}}}}));
    answer(CLAN_SHOP_RSP, rsp(1, 2, 0, {{"Limits", {{{"ID", 1}, {"Count", 3}}}}}));
    EXPECT_EQ(count(1, 1), 2);
    EXPECT_EQ(count(2, 4), 1);  // ID 4 is the first legion-shop entry
    EXPECT_EQ(count(3, 1), 3);  // the same id in the time-limited list
    // Donation 2 has not been named yet and stays without a count even after a query of its type.
    EXPECT_EQ(count(1, 2), std::nullopt);

    // A claim or a purchase without a list clears nothing; one with a list updates what it names.
    answer(CLAN_SHOP_RSP, rsp(3, 1, 1));
    EXPECT_EQ(count(1, 1), 2);
    EXPECT_EQ(count(3, 1), 3);
    answer(CLAN_SHOP_RSP, rsp(2, 1, 2, {{"Shops", {{{"ID", 2}, {"Count", 1}}}}}));
    EXPECT_EQ(count(1, 2), 1);
    EXPECT_EQ(count(1, 1), 2);

    // A query states its shop type whole: what it leaves out is 0; the other type keeps its counts.
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"Shops", {{{"ID", 2}, {"Count", 4}}}}}));
    EXPECT_EQ(count(1, 1), 0);
    EXPECT_EQ(count(1, 2), 4);
    EXPECT_EQ(count(2, 4), 0);
    EXPECT_EQ(count(3, 1), 3);
    // A query without any list is still a full statement: its own type drops to 0.
    answer(CLAN_SHOP_RSP, rsp(1, 2));
    EXPECT_EQ(count(3, 1), 0);
    EXPECT_EQ(count(1, 2), 4);

    // A failed query clears nothing and raises no event, so the list of events below has six
    // entries for seven answers.
    answer(CLAN_SHOP_RSP, {{"Succ", 5}, {"MsgType", 1}, {"ShopType", 1}});
    EXPECT_EQ(count(1, 2), 4);
    EXPECT_EQ(events, (std::vector<int64_t>{1, 1, 3, 2, 1, 1}));
}

TEST_F(LegionShop, DayFieldsToastsAndErrorTexts) {
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"DonateDaily", 800}, {"DonateAward", {1, 2}}, {"ClanExpDaily", 45}}));
    EXPECT_EQ(legion().getTodayDonated(), 800);
    EXPECT_EQ(legion().getDonatedReward(), (json{1, 2}));
    EXPECT_TRUE(legion().isDonatedRewardClaimed(2) && !legion().isDonatedRewardClaimed(3));
    EXPECT_EQ(legion().getLegionDayExp(), 45);
    for (int type : {2, 1}) {  // without the day fields (as a server sends it): they stay
        answer(CLAN_SHOP_RSP, rsp(1, type));
        EXPECT_EQ(legion().getTodayDonated(), 800);
        EXPECT_EQ(legion().getDonatedReward(), (json{1, 2}));
        EXPECT_EQ(legion().getLegionDayExp(), 45);
    }
    // A new day: a total of 0 is sent as such, and with it the empty list of claimed chests.
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"DonateDaily", 0}, {"ClanExpDaily", 0}}));
    EXPECT_EQ(legion().getTodayDonated(), 0);
    EXPECT_EQ(legion().getDonatedReward(), json::array());
    EXPECT_EQ(legion().getLegionDayExp(), 0);

    // For a purchase the toast depends on type and id together: ids 1 to 3 of type 1 are
    // donations, while id 2 of type 2 is a good. The code -109 gets its own text for donations and
    // is shown as a plain error elsewhere, also for id 0.
    struct Case {
        int opt, type;
        int64_t id, succ;
        std::vector<std::string> tips, errors;
    } cases[] = {
        {2, 1, 2, 0, {"捐献成功"}, {}},
        {2, 1, 4, 0, {MESSAGE_TIPS("SHOPITEM_SUCC")}, {}},
        {2, 2, 2, 0, {MESSAGE_TIPS("SHOPITEM_SUCC")}, {}},
        {1, 1, 0, 0, {}, {}},
        {3, 1, 1, 0, {}, {}},
        {2, 1, 2, -109, {msgText("DONATION_TIMES_FULL", 2)}, {}},
        {2, 2, 2, -109, {}, {"-109"}},
        {2, 1, 5, -109, {}, {"-109"}},
        {2, 1, 0, -109, {}, {"-109"}},
        {2, 1, 3, 4, {}, {"4"}},
    };
    for (const auto& c : cases) {
        // The fixture gathers messages over the whole test, so they are emptied to see this case's
        // alone.
        tips.clear();
        errors.clear();
        answer(CLAN_SHOP_RSP, {{"Succ", c.succ}, {"MsgType", c.opt}, {"ShopType", c.type}, {"ID", c.id}});
        EXPECT_EQ(tips, c.tips) << c.opt << "/" << c.type << "/" << c.id << "/" << c.succ;
        EXPECT_EQ(errors, c.errors) << c.opt << "/" << c.type << "/" << c.id << "/" << c.succ;
    }
    // If the text were missing, the -109 row would compare empty with empty and prove nothing.
    EXPECT_FALSE(msgText("DONATION_TIMES_FULL", 2).empty());
}

TEST_F(LegionShop, CountsAndDayFieldsStartAfreshForAnotherRole) {
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"DonateDaily", 700}, {"DonateAward", {1}}, {"Shops", {{{"ID", 1}, {"Count", 5}}}}}));
    ASSERT_EQ(count(1, 1), 5);
    CONFIG_CUSTOMER_DATA().uin = 9002;
    logIn();
    // The other role has no count at all, not a count of 0 taken from a query.
    EXPECT_EQ(count(1, 1), std::nullopt);
    EXPECT_EQ(legion().getTodayDonated(), 0);
    EXPECT_TRUE(legion().getDonatedReward().empty());
}

// ---- donation screen ----

TEST_F(LegionShop, DonationScreenFromNothingToTheFirstChest) {
    auto* scene = enterScene();
    ASSERT_NE(scene, nullptr);
    scene->showDonationLayer();
    run(0.5);
    auto* d = dynamic_cast<donationLayer*>(scene->outLayer());
    ASSERT_NE(d, nullptr);
    auto queries = sentOf(CLAN_SHOP_REQ);
    // Opening the screen sends one query, for the type that holds the donations.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]["ShopType"], 1);
    auto* bar = dynamic_cast<fw::ui::LoadingBar*>(d->widget("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0.0f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(d->widget("box_" + std::to_string(i)))->getImage(),
                  donationLayer::chestImage(i, donationLayer::Chest::BELOW));
    EXPECT_EQ(textOf(d->root(), "leftTimes_1"), "今日剩余次数：5/5");
    EXPECT_EQ(textOf(d->root(), "leftTimes_2"), "今日剩余次数：5/5");
    EXPECT_EQ(textOf(d->root(), "leftTimes_3"), "今日剩余次数：3/3");
    EXPECT_EQ(textOf(d->root(), "coinVal_2"), "+10");
    EXPECT_EQ(textOf(d->root(), "diamondVal_1"), "+350");

    // Each press sends at once, a double tap two donations (the server decides): 700 in all.
    tap(d->widget("diamondDonation"));
    tap(d->widget("diamondDonation"));
    run(0.5);
    // The opening query and the two donations.
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ).size(), 3u);
    // Two times 350. The server's day total, the model's and the role's own contribution are
    // checked in turn, as they are kept separately.
    EXPECT_EQ(shop->today().donated, 700);
    EXPECT_EQ(legion().getTodayDonated(), 700);
    EXPECT_EQ(player->getDonation(), 700);
    // Two of the three daily times are used.
    EXPECT_EQ(textOf(d->root(), "leftTimes_3"), "今日剩余次数：1/3");
    EXPECT_NEAR(bar->getPercent(), 100.0f * 700 / 2300, 0.01);
    EXPECT_EQ(textOf(d->root(), "contributionVal"), "700");
    EXPECT_EQ(textOf(d->root(), "txtContribution"), "70/" + std::to_string(L::getLegionExpLimet(3)));

    // Chest 2 previews and refuses; chest 1 claims and shows its two rewards 0.3 s apart.
    tap(d->widget("box_2"));
    auto* box = dynamic_cast<BoxRewardLayer*>(d->getChildByName("chestPreview"));
    ASSERT_NE(box, nullptr);
    // 700 is too little for chest 2, so the preview stays open and no claim goes out.
    tap(box->okButton());
    EXPECT_TRUE(shows(MESSAGE_TIPS("LACK_DONATION")));
    EXPECT_NE(d->getChildByName("chestPreview"), nullptr);
    // Must go before the next tap, because the search by name below could otherwise return this
    // old preview.
    box->removeFromParent();
    tap(d->widget("box_1"));
    box = dynamic_cast<BoxRewardLayer*>(d->getChildByName("chestPreview"));
    ASSERT_NE(box, nullptr);
    tap(box->okButton());
    // The preview closes on the press, before the server has answered.
    EXPECT_EQ(d->getChildByName("chestPreview"), nullptr);
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ).back(), (json{{"MsgType", 3}, {"ShopType", 1}, {"ID", 1}}));
    // The answer is delivered apart from the clock, so that the two steps after it time the tips:
    // one is on show after 0.1 s, the second 0.3 s later.
    serve();
    loop.step(0.1);
    EXPECT_EQ(rewardTips(), 1u);
    loop.step(0.3);
    EXPECT_EQ(rewardTips(), 2u);
    auto* chest1 = dynamic_cast<fw::ui::ImageView*>(d->widget("box_1"));
    EXPECT_EQ(chest1->getImage(), donationLayer::chestImage(1, donationLayer::Chest::CLAIMED));
    EXPECT_FALSE(chest1->isTouchEnabled());
    // The role starts with 10, and the chest gives 500.
    EXPECT_EQ(player->getPhyStrenNum(), 10 + 500);
}

TEST_F(LegionShop, DonationTipsFollowTheAnswersChestAndCountsNeverGoBelowZero) {
    auto* scene = enterScene();
    scene->showDonationLayer();
    run(0.5);
    auto* d = dynamic_cast<donationLayer*>(scene->outLayer());
    ASSERT_NE(d, nullptr);
    // 2300 is the day's full total, so every chest can be claimed. A count of 9 against 5 times
    // would leave -4, which is shown as 0.
    answer(CLAN_SHOP_RSP, rsp(1, 1, 0, {{"DonateDaily", 2300}, {"Shops", {{{"ID", 1}, {"Count", 9}}}}}));
    EXPECT_EQ(textOf(d->root(), "leftTimes_1"), "今日剩余次数：0/5");
    EXPECT_EQ(dynamic_cast<fw::ui::LoadingBar*>(d->widget("ProgressBar"))->getPercent(), 100.0f);

    // Claims of chest 1 and then chest 3 sent; the first answer names chest 1: its two tips.
    tap(d->widget("box_1"));
    tap(dynamic_cast<BoxRewardLayer*>(d->getChildByName("chestPreview"))->okButton());
    tap(d->widget("box_3"));
    tap(dynamic_cast<BoxRewardLayer*>(d->getChildByName("chestPreview"))->okButton());
    // The screen remembers the last claim sent, so the answer's own ID has to choose the tips.
    EXPECT_EQ(d->curRewardId(), 3);
    // Drops the server's answers to both claims, so that the one made by hand is the one that
    // counts.
    inbox.clear();
    answer(CLAN_SHOP_RSP, rsp(3, 1, 1, {{"DonateAward", {1}}}));
    // Hidden tips are counted here too, unlike in rewardTips, since the second one waits for its
    // turn.
    size_t made = 0;
    for (const auto& c : running()->getChildren()) made += c->getName() == "rewardTip";
    EXPECT_EQ(made, 2u);  // chest 3 has three

    // The legion at its top level: no experience line.
    answer(CLAN_BASE_CHG, {{"Info", {{"Id", 101}, {"Level", 10}}}});
    // The texts are checked after a shop answer, which follows the base push that raised the
    // level.
    answer(CLAN_SHOP_RSP, rsp(1, 1));
    EXPECT_FALSE(d->widget("txtContribution")->isVisible());
    EXPECT_FALSE(d->widget("txtTip")->isVisible());
}

// ---- shop screen ----

TEST_F(LegionShop, LevelGatesLimitsTheLockAndTheSound) {
    // Exactly the price of the first limited good, which is bought below.
    setRole({{"ClanDonation", 205}});
    auto* scene = enterScene();
    scene->showLegionShop();
    run(0.5);
    auto* s = dynamic_cast<armyShopLayer*>(scene->outLayer());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ), (std::vector<json>{{{"MsgType", 1}, {"ShopType", 2}, {"ID", 0}}}));
    const auto opened = effects();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), SOUNDS_FX::SHOPBUYSUCC), 1);  // every answer sounds, the query's too

    // Legion level 3: goods 4 to 9 open, 10 to 23 locked, in id order.
    auto* list = s->itemList();
    ASSERT_EQ(list->getItems().size(), 20u);
    // Rows count from 0 and ids from 4, so row 5 is good 9, the last one open.
    for (size_t k = 0; k < 20; ++k) {
        auto* row = list->getItem(k);
        EXPECT_EQ(row->getName(), "goods_" + std::to_string(k + 4));
        auto* btn = fw::ui::seekWidget(row, "buyBtn");
        EXPECT_EQ(btn->isTouchEnabled(), k + 4 <= 9) << k + 4;
        auto* describe = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, "describe"));
        EXPECT_EQ(describe->getTextColor(), k + 4 <= 9 ? armyShopLayer::kOpen : armyShopLayer::kLocked);
        // These goods have no daily limit, so the line for the times left is hidden.
        EXPECT_FALSE(fw::ui::seekWidget(row, "descNum")->isVisible());
    }

    // The time-limited tab: the first good bought to its limit shows 0 left and cannot be bought.
    tap(s->widget("limitBtn"));
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ).size(), 1u);  // a tab change asks nothing
    answer(CLAN_SHOP_RSP, rsp(1, 2, 0, {{"Limits", {{{"ID", 3}, {"Count", 1}}}}}));
    // Row 2 is limited good 3. Its limit is 1, so one purchase uses it up.
    auto* sold = list->getItem(2);
    EXPECT_EQ(textOf(sold, "descNum"), formatText(MESSAGE_TIPS("LEGION_LIMIT_SHOP_DAY"), {0}));
    auto* soldBtn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(sold, "buyBtn"));
    EXPECT_FALSE(soldBtn->isTouchEnabled());
    EXPECT_FALSE(soldBtn->isBright());
    // No count was sent for this good, so its whole limit of 10 is left.
    EXPECT_EQ(textOf(list->getItem(0), "descNum"), formatText(MESSAGE_TIPS("LEGION_LIMIT_SHOP_DAY"), {10}));

    // Contribution equal to the price (205) passes; a second press within 1.5 s is ignored.
    s->buy(0);
    ASSERT_TRUE(s->buyVerify()->isVisible());
    EXPECT_EQ(s->goodsItemIdx_, 1);
    EXPECT_EQ(textOf(s->buyVerify(), "money"), "205");
    s->buy(1);
    // Still 1 and not 2, which shows that the second press changed nothing.
    EXPECT_EQ(s->goodsItemIdx_, 1);
    // Marks where the sounds stand now, so that the opening query's sound is not counted again.
    const auto before = effects().size();
    tap(fw::ui::seekWidget(s->buyVerify(), "buyBtn"));
    // Opening the panel sends nothing; the request goes out with the panel's own button.
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ).back(), (json{{"MsgType", 2}, {"ShopType", 2}, {"ID", 1}}));
    serve();
    const auto after = effects();
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(before), after.end(), SOUNDS_FX::SHOPBUYSUCC), 1);
    // 205 - 205, and the screen's label follows the role's new value.
    EXPECT_EQ(player->getDonation(), 0);
    EXPECT_EQ(textOf(s->root(), "labelNum"), "0");
    EXPECT_EQ(textOf(list->getItem(0), "descNum"), formatText(MESSAGE_TIPS("LEGION_LIMIT_SHOP_DAY"), {9}));

    // One short of the next price: a toast, no panel, nothing sent.
    run(1.6);
    const size_t reqs = sentOf(CLAN_SHOP_REQ).size();
    s->buy(0);
    EXPECT_FALSE(s->buyVerify()->isVisible());
    EXPECT_TRUE(shows(MESSAGE_TIPS("DONATION_NOT_ENOUGH")));
    EXPECT_EQ(sentOf(CLAN_SHOP_REQ).size(), reqs);
}

// ---- the server's side ----

TEST_F(LegionShop, ServerEnforcesTimesLevelsLimitsMoneyAndThresholds) {
    using S = testserver::LegionShopService;
    // Goes past the client and its checks. The shop's own answer is the last of the list, so its
    // code is read from the back.
    auto ask = [&](int opt, int type, int64_t id) {
        auto a = shop->answer(CLAN_SHOP_REQ, {{"MsgType", opt}, {"ShopType", type}, {"ID", id}});
        return plat::jsonInt(a.back().body, "Succ");
    };
    // Enough contribution that no purchase fails on its price before the level or the limit is
    // tested.
    setRole({{"ClanDonation", 20000}});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ask(2, 1, 3), 0);
    EXPECT_EQ(ask(2, 1, 3), S::kDonationsFull);
    // Three times 350: the refused fourth donation adds nothing.
    EXPECT_EQ(shop->today().donated, 1050);
    EXPECT_EQ(ask(3, 1, 2), S::kBadRequest);  // 1050 of 1350
    EXPECT_EQ(ask(3, 1, 1), 0);
    // The threshold is still met, so this refusal comes from the record of claimed chests.
    EXPECT_EQ(ask(3, 1, 1), S::kClaimed);
    EXPECT_EQ(ask(2, 1, 8), 0);  // legion level 3
    EXPECT_EQ(ask(2, 1, 10), S::kLevelLow);
    EXPECT_EQ(ask(2, 2, 3), 0);
    EXPECT_EQ(ask(2, 2, 3), S::kUsedUp);
    // Each value is too low by itself: 204 is one short of the limited good's 205, and 29,999 gold
    // does not pay for donation 1.
    setRole({{"ClanDonation", 204}, {"Gold", 29999}});
    EXPECT_EQ(ask(2, 2, 1), S::kShort);
    EXPECT_EQ(ask(2, 1, 1), S::kNoGold);
    now += 86400;  // a new day: the donations and limits again
    EXPECT_EQ(ask(2, 1, 3), 0);
    // 350 and not 1400, so the day's total started again from 0.
    EXPECT_EQ(shop->today().donated, 350);
    // Without a legion even a plain query is refused.
    server->player().clan = 0;
    EXPECT_EQ(ask(1, 1, 0), S::kBadRequest);
}

}  // namespace
