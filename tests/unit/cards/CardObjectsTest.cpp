// Card objects: HP states, monster HP, record reading, gates and checks, cure, star-up, copies.
#include <limits>
#include <optional>

#include "CardTestSupport.h"
#include "app/data/arm.h"
#include "app/data/db/Row.h"
#include "app/data/legionCard.h"
#include "app/data/monsterCard.h"
#include "app/data/playerCard.h"
#include "app/net/msgManager.h"
#include "message.h"
#include "support/Schema.h"

using namespace cardtest;

namespace {
// Builds a monster's table row in memory, so a test sets the two HP fields itself and needs no
// data file. Fields are added before seal(). The card gets the row by address, which is why the
// caller declares the row first: it then outlives the card.
db::Row monsterRow(int64_t hp, int64_t hpXiu) {
    db::Row r(9);
    r.addDesignField("id", int64_t{9});
    r.addDesignField("hp", hp);
    r.addDesignField("hpXiu", hpXiu);
    r.addDesignField("star", int64_t{2});
    r.addDesignField("type", int64_t{4});
    r.seal();
    return r;
}
}  // namespace

// The expected maxima fit hp + hpXiu * (level - 1) / 100, rounded down. For 62, 140 and level 10
// the gain is 1260 / 100 = 12, giving 74. At level 1 nothing is added, and 99 at level 2 gives
// 0.99, which rounds down to nothing.
TEST(CardObjects, MonsterMaxHpFollowsLevel) {
    struct Case {
        int64_t hp, hpXiu, level, maxHp;
    } cases[] = {{62, 140, 10, 74}, {62, 140, 1, 62}, {100, 99, 2, 100}, {100, 250, 5, 110}};
    for (const auto& c : cases) {
        auto row = monsterRow(c.hp, c.hpXiu);
        auto m = monsterCard::create(&row, c.level);
        EXPECT_EQ(m->getMaxHp(), c.maxHp) << c.hp << "+" << c.hpXiu << " at " << c.level;
        EXPECT_EQ(m->getHp(), 0);  // before the first setHp
        EXPECT_EQ(m->getState(), CARD_STATE::NORMAL);
        EXPECT_EQ(m->getType(), 4);
        // The level given to create() goes into the maximum only; getLv() still answers 0.
        EXPECT_EQ(m->getLv(), 0);
    }
}

// The state comes from HP against the maximum: from half up NORMAL, from a quarter up QINGSHANG,
// above zero ZHONGSHANG, otherwise DEAD. Both borders belong to the better state, so 500 and 250
// of 1000 are paired with 499 and 249. Negative HP is stored as 0, while HP above the maximum is
// stored as it comes.
TEST(CardObjects, HpStateThresholds) {
    // The last rows sit just above half and a quarter of the 64-bit range. kMax / 2 + 1 is 2^62
    // and kMax / 4 + 1 is 2^61, so doubling the one or quadrupling the other gives 2^63, one past
    // the limit. A wrapped product would turn negative and pick a worse state.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t hp, maxHp;
        std::string_view state;
        int64_t stored;
    } cases[] = {
        {1000, 1000, CARD_STATE::NORMAL, 1000},   {500, 1000, CARD_STATE::NORMAL, 500},
        {499, 1000, CARD_STATE::QINGSHANG, 499},  {250, 1000, CARD_STATE::QINGSHANG, 250},
        {249, 1000, CARD_STATE::ZHONGSHANG, 249}, {1, 1000, CARD_STATE::ZHONGSHANG, 1},
        {0, 1000, CARD_STATE::DEAD, 0},           {-30, 1000, CARD_STATE::DEAD, 0},
        {1, 3, CARD_STATE::QINGSHANG, 1},  // a third: at least a quarter, below half
        // Without a maximum nothing is missing: only no HP is dead.
        {0, 0, CARD_STATE::DEAD, 0},              {5, 0, CARD_STATE::NORMAL, 5},
        {5, -10, CARD_STATE::NORMAL, 5},
        // Server values at the ends of the range: the comparisons saturate instead of overflowing.
        {kMax, 1000, CARD_STATE::NORMAL, kMax},   {kMin, 1000, CARD_STATE::DEAD, 0},
        {kMax / 2 + 1, kMax, CARD_STATE::NORMAL, kMax / 2 + 1},
        {kMax / 4 + 1, kMax, CARD_STATE::QINGSHANG, kMax / 4 + 1},
    };
    World w;
    for (const auto& c : cases) {
        auto card = playerCard::fromRecord(cardRec(1, 1, {{"MaxHp", c.maxHp}, {"Hp", c.hp}}));
        EXPECT_EQ(card->getState(), c.state) << c.hp << "/" << c.maxHp;
        EXPECT_EQ(card->getHp(), c.stored);
        // The expectation is worked out in long double so that the test's own doubling cannot
        // overflow. Exactly half is not below half, so 500 of 1000 gives false. Without a positive
        // maximum the answer is false too, even for the dead card with 0 of 0.
        EXPECT_EQ(card->isPoYi(), c.maxHp > 0 && 2.0L * c.stored < c.maxHp) << c.hp << "/" << c.maxHp;
    }
}

// Fight HP may be measured against another maximum than the card's own. This follows one card
// through such a call and then through saving and restoring its HP.
TEST(CardObjects, FightHpAgainstItsOwnMaximumAndResume) {
    World w;
    auto card = playerCard::fromRecord(cardRec(1, 1));
    // 40 of 100 lies between a quarter and a half, hence QINGSHANG. Against the card's own 1000 it
    // would be ZHONGSHANG. The given maximum serves this one state and is not kept, as getMaxHp()
    // shows below.
    card->setAtkStateHp(40, 100);
    EXPECT_EQ(card->getState(), CARD_STATE::QINGSHANG);
    EXPECT_EQ(card->getHp(), 40);
    EXPECT_EQ(card->getMaxHp(), 1000);
    EXPECT_TRUE(card->isPoYi());  // still against 1000

    card->setHp(1000);
    // recordHp() keeps the HP of this moment, so it has to run after setHp(1000) and before
    // setHp(0). resumeHp() brings back that number and works out the state again; without the
    // second part the card would have full HP and still be DEAD.
    card->recordHp();
    card->setHp(0);
    EXPECT_EQ(card->getState(), CARD_STATE::DEAD);
    card->resumeHp();
    EXPECT_EQ(card->getHp(), 1000);
    EXPECT_EQ(card->getState(), CARD_STATE::NORMAL);
}

TEST(CardObjects, ReadsTheWholeRecord) {
    World w;
    // The nine attributes run from 1 to 9 and the Stren values from 11 to 16, so a getter reading
    // a neighbour's key fails. "Ones" locks its first and third entries only, which tells the lock
    // count apart from the entry count.
    json rec = cardRec(1, 77,
                       {{"Exp", 12}, {"Lvl", 9}, {"MaxHp", 800}, {"Hp", 150}, {"MaxArmNum", 3}, {"Lock", 1},
                        {"RebornTime", 99}, {"Reborn", 1}, {"RebornLvl", 5}, {"RebornExp", 4}, {"IsGuard", 1},
                        {"Matrixs", {{{"ID", 3}, {"Lvl", 6}}, {{"ID", 4}, {"Lvl", 2}}}},
                        {"Guards", {{{"CardID", 3}, {"CardWID", 5}}}},
                        {"Ones", {{{"ID", 41}, {"Lock", 1}}, {{"ID", 42}, {"Lock", 0}}, {{"ID", 43}, {"Lock", 1}}}},
                        {"Wuli", 1}, {"Zhili", 2}, {"Fangyu", 3}, {"Shanbi", 4}, {"Mingzhong", 5}, {"Zhancha", 6},
                        {"Zhan", 7}, {"Xingyun", 8}, {"Zhuiji", 9},
                        {"Stren", {{"WuliLvl", 11}, {"ZhiliLvl", 12}, {"FangyuLvl", 13}, {"WuliExp", 14},
                                   {"ZhiliExp", 15}, {"FangyuExp", 16}}},
                        {"Flag", 5}, {"EvolveLvl", 8}, {"EvolveExp", 30}, {"EvolveUpgrade", 1},
                        {"Arms", {{{"Idx", 0}, {"Arm", {{"ArmID", 501}, {"WID", 9001}, {"Star", 4}}}}}}});
    auto c = playerCard::fromRecord(rec);
    EXPECT_EQ(c->getId(), 1);
    EXPECT_EQ(c->getWid(), 77);
    EXPECT_EQ(c->getName(), "甲");
    EXPECT_EQ(c->getExp(), 12);
    EXPECT_EQ(c->getLv(), 9);
    // The record holds no maximum for the experience; 900 is what the card answers at level 9.
    EXPECT_EQ(c->getMaxExp(), 900);
    EXPECT_EQ(c->getStar(), 3);
    EXPECT_EQ(c->getType(), 2);  // typeIcon, not type
    // 150 of 800 is below a quarter, which would be 200.
    EXPECT_EQ(c->getState(), CARD_STATE::ZHONGSHANG);
    EXPECT_EQ(c->getArmOpenSlotNum(), 3);
    EXPECT_TRUE(c->getisLock());
    EXPECT_TRUE(c->getIsGuard());
    EXPECT_EQ(c->getRebornInfo().RebornNum, 1);
    EXPECT_EQ(c->getRebornTime(), 99);
    // The level is that of the first "Matrixs" entry, 6, not the 2 of the second.
    EXPECT_EQ(c->getWeaponLevel(), 6);
    EXPECT_EQ(c->getWeaponName(), "八卦炉");
    EXPECT_EQ(c->getGuards().size(), 1u);
    EXPECT_EQ(c->getStuntNum(), 3);
    // Positions in "Ones" count from 0, so index 1 is the middle entry, 42. The reverse lookup
    // uses the same count and answers -1 for an id the card does not have.
    EXPECT_EQ(c->getAbilitysByIndex(1), 42);
    EXPECT_EQ(c->getIndexByStuntId(43), 2);
    EXPECT_EQ(c->getIndexByStuntId(50), -1);
    EXPECT_TRUE(c->isStuntLock(41));
    EXPECT_FALSE(c->isStuntLock(42));
    EXPECT_EQ(c->getStuntLockNum(), 2);
    // The record's "Zhancha" feeds both getters, so they have to agree.
    EXPECT_EQ(c->getZhencha(), 6);
    EXPECT_EQ(c->getSpy(), 6);
    EXPECT_EQ(c->getZhansha(), 7);
    EXPECT_EQ(c->getFangyuLv(), 13);
    EXPECT_EQ(c->getStrenInfo().zhiliExp, 15);
    EXPECT_EQ(c->getAddFnagyuExp(), 9);
    // Flag 5 is binary 101: two of its low bits are set, one for each assist fight.
    EXPECT_EQ(c->getAssistFightNum(), 2);
    EXPECT_EQ(c->getEvolveInfo().upgrate, 1);
    EXPECT_EQ(c->getCureEndTime(), 0);
    // Arms are keyed by slot index plus one, so the record's Idx 0 is found under 1. This is an
    // ASSERT because the at(1) calls that follow would throw without the entry.
    ASSERT_EQ(c->getArm().count(1), 1u);
    EXPECT_EQ(c->getArm().at(1)->getWid(), 9001);
    EXPECT_EQ(c->getArm().at(1)->getStar(), 2);  // a new arm: the row's star

    // A later record without arms leaves them; one naming the slot changes the arm in place.
    const arm* held = c->getArm().at(1).get();
    // held is a plain pointer and owns nothing. It stays good only because the card keeps the same
    // arm object through both of the updates below.
    c->changeCardData(cardRec(1, 77));
    EXPECT_EQ(c->getArm().at(1).get(), held);
    // Missing keys are not all treated alike: without "Matrixs" and "Ones" the weapon level and
    // the stunts fall back to 0, whereas missing "Arms" changes nothing.
    EXPECT_EQ(c->getWeaponLevel(), 0);
    EXPECT_EQ(c->getStuntNum(), 0);
    // The same entry as in the first record now does set the star to 4, because the slot already
    // holds an arm that is updated rather than created.
    c->changeCardData(cardRec(1, 77, {{"Arms", {{{"Idx", 0}, {"Arm", {{"ArmID", 501}, {"WID", 9001}, {"Star", 4}}}}}}}));
    EXPECT_EQ(c->getArm().at(1).get(), held);
    EXPECT_EQ(held->getStar(), 4);

    // equipArm() and unEquipArm() take the slot index counted from 0, as the record does, while
    // the map is keyed one higher: slot 2 is entry 3.
    c->equipArm(2, 502, 9002);
    ASSERT_EQ(c->getArm().count(3), 1u);
    EXPECT_EQ(c->getArm().at(3)->getId(), 502);
    c->unEquipArm(2);
    EXPECT_EQ(c->getArm().count(3), 0u);
}

// Only the low three bits of Flag count as assist fights: 7 gives 3, 8 gives 0, and 15 gives 3
// again.
TEST(CardObjects, AssistFightsAndGates) {
    World w;
    struct Case {
        int64_t flag;
        int assists;
    } flags[] = {{0, 0}, {5, 2}, {7, 3}, {8, 0}, {15, 3}};
    for (const auto& f : flags)
        EXPECT_EQ(playerCard::fromRecord(cardRec(1, 1, {{"Flag", f.flag}}))->getAssistFightNum(), f.assists) << f.flag;

    // A gate opens at an exact pair of level and count. Evolve wants level 5, 8 or 10 with count
    // 0, 1 or 2; reborn wants the same levels with counts one higher. A higher level does not
    // help: 8 with count 0 is closed for both.
    struct Gate {
        int64_t lvl, count;
        bool evolveOpen, rebornOpen;
    } gates[] = {{5, 0, true, false}, {8, 0, false, false}, {8, 1, true, false}, {10, 2, true, false},
                 {5, 1, false, true}, {8, 2, false, true},  {10, 3, false, true}, {0, 0, false, false}};
    for (const auto& g : gates) {
        auto c = playerCard::fromRecord(cardRec(
            1, 1, {{"EvolveLvl", g.lvl}, {"EvolveUpgrade", g.count}, {"RebornLvl", g.lvl}, {"Reborn", g.count}}));
        EXPECT_EQ(c->isEvolveOpen(), g.evolveOpen) << g.lvl << "," << g.count;
        EXPECT_EQ(c->isRebornOpen(), g.rebornOpen) << g.lvl << "," << g.count;
        // This gate looks at the count alone. The record sets both counts from one number, so any
        // level with count 2 opens it.
        EXPECT_EQ(c->isFlyUpOpen(), g.count == 2);
    }
    // These answers depend on the card's kind, not on its record: the default records differ in
    // nothing but the kind, yet only kind 2 can fly up.
    EXPECT_TRUE(playerCard::fromRecord(cardRec(1, 1))->isEvolve());
    EXPECT_FALSE(playerCard::fromRecord(cardRec(1, 1))->isFlyUp());
    EXPECT_TRUE(playerCard::fromRecord(cardRec(2, 1))->isFlyUp());
}

// Both checks return the text of the first condition that fails, or an empty string when all hold.
// For evolve the order is level, assist fights, materials; for flying up it is level, strengthen
// levels, materials. Several rows fail more than one condition to pin that order.
TEST(CardObjects, EvolveAndFlyUpChecksNameTheFirstFailure) {
    World w;
    // The shortage text addresses the player by title, or by name when there is no title text, so
    // both are set before a card is asked.
    roleValues().name = "勇者";
    roleValues().title = 2;
    const std::string lvText = formatText(MESSAGE_TIPS("EVOLVE_ERR_LV_LIMIT"), {10});
    const std::string assistText = MESSAGE_TIPS("EVOLVE_ERR_ASSISTFIGHT");
    // Arguments fill the placeholders by position: material, title, amount owned, then the
    // material twice more.
    auto shortText = [](const char* name, const std::string& title, int64_t owned) {
        return formatText(MESSAGE_TIPS("MATERIAL_NOT_ENOUGH_ERR"), {name, title, owned, name, name});
    };
    const std::string title = msgText("PLAYERTITLE", 2);
    // With an empty title the card would use the role's name, and the rows below would no longer
    // test the title.
    ASSERT_FALSE(title.empty());

    // Kind 1: evolve at level 10 with 2 assist fights and 5 essences (id 26) when the gate is open.
    struct Evolve {
        int64_t lv, flag, evolveLvl;
        std::optional<int64_t> owned;
        std::string text;
    } evolve[] = {
        {9, 0, 5, std::nullopt, lvText},  // the level text even though the rest fails too
        {10, 1, 5, 9, assistText},
        {10, 3, 5, 4, shortText("进化精华", title, 4)},
        {10, 3, 5, std::nullopt, shortText("进化精华", title, 0)},  // none counts as no amount
        {10, 3, 5, 5, ""},
        {10, 3, 6, std::nullopt, ""},  // gate closed: materials not asked
    };
    for (const auto& e : evolve) {
        // Clearing first keeps one row's amount out of the next. A row without an amount leaves id
        // 26 absent altogether, which is a different case from a stored 0, though the text shows
        // 0.
        w.owned.clear();
        if (e.owned) w.owned[26] = *e.owned;
        auto c = playerCard::fromRecord(cardRec(1, 1, {{"Lvl", e.lv}, {"Flag", e.flag}, {"EvolveLvl", e.evolveLvl}}));
        EXPECT_EQ(c->checkEvolveConditionSatisfaction(), e.text) << e.lv << " " << e.flag << " " << e.evolveLvl;
    }

    // Kind 2: fly up at level 30, every strengthen level 5, 3 seals (id 35); kind 1 has no fly-up form.
    auto stren = [](int64_t w_, int64_t z, int64_t f) {
        return json{{"WuliLvl", w_}, {"ZhiliLvl", z}, {"FangyuLvl", f}};
    };
    const std::string flyLv = formatText(MESSAGE_TIPS("FLYUP_ERR_LV_LIMIT"), {30});
    const std::string flyStren = formatText(MESSAGE_TIPS("FLYUP_ERR_STRENLV_LIMIT"), {5});
    struct FlyUp {
        int64_t kind, lv;
        json stren;
        int64_t owned;
        std::string text;
    } fly[] = {
        {2, 29, stren(9, 9, 9), 9, flyLv},
        {2, 30, stren(5, 5, 4), 0, flyStren},
        {2, 30, stren(5, 4, 5), 9, flyStren},
        {2, 30, stren(5, 5, 5), 2, shortText("飞升印", title, 2)},
        {2, 30, stren(5, 5, 5), 3, ""},
        {1, 30, stren(5, 5, 5), 0, ""},
    };
    // In the second row both a strengthen level and the seals are short, and the strengthen text
    // wins. The second and third rows put the 4 in different places, so one low level out of three
    // is enough to fail.
    for (const auto& f : fly) {
        w.owned = {{35, f.owned}};
        auto c = playerCard::fromRecord(cardRec(f.kind, 1, {{"Lvl", f.lv}, {"Stren", f.stren}}));
        EXPECT_EQ(c->checkFlyUpConditionSatisfaction(), f.text) << f.kind << " " << f.lv << " " << f.stren;
    }

    roleValues().title = 0;  // no title text: the role's name
    w.owned = {{26, 1}};
    // The record names no level, so the default one must pass the level check before the material
    // text can be reached. Flag 3 supplies the two assist fights.
    auto c = playerCard::fromRecord(cardRec(1, 1, {{"Flag", 3}, {"EvolveLvl", 5}}));
    EXPECT_EQ(c->checkEvolveConditionSatisfaction(), shortText("进化精华", "勇者", 1));
}

// Time and gold both grow with the HP that is missing. With none missing they stop at their
// floors, 8 seconds and 70 gold. The VIP level shortens the time only: level 1 takes 10 seconds
// off 663.36, while the gold stays 970.
TEST(CardObjects, CureTimeAndGold) {
    World w;
    // Kind 1 has star 3, kind 2 star 5; the cards' maxHp comes from the record.
    struct Case {
        int64_t kind, lv, hp, maxHp, vip;
        double seconds;
        int64_t gold;
    } cases[] = {
        {1, 10, 500, 1000, 0, 18.368, 250},
        {2, 30, 0, 2000, 0, 663.36, 970},
        {2, 30, 0, 2000, 6, 8, 970},     // 1200 s off, never below 8
        {2, 30, 0, 2000, 1, 653.36, 970},
        {2, 30, 0, 2000, 3, 663.36, 970},  // a VIP level without a row saves nothing
        {1, 10, 1000, 1000, 0, 8, 70},
        {1, 10, 0, 0, 0, 8, 70},           // no maximum: nothing missing, no division
        {1, 10, 5, -3, 0, 8, 70},
    };
    for (const auto& c : cases) {
        // The VIP level belongs to the role, not to the card's record, so each row sets it before
        // asking and the last row's level does not carry over.
        roleValues().vip = c.vip;
        auto card = playerCard::fromRecord(cardRec(c.kind, 1, {{"Lvl", c.lv}, {"Hp", c.hp}, {"MaxHp", c.maxHp}}));
        EXPECT_NEAR(card->getCureCostSec(), c.seconds, 1e-9) << c.kind << " " << c.hp << "/" << c.maxHp << " vip " << c.vip;
        EXPECT_EQ(card->getCureCostGold(), c.gold) << c.kind << " " << c.hp << "/" << c.maxHp;
    }
}

// Server values at the ends of their ranges, as the codec hands them over: no overflow, and a slot
// index no card has is ignored.
TEST(CardObjects, RecordValuesAtTheEndsOfTheirRanges) {
    World w;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // Wraps a card in the message that would carry it, passes it through the codec and unwraps it
    // again, so the card reads values as they arrive from a server. A change message holds one
    // card directly; the role detail holds a list.
    auto served = [](int id, const json& card) {
        const json body = id == MSG_TYPE::CARD_INFO_CHG ? json{{"Op", 3}, {"Card", card}}
                                                        : json{{"Card", {{"Maxnum", 50}, {"Cards", {card}}}}};
        const json got = support::asServerSends(id, body);
        return id == MSG_TYPE::CARD_INFO_CHG ? got["Card"] : got["Card"]["Cards"][0];
    };
    // The map key is the index plus one, so the usable indexes end at kMax - 1, whose key is kMax
    // itself. For kMax the key would leave the 32-bit range, and -1 would give key 0, which is no
    // slot.
    struct ArmCase {
        int64_t idx;
        bool kept;
    } arms[] = {{0, true}, {3, true}, {kMax, false}, {kMax - 1, true}, {-1, false}, {kMin, false}};
    for (const auto& c : arms) {
        // Each row begins with a fresh card without arms, so the size afterwards is 1 if the slot
        // was accepted and 0 if it was ignored.
        auto card = playerCard::fromRecord(cardRec(1, 77));
        card->changeCardData(served(MSG_TYPE::CARD_INFO_CHG, cardRec(1, 77, {{"Arms", {{{"Idx", c.idx}, {"Arm", {{"ArmID", 501}, {"WID", 9}}}}}}})));
        EXPECT_EQ(card->getArm().size(), c.kept ? 1u : 0u) << c.idx;
    }
    // Kind 1 has star 3; the HP stays within 0 and the maximum.
    struct CureCase {
        int64_t lv, hp, maxHp;
        std::optional<int64_t> gold;  // none: only that it is computed
    } cures[] = {
        {kMax, kMin, kMax, 12884901964},  // the product stops at the 64-bit limit
        {kMax, 0, kMax, 12884901964},
        {kMin, kMax, kMax, 70},
        {kMin, kMin, kMax, std::nullopt},
    };
    for (const auto& c : cures) {
        auto card = playerCard::fromRecord(served(MSG_TYPE::ROLE_DETAIL_INFO_RES, cardRec(1, 1, {{"Lvl", c.lv}, {"Hp", c.hp}, {"MaxHp", c.maxHp}})));
        const int64_t gold = card->getCureCostGold();
        if (c.gold) {
            EXPECT_EQ(gold, *c.gold) << c.lv << " " << c.hp << "/" << c.maxHp;
        }
        // This holds for every row, also for the negative level whose gold is left open.
        EXPECT_GE(card->getCureCostSec(), 8.0);
    }
}

// The end time is given in seconds and the rest is answered in milliseconds, so 30 seconds ahead
// reads 30000.
TEST(CardObjects, CureEndElapsesOnTheServerClock) {
    World w;
    auto card = playerCard::fromRecord(cardRec(1, 1));
    EXPECT_FALSE(card->isOnCure());
    card->setOnCureEndTime(kNow + 30);
    EXPECT_EQ(card->getRestOfTime(), 30000);
    EXPECT_TRUE(card->isOnCure());
    // The clock lands exactly on the end time, and that already counts as over. isOnCure() is more
    // than a question: finding the time passed, it also sets the end time to 0, so the order of
    // the next two checks matters.
    w.clock->advance(30);
    EXPECT_FALSE(card->isOnCure());
    EXPECT_EQ(card->getCureEndTime(), 0);  // cleared by the question
}

// A card counts as material when it has the wanted kind, is not the card being raised, is in no
// team and is not on cure. Of three cards of kind 1 only freeSame passes; of two of kind 2 only
// free2 does.
TEST(CardObjects, StarUpMaterialsCountFreeCardsOfEachKind) {
    World w;
    // Kind 1 names materials 1 and 2, then two empty entries.
    auto self = playerCard::fromRecord(cardRec(1, 1));
    auto freeSame = playerCard::fromRecord(cardRec(1, 2));
    auto inTeam = playerCard::fromRecord(cardRec(1, 3));
    inTeam->setTeamIndex(2);
    auto onCure = playerCard::fromRecord(cardRec(2, 4));
    onCure->setOnCureEndTime(kNow + 60);
    auto free2 = playerCard::fromRecord(cardRec(2, 5));
    auto other = playerCard::fromRecord(cardRec(3, 6));
    playerCard::CardList bag{self, freeSame, inTeam, onCure, free2, other};

    const auto& list = self->getStarUpStuffInfo(bag);
    ASSERT_EQ(list.size(), 4u);
    // Empty material entries keep their places, with id 0, amount 0 and no row, so the list has
    // four positions whatever the card needs. Code using stuffOneDef has to allow for null.
    struct Want {
        int64_t id, num;
        bool row;
    } want[] = {{1, 1, true}, {2, 1, true}, {0, 0, false}, {0, 0, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].stuffId, want[i].id) << i;
        EXPECT_EQ(list[i].num, want[i].num) << i;
        EXPECT_EQ(list[i].stuffOneDef != nullptr, want[i].row) << i;
    }
    w.clock->advance(60);  // the cure is over: that card counts too
    // The list has to be asked for again, because the amounts are counted at the time of the call.
    // Cards 4 and 5 are both free now.
    EXPECT_EQ(self->getStarUpStuffInfo(bag)[1].num, 2);
}

// A copy must own its arms. If it shared them, changing the copy's arm below would change the
// original's as well.
TEST(CardObjects, CopiesAreDeepAndDerivedReadingRuns) {
    World w;
    auto card = playerCard::fromRecord(
        cardRec(1, 7, {{"Arms", {{{"Idx", 1}, {"Arm", {{"ArmID", 502}, {"WID", 55}}}}}}, {"Hp", 400}}));
    auto copy = card->clone();
    ASSERT_EQ(copy->getArm().count(2), 1u);
    EXPECT_NE(copy->getArm().at(2).get(), card->getArm().at(2).get());
    // The original stays at 400 of 1000 while the copy goes to the full 1000 and becomes NORMAL.
    // Each keeps its own HP and state.
    copy->setHp(copy->getMaxHp());
    copy->getArm().at(2)->chgArmData({{"ArmID", 502}, {"WID", 56}, {"Star", 1}});
    EXPECT_EQ(card->getHp(), 400);
    EXPECT_EQ(card->getArm().at(2)->getWid(), 55);
    EXPECT_EQ(copy->getState(), CARD_STATE::NORMAL);

    // The defender's short record, read by its own reading from the first step on.
    auto defender = legionCard::create(db::cardDef().row(3), {{"Id", 2}, {"WID", 31}, {"MaxHp", 600}, {"Lvl", 12}, {"Hp", 100}});
    // The id comes from the record's "Id", spelled differently from the other records' "ID", and
    // not from the row handed in, which is row 3.
    EXPECT_EQ(defender->getId(), 2);
    EXPECT_EQ(defender->getWid(), 31);
    EXPECT_EQ(defender->getStar(), 5);
    EXPECT_EQ(defender->getLv(), 12);
    // 100 of 600 is below a quarter, which would be 150.
    EXPECT_EQ(defender->getState(), CARD_STATE::ZHONGSHANG);
    EXPECT_EQ(defender->getArmOpenSlotNum(), 0);
    // clone() has to keep the derived type. Copying only the base part would still give equal
    // values, so the type itself is tested.
    auto defenderCopy = defender->clone();
    EXPECT_NE(dynamic_cast<legionCard*>(defenderCopy.get()), nullptr);
}
