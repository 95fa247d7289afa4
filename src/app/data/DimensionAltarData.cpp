/*
 * Keeps the client's copy of the altar state in step with the server. Requests go out through
 * onAltarReq, answers come in through onRes, which updates the figures and then notifies the
 * listeners registered by watch. The table lookups, reward window and activity dates all depend on
 * configIdx_, which starts at 0 and is changed only by isShowAltar, so that call has to come first
 * for them to follow the live configuration.
 */
#include "app/data/DimensionAltarData.h"

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/db/Twins.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

DimensionAltarData::DimensionAltarData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::ALTAR_RSP, [this](const nlohmann::json& r) { onRes(r); });
}

int64_t DimensionAltarData::now() {
    const auto* clock = currentTimeManager();
    return clock ? clock->getCurSvrTime() : playerdeps::svrNow();
}

int DimensionAltarData::cellsOnLine(int64_t line) {
    if (line < 1 || line > kLines) return 0;
    return static_cast<int>(line <= 4 ? 8 - line : 9 - line);
}

bool DimensionAltarData::onAltarReq(int msgType) {
    if (!playerdeps::canSend()) {
        PLOG_WARN("altar") << "altar request " << msgType << " not sent: no session";
        return false;
    }
    auto req = playerdeps::request(MSG_TYPE::ALTAR_REQ);
    req["MsgType"] = msgType;
    playerdeps::send(MSG_TYPE::ALTAR_REQ, req);
    return true;
}

fw::Subscription DimensionAltarData::watch(std::function<void(int64_t)> onAnswer) {
    auto sub = addEventListener(EVENT_CODE::UPDATA_DIMENSIONALTAR,
                                [fn = std::move(onAnswer)](const nlohmann::json& e) { fn(plat::jsonInt(e, "msgType")); });
    // The handler is registered before the query goes out, so the answer cannot be missed. The
    // result is not passed on: without a session nothing is sent, and the handler simply waits for
    // a later answer.
    onAltarReq(QUERY);
    return sub;
}

const db::Row* DimensionAltarData::getRewardData(int64_t line, int64_t col, int64_t id) const {
    // Position and id are alternatives, and the first row in table order that meets either one
    // wins. To look up by id alone, pass a line and column that no cell has; an id of 0 switches
    // that test off.
    for (const auto& row : db::altarTurntableTable(configIdx_).rows())
        if ((row.intOr("line") == line && row.intOr("col") == col) || (id != 0 && row.key() == id)) return &row;
    return nullptr;
}

const db::Row* DimensionAltarData::getCurRewardInfo() const {
    if (info_.currIdx == 0) return nullptr;
    return db::altarTurntableTable(configIdx_).row(info_.currIdx);
}

const DimensionAltarData::RankEntry* DimensionAltarData::getSelfRankData() const {
    const int64_t world = CONFIG_CUSTOMER_DATA().worldId, uin = owner_.getUin();
    // World and account number must both match. Null means the player is not in the ranking last
    // received.
    for (const auto& e : rank_)
        if (e.Worldid == world && e.Uin == uin) return &e;
    return nullptr;
}

db::Table& DimensionAltarData::getRankConfig() const { return db::altarTopTable(configIdx_); }

bool DimensionAltarData::isShowAltar() {
    const auto config = db::altarConfigAt(now());
    // When no configuration is open, configIdx_ keeps its earlier value, so the other getters go
    // on reading the last one chosen.
    if (!config) return false;
    configIdx_ = *config;
    return true;
}

bool DimensionAltarData::isRewardTime() const {
    // Configuration 1 starts at dictionary row 138, so its reward window is rows 139 and 140; any
    // other index uses 135, hence rows 136 and 137.
    const int64_t first = kDictFirst[configIdx_ == 1 ? 1 : 0];
    return db::TimeWindow::ofDict(first + 1, first + 2).holds(now());
}

std::pair<DimensionAltarData::DateRecord, DimensionAltarData::DateRecord> DimensionAltarData::getActivityTime() const {
    const int64_t first = kDictFirst[configIdx_ == 1 ? 1 : 0];
    auto read = [](int64_t id) { return timeToTabel(db::dictStrValue(id).value_or("")).value_or(DateRecord{}); };
    return {read(first), read(first + 1)};
}

std::optional<DimensionAltarData::DateRecord> DimensionAltarData::timeToTabel(std::string_view text) {
    return db::readDateTime(text);
}

std::optional<int64_t> DimensionAltarData::timeCycle(std::string_view text) { return db::timeCycle(text); }

void DimensionAltarData::onRes(const nlohmann::json& res) {
    const int64_t type = plat::jsonInt(res, "MsgType");
    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refused answer returns before the stored figures are touched and without an event, so
    // listeners learn nothing of it from here.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        // The board held the toolbar's figures for the draw's light run, which will not come.
        if (type == GO) owner_.setMenuUpdateVariable(false);
        return;
    }
    if (type < QUERY || type > UP) {
        PLOG_WARN("altar") << "altar answer of unknown sub-code " << type << " ignored";
        return;
    }
    const auto& in = plat::jsonObject(res, "info");
    info_.currIdx = plat::jsonInt(in, "CurrId");
    info_.currLine = plat::jsonInt(in, "CurrLine");
    info_.totalCost = plat::jsonInt(in, "TotalCost");
    info_.score = plat::jsonInt(in, "Score");
    // Only a query answer replaces the ranking; the other answers leave the old list standing
    // beside the new figures.
    if (type == QUERY && res.is_object() && res.contains("ones") && res["ones"].is_array()) {
        rank_.clear();
        for (const auto& e : res["ones"]) {
            RankEntry r;
            r.Name = plat::jsonText(e, "Name");
            r.Score = plat::jsonInt(e, "Score");
            r.Reward = plat::jsonInt(e, "Reward");
            r.Uin = plat::jsonInt(e, "Uin");
            r.Worldid = plat::jsonInt(e, "Worldid");
            r.Level = plat::jsonInt(e, "Level");
            r.Cardid = plat::jsonInt(e, "Cardid");
            if (r.Level == 0) r.Level = 1;
            if (r.Cardid == 0) r.Cardid = 1;
            // The rank is the place in the server's order, counted before the entry is added: the
            // first gets 0 + 1 = 1. The list is not sorted here.
            r.rank = static_cast<int64_t>(rank_.size()) + 1;
            rank_.push_back(std::move(r));
        }
    }
    // Claiming the reward asks for the whole state again, ranking included. The event below still
    // reports REWARD; the refreshed data is announced by its own QUERY event.
    if (type == REWARD) onAltarReq(QUERY);
    dispatchEvent({{"name", EVENT_CODE::UPDATA_DIMENSIONALTAR}, {"msgType", type}});
}
