/*
 * Runs the prize wheel's traffic and keeps its state: the next free turn, the turn count, the last
 * rewards and the boxes already claimed. Every request shares one message, told apart by its Type,
 * and the answer's Type decides which lists are replaced. After a box claim the stored list stays
 * behind on purpose until getCurBoxRewardId compares it with the new one and takes that over.
 */
#include "app/data/WheelSurfData.h"

#include <algorithm>

#include "app/TextFormat.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

WheelSurfData::WheelSurfData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::TURNTABLE_RSP, [this](const nlohmann::json& r) { onWheelRsp(r); });
}

void WheelSurfData::send(int type, int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::TURNTABLE_REQ);
    req["Type"] = type;
    req["Id"] = id;
    playerdeps::send(MSG_TYPE::TURNTABLE_REQ, req);
}

void WheelSurfData::turnTableQueryReq() { send(QUERY); }
void WheelSurfData::turnTableFreeRewardReq() { send(FREE); }
void WheelSurfData::turnTableOneReq() { send(ONE); }
void WheelSurfData::turnTableMoreReq() { send(FIVE); }
void WheelSurfData::turnTableBoxRewardReq(int64_t id) { send(AWARD, id); }

const db::Table& WheelSurfData::getWheelSurfInfo() const { return db::turntableDef(); }
const db::Table& WheelSurfData::getBoxAwardDef() const { return db::turntableAwardDef(); }

std::vector<db::RewardItem> WheelSurfData::getBoxRewardInfoById(int64_t id) const {
    const auto* row = db::turntableAwardDef().row(id);
    return row ? db::rewardList(*row, db::kRewardTriples) : std::vector<db::RewardItem>{};
}

int64_t WheelSurfData::getRewardBoxTimesById(int64_t id) const {
    const auto* row = db::turntableAwardDef().row(id);
    return row ? row->intOr("time") : 0;
}

int64_t WheelSurfData::getMaxTimes() const {
    const auto rows = db::turntableAwardDef().rows();
    // Takes the last row's value as the maximum, so the table's rows must be in ascending order of
    // time.
    return rows.empty() ? 0 : rows.back().intOr("time");
}

bool WheelSurfData::isBoxRewarded(int64_t id) const {
    return std::find(boxRewarded_.begin(), boxRewarded_.end(), id) != boxRewarded_.end();
}

// Returns the first claimed id that the stored list lacks, then adopts the whole new list. With 1
// and 2 stored, a claimed list of 1, 2, 3 gives 3, and the same call again gives none. If several
// ids are new, only the first is reported.
std::optional<int64_t> WheelSurfData::getCurBoxRewardId(const std::vector<int64_t>& claimed) {
    for (int64_t id : claimed) {
        if (isBoxRewarded(id)) continue;
        boxRewarded_ = claimed;
        return id;
    }
    return std::nullopt;
}

std::vector<db::RewardItem> WheelSurfData::getWheelRewardInfo() const {
    // Ids without a table row are skipped, but a row without a reward still adds an empty item.
    std::vector<db::RewardItem> out;
    for (int64_t id : curWheelReward_)
        if (const auto* row = db::turntableDef().row(id)) out.push_back(db::rewardSlot(*row, db::kSingleReward).value_or(db::RewardItem{}));
    return out;
}

std::optional<std::string> WheelSurfData::getFreeCountDown() const {
    const int64_t left = plat::satSub(nextFreeTime_, playerdeps::svrNow());
    // A zero time means no free turn is scheduled, and a time already reached leaves nothing to
    // count down; both give none.
    if (nextFreeTime_ == 0 || left <= 0) return std::nullopt;
    return getFormatTime(left);
}

std::vector<int64_t> WheelSurfData::idList(const nlohmann::json& res, const char* key) {
    std::vector<int64_t> out;
    for (const auto& v : plat::jsonArray(res, key))
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

void WheelSurfData::onWheelRsp(const nlohmann::json& res) {
    if (const int64_t succ = plat::jsonInt(res, "Succ"); succ != 0) {
        // A failed answer leaves all stored state as it was.
        playerdeps::showErrorTips(succ);
        // Published unchanged, so that the wheel can undo what its press did.
        dispatchEvent({{"name", EVENT_CODE::TURN_TABLE}, {"data", res}});
        return;
    }
    // The fields are updated before the dispatch, so that listeners read the state of this answer.
    nextFreeTime_ = plat::jsonInt(res, "NextFreeTime");
    awardedCnt_ = plat::jsonInt(res, "Count");
    const int64_t type = plat::jsonInt(res, "Type");
    if (type == FREE || type == ONE || type == FIVE) curWheelReward_ = idList(res, "Ids");
    // A box claim keeps the old list so that the screen can find the newly claimed box.
    if (type != AWARD) boxRewarded_ = idList(res, "Awardeds");
    dispatchEvent({{"name", EVENT_CODE::TURN_TABLE}, {"data", res}});
}
