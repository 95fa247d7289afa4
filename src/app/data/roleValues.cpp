/*
 * Holds the role's amounts in one process-wide record, fills it from the BaseInfo JSON and answers
 * lookups by money id. applyBaseInfo overwrites the fields, then derives the experience and tili
 * limits from the level table, so the limits match the level just stored. materialNum reads the
 * same fields and returns zeros until a first BaseInfo has been applied. Numbered families sit in
 * vectors that are addressed from 1 through roleListEntry.
 */
#include "app/data/roleValues.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "app/data/db/Tables.h"
#include "platform/Json.h"

RoleValues& roleValues() {
    static RoleValues v;
    return v;
}

int64_t roleListEntry(const std::vector<int64_t>& list, int64_t index) {
    // Compared as signed 64-bit values, so a negative index cannot wrap into range. In a list of
    // five, index 5 reads element [4], while 0 and 6 give 0.
    return index >= 1 && index <= static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(index - 1)] : 0;
}

namespace {
int64_t levelField(int64_t level, const char* field) {
    const auto* row = db::rolelvlDef().row(level);
    return row ? row->intOr(field) : 0;
}

// Entries of a fixed family: entry k from field stem + letter k (A, B, …).
void fillLettered(std::vector<int64_t>& list, const nlohmann::json& base, const char* stem, int count) {
    // Only ever grows the list, so the writes below stay in bounds.
    if (list.size() < static_cast<size_t>(count)) list.resize(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k) {
        // With stem CardEvolveItem, k = 2 reads the field CardEvolveItemC.
        const std::string key = std::string(stem) + static_cast<char>('A' + k);
        list[static_cast<size_t>(k)] = plat::jsonInt(base, key.c_str());
    }
}
}  // namespace

int64_t roleMaxExp(int64_t level) { return levelField(level, "maxExp"); }
int64_t roleMaxTili(int64_t level) { return levelField(level, "maxTili"); }

bool RoleValues::applyBaseInfo(const nlohmann::json& b) {
    const int64_t newLv = plat::jsonInt(b, "Lvl");
    // Must be worked out before lv is overwritten. A held level of 0 means none is known yet, so 0
    // to 30 reports nothing, while 30 to 31 does, and so does a drop.
    const bool levelChanged = lv != 0 && lv != newLv;
    auto num = [&b](const char* key) { return plat::jsonInt(b, key); };
    exp = num("Exp");
    lv = newLv;
    gold = num("Gold");
    shuijing = num("Shuijing");
    rmb = num("RMB");
    zjqbCoin = num("ZhanjiQb");
    bingqiTZ = num("BingqiTz");
    searchCoin = num("QuickSearch");
    cureCoin = num("QCure");
    freeGetCardChance = num("FreeAward");
    pvpGlory = num("JjcGlory");
    wood = num("Wood");
    iron = num("Iron");
    cloth = num("Cloth");
    rock = num("Rock");
    xuanIron = num("XuanIron");
    silk = num("Silk");
    qiRock = num("QiRock");
    xlReel = num("XLReel");
    xlReelGao = num("XLReelGao");
    qReel = num("QReel");
    tsVal = num("TSVal");
    maxTsVal = num("MaxTSVal");
    fastFightCoin = num("QuickFightItem");
    cardScore = num("CardScore");
    fillLettered(evolveCoin, b, "CardEvolveItem", 5);
    clanDonation = num("ClanDonation");
    fillLettered(flyupCoin, b, "CardRebornItem", 5);
    badge = num("Badge");
    // Without an array in the answer the list stays as it was, unlike the plain numbers, which are
    // assigned on each call.
    if (auto it = b.find("CardMatrixIcons"); it != b.end() && it->is_array()) {
        // Entries beyond the list keep what an earlier, longer list gave them.
        if (cardMatrixCoin.size() < it->size()) cardMatrixCoin.resize(it->size(), 0);
        for (size_t k = 0; k < it->size(); ++k)
            cardMatrixCoin[k] = (*it)[k].is_number_integer() ? (*it)[k].get<int64_t>() : 0;
    }
    ArmMaterial = {num("ArmMaterial1"), num("ArmMaterial2"), num("ArmMaterial3")};
    tili = num("Tili");
    exploit = num("Exploit");
    consumeScore = num("ConsumeScore");
    timeActScore = num("TimeActScore");
    timeActScore2 = num("TimeActScore2");
    trainCoin = num("TrainCoin");
    soul = num("Soul");
    secretKey = num("SecretKey");
    advancedSecretKey = num("AdvancedSecretKey");
    vip = num("VipLvl");
    totalCharge = num("ChongZhiCount");
    freeTiliTime = num("NextFreeAddTiliTime");
    nextFreeAwardTime = num("NextFreeAwardTime");
    nextVipFreeAwardTime = num("NextVipFreeAwardTime");
    static const nlohmann::json none = nlohmann::json::object();
    // The key is tested first because operator[] on a const JSON object must not be used with a
    // missing key. Without a DayInfo object the four fields below are read from an empty one.
    const auto day = b.is_object() && b.contains("DayInfo") && b["DayInfo"].is_object() ? b["DayInfo"] : none;
    resetTime = plat::jsonInt(day, "NextResetTime");
    moneyCount = plat::jsonInt(day, "AddTiliMoneyCount");
    diamondCount = plat::jsonInt(day, "AddTiliRMBCount");
    moneyRecruitCount = plat::jsonInt(day, "AwardMoneyCount");
    // Has to follow the assignment of lv, which selects the table row.
    maxExp = roleMaxExp(lv);
    maxTili = roleMaxTili(lv);
    return levelChanged;
}

// Single amounts are matched by the switch and families by the id ranges after it. Ids in the
// gaps, such as 22, 23 or 31 to 33, yield nullopt.
std::optional<int64_t> RoleValues::materialNum(int64_t id) const {
    switch (id) {
        case 1: return gold;
        case 2: return shuijing;
        case 3: return rmb;
        case 4: return zjqbCoin;
        case 5: return bingqiTZ;
        case 6: return searchCoin;
        case 7: return cureCoin;
        // A known id with a fixed amount of 0, which callers can tell from an unknown id.
        case 8: return 0;
        case 9: return freeGetCardChance;
        case 10: return pvpGlory;
        case 11: return wood;
        case 12: return iron;
        case 13: return cloth;
        case 14: return rock;
        case 15: return xuanIron;
        case 16: return silk;
        case 17: return qiRock;
        case 18: return xlReel;
        case 19: return xlReelGao;
        case 20: return qReel;
        case 21: return tsVal;
        case 24: return fastFightCoin;
        case 25: return cardScore;
        case 34: return clanDonation;
        case 41: return badge;
        default: break;
    }
    // The offset turns the id into an entry number from 1: 26 gives entry 1 and 30 gives entry 5.
    if (id >= 26 && id <= 30) return roleListEntry(evolveCoin, id - 25);
    if (id >= 35 && id <= 39) return roleListEntry(flyupCoin, id - 34);
    // Ids 46 to 59 are entries 1 to 14; one the server has not sent yet gives 0, not nullopt.
    if (id >= 46 && id <= 59) return roleListEntry(cardMatrixCoin, id - 45);
    if (id >= 62 && id <= 64) return roleListEntry(ArmMaterial, id - 61);
    return std::nullopt;
}

// Compares calendar fields, not elapsed time: two moments a second apart across midnight differ. A
// time that cannot be converted gives false.
bool sameLocalDate(int64_t a, int64_t b) {
    std::tm ta{}, tb{};
    const auto sa = static_cast<std::time_t>(a), sb = static_cast<std::time_t>(b);
    if (!localtime_r(&sa, &ta) || !localtime_r(&sb, &tb)) return false;
    return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}
