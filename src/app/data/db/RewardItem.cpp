/*
 * Turns table rows of many layouts into one list form of type, id and amount. rewardsOfRow picks
 * the reader by table name: tables with columns of their own have a function each, and the others
 * go through a spelling and rewardList, which reads slot by slot with rewardSlot. The dictionary
 * rewards take their numbers from consecutive dictionary ids instead of from a row.
 */
#include "app/data/db/RewardItem.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/data/db/Dictionaries.h"

namespace db {

std::optional<RewardItem> rewardSlot(const Row& row, const RewardSpelling& s, int n) {
    // With slots 0 the stem is the whole field name; otherwise slot 2 of "rewardType" reads
    // "rewardType2".
    auto name = [&](std::string_view stem) { return s.slots == 0 ? FieldName(stem) : FieldName::numbered(stem, n); };
    if (s.slots != 0 && (n < 1 || n > s.slots)) return std::nullopt;
    // An unnumbered spelling has just the one slot, so a higher number must not read the same
    // triple again.
    if (s.slots == 0 && n != 1) return std::nullopt;
    auto type = row.getInt(name(s.type));
    // Only the type decides whether the slot is there; an absent id or amount reads as 0.
    if (!type) return std::nullopt;
    return RewardItem{*type, row.intOr(name(s.id)), row.intOr(name(s.num))};
}

std::vector<RewardItem> rewardList(const Row& row, const RewardSpelling& s) {
    std::vector<RewardItem> out;
    // max makes the loop run once for an unnumbered spelling, whose slot count is 0.
    for (int n = 1; n <= std::max(1, s.slots); ++n) {
        auto r = rewardSlot(row, s, n);
        // A gap ends the list: types 1, 0, 3 in slots 1 to 3 give just the first reward.
        if (!r || r->rewardType == REWARD_NONE) break;
        out.push_back(*r);
    }
    return out;
}

// The name must match exactly, case included, so "altarTopDef2" needs an entry beside
// "altarTopDef". Tables whose columns are read by functions of their own are not listed and give
// nullopt.
std::optional<RewardSpelling> rewardSpellingOf(std::string_view table) {
    static const std::array<std::pair<std::string_view, RewardSpelling>, 29> kTables{{
        {"CardAwardTimeRewardDef", kRewardTpyeTriples}, {"bossKillRewardDef", kRewardTpyeTriples},
        {"levelupRewardDef", kRewardTpyeTriples},       {"commRewardDef", kSingleReward},
        {"monthFundDef", kSingleReward},                {"turntableDef", kSingleReward},
        {"altarTopDef", kAltarTopReward},               {"altarTopDef2", kAltarTopReward},
        {"altarTurntableDef", kAltarCellReward},        {"altarTurntableDef2", kAltarCellReward},
        {"fundRewardDef", kFundReward},                 {"fundWorldRewardDef", kFundReward},
        {"buildingPositionDef", kBuildingPositionReward},
        {"clanShopDef", kRewardTriples},                {"clanTimeLimitShopDef", kRewardTriples},
        {"clanDailyAwardDef", kRewardTriples},          {"clanWarAwardDef", kRewardTriples},
        {"clanWarTopAwardDef", kRewardTriples},         {"webEventChargeDef", kRewardTriples},
        {"webEventChargeIosDef", kRewardTriples},       {"webEventTaskDef", kRewardTriples},
        {"webEventTimeLimitShopDef", kRewardTriples},   {"regTaskDef", kRewardTriples},
        {"regChargeDef", kRewardTriples},               {"timeConsumeAwardDef", kRewardTriples},
        {"timeLimitShopDef", kRewardTriples},           {"timeShopDef", kRewardTriples},
        {"turntableAwardDef", kRewardTriples},          {"wheelWarRankAwardDef", kRewardTriples},
    }};
    for (const auto& [name, spelling] : kTables)
        if (name == table) return spelling;
    return std::nullopt;
}

// The tables with their own columns are tested first, since rewardSpellingOf does not know them. A
// table unknown to both gives an empty list.
std::vector<RewardItem> rewardsOfRow(std::string_view table, const Row& row) {
    if (table == "cardDrop") return cardDropItems(row);
    if (table == "taskDef") return taskRewards(row);
    if (table == "riskcltDef" || table == "riskDef") return ventureAwards(row);
    if (table == "altarLineDef") return {altarGoReward(row)};
    if (table == "regTaskShopDef") return {regTaskShopGoods(row)};
    if (table == "regTaskShop2Def") return {regTaskShop2Goods(row)};
    if (table == "JjcShopDef" || table == "signinDef") {
        auto r = table == "JjcShopDef" ? jjcShopGoods(row) : signinReward(row);
        return r ? std::vector<RewardItem>{*r} : std::vector<RewardItem>{};
    }
    auto spelling = rewardSpellingOf(table);
    if (!spelling) return {};
    auto out = rewardList(row, *spelling);
    // The leader's reward has field names of its own outside the numbered slots, so rewardList
    // does not reach it; it goes last, and only when its type is not 0.
    if (table == "clanWarTopAwardDef")
        if (auto leader = rewardSlot(row, kLeaderReward); leader && leader->rewardType != REWARD_NONE)
            out.push_back(*leader);
    return out;
}

std::vector<RewardItem> cardDropItems(const Row& row) {
    std::vector<RewardItem> out;
    for (int n = 1; n <= 7; ++n) {
        int64_t type = row.intOr(FieldName::numbered("type", n));
        int64_t item = row.intOr(FieldName::numbered("item", n));
        // An empty slot still adds an item, so the list has seven entries and entry n - 1 belongs
        // to slot n.
        if (type == 0 && item == 0)
            out.push_back(RewardItem{});
        else
            out.push_back(RewardItem{type == 1 ? REWARD_CARD : REWARD_MONEY, item, 0});
    }
    return out;
}

std::optional<RewardItem> jjcShopGoods(const Row& row) {
    // The order of the tests is the precedence: a row with both tili and moneyType yields the
    // stamina alone. Cards and arms carry no amount column here and count as 1.
    if (int64_t tili = row.intOr("tili")) return RewardItem{REWARD_STAMINA, 0, tili};
    if (int64_t money = row.intOr("moneyType")) return RewardItem{REWARD_MONEY, money, row.intOr("moneyNum")};
    if (int64_t card = row.intOr("cardID")) return RewardItem{REWARD_CARD, card, 1};
    if (int64_t arm = row.intOr("armID")) return RewardItem{REWARD_ARM, arm, 1};
    return std::nullopt;
}

// Here the card and the arm come before the money, unlike in jjcShopGoods, and the money columns
// are itemType and itemNum.
std::optional<RewardItem> signinReward(const Row& row) {
    if (int64_t card = row.intOr("cardid")) return RewardItem{REWARD_CARD, card, 1};
    if (int64_t arm = row.intOr("armid")) return RewardItem{REWARD_ARM, arm, 1};
    if (int64_t money = row.intOr("itemType")) return RewardItem{REWARD_MONEY, money, row.intOr("itemNum")};
    return std::nullopt;
}

// Every non-zero column adds a reward, so one row can give several, in the order of the steps
// below.
std::vector<RewardItem> taskRewards(const Row& row) {
    std::vector<RewardItem> out;
    // For columns that hold an amount of one fixed money, whose id the caller passes: gold 500
    // becomes type REWARD_MONEY, id 1, amount 500.
    auto money = [&](const char* field, int64_t id) {
        if (int64_t n = row.intOr(field)) out.push_back(RewardItem{REWARD_MONEY, id, n});
    };
    if (int64_t tili = row.intOr("tili")) out.push_back(RewardItem{REWARD_STAMINA, 0, tili});
    money("shuijing", 2);
    money("gold", 1);
    money("rmb", 3);
    if (int64_t card = row.intOr("cardid")) out.push_back(RewardItem{REWARD_CARD, card, 1});
    if (int64_t arm = row.intOr("armid")) out.push_back(RewardItem{REWARD_ARM, arm, 1});
    money("qcure", 7);
    // A pair without a money id is passed over and the later ones are still read, so gaps do no
    // harm.
    for (int n = 1; n <= 4; ++n)
        if (int64_t id = row.intOr(FieldName::numbered("moneytype", n)))
            out.push_back(RewardItem{REWARD_MONEY, id, row.intOr(FieldName::numbered("moneynum", n))});
    return out;
}

// The amount stays 0 because the row names only the money ids; 0 here does not mean an empty
// reward.
std::vector<RewardItem> ventureAwards(const Row& row) {
    std::vector<RewardItem> out;
    for (int n = 1; n <= 4; ++n)
        if (int64_t id = row.intOr(FieldName::numbered("award", n))) out.push_back(RewardItem{REWARD_MONEY, id, 0});
    return out;
}

RewardItem altarGoReward(const Row& row) {
    return RewardItem{REWARD_MONEY, row.intOr("goRewardType"), row.intOr("goRewardNum")};
}

RewardItem regTaskShopGoods(const Row& row) { return RewardItem{row.intOr("type"), row.intOr("giftId"), 1}; }

RewardItem regTaskShop2Goods(const Row& row) {
    return RewardItem{row.intOr("type"), row.intOr("giftId"), row.intOr("num")};
}

std::vector<RewardItem> dictRewardTriples(int64_t firstId, int count) {
    std::vector<RewardItem> out;
    for (int i = 0; i < count; ++i) {
        // Each triple takes three ids: from firstId 22, i = 4 reads ids 34, 35 and 36.
        int64_t at = firstId + 3 * i;
        RewardItem r{dictVal(at).value_or(0), dictVal(at + 1).value_or(0), dictVal(at + 2).value_or(0)};
        // A triple of type 0 is skipped without ending the loop, unlike in rewardList.
        if (r.rewardType != REWARD_NONE) out.push_back(r);
    }
    return out;
}

std::vector<RewardItem> firstChargeRewards() { return dictRewardTriples(22, 5); }
std::vector<RewardItem> superMonthCardDailyRewards() { return dictRewardTriples(111, 3); }
std::vector<RewardItem> superMonthCardOfferRewards() { return dictRewardTriples(123, 3); }

std::vector<RewardItem> monthCardDailyRewards() {
    std::vector<RewardItem> out;
    // Pairs, not triples: the money ids stand at 8, 10 and 12, each with its amount at the next
    // id, and the type is fixed as money.
    for (int64_t at = 8; at <= 12; at += 2)
        if (int64_t id = dictVal(at).value_or(0)) out.push_back(RewardItem{REWARD_MONEY, id, dictVal(at + 1).value_or(0)});
    return out;
}

}  // namespace db
