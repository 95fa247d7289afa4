#pragma once
// The role's values: one record for the whole run of the client, created with its defaults on
// first use and outliving every role object. A role object created after a logout starts with
// what the previous login left until its own login answer overwrites it.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RoleValues {
    // From BaseInfo (login answer and every role change).
    int64_t exp = 0, lv = 0, gold = 0, shuijing = 0, rmb = 0, zjqbCoin = 0, bingqiTZ = 0, searchCoin = 0,
            cureCoin = 0, freeGetCardChance = 0, pvpGlory = 0;
    int64_t wood = 0, iron = 0, cloth = 0, rock = 0, xuanIron = 0, silk = 0, qiRock = 0;
    int64_t xlReel = 0, xlReelGao = 0, qReel = 0, tsVal = 0, maxTsVal = 0, fastFightCoin = 0, cardScore = 0;
    std::vector<int64_t> evolveCoin;      // entries 1..5 at [0..4]
    int64_t clanDonation = 0;
    std::vector<int64_t> flyupCoin;       // entries 1..5
    int64_t badge = 0;
    std::vector<int64_t> cardMatrixCoin;  // entries 1..14, as far as the server has sent them
    std::vector<int64_t> ArmMaterial;     // entries 1..3
    int64_t tili = 0, exploit = 0, consumeScore = 0, timeActScore = 0, timeActScore2 = 0, trainCoin = 0, soul = 0,
            secretKey = 0, advancedSecretKey = 0, vip = 0, totalCharge = 0;
    int64_t freeTiliTime = 0, nextFreeAwardTime = 0, nextVipFreeAwardTime = 0;
    // From DayInfo inside BaseInfo.
    int64_t resetTime = 0, moneyCount = 0, diamondCount = 0, moneyRecruitCount = 0;
    // From the rolelvlDef row of lv.
    int64_t maxExp = 0, maxTili = 0;

    // Other values.
    int64_t uin = 0;
    std::string name;
    int64_t title = 0;
    std::string extend;
    int64_t createTime = 0;
    int64_t renameFree = 0;
    int64_t maxCureGrid = 0;

    // Copies every BaseInfo field; returns whether a level change is to be reported (the held
    // level was not 0 and differs from the new one).
    bool applyBaseInfo(const nlohmann::json& baseInfo);

    // The owned amount of a money id; nullopt for an id outside the lookup (not the same as 0).
    std::optional<int64_t> materialNum(int64_t moneyId) const;
};

RoleValues& roleValues();

// Entry `index` (from 1) of one of the lists, 0 where it is missing.
int64_t roleListEntry(const std::vector<int64_t>& list, int64_t index);

// maxExp and maxTili of a role level; 0 where the table has no row.
int64_t roleMaxExp(int64_t level);
int64_t roleMaxTili(int64_t level);

// Whether two UNIX times fall on the same calendar date in the device's time zone.
bool sameLocalDate(int64_t a, int64_t b);
