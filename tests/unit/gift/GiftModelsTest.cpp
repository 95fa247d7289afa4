/*
 * Checks the gift centre, level gift and sign-in models by feeding server answers to a session
 * role and reading back the models' state, the requests sent and the error codes reported. Each
 * test builds its own role and takes the models from that role's player. An answer updates the
 * model, which then tells its listeners, so subscriptions are made before the answers they are to
 * hear. Requests pile up in `sent` and refusals in `errors`, so a check on a count covers
 * everything since the start or the last clear. The sign-in cases also move the role's clock.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../home/SessionRole.h"

#include "app/data/GiftDataManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/SignInData.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Clock.h"

using nlohmann::json;

namespace {

// The inherited constructors let a test choose the role's level, as in Role r(12).
struct Role : hometest::SessionRole {
    using SessionRole::SessionRole;
    giftDataManager& gifts() { return *player->getGiftDataManager(); }
    lvGiftData& levels() { return *player->getLvUpGiftData(); }
    signInData& signIn() { return *player->getSignInData(); }
};

// A text that does not parse is reported as a failure, but the test goes on with whatever `t` then
// holds.
int64_t at(const char* text) {
    int64_t t = 0;
    EXPECT_TRUE(plat::parseLocalTime(text, t)) << text;
    return t;
}

// The given fields are laid over a successful query answer and win over it, so passing Succ 9
// turns it into a refusal.
json giftQuery(json fields) {
    json r{{"Succ", 0}, {"MsgType", 1}};
    r.update(fields);
    return r;
}

}  // namespace

TEST(GiftCentreModel, QueryRebuildsTheStateAndClaimAsksAgain) {
    Role r;
    std::vector<json> events;
    // Holds the number of requests already sent when the claim event arrives; a 1 proves that the
    // new query left before the listeners ran.
    size_t sentAtClaimEvent = 0;
    auto sub = r.gifts().addEventListener(EVENT_CODE::GIFT_INFO, [&](const json& e) {
        events.push_back(e.value("operaType", json()));
        if (events.back() == 2) sentAtClaimEvent = r.sent.size();
    });
    EXPECT_EQ(r.gifts().getFirstChargeState(), giftDataManager::CLOSE);
    // Boss reward 4 is in both lists and counts as taken; 3 is only in the new one and can be
    // claimed. The text "x" is dropped from the claimed ids, leaving 1 and 2. Seven recruits reach
    // the tiers of 1, 3 and 5, so the third is still open.
    r.answer(MSG_TYPE::ACTIVITY_RSP, giftQuery({{"First_Charge_Reward", 1},
                                                {"Boss_Kill_Rewards_New", {3, 4}},
                                                {"Boss_Kill_Rewards_Old", {1, 2, 4}},
                                                {"Rmb_Card_Award_Time", 7},
                                                {"Rmb_Card_Award_Time_Rewards", {1, "x", 2}}}));
    EXPECT_TRUE(r.gifts().isFirstChargeAcceptable());
    EXPECT_TRUE(r.gifts().isKillBossAcceptable());
    EXPECT_TRUE(r.gifts().isKillBossGiftAcceptable(3));
    EXPECT_TRUE(r.gifts().isKillBossGiftAlreadyGet(4));
    EXPECT_EQ(r.gifts().getDiamondRecruitNum(), 7);
    EXPECT_EQ(r.gifts().giftInfo().oh.already_receive_ids, (std::vector<int64_t>{1, 2}));
    EXPECT_TRUE(r.gifts().isOhAcceptable());  // the tier of 5 is earned and not claimed

    // An empty claimable list clears the boss-kill dot; other fields read as absent.
    r.answer(MSG_TYPE::ACTIVITY_RSP, giftQuery({{"Boss_Kill_Rewards_New", json::array()}}));
    EXPECT_FALSE(r.gifts().isKillBossAcceptable());
    EXPECT_EQ(r.gifts().getFirstChargeState(), giftDataManager::CLOSE);

    // A claim answer sends a new query before it publishes.
    r.gifts().reqGiftReward(2, 3, 5);
    EXPECT_EQ(r.sent.back().second, (json{{"MsgType", 2}, {"ActivityId", 3}, {"RewardId", 5}}));
    r.sent.clear();
    r.answer(MSG_TYPE::ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 2}});
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0].second, (json{{"MsgType", 1}, {"ActivityId", 0}, {"RewardId", 0}}));
    EXPECT_EQ(events, (std::vector<json>{1, 1, 2}));
    EXPECT_EQ(sentAtClaimEvent, 1u);

    // Refused and unknown answers change nothing and publish nothing.
    r.answer(MSG_TYPE::ACTIVITY_RSP, giftQuery({{"Succ", 9}, {"First_Charge_Reward", 2}}));
    r.answer(MSG_TYPE::ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 7}, {"First_Charge_Reward", 2}});
    EXPECT_EQ(r.gifts().getFirstChargeState(), giftDataManager::CLOSE);
    EXPECT_EQ(r.errors, (std::vector<int64_t>{9}));
    EXPECT_EQ(events.size(), 3u);
}

TEST(GiftCentreModel, RecruitTierIsAcceptableOnceEarnedAndUnclaimed) {
    struct Case {
        int recruits;
        json claimed;
        bool acceptable;
    } cases[] = {
        {0, json::array(), false},
        {1, json::array(), true},
        {19, {1, 2, 3, 4}, false},  // tiers 1, 3, 5 and 10 claimed; 20 not reached
        {20, {1, 2, 3, 4}, true},
        {640, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, false},
    };
    // One role serves all cases because each query answer replaces the state of the one before.
    // The claimed list holds tier ids, not recruit counts: 20 recruits reach the fifth tier, and
    // ids 1 to 4 leave it open.
    Role r;
    for (const auto& k : cases) {
        r.answer(MSG_TYPE::ACTIVITY_RSP, giftQuery({{"Rmb_Card_Award_Time", k.recruits}, {"Rmb_Card_Award_Time_Rewards", k.claimed}}));
        EXPECT_EQ(r.gifts().isOhAcceptable(), k.acceptable) << k.recruits << " " << k.claimed;
    }
}

TEST(LevelGiftModel, ClaimedListAndAcceptability) {
    Role r(12);  // gifts at levels 5, 10, 15 …
    int published = 0;
    auto sub = r.levels().addEventListener(lvGiftData::LVGIFTDATA, [&](const json&) { ++published; });
    EXPECT_TRUE(r.levels().isLvUpGiftAcceptable());
    r.answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"Reward_ids", {1, 2}}});
    EXPECT_TRUE(r.levels().isGiftAlreadyAccept(1));
    EXPECT_FALSE(r.levels().isGiftAlreadyAccept(3));
    EXPECT_FALSE(r.levels().isLvUpGiftAcceptable());
    // The level is changed directly and no answer follows, so isLvUpGiftAcceptable has to work
    // from the current level on each call.
    roleValues().lv = 15;  // exactly the third gift's level
    EXPECT_TRUE(r.levels().isLvUpGiftAcceptable());

    r.levels().reqAcceptGift(3);
    EXPECT_EQ(r.sent.back().second, (json{{"MsgType", 3}, {"Reward_id", 3}}));
    r.answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 3}, {"Reward_ids", {1, 2, 3}}});
    EXPECT_FALSE(r.levels().isLvUpGiftAcceptable());
    r.answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 4}, {"MsgType", 1}, {"Reward_ids", json::array()}});
    EXPECT_EQ(r.levels().acceptGiftIds(), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(r.errors, (std::vector<int64_t>{4}));
    // The query and the claim each published once; the refusal kept the old list and published
    // nothing.
    EXPECT_EQ(published, 2);
}

TEST(SignInModel, SlotsByMonthAndAnswers) {
    Role r;
    // The keys fit 31 slots for every month, 31 * (month - 1) + day: February 1 gives 31 + 1 = 32
    // and December 31 gives 341 + 31 = 372. Month 13 still returns something that can be indexed,
    // with a null slot.
    EXPECT_EQ(r.signIn().getSignInDataByMonth(2)[0]->key(), 32);
    EXPECT_EQ(r.signIn().getSignInDataByMonth(12)[30]->key(), 372);
    EXPECT_EQ(r.signIn().getSignInDataByMonth(13)[0], nullptr);
    EXPECT_FALSE(r.signIn().isDayEmpty(1, 1));
    EXPECT_TRUE(r.signIn().isDayEmpty(1, 32));

    std::vector<int64_t> signed_;
    int infos = 0;
    fw::SubscriptionBag subs;
    subs.add(r.signIn().addEventListener(signInData::DOSIGNIN, [&](const json& e) { signed_.push_back(e.at("curSignDay").get<int64_t>()); }));
    subs.add(r.signIn().addEventListener(signInData::SIGNININFO, [&](const json&) { ++infos; }));
    r.answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 0}, {"MsgType", 1}, {"lastSignTime", r.now - 86400}, {"Day", 12}});
    EXPECT_EQ(r.signIn().getTotalSignInDay(), 12);
    r.signIn().onReqSignIn(13);
    // The day sent is one below the argument, and here it also equals the total signed so far.
    EXPECT_EQ(r.sent.back().second, (json{{"MsgType", 2}, {"Day", 12}}));
    r.answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 0}, {"MsgType", 2}, {"lastSignTime", r.now}, {"Day", 13}});
    r.answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 6}, {"MsgType", 2}, {"lastSignTime", 0}, {"Day", 14}});
    EXPECT_EQ(r.signIn().getLastSignInTime(), r.now);
    EXPECT_EQ(r.signIn().getTotalSignInDay(), 13);
    EXPECT_EQ(signed_, (std::vector<int64_t>{13}));
    EXPECT_EQ(infos, 1);
    EXPECT_EQ(r.errors, (std::vector<int64_t>{6}));
}

// The due test compares the full local date (the tests pin Asia/Shanghai); the home's red dot and
// the calendar's automatic sign-in both read it.
TEST(SignInModel, DueOnAnyOtherCalendarDate) {
    struct Case {
        const char* last;
        const char* now;
        bool due;
    } cases[] = {
        {nullptr, "2026-12-28 09:00:00", true},  // never signed
        {"2026-12-28 00:00:01", "2026-12-28 23:59:59", false},
        {"2026-12-27 23:59:59", "2026-12-28 00:00:00", true},  // yesterday
        {"2025-12-28 12:00:00", "2026-12-28 12:00:00", true},  // the same day a year ago
        {"2026-11-28 12:00:00", "2026-12-28 12:00:00", true},  // the same day of last month
        {"2026-11-30 12:00:00", "2026-12-01 08:00:00", true},  // month change
    };
    Role r;
    for (const auto& k : cases) {
        // A null `last` is sent as time 0, which reads as never signed. The answer replaces the
        // previous case's time, so one role can serve them all.
        r.answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 0}, {"MsgType", 1}, {"lastSignTime", k.last ? at(k.last) : 0}, {"Day", 3}});
        r.now = at(k.now);
        EXPECT_EQ(r.signIn().isDue(r.now), k.due) << (k.last ? k.last : "never") << " " << k.now;
        EXPECT_EQ(r.player->isTimeToSignIn(), k.due) << (k.last ? k.last : "never") << " " << k.now;
    }
}
