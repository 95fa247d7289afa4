#pragma once
// The exploration as the server last sent it: the explore record, the event library shown newest
// first, the one-shot marks the explore screen plays, and the venture teams. Every change is a
// request answered by the server; the model computes no outcome of its own.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/data/chainManagers.h"

class exploreManager : public chainManager {
public:
    static constexpr int64_t kResetCoolDown = 129600;  // 36 h between free resets
    static constexpr int kMaxLevel = 6;
    static constexpr int kTeamSlots = 5;

    struct EXPLORE_MSG {
        static constexpr int ADD_TSMAXVAL = 1, EXPLORE_TYPE = 2, START_EVENT = 3, SPEED_EVENT = 4, ADD_MAX_GIRD = 5,
                             GET_AWARD = 6, RESET_INFO = 7, GET_ALL_INFO = 8, ADD_QREEL = 9, ADD_TSVAL = 10;
    };
    struct VENTURE_MSG {
        static constexpr int ALL_INFO = 1, GET_AWARD = 2, BEGIN_VEN = 3, ADD_TEAM = 4;
    };
    struct EXPLORE_EVENT {
        static constexpr const char* ALL_INFO = "EXPLORE_ALL_INFO";
        static constexpr const char* ADD_SLOT = "EXPLORE_ADD_SLOT";
        static constexpr const char* ADD_TSMAX = "EXPLORE_ADD_TSMAX";
        static constexpr const char* GET_AWARD = "EXPLORE_GET_AWARD";
        static constexpr const char* TEAM_INFO = "VENTURE_TEAM_INFO";
        static constexpr const char* CREATE_TEAM = "VENTURE_CREATE_TEAM";
        static constexpr const char* VEN_AWARD = "VENTURE_GET_AWARD";
    };
    struct EVENT_STAT {
        static constexpr int NOTSTART = 0, START = 1, FAILURE = 2, AWARD = 3;
    };
    struct EVENT_TYPE {
        static constexpr int NONE = 1, RES = 2, ROB = 3, BOSS = 4;
    };

    struct MainInfo {
        int64_t level = 0, maxLib = 0, depth = 0, robNum = 0, reset = 0, tsVal = 0, maxTs = 0;
    };
    struct EventInfo {
        int64_t svrIdx = 0, id = 0, stat = 0, endTime = 0, pvpRank = 0, sectId = 0, robNum = 0;
    };
    // begin 0: the slot is free.
    struct VentureTeam {
        int64_t mainType = 0, subType = 0, begin = 0, finish = 0;
    };
    enum class TeamState { Free, Going, Finish, Wait };

    explicit exploreManager(mainPlayer& owner);

    // The library after a reorder from a fresh build of `seekOne` (the answer's list), newest
    // first. `running`/`reward` tell what the reorder found; `newSlot` is the 1-based slot of the
    // newly added event (0 when `haveNew` is false).
    struct Reorder {
        std::vector<EventInfo> lib;
        bool running = false, reward = false;
        int newSlot = 0;
    };
    static Reorder reorderEventLib(const nlohmann::json& seekOne, bool haveNew);
    // Whether a reset is free at `now` after the last reset `reset` (0 = never).
    static bool resetFree(int64_t reset, int64_t now);
    // The state of a venture slot at server time `now`.
    static TeamState teamState(const VentureTeam& t, int64_t now);
    // when − now in seconds, saturated (server times are outside input).
    static int64_t secondsUntil(int64_t when, int64_t now);
    // The event type of a `seekEventDef` id; 0 for an id the table does not hold.
    static int eventType(int64_t eventId);

    // Requests.
    void addMaxTsReq(int64_t packs);
    void exploreActionReq(int64_t action);
    void eventStartReq(int64_t idx);
    void eventSpeedReq(int64_t idx);
    void addMaxSlotReq();
    void eventAwardReq(int64_t idx);
    void resetReq();
    void allInfoReq();
    void addQreelReq();
    void addTsValReq(int64_t packs);
    void teamInfoReq();
    // Refused (false) while an earlier claim waits for its answer, so the answered slot is the one
    // cleared; the wait ends after kClaimWait seconds or with the connection.
    bool teamAwardReq(int64_t idx);
    void createTeamReq(int64_t scheme, int64_t duration, int64_t idx);
    void addTeamReq();

    // Readers.
    int64_t getExploreLevel() const { return mainInfo_.level; }
    int64_t getExploreMaxLib() const { return mainInfo_.maxLib; }
    int64_t getExploreDepth() const { return mainInfo_.depth; }
    int64_t getRobNum() const { return mainInfo_.robNum; }
    int64_t getPreResetTime() const { return mainInfo_.reset; }
    int64_t getTsVal() const { return mainInfo_.tsVal; }
    int64_t getMaxTsVal() const { return mainInfo_.maxTs; }
    void setExploreMaxLib(int64_t v) { mainInfo_.maxLib = v; }
    void setTsVal(int64_t v) { mainInfo_.tsVal = v; }
    void setMaxTsVal(int64_t v) { mainInfo_.maxTs = v; }

    const std::vector<EventInfo>& getEventLib() const { return eventLib_; }
    int getEventNum() const { return static_cast<int>(eventLib_.size()); }
    bool isEventLibFull() const { return static_cast<int64_t>(eventLib_.size()) >= mainInfo_.maxLib; }
    // -1 for a slot outside the library.
    int64_t getEventSvrIdx(int slot) const;
    const EventInfo* getEvent(int slot) const;
    const EventInfo* getRunningEvent() const { return getEvent(1); }

    bool haveNewEvent() const { return haveNew_; }
    void setNewEventFalse() { haveNew_ = false; }
    int getNewEventSlot() const { return haveNew_ ? newSlot_ : 0; }
    bool haveRunningEvent() const { return running_; }
    void setRunningFlag(bool flag) { running_ = flag; }
    bool haveEventAward() const { return reward_; }
    bool getLevelUpInfo() const { return levelUp_; }
    void setLevelUpInvalid() { levelUp_ = false; }

    bool getResetEnable() const;
    int64_t getFinishSurplusTime() const;
    int64_t getResetSurplusTime() const;
    // Day or night picture at random of the level's `bg` (levels clamped to 1 to 6).
    static std::string getBgByExploreLevel(int64_t level);
    // A card kind of team 1 at random; 0 when team 1 holds no card.
    int64_t getFirstTeamRandomCardId() const;

    int64_t getVentureTeamNum() const { return teamNum_; }
    const std::array<VentureTeam, kTeamSlots>& getVentureTeam() const { return teamInfo_; }
    bool ventureClaimPending() const;
    static constexpr int64_t kClaimWait = 5;  // seconds a claim waits for its answer

private:
    void onExploreRes(const nlohmann::json& res);
    void onVentureRes(const nlohmann::json& res);
    void storageExploreInfo(const nlohmann::json& info);
    void send(int type, int64_t action = 0, int64_t eventIdx = 0);
    void sendVenture(int type, nlohmann::json award = nullptr, nlohmann::json doPart = nullptr);
    void storeTeam(const nlohmann::json& one);

    MainInfo mainInfo_;
    bool stored_ = false;
    std::vector<EventInfo> eventLib_;
    bool haveNew_ = false, running_ = false, reward_ = false, levelUp_ = false;
    int newSlot_ = 0;

    int64_t teamNum_ = 1;
    std::array<VentureTeam, kTeamSlots> teamInfo_{};
    int64_t ventureAwardIdx_ = 0;  // 1-based slot of the claim in flight; 0 none
    int64_t claimSentAt_ = 0;      // server time it was sent
    uint64_t claimConnection_ = 0;  // the connection it was sent on
};
