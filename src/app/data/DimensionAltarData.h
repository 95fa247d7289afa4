#pragma once
// The dimension altar: the current line, the cell the last draw lit, the diamonds spent, the altar
// points, the spending ranking and which of the two table configurations is live. The server
// decides every draw, cost and reward; the model mirrors its answers and publishes
// UPDATA_DIMENSIONALTAR with the answer's sub-code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data/chainManagers.h"
#include "app/data/db/TimeWindow.h"

namespace db {
class Row;
class Table;
}

class DimensionAltarData : public chainManager {
public:
    enum MsgType { QUERY = 1, RESET = 2, GO = 3, REWARD = 4, UP = 5 };
    static constexpr int kLines = 6;
    // commDictDef rows of the two configurations: shown from, reward window from, ends.
    static constexpr int64_t kDictFirst[2] = {135, 138};

    struct AltarInfo {
        int64_t currIdx = 0, currLine = 1, totalCost = 0, score = 0;
    };
    struct RankEntry {
        std::string Name;
        int64_t Score = 0, Reward = 0, Uin = 0, Worldid = 0, Level = 1, Cardid = 1, rank = 0;
    };
    using DateRecord = db::DateTime;

    explicit DimensionAltarData(mainPlayer& owner);

    // False when the session could not take the request (nothing was sent).
    bool onAltarReq(int msgType);
    // A screen's entry: its handler of every answer's sub-code, and a QUERY.
    fw::Subscription watch(std::function<void(int64_t msgType)> onAnswer);
    const AltarInfo& getAltarInfo() const { return info_; }
    // The live cell row at (line, col), or with that id; nullptr when none.
    const db::Row* getRewardData(int64_t line, int64_t col, int64_t id = 0) const;
    const db::Row* getCurRewardInfo() const;
    const std::vector<RankEntry>& getRankInfo() const { return rank_; }
    const RankEntry* getSelfRankData() const;
    db::Table& getRankConfig() const;
    // Whether the altar is open at the last server time; chooses the live configuration.
    bool isShowAltar();
    bool isRewardTime() const;
    // The play period of the live configuration (its end is where the reward window begins).
    std::pair<DateRecord, DateRecord> getActivityTime() const;
    int configIdx() const { return configIdx_; }

    // The window text read as every window is (db::readDateTime).
    static std::optional<DateRecord> timeToTabel(std::string_view text);
    // The text as local time of the game's time zone, in UNIX seconds.
    static std::optional<int64_t> timeCycle(std::string_view text);
    // Number of cells on a line (7, 6, 5, 4, 4, 3); 0 off the board.
    static int cellsOnLine(int64_t line);

private:
    void onRes(const nlohmann::json& res);
    static int64_t now();

    AltarInfo info_;
    std::vector<RankEntry> rank_;
    int configIdx_ = 0;
};
