#pragma once
// The level gifts' server state: the ids of the gifts claimed so far (LEVELUP_REWARD_RES always
// carries the whole list). Every accepted answer publishes LVGIFTDATA.
#include <cstdint>
#include <vector>

#include "app/data/chainManagers.h"

namespace db {
class Table;
}

class lvGiftData : public chainManager {
public:
    static constexpr const char* LVGIFTDATA = "LVGIFTDATA";
    enum MsgType { INFO = 1, ACCEPT = 3 };

    explicit lvGiftData(mainPlayer& owner);
    void reqGiftInfo();
    void reqAcceptGift(int64_t id);
    bool isGiftAlreadyAccept(int64_t id) const;
    // Some gift, in list order, within the role's level and not claimed.
    bool isLvUpGiftAcceptable() const;
    static db::Table& getLvUpGiftDef();
    const std::vector<int64_t>& acceptGiftIds() const { return acceptGiftIds_; }

private:
    void onLvGiftRes(const nlohmann::json& res);
    std::vector<int64_t> acceptGiftIds_;
};
