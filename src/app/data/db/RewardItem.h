#pragma once
// Rewards held in table rows. A reward is a triple of type, id and amount; the tables spell the
// triple in several ways, each named here.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/data/db/Row.h"

namespace db {

// Type codes of a reward.
enum RewardType : int64_t { REWARD_NONE = 0, REWARD_CARD = 1, REWARD_ARM = 2, REWARD_MONEY = 3, REWARD_STAMINA = 4 };

struct RewardItem {
    int64_t rewardType = 0;
    int64_t rewardId = 0;
    int64_t rewardNum = 0;
    bool operator==(const RewardItem&) const = default;
};

// The field names of one spelling. A numbered spelling appends the slot number to each stem.
struct RewardSpelling {
    std::string_view type, id, num;
    int slots;  // 0: a single, unnumbered triple
};

inline constexpr RewardSpelling kRewardTriples{"rewardType", "rewardId", "rewardNum", 9};
inline constexpr RewardSpelling kRewardTpyeTriples{"rewardTpye", "rewardId", "rewardNum", 5};
inline constexpr RewardSpelling kSingleReward{"rewardType", "rewardId", "rewardNum", 0};
inline constexpr RewardSpelling kAltarTopReward{"rewardType", "RewardID", "RewardNum", 0};
// RewardWeight is the amount, not a weight.
inline constexpr RewardSpelling kAltarCellReward{"rewardType", "RewardID", "RewardWeight", 0};
inline constexpr RewardSpelling kLeaderReward{"leaderRewardType", "leaderRewardId", "leaderRewardNum", 0};
inline constexpr RewardSpelling kFundReward{"kind", "id", "num", 2};
inline constexpr RewardSpelling kBuildingPositionReward{"rewardType", "reward", "num", 3};

// Slot n (from 1) of a row; nullopt when the row has no type field for it. A present slot of
// type 0 is an empty slot and is returned as it stands.
std::optional<RewardItem> rewardSlot(const Row& row, const RewardSpelling& s, int n = 1);
// Slots 1, 2, 3 … up to the first whose type is absent or 0.
std::vector<RewardItem> rewardList(const Row& row, const RewardSpelling& s);

// The spelling that a table uses for its rewards, if it holds triples.
std::optional<RewardSpelling> rewardSpellingOf(std::string_view table);
// The rewards of any row of a table that names goods, in its own columns where it has them.
std::vector<RewardItem> rewardsOfRow(std::string_view table, const Row& row);

// Tables with columns of their own.
// cardDrop: seven preview slots; type 1 is a card, any other type a money id; no amounts (0).
std::vector<RewardItem> cardDropItems(const Row& row);
// JjcShopDef: the first non-zero of tili, moneyType (with moneyNum), cardID, armID.
std::optional<RewardItem> jjcShopGoods(const Row& row);
// signinDef: the card, else the arm, else the money of a day; nullopt on an empty day.
std::optional<RewardItem> signinReward(const Row& row);
// taskDef: stamina, crystal, gold, diamonds, card, arm, quick cures, then the four money pairs.
std::vector<RewardItem> taskRewards(const Row& row);
// riskcltDef, riskDef: award1 … award4, money ids without amounts.
std::vector<RewardItem> ventureAwards(const Row& row);
// altarLineDef: the altar points of one go.
RewardItem altarGoReward(const Row& row);
// regTaskShopDef (card or arm, one) and regTaskShop2Def (money or stamina with num).
RewardItem regTaskShopGoods(const Row& row);
RewardItem regTaskShop2Goods(const Row& row);

// commDictDef: `count` triples at consecutive ids from `firstId` (type, id, amount); triples of
// type 0 are left out.
std::vector<RewardItem> dictRewardTriples(int64_t firstId, int count);
std::vector<RewardItem> firstChargeRewards();            // ids 22 to 36
std::vector<RewardItem> superMonthCardDailyRewards();    // ids 111 to 119
std::vector<RewardItem> superMonthCardOfferRewards();    // ids 123 to 131
std::vector<RewardItem> monthCardDailyRewards();         // (money id, amount) pairs at 8 to 13

}  // namespace db
