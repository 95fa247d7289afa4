#pragma once
// The lucky wheel: the last state the server reported (next free spin, spins counted towards the
// boxes, the prize cells of the last spin, the claimed boxes), the wheel requests, and TURN_TABLE
// with the answer for the wheel screens (a refused answer too, the state left as it was). The server draws every prize; the model takes no
// diamonds itself and sends nothing by itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/data/chainManagers.h"
#include "app/data/db/RewardItem.h"

namespace db {
class Table;
}

class WheelSurfData : public chainManager {
public:
    enum Type { QUERY = 1, FREE = 2, ONE = 3, FIVE = 4, AWARD = 5 };

    explicit WheelSurfData(mainPlayer& owner);

    void turnTableQueryReq();
    void turnTableFreeRewardReq();
    void turnTableOneReq();
    void turnTableMoreReq();
    void turnTableBoxRewardReq(int64_t id);

    const db::Table& getWheelSurfInfo() const;
    const db::Table& getBoxAwardDef() const;
    // A box's reward triples from slot 1 up to the first empty one; none for a missing box.
    std::vector<db::RewardItem> getBoxRewardInfoById(int64_t id = 1) const;
    // The spin count that opens a box; 0 for a missing box.
    int64_t getRewardBoxTimesById(int64_t id = 1) const;
    int64_t getMaxTimes() const;
    int64_t getCurTimes() const { return awardedCnt_; }
    const std::vector<int64_t>& getBoxRewardState() const { return boxRewarded_; }
    bool isBoxRewarded(int64_t id) const;
    // The first id of `claimed` not claimed yet; when found, `claimed` becomes the claimed list.
    std::optional<int64_t> getCurBoxRewardId(const std::vector<int64_t>& claimed);
    // The prizes of the last spin's cells, in spin order; ids without a cell are skipped.
    std::vector<db::RewardItem> getWheelRewardInfo() const;
    const std::vector<int64_t>& getCurWheelReward() const { return curWheelReward_; }
    // The time left to the free spin as "%02d:%02d:%02d"; nothing while a free spin is available.
    std::optional<std::string> getFreeCountDown() const;
    bool isFreeAvailable() const { return !getFreeCountDown(); }
    int64_t getNextFreeTime() const { return nextFreeTime_; }

    // The integer ids of a list field of an answer; anything else in it is dropped.
    static std::vector<int64_t> idList(const nlohmann::json& res, const char* key);

private:
    void send(int type, int64_t id = 0);
    void onWheelRsp(const nlohmann::json& res);

    int64_t nextFreeTime_ = 0;
    int64_t awardedCnt_ = 0;
    std::vector<int64_t> curWheelReward_;
    std::vector<int64_t> boxRewarded_;
};
