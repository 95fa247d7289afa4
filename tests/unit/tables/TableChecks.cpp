/*
 * Tests the loaded game tables against rules of shape, key range and cross-reference, and gathers
 * broken rules as text instead of stopping at the first. checkAllTables builds a Checker, whose
 * run first applies the rules common to all table names and then goes through single tables by
 * feature. The helpers compare table contents and report through fail, which appends to one shared
 * list. The tables come from the db accessors, so they have to be loaded before the call. Some
 * loops fill a set or maximum that a later loop tests against, so those loops must keep their
 * order.
 */
#include "TableChecks.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "app/data/db/RewardItem.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"

namespace tabletest {
namespace {

using db::FieldName;
using db::Row;
using db::Table;

// Holds no state but the list of problems. No helper returns a result: a check has passed when it
// appended nothing.
struct Checker {
    // Grows in the order in which the checks run.
    std::vector<std::string> problems;

    // Streams the parts one after another behind the table name, so text and numbers can be mixed:
    // "no row for card " and 7 for cardDetailDef give "cardDetailDef: no row for card 7". It
    // returns normally, so a caller that must not go on has to leave by itself.
    template <class... A>
    void fail(const std::string& table, A&&... parts) {
        std::ostringstream s;
        s << table << ": ";
        (s << ... << parts);
        problems.push_back(s.str());
    }

    // `value` must be a key of `target` (0 means none where allowZero).
    void ref(const std::string& table, const Row& r, const char* what, int64_t value, Table& target, bool allowZero = true) {
        // With allowZero false a 0 goes on to the lookup like any other key, so an unset mandatory
        // field is reported unless the target has a row 0, as matrixDef does.
        if (allowZero && value == 0) return;
        if (!target.has(value)) fail(table, "row ", r.key(), " ", what, " ", value, " has no row in ", target.name());
    }

    // The type picks the table in which the id is looked up, and the amount is not looked at. A
    // type without a case is itself reported, so a new reward type has to be added here.
    void reward(const std::string& table, const Row& r, const db::RewardItem& it) {
        switch (it.rewardType) {
            case db::REWARD_NONE: break;
            case db::REWARD_CARD: ref(table, r, "card", it.rewardId, db::cardDef(), false); break;
            case db::REWARD_ARM: ref(table, r, "arm", it.rewardId, db::armDef(), false); break;
            case db::REWARD_MONEY: ref(table, r, "money", it.rewardId, db::moneyDesc(), false); break;
            case db::REWARD_STAMINA:
                // Stamina is looked up in no table, so its id carries nothing and must be 0.
                if (it.rewardId != 0) fail(table, "row ", r.key(), " stamina reward with id ", it.rewardId);
                break;
            default: fail(table, "row ", r.key(), " reward type ", it.rewardType);
        }
    }

    // For fields where a missing value and 0 both mean no money, so callers can loop over numbered
    // columns that a row may lack. The temporary string lives until ref returns, which keeps the
    // pointer passed to it valid.
    void money(const std::string& table, const Row& r, FieldName f) {
        if (auto v = r.getInt(f); v && *v != 0) ref(table, r, std::string(f.str()).c_str(), *v, db::moneyDesc(), false);
    }

    // Proves that the keys are exactly from to to, both ends included. The loop finds gaps and the
    // row count finds strangers: for 1 to 18, a table with those keys and an extra key 40 passes
    // the loop but holds 19 rows.
    void keysRun(Table& t, int64_t from, int64_t to) {
        for (int64_t k = from; k <= to; ++k)
            if (!t.has(k)) fail(t.name(), "key ", k, " missing");
        if (t.size() != static_cast<size_t>(to - from + 1)) fail(t.name(), "holds ", t.size(), " rows, not ", to - from + 1);
    }

    void levelEndsWithZero(Table& t, const char* field) {
        auto rows = t.rows();
        if (rows.empty()) return fail(t.name(), "empty level table");
        for (size_t i = 0; i < rows.size(); ++i) {
            bool last = i + 1 == rows.size();
            // A missing field reads as -1, so it is never taken for the closing 0 and fails the
            // last row.
            int64_t v = rows[i].intOr(field, -1);
            // One comparison catches both mistakes: a 0 before the last row, and a last row
            // without 0.
            if (last != (v == 0)) fail(t.name(), "level row ", rows[i].key(), " has ", field, " ", v);
        }
    }

    void run();
};

// A failed check does not end the run, so one mistake can give several lines; a missing section,
// for example, is named by each row that points at it.
void Checker::run() {
    // Every table present, each with one set of fields in every row.
    for (auto name : db::tableNames()) {
        Table& t = db::table(name);
        // This one table is expected to hold no row, and a row turning up in it is reported just
        // like another table being empty.
        const bool empty = name == "webEventConsumeShopDef";
        if (t.empty() != empty) fail(std::string(name), empty ? "should hold no row" : "holds no row");
        // The field comparison below reads rows()[0], which an empty table does not have.
        if (t.empty()) continue;
        // The first row is the model for the field names; values and their types are not compared.
        std::set<std::string> first;
        t.rows()[0].forEachField([&](FieldName f, const db::Value&) { first.insert(std::string(f.str())); });
        for (const auto& r : t.rows()) {
            std::set<std::string> fields;
            r.forEachField([&](FieldName f, const db::Value&) { fields.insert(std::string(f.str())); });
            if (fields == first) continue;
            if (name == "regTaskDef") {  // a row may leave out its second reward slot
                // Adding the three names to both sets leaves only the other fields to decide.
                // first keeps them, so later rows with the full second slot match at once and rows
                // without it come through here again.
                for (const char* f : {"rewardType2", "rewardId2", "rewardNum2"}) fields.insert(f), first.insert(f);
                if (fields == first) continue;
            }
            fail(std::string(name), "row ", r.key(), " has other fields than row ", t.rows()[0].key());
        }
        // Reward slots: a filled slot never follows an empty one, and every reward names an existing thing.
        if (auto spelling = db::rewardSpellingOf(name)) {
            for (const auto& r : t.rows()) {
                bool sawEmpty = false;
                // Reads slot 1 even when the spelling gives 0 as its slot count, and stops early
                // at a slot the row does not have.
                for (int n = 1; n <= std::max(1, spelling->slots); ++n) {
                    auto slot = db::rewardSlot(r, *spelling, n);
                    if (!slot) break;
                    // Types 3, 0, 2 in slots 1 to 3 are reported for slot 3, while 3, 2, 0 passes.
                    if (slot->rewardType == 0) sawEmpty = true;
                    else if (sawEmpty) fail(std::string(name), "row ", r.key(), " fills slot ", n, " after an empty one");
                    // timeShopDef is held to the slot order only; its ids are looked up neither
                    // here nor in the loop below.
                    if (name != "timeShopDef") reward(std::string(name), r, *slot);
                }
            }
        }
        // Tables without a spelling give their rewards through rewardsOfRow. Those with one were
        // handled above and are skipped, or a bad id would be reported twice.
        for (const auto& r : t.rows())
            if (name != "timeShopDef" && !db::rewardSpellingOf(name))
                for (const auto& it : db::rewardsOfRow(name, r)) reward(std::string(name), r, it);
        // Date-time windows are well formed.
        for (const auto& r : t.rows())
            for (const char* f : {"start", "over"})
                if (auto s = r.getString(f); s && !db::timeCycle(*s)) fail(std::string(name), "row ", r.key(), " bad ", f, " \"", *s, "\"");
    }

    // The key repeated in a field.
    const std::map<std::string, std::string> keyField = {
        {"moneyDesc", "id"}, {"commDictDef", "id"}, {"centerDictDef", "id"}, {"shopDef", "id"}, {"shopIosDef", "id"},
        {"taskDef", "id"}, {"signinDef", "day"}, {"levelupRewardDef", "id"}, {"CardAwardTimeRewardDef", "id"},
        {"bossKillRewardDef", "id"}, {"commRewardDef", "id"}, {"cardDef", "id"}, {"cardDetailDef", "id"}, {"cardlvlDef", "id"},
        {"monDef", "id"}, {"skillDef", "id"}, {"effectDef", "id"}, {"skillBuffDef", "id"}, {"armDef", "id"}, {"skillNameDef", "id"},
        {"sectionDef", "id"}, {"tollgateDef", "id"}, {"cardDrop", "sec"}, {"storyDef", "sn"}, {"namesDef", "id"},
        {"exploreDef", "exploreLvl"}, {"seekEventDef", "id"}, {"seekDialogDef", "bossSection"}, {"riskcltDef", "type"},
        {"buildingDef", "id"}, {"buildingForgeDef", "id"}, {"buildingLineupDef", "lineUp"}, {"buildingPositionDef", "lv"},
        {"rolelvlDef", "lv"}, {"vipDef", "lv"}, {"JjcLvlDef", "lv"}, {"JjcTopDef", "top"}, {"JjcShopDef", "id"},
        {"JjcRobotDef", "id"}, {"rescueRelationDef", "id"}, {"rescuetxt", "id"}, {"cardStrenDef", "lv"}, {"matrixDef", "id"},
        {"matrixtxt", "id"}, {"stuntDef", "id"}, {"stuntNumDef", "num"}, {"altarLineDef", "line"}, {"altarTurntableDef", "id"},
        {"altarTurntableDef2", "id"}, {"altarTopDef", "id"}, {"altarTopDef2", "id"}, {"turntableDef", "id"},
        {"turntableAwardDef", "id"}, {"fundRewardDef", "fundId"}, {"fundWorldRewardDef", "wealId"}, {"monthFundDef", "id"},
        {"clanShopDef", "id"}, {"clanTimeLimitShopDef", "id"}, {"clanDailyAwardDef", "id"}, {"clanLvlDef", "lvl"},
        {"clanWarAwardDef", "id"}, {"clanWarTopAwardDef", "id"}, {"cardGuardRelationDef", "id"}, {"regTaskDef", "id"},
        {"regTaskShopDef", "id"}, {"regTaskShop2Def", "id"}, {"regChargeDef", "id"}, {"webEventChargeDef", "id"},
        {"webEventChargeIosDef", "id"}, {"webEventTaskDef", "id"}, {"webEventTimeLimitShopDef", "id"}, {"webEventTxtDef", "id"}};
    // getInt gives an optional, and an empty one is unequal to any key, so a missing field fails
    // too and is printed as -1.
    for (const auto& [name, field] : keyField)
        for (const auto& r : db::table(name).rows())
            if (r.getInt(FieldName(field)) != r.key()) fail(name, "row ", r.key(), " has ", field, " ", r.intOr(FieldName(field), -1));
    // Level 0 sits on key 1 in these two tables, so key 11 is level 10.
    for (auto* t : {&db::cardEvolveLevelDef(), &db::cardRebornLevelDef()})
        for (const auto& r : t->rows())
            if (r.intOr("lvl", -1) != r.key() - 1) fail(t->name(), "row ", r.key(), " is not level key - 1");

    // Complete tables and key ranges.
    keysRun(db::moneyDesc(), 1, 64);
    keysRun(db::commDictDef(), 1, 147);
    keysRun(db::centerDictDef(), 1, 18);
    keysRun(db::shopDef(), 1, 19);
    keysRun(db::shopIosDef(), 1, 16);
    keysRun(db::levelupRewardDef(), 1, 20);
    keysRun(db::CardAwardTimeRewardDef(), 1, 14);
    keysRun(db::bossKillRewardDef(), 1, 18);
    // Key 0 is a real row here, so the table holds 101 rows. matrixDef and stuntNumDef below start
    // at 0 as well.
    keysRun(db::cardStrenDef(), 0, 100);
    keysRun(db::cardEvolveLevelDef(), 1, 11);
    keysRun(db::cardRebornLevelDef(), 1, 11);
    keysRun(db::matrixDef(), 0, 14);
    keysRun(db::stuntNumDef(), 0, 5);
    keysRun(db::stuntDef(), 1, 63);
    keysRun(db::JjcLvlDef(), 1, 15);
    keysRun(db::JjcShopDef(), 1, 34);
    keysRun(db::rescueRelationDef(), 1, 56);
    keysRun(db::rescuetxt(), 1, 15);
    keysRun(db::clanShopDef(), 1, 23);
    keysRun(db::clanTimeLimitShopDef(), 1, 18);
    keysRun(db::clanDailyAwardDef(), 1, 3);
    keysRun(db::clanLvlDef(), 1, 10);
    keysRun(db::clanWarAwardDef(), 1, 10);
    keysRun(db::regTaskShopDef(), 1, 21);
    keysRun(db::regTaskShop2Def(), 1, 40);
    keysRun(db::regChargeDef(), 501, 528);
    keysRun(db::altarLineDef(), 1, 6);
    keysRun(db::altarTurntableDef(), 1, 29);
    keysRun(db::altarTurntableDef2(), 1, 29);
    keysRun(db::altarTopDef(), 1, 10);
    keysRun(db::altarTopDef2(), 1, 10);
    keysRun(db::turntableDef(), 1, 12);
    keysRun(db::turntableAwardDef(), 1, 5);
    keysRun(db::fundRewardDef(), 1, 7);
    keysRun(db::fundWorldRewardDef(), 1, 12);
    keysRun(db::monthFundDef(), 1, 60);
    // For these two only the number of rows is fixed, not which keys they use.
    if (db::effectDef().size() != 20) fail("effectDef", "holds ", db::effectDef().size(), " rows, not 20");
    if (db::skillBuffDef().size() != 4) fail("skillBuffDef", "holds ", db::skillBuffDef().size(), " rows, not 4");
    // Only keys 1 to 4 are required; the other keys of these tables are left open, so keysRun
    // would not fit.
    for (auto* t : {&db::webEventChargeDef(), &db::webEventChargeIosDef()})
        for (int64_t k = 1; k <= 4; ++k)
            if (!t->has(k)) fail(t->name(), "daily pack ", k, " missing");
    // runLength counts rows from key 1 up to the first gap, so it equals size only when no row
    // lies outside that run, not even a row 0.
    for (auto* t : {&db::regTaskDef(), &db::regTaskShopDef(), &db::regTaskShop2Def(), &db::matrixtxt(), &db::rescuetxt(),
                    &db::JjcShopDef(), &db::fundRewardDef(), &db::fundWorldRewardDef(), &db::clanLvlDef()})
        if (t->runLength() != t->size()) fail(t->name(), "keys do not run from 1 without a gap");
    for (const char* name : {"armsearchDef", "bctAwardDef", "cardGuardSpecialDef", "cardsearchDef", "getAwardDef", "seekActionDef"}) {
        for (const auto& r : db::table(name).rows())
            if (std::string_view(name) != "cardGuardSpecialDef" && r.fieldCount() != 0) fail(name, "row ", r.key(), " is not empty");
    }

    // Level tables end with 0 at their last level, and only there.
    levelEndsWithZero(db::cardStrenDef(), "exp");
    levelEndsWithZero(db::clanLvlDef(), "exp");
    levelEndsWithZero(db::cardEvolveLevelDef(), "exp");
    levelEndsWithZero(db::cardRebornLevelDef(), "exp");
    // Here the closing value sits in vnum, which is 0 on the last row, 15.
    levelEndsWithZero(db::JjcLvlDef(), "vnum");

    // Cards.
    Table& cards = db::cardDef();
    // Filled by the loop over the cards and read after it: guard relations name a groupid, and
    // matrixtxt needs texts for each species in use.
    std::set<int64_t> families, species;
    int64_t topLevel = 0;
    for (const auto& r : cards.rows()) {
        families.insert(r.intOr("groupid"));
        // A card with species 0 must stay out of the set, or the board loop below would ask for
        // texts of a species 0.
        if (r.intOr("species")) species.insert(r.intOr("species"));
        topLevel = std::max(topLevel, r.intOr("lvMax"));
        for (const char* f : {"groupid", "showId", "evolveCardId", "RebornId", "RebornCostCard", "activeID1", "activeID2", "activeID3"})
            ref("cardDef", r, f, r.intOr(f), cards);
        for (const char* f : {"evolveUpgradeCostID", "RebornCostId"}) money("cardDef", r, f);
        // money accepts a cost of 0, so a card that turns into another one needs this check of its
        // own.
        if (r.intOr("evolveCardId") && !r.intOr("evolveUpgradeCostID")) fail("cardDef", "row ", r.key(), " evolves without a cost");
        if (r.intOr("RebornId") && !r.intOr("RebornCostId")) fail("cardDef", "row ", r.key(), " flies up without a cost");
        // skillDef is keyed by skill and level together: skill 1 at level 1 is row 11. An id of 0
        // is an unused slot, and its level is ignored.
        for (int k = 1; k <= 5; ++k)
            if (int64_t id = r.intOr(FieldName::numbered("skillid", k)))
                ref("cardDef", r, "skill", db::skillKey(id, r.intOr(FieldName::numbered("skilllv", k))), db::skillDef());
        if (const Row* detail = db::cardDetailDef().row(r.key())) {
            // The detail label starts with the card's own career word and "系".
            static const char* const careers[] = {"侦查", "白刃", "追击", "守护", "计谋"};
            // For career 2 the label must begin with 白刃系. A career outside 1 to 5 takes "?" as its
            // word, which keeps the index inside the array. The comparison goes by bytes, and a
            // label shorter than the word simply differs.
            const int64_t career = r.intOr("career");
            const std::string word = career >= 1 && career <= 5 ? std::string(careers[career - 1]) + "系" : "?";
            if (detail->strOr("career").substr(0, word.size()) != word)
                fail("cardDetailDef", "row ", r.key(), " career \"", detail->strOr("career"), "\" is not career ", career);
        } else {
            fail("cardDetailDef", "no row for card ", r.key());
        }
    }
    // The highest lvMax found above sets how far the level rows must reach; rows beyond it are not
    // reported.
    for (int64_t lv = 1; lv <= topLevel; ++lv)
        if (!db::cardlvlDef().has(lv)) fail("cardlvlDef", "no row for level ", lv);
    // Both fields hold a groupid and not a card key, so they are looked up in families instead of
    // through ref.
    for (const auto& r : db::cardGuardRelationDef().rows())
        for (const char* f : {"cardID", "guardID"})
            if (!families.count(r.intOr(f))) fail("cardGuardRelationDef", "row ", r.key(), " ", f, " is no card family");
    // Each species needs 3 × 15 = 45 texts. A text is found by its type, lvl and pos, not by its
    // key, hence the search through the rows for each combination.
    for (int64_t sp : species)
        for (int64_t lv = 1; lv <= 3; ++lv)
            for (int64_t pos = 0; pos <= 14; ++pos) {
                bool found = false;
                for (const auto& r : db::matrixtxt().rows())
                    found |= r.intOr("type") == sp && r.intOr("lvl") == lv && r.intOr("pos") == pos;
                if (!found) fail("matrixtxt", "no text for board ", sp, " level ", lv, " node ", pos);
            }
    for (const auto& r : db::matrixDef().rows())
        for (const char* f : {"perSet1", "perSet2"}) ref("matrixDef", r, f, r.intOr(f), db::matrixDef());
    for (const auto& r : db::birthDef().rows()) ref("birthDef", r, "cardid", r.intOr("cardid"), cards, false);
    for (const auto& r : db::JjcRobotDef().rows()) {
        ref("JjcRobotDef", r, "jjcLv", r.intOr("jjcLv"), db::JjcLvlDef(), false);
        for (int k = 1; k <= 6; ++k) ref("JjcRobotDef", r, "card", r.intOr(FieldName::numbered("cardId", k)), cards);
    }
    for (const auto& r : db::JjcShopDef().rows()) {
        ref("JjcShopDef", r, "lvLimit", r.intOr("lvLimit"), db::JjcLvlDef(), false);
        // Each comparison adds 0 or 1, and exactly one kind of goods may be filled: a row with
        // both cardID and armID counts 2 and a row with none counts 0, and both are reported.
        int filled = (r.intOr("tili") != 0) + (r.intOr("moneyType") != 0) + (r.intOr("cardID") != 0) + (r.intOr("armID") != 0);
        if (filled != 1) fail("JjcShopDef", "row ", r.key(), " gives ", filled, " goods");
    }
    for (const auto& r : db::rescueRelationDef().rows()) {
        ref("rescueRelationDef", r, "guardID", r.intOr("guardID"), db::rescuetxt(), false);
        // rescueId is checked as a card key for rescueType 1 only.
        if (r.intOr("rescueType") == 1) ref("rescueRelationDef", r, "card", r.intOr("rescueId"), cards, false);
    }

    // Monsters, skills and effects.
    for (const auto& r : db::monDef().rows())
        for (int k = 1; k <= 4; ++k)
            if (int64_t id = r.intOr(FieldName::numbered("skill", k)))
                ref("monDef", r, "skill", db::skillKey(id, r.intOr(FieldName::numbered("skilllv", k))), db::skillDef());
    for (const auto& r : db::skillDef().rows()) ref("skillDef", r, "effectid", r.intOr("effectid"), db::effectDef(), false);

    // Sections and stage nodes.
    Table& sections = db::sectionDef();
    Table& nodes = db::tollgateDef();
    for (const auto& r : sections.rows()) {
        for (const char* f : {"preId", "nextId"}) ref("sectionDef", r, f, r.intOr(f), sections);
        ref("sectionDef", r, "bossid", r.intOr("bossid"), db::monDef(), false);
        for (int k = 1; k <= 4; ++k) ref("sectionDef", r, "branch", r.intOr(FieldName::numbered("branchid", k)), nodes);
        // Integer division drops the last digit, so section 11 must carry chapter 1 and section
        // 5052 chapter 505.
        if (r.intOr("chapterid") != r.key() / 10) fail("sectionDef", "row ", r.key(), " chapterid ", r.intOr("chapterid"));
        // val2 is treated as a card key only when cond2 is 31.
        if (r.intOr("cond2") == 31) ref("sectionDef", r, "val2", r.intOr("val2"), cards, false);
        int64_t type = r.intOr("type");
        // Sections of a type above 2 may go without a drop row. The loop over cardDrop below
        // checks the other direction.
        if (type <= 2 && !db::cardDrop().has(r.key())) fail("cardDrop", "no row for section ", r.key());
        // The start node is worked out from the first branch; for section 11 it is 901100.
        if (!nodes.has(db::sectionStartNode(r.intOr("branchid1")))) fail("tollgateDef", "no start node for section ", r.key());
    }
    for (const auto& r : db::cardDrop().rows()) ref("cardDrop", r, "sec", r.key(), sections, false);
    for (const auto& r : nodes.rows()) {
        for (int k = 1; k <= 4; ++k) ref("tollgateDef", r, "branch", r.intOr(FieldName::numbered("branchid", k)), nodes);
        for (int k = 1; k <= 6; ++k) {
            int64_t m = r.intOr(FieldName::numbered("monsterid", k));
            ref("tollgateDef", r, "monster", m, db::monDef());
            // Both zero is an empty slot and both set is a filled one; a mix of the two fails.
            if ((m == 0) != (r.intOr(FieldName::numbered("monsterlv", k)) == 0))
                fail("tollgateDef", "row ", r.key(), " slot ", k, " has a level without a monster or none with one");
        }
        for (int k = 1; k <= 3; ++k)
            if (r.strOr(FieldName::numbered("title", k)).empty() != (r.intOr(FieldName::numbered("condiId", k)) == 0))
                fail("tollgateDef", "row ", r.key(), " road ", k, " title and condition disagree");
    }
    for (const auto& r : db::seekDialogDef().rows()) ref("seekDialogDef", r, "section", r.key(), sections, false);
    for (const auto& r : db::bossKillRewardDef().rows()) {
        ref("bossKillRewardDef", r, "sectionid", r.intOr("sectionid"), sections, false);
        // The section is stored in the row and also follows from the key, as 17 gives 5093, and
        // the two must agree.
        if (r.intOr("sectionid") != db::bossKillSection(r.key())) fail("bossKillRewardDef", "row ", r.key(), " section ", r.intOr("sectionid"));
    }
    for (const auto& r : db::taskDef().rows()) {
        // gotomap has to name a section only when goto is 4 or 5.
        if (int64_t g = r.intOr("goto"); g == 4 || g == 5) ref("taskDef", r, "gotomap", r.intOr("gotomap"), sections, false);
        if (r.intOr("conditioncdt") == 10) {
            ref("taskDef", r, "section", r.intOr("conditionval1"), sections, false);
            ref("taskDef", r, "boss", r.intOr("conditionval2"), db::monDef(), false);
        }
        for (int k = 1; k <= 4; ++k) money("taskDef", r, FieldName::numbered("moneytype", k));
    }
    // Splits a story key into episode and step: 1502 is step 2 of episode 15.
    std::map<int64_t, std::set<int64_t>> steps;
    for (const auto& r : db::storyDef().rows()) steps[r.key() / 100].insert(r.key() % 100);
    // The steps in a set are distinct, so starting at 1 and ending at their own count rules out a
    // gap: 1, 2, 4 ends at 4 with three steps and is reported. An episode enters the map together
    // with its first step, so its set is never empty.
    for (const auto& [ep, s] : steps)
        if (*s.begin() != 1 || *s.rbegin() != static_cast<int64_t>(s.size())) fail("storyDef", "episode ", ep, " has a gap");

    // Manor.
    for (const auto& r : db::buildingDef().rows())
        for (int k = 1; k <= 3; ++k) money("buildingDef", r, FieldName::numbered("costId", k));
    // Collects the buildings that have a product, so that the next loop can find a type 2 building
    // without one.
    std::set<int64_t> studios;
    for (const auto& r : db::buildingForgeDef().rows()) {
        studios.insert(r.intOr("buildingid"));
        const Row* b = db::buildingDef().row(r.intOr("buildingid"));
        if (!b || b->intOr("type") != 2) fail("buildingForgeDef", "row ", r.key(), " names no studio");
        for (const char* f : {"attrId", "costId1", "costId2"}) money("buildingForgeDef", r, f);
    }
    for (const auto& r : db::buildingDef().rows()) {
        if (r.intOr("type") == 2 && !studios.count(r.key())) fail("buildingForgeDef", "studio ", r.key(), " has no product");
        // Works both ways: a type 5 row outside 41 to 68 fails, and so does a row inside that
        // range with another type.
        if ((r.intOr("type") == 5) != (r.key() >= 41 && r.key() <= 68)) fail("buildingDef", "row ", r.key(), " rank rows are 41 to 68");
        if (r.intOr("type") == 5 && !db::buildingPositionDef().has(r.key())) fail("buildingPositionDef", "no rank ", r.key());
    }
    // The loop above makes sure that each rank has its row; this adds that there are no others, 28
    // in all.
    keysRun(db::buildingPositionDef(), 41, 68);
    for (int64_t f = 1; f <= 5; ++f)
        for (int64_t lv = 0; lv <= 10; ++lv)
            if (!db::buildingLineupDef().has(db::lineupKey(f, lv))) fail("buildingLineupDef", "no row ", db::lineupKey(f, lv));
    for (const auto& r : db::buildingLineupDef().rows())
        for (const char* f : {"costId1", "costId2"}) money("buildingLineupDef", r, f);
    // A row may lack a cost column, such as the second one at level 3, and money passes over it.
    for (const auto& r : db::matrixDef().rows())
        for (int lv = 1; lv <= 3; ++lv)
            for (int k = 1; k <= 2; ++k) money("matrixDef", r, FieldName::numbered("Lv", lv, "costId", k));
    // id is a money key here and not the key of the row, as row 8 holds 62, so stuffDef cannot
    // stand in keyField.
    for (const auto& r : db::stuffDef().rows()) money("stuffDef", r, "id");
    for (const auto& r : db::seekEventDef().rows()) money("seekEventDef", r, "moneyType");

    // Further money fields.
    for (const char* t : {"clanShopDef", "clanTimeLimitShopDef", "timeLimitShopDef", "webEventTimeLimitShopDef"})
        for (const auto& r : db::table(t).rows()) money(t, r, "costType");
    for (const auto& r : db::regTaskShop2Def().rows()) money("regTaskShop2Def", r, "buyType");
    // type is checked as a money key in category 2 only.
    for (auto* t : {&db::shopDef(), &db::shopIosDef()})
        for (const auto& r : t->rows())
            if (r.intOr("category") == 2) money(t->name(), r, "type");
    for (const auto& r : db::armDef().rows()) money("armDef", r, "recastMoneyType");
    for (const auto& r : db::webEventTxtDef().rows()) money("webEventTxtDef", r, "money");
    for (const auto& r : db::altarLineDef().rows())
        for (const char* f : {"goCostType", "goRewardType", "upCostType"}) money("altarLineDef", r, f);
    // In these dictionary rows val is the key of a money, and 0 is refused.
    for (int64_t id : {8, 10, 12, 87}) ref("commDictDef", *db::commDictDef().row(id), "money", db::commDictDef().row(id)->intOr("val"), db::moneyDesc(), false);

    // Registration days: tabs 1 and 2 for every day of each activity, tab 3 for days 1 to 7.
    std::set<std::pair<int64_t, int64_t>> tabs;
    // Tasks sharing a day and tab fall together in the set, since only the presence of a pair
    // matters.
    for (const auto& r : db::regTaskDef().rows()) tabs.insert({r.intOr("day"), r.intOr("giftType")});
    for (int64_t day = 1; day <= 42; ++day) {
        // Days 15 to 35 are asked for nothing, which leaves 7 × 3 + 7 × 2 + 7 × 2 = 49 pairs to
        // find.
        if (day > 14 && day < 36) continue;
        for (int64_t tab = 1; tab <= (day <= 7 ? 3 : 2); ++tab)
            if (!tabs.count({day, tab})) fail("regTaskDef", "no task on tab ", tab, " for day ", day);
    }
    // A missing day reads as 0 and is reported too.
    for (const auto& r : db::regChargeDef().rows())
        if (r.intOr("day") < 36 || r.intOr("day") > 42) fail("regChargeDef", "row ", r.key(), " day ", r.intOr("day"));

    // Names.
    for (const auto& r : db::namesDef().rows())
        if (r.strOr("m").empty() || r.strOr("x").empty() != (r.key() == 0 || r.key() > 496))
            fail("namesDef", "row ", r.key(), " name parts");
}

}  // namespace

// Each call starts with an empty list, so results do not pile up over repeated calls. An empty
// vector means that no check found a problem.
std::vector<std::string> checkAllTables() {
    Checker c;
    c.run();
    return c.problems;
}

}  // namespace tabletest
