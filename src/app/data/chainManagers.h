#pragma once
// Stand-ins for the feature managers of later features: each sends its queries, moves the loading
// chain on its answers exactly as the chain needs, places its purchases through the role object,
// and answers the getters other screens call with empty data. The full managers replace them one
// by one.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class playerCard;
class legionCard;

// Base of the stand-ins: owner and answer handlers.
class chainManager : public fw::EventComponent {
protected:
    explicit chainManager(mainPlayer& owner) : owner_(owner) {}
    void handle(int msgType, std::function<void(const nlohmann::json&)> fn);
    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
};

class monthCardData : public chainManager {
public:
    static constexpr const char* UPDATE = "monthCardUpdate";
    explicit monthCardData(mainPlayer& owner);
    void onInfoReq();
    void onBuyReq(int64_t price);
    int64_t getNextRewardTime() const { return 0; }

private:
    void onInfoRes(const nlohmann::json& res);
};

class missionManager : public chainManager {
public:
    explicit missionManager(mainPlayer& owner);
    void requireAllMission();
    // Sets the finished-task flag from the task list (empty here: no finished task).
    void haveCompleteTask() { finished_ = false; }
    bool isNewFiniTask() const { return finished_; }

private:
    void onTaskRes(const nlohmann::json& res);
    bool finished_ = false;
};

class shopData : public chainManager {
public:
    explicit shopData(mainPlayer& owner) : chainManager(owner) {}
    void shopInfoReq();
    void rmbShopReq(int64_t id, int64_t price, int64_t count);
    void holidayShopReq(int64_t id, int64_t price, int64_t count);
};

// The arena as the fight view and the card objects read it: the attack and defence teams of the
// all-data answer, the opponent's cards of the last opponent answer, and the enter and fight
// answers as events.
class pvpManager : public chainManager {
public:
    using CardList = std::vector<std::shared_ptr<playerCard>>;
    struct CLT_MSG_TYPE {
        static constexpr int CLT_JJC_LINEUP = 7;
    };
    struct PVP_MSG_TYPE {
        static constexpr int PVP_ALL = 1, PVP_ENEMY_ONE = 2, PVP_ENTER = 3, PVP_FIGHT = 4, PVP_SELF_ENEMY = 5;
    };
    struct PVP_EVENT {
        static constexpr const char* ENTER_PVP = "PVP_ENTER";
        static constexpr const char* START_FIGHT = "PVP_START_FIGHT";
    };

    explicit pvpManager(mainPlayer& owner);
    void reqAllPvpInfo();
    // Copies at full HP of the attack team, or, after an opponent answer with Flag 1, fresh
    // copies at full HP of the card bag's first team; never the bag's own cards.
    CardList getAtkTeam() const;
    CardList getDefTeam() const { return defTeam_; }
    CardList getEnemyDefTeamPlayer() const { return enemyCards_; }

private:
    void onPvpRes(const nlohmann::json& res);
    void onEnemy(const nlohmann::json& enemy);
    static CardList fullHpCopies(const CardList& cards);
    nlohmann::json state_;
    CardList atkTeam_, defTeam_, enemyCards_;
    int64_t flag_ = 0;
};

// The legion as the home and the legion-war fight view read it: the role's legion, the fighting
// team, the gate's defenders, the line-up request and its answer as WAR_FIGHT, and the enter
// answer that opens the fight.
class legionMgr : public chainManager {
public:
    using CardList = std::vector<std::shared_ptr<legionCard>>;
    static constexpr const char* WAR_FIGHT = "warFight";
    struct WAR_TYPE {
        static constexpr int INFO = 3, ENTER = 9, LINEUP = 10;
    };

    explicit legionMgr(mainPlayer& owner);
    void initLegionIdAndLevel(int64_t id, int64_t level) {
        id_ = id;
        level_ = level;
    }
    std::string getLegionName() const { return name_; }
    int64_t getLegionId() const { return id_; }
    int64_t getLegionLv() const { return level_; }
    int64_t getFightTeamIdx() const { return 1; }
    int64_t getEnterLegionLvLimit() const { return 20; }  // the role level from which legions open
    // The defenders of the gate chosen last, from their legion-war card records.
    void setEnemyTeam(const nlohmann::json& cards);
    const CardList& getEnemyTeam() const { return enemyTeam_; }
    void selectLineUp(int formation);

private:
    void warDataRes(const nlohmann::json& res);
    int64_t id_ = 0, level_ = 0;
    std::string name_;
    CardList enemyTeam_;
};

class MailMgr : public chainManager {
public:
    explicit MailMgr(mainPlayer& owner) : chainManager(owner) {}
    void onMailQuery();
    const std::vector<nlohmann::json>& getMails() const { return mails_; }

private:
    std::vector<nlohmann::json> mails_;
};

// ---- Managers no step of the login uses; what other screens read of them. ----

class commentManager : public chainManager {
public:
    explicit commentManager(mainPlayer& owner) : chainManager(owner) {}
};

class exploreManager : public chainManager {
public:
    explicit exploreManager(mainPlayer& owner) : chainManager(owner) {}
};

class forgeMgr : public chainManager {
public:
    explicit forgeMgr(mainPlayer& owner) : chainManager(owner) {}
};

// Registration-day activities over d = days since registration; no registration time known: none
// shows.
class regTaskMgr : public chainManager {
public:
    explicit regTaskMgr(mainPlayer& owner) : chainManager(owner) {}
    bool showSevenDay() const;
    bool showFourteen() const;
    bool showMonthCelebrate();
    bool showSevenHint() const { return false; }
    bool showFourteenHint() const { return false; }
    bool showMonthHint() const { return false; }

private:
    std::optional<double> daysSinceRegistration() const;
    int64_t registerTime_ = 0;
    int kind_ = 0;
};

class fundMgr : public chainManager {
public:
    explicit fundMgr(mainPlayer& owner) : chainManager(owner) {}
};

class MonthFundData : public chainManager {
public:
    explicit MonthFundData(mainPlayer& owner) : chainManager(owner) {}
    void setRegisterTime(int64_t day) { registerDay_ = day; }
    int64_t registerDay() const { return registerDay_; }
    bool isShown() const { return false; }
    bool isTodayReceive() const { return false; }

private:
    int64_t registerDay_ = 0;
};

class DoubleElevenMgr : public chainManager {
public:
    explicit DoubleElevenMgr(mainPlayer& owner) : chainManager(owner) {}
    bool isHalloween() const { return false; }  // no event entry
    int getCurIdx() const { return 0; }
};

class WebEventData : public chainManager {
public:
    explicit WebEventData(mainPlayer& owner) : chainManager(owner) {}
    void holidayShopReq(int64_t id, int64_t price, int64_t count);
};

class WheelSurfData : public chainManager {
public:
    explicit WheelSurfData(mainPlayer& owner) : chainManager(owner) {}
    // The free turn's remaining time as text; nothing while none counts down.
    std::optional<std::string> getFreeCountDown() const;

private:
    int64_t nextFreeTime_ = 0;
};

class NewMonthCardData : public chainManager {
public:
    explicit NewMonthCardData(mainPlayer& owner) : chainManager(owner) {}
    int64_t getValidDay() const;
    bool UnAableToGet() const;
    void onNewBuyReq(int64_t price);
    void onLimitChargeReq(int64_t price);

private:
    int64_t expireTime_ = 0, nextRewardTime_ = 0;
};

class DimensionAltarData : public chainManager {
public:
    explicit DimensionAltarData(mainPlayer& owner) : chainManager(owner) {}
    bool isShowAltar() const { return false; }  // no altar period
};

// The wheel war as the card objects and its fight view read it: the two own teams, the
// opponent's two teams of the last search answer, and the rounds of the last fight answer.
class battleAmongManager : public chainManager {
public:
    using CardList = std::vector<std::shared_ptr<playerCard>>;
    struct TEAM_INDEX {
        static constexpr int VANGUARD = 0, MIDDLE = 1;
    };
    static constexpr const char* UPDATE_FIGHTE = "BATTLEAMONG_UPDATE_FIGHT";
    struct MSG {
        static constexpr int ALL_INFO = 1, TEAM = 2, SEARCH = 3, FIGHT = 7;
    };

    explicit battleAmongManager(mainPlayer& owner);
    bool isAlreadyInTeam(int64_t wid) const;
    // The rounds of the last successful fight answer: {fight, spy} each.
    const nlohmann::json& getFightInfo() const { return wheelFightInfo_; }
    // Fresh copies at full HP of the vanguard (VANGUARD) or the middle team (any other slot).
    CardList getTeamInfo(int slot) const;
    const CardList& getEnemyTeamInfo(int slot) const { return slot == TEAM_INDEX::VANGUARD ? enemyTeam1_ : enemyTeam2_; }

private:
    void onWarRes(const nlohmann::json& res);
    std::vector<int64_t> team0_, team1_;
    CardList enemyTeam1_, enemyTeam2_;
    nlohmann::json wheelFightInfo_ = nlohmann::json::array();
};
