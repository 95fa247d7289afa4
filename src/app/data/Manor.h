#pragma once
// The manor of one visit: the buildings (castle, studio, command hall, mine, official seal), their
// level-up timers, the line-up levels, the studio's production, the levy counts and the salary
// time, as the last successful answer holds them. One request message with a sub-code; every
// successful answer carries the whole state and is announced as MANOR_UPDATE with the sub-code of
// the last request sent (the answer names none). The display records are computed afresh from the state, the tables, the
// server clock and the role's amounts each time they are asked for.
//
// Not owned by the role object: the manor screen makes one per visit and drops it (and its answer
// handler with it) when it leaves.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

namespace db {
class Row;
class Table;
}  // namespace db

class Manor : public fw::EventComponent {
public:
    struct Type {
        static constexpr int CASTLE = 1, STUDIO = 2, COMMAND = 3, STOPE = 4, CHOP = 5, TRAIN = 6;
    };
    struct MsgType {
        static constexpr int QUERY = 1, LEVELUP = 2, MONEY = 3, FORGE = 4, LINEUP = 5, SHUIJING = 6, CD = 7,
                             FORGE_FINISH = 8, SALARY = 9, BUYOFFICIAL = 10;
    };
    static constexpr int kBuildingCostSlots = 3, kForgeCostSlots = 2, kLineUpCostSlots = 2, kLineUps = 5, kMaxLevel = 10;
    static constexpr int64_t kFirstRank = 41, kLastRank = 68;

    struct CostItem {
        int64_t moneyId = 0, moneyNum = 0;
        bool operator==(const CostItem&) const = default;
    };
    using BuildingCost = std::array<std::optional<CostItem>, kBuildingCostSlots>;
    using PairCost = std::array<std::optional<CostItem>, 2>;

    struct Building {
        int64_t buildingId = 0, buildingLevelUpTime = 0;
    };
    struct State {
        std::map<int, Building> buildings;  // by building type
        std::array<int64_t, kLineUps> lineUpLv{};
        int64_t forgeId = 0, forgeTime = 0;
        int64_t goldFreeCount = 0, goldRmbCount = 0, pebbleFreeCount = 0, pebbleRmbCount = 0;
        int64_t salaryTime = 0;
    };

    // What every building record shares.
    struct BuildingInfo {
        int64_t buildId = 0, lv = 0, lvUpNeedTime = 0, restOfTime = 0;
        BuildingCost itemLists{};
    };
    struct CastleInfo : BuildingInfo {
        int64_t nextlv = 0, totalLevyCount = 0, ableLevyCount = 0;
        int64_t curLvCreateGoldNum = 0, collectGoldNum = 0, nextLvCreateGoldNum = 0;
    };
    struct StopInfo : BuildingInfo {
        int64_t nextlv = 0, totalCollectCount = 0, ableCollectCount = 0;
        int64_t curLvCreateNum = 0, collectPebbleNum = 0, nextLvCreateNum = 0;
    };
    struct CommandInfo : BuildingInfo {
        std::array<PairCost, kLineUps> lineUpType{};  // line-up 1 at index 0: its promotion cost
    };
    struct StudioInfo : BuildingInfo {
        int64_t forgeTime = 0;                // seconds the running production still takes
        std::map<int64_t, PairCost> forgeType;  // by production row: its cost
    };
    struct OfficialInfo {
        int64_t lv = 0, nextlv = 0, nextlvExploit = 0, curExploit = 0, nextExploit = 0, refreshTime = 0;
    };

    Manor();
    ~Manor();
    Manor(const Manor&) = delete;
    Manor& operator=(const Manor&) = delete;

    // Ends the answer handler: later answers are ignored.
    void detach();

    void infoReq();
    void buildingLvUpReq(int type);
    void buyChopReq(int64_t rankId);
    void collectGold();
    void forgeReq(int64_t forgeRowId);
    void promoteLineUpReq(int lineUp);
    void collectPebble();
    void speedUpCD(int type);
    void forgeFinish();
    void salaryTime();

    const CastleInfo& getCastleInfo();
    const StopInfo& getStopeInfo();
    const CommandInfo& getCommandInfo();
    const StudioInfo& getStudioInfo();
    const OfficialInfo& getOfficialInfo();

    // The production rows the current studio offers, by row id; empty without a studio.
    std::map<int64_t, const db::Row*> getStudioOutputResLists() const;
    const db::Row* getStudioForgeItemInfoByType(int64_t forgeRowId) const;
    const db::Row* getBuildingBaseInfoByType(int64_t forgeRowId) const { return getStudioForgeItemInfoByType(forgeRowId); }
    // The rank rows of buildingDef (40 < id < 69), ascending.
    std::vector<const db::Row*> getChopDef() const;
    const db::Table& getbuildingPositionDefInfo() const;
    int64_t getChopId() const;
    int64_t getForgeId() const { return state_.forgeId; }
    int64_t getLineUpLv(int lineUp) const;
    std::optional<std::string> getLineUpDesc(int lineUp, int64_t level) const;
    int64_t getFreeGoldCollectCount() const { return castle_.ableLevyCount; }
    int64_t getFreePebbleCollectCount() const { return stope_.ableCollectCount; }
    int64_t getDiamondLevyCost() const { return (state_.goldRmbCount + 1) * 2; }
    int64_t getDiamondStopeCost() const { return (state_.pebbleRmbCount + 1) * 2; }
    int64_t getCutCDCost(int type) const;
    bool isLineUpLvLimit(int lineUp) const;
    // Nothing when the role owns `amount` of the money, else the text to show.
    std::optional<std::string> isMaterialNotEnough(int64_t moneyId, int64_t amount) const;

    // The building's level (its buildingDef row's), 0 when absent or without a row.
    int64_t levelOf(int type) const;
    bool has(int type) const { return state_.buildings.count(type) != 0; }
    const State& state() const { return state_; }
    int curMsgType() const { return curMsgType_; }

    // Yields as the server computes them, in double precision: floor((1 + n / 100)(L² + 50) · 120)
    // gold and floor((1 + n / 100)(L² + 75) · 30) crystal, n the levies made.
    static int64_t goldYield(int64_t level, int64_t levies);
    static int64_t crystalYield(int64_t level, int64_t collections);
    // Diamonds to finish a level-up with `seconds` left: one for each started 30 s.
    static int64_t cutCDCost(int64_t seconds);

private:
    void send(int msgType, int announceAs, int64_t buildingId, int64_t forgeId = 0, int64_t lineUp = 0);
    void onManorRes(const nlohmann::json& res);
    void fillBuilding(int type, BuildingInfo& info) const;
    const db::Row* rowOf(int type) const;

    State state_;
    int curMsgType_ = 0;
    std::map<int64_t, std::vector<int64_t>> forgeLists_;  // studio building id -> production rows
    CastleInfo castle_;
    StopInfo stope_;
    CommandInfo command_;
    StudioInfo studio_;
    OfficialInfo official_;
    fw::Subscription answer_;
};
