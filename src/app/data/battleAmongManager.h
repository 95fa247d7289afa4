#pragma once
// The wheel war's client model: the own summary and two teams (vanguard and middle) as full-HP
// copies of the bag's cards, the opponent last found, the ranked player last viewed, the rank list,
// the fight records, the rounds of the last fight and the rescue table grouped by group. It sends
// every wheel-war request, applies the answers and the rank push, and publishes one event per
// kind of answer; the server decides everything else.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class playerCard;
namespace db {
class Row;
}

class battleAmongManager : public fw::EventComponent {
public:
    using CardList = std::vector<std::shared_ptr<playerCard>>;

    struct TEAM_INDEX {
        static constexpr int VANGUARD = 0, MIDDLE = 1;
    };
    struct CLT_WHEEL_WAR_MSG_TYPE {
        static constexpr int WHEEL_WAR_QUERY = 1, WHEEL_TEAM = 2, WHEEL_WAR_TEAM_SEARCH = 3, WHEEL_WAR_FIGHT_RECORD = 4,
                             WHEEL_WAR_RANK = 5, WHEEL_WAR_ONE = 6, WHEEL_WAR_FIGHT = 7, WHEEL_WAR_COUNT_BUY = 8;
    };
    struct WHEEL_WAR_CARD_OP_MSG_TYPE {
        static constexpr int WHEEL_WAR_TEAMCARD_ADD = 1, WHEEL_WAR_TEAMCARD_DEL = 2, WHEEL_WAR_TEAMCARD_CHG = 3,
                             WHEEL_WAR_TEAMRESCUE_ADD = 4;
    };
    struct EVENT {
        static constexpr const char* ALL_INFO = "BATTLEAMONG_ALL_INFO";
        static constexpr const char* UPDATE_TEAM = "BATTLEAMONG_UPDATE_TEAM";
        static constexpr const char* UPDATE_RESCUE = "BATTLEAMONG_UPDATE_RESCUE";
        static constexpr const char* UPDATE_ENEMYINFO = "BATTLEAMONG_UPDATE_ENEMYINFO";
        static constexpr const char* UPDATE_RECORD = "BATTLEAMONG_UPDATE_RECORD";
        static constexpr const char* UPDATE_RANKLIST = "BATTLEAMONG_UPDATE_RANKLIST";
        static constexpr const char* UPDATE_RANKONE = "BATTLEAMONG_UPDATE_RANKONE";
        static constexpr const char* UPDATE_FIGHTE = "BATTLEAMONG_UPDATE_FIGHT";
        static constexpr const char* UPDATE_COUNT_BUY = "BATTLEAMONG_UPDATE_COUNT_BUY";
        static constexpr const char* UPDATE_ERROR = "BATTLEAMONG_UPDATE_ERROR";
    };
    // The fight view's name for the fight event.
    static constexpr const char* UPDATE_FIGHTE = EVENT::UPDATE_FIGHTE;

    struct SelfInfo {
        int64_t rank = 0, attk_count = 0, attk_bought = 0;
        std::vector<int64_t> team0_wid, team1_wid, rescue_team;
    };
    struct EnemyInfo {
        int64_t rank = 0, uin = 0, worldid = 0;
        std::string name, clan_name;
        std::vector<int64_t> rescue_team;
        CardList team_cards_1, team_cards_2;
    };
    struct RankOneInfo {
        int64_t RankId = 0, Uin = 0, WorldID = 0;
        std::string RoleName, Clan_Name;
        CardList team_cards_1, team_cards_2;
    };
    struct RankEntry {
        int64_t RankId = 0, Uin = 0, WorldID = 0, Cardid = 0, Cardlvl = 0;
        std::string RoleName, Clan_Name;
    };
    struct RecordEntry {
        int64_t AttackSide = 0, Result = 0, RankId = 0, WorldID = 0, FightTime = 0;
        std::string RoleName, Clan_Name;
    };
    // Group id -> its relation rows in table order; the rows are the table's own.
    using RescueGroups = std::map<int64_t, std::vector<const db::Row*>>;

    explicit battleAmongManager(mainPlayer& owner);
    ~battleAmongManager();

    // ---- queries: the model's own state ----
    const SelfInfo& getSelfInfo() const { return selfInfo; }
    // A position whose card the bag does not hold is empty (null).
    const CardList& getTeamInfo(int index) const { return index == TEAM_INDEX::VANGUARD ? vanguageTeamInfo : middleTeamInfo; }
    const EnemyInfo& getEnemyInfo() const { return enemyInfo; }
    const CardList& getEnemyTeamInfo(int index) const {
        return index == TEAM_INDEX::VANGUARD ? enemyInfo.team_cards_1 : enemyInfo.team_cards_2;
    }
    const std::vector<RankEntry>& getRankInfo() const { return rankListInfo; }
    const RankOneInfo& getRankOneInfo() const { return rankOneInfo; }
    const std::vector<RecordEntry>& getRecordInfo() const { return recordListInfo; }
    // The rounds of the last successful fight answer, as sent: {spy, fight} each.
    const nlohmann::json& getFightInfo() const { return wheelFightInfo; }
    const RescueGroups& getRescueDefInfo() const { return rescueDefInfo; }
    bool isInVanguageTeam(int64_t wid) const;
    bool isInMiddleTeam(int64_t wid) const;
    bool isAlreadyInTeam(int64_t wid) const { return isInVanguageTeam(wid) || isInMiddleTeam(wid); }
    bool isActivation(int64_t relationId) const;
    bool isGroupActivation(int64_t guardID) const;
    const db::Row* getRescueTxtInfo(int64_t groupId) const;

    // ---- requests ----
    void reqAllInfo();
    void sendTeamAddReq(int teamIndex, int64_t cardId, int64_t wid);
    void sendTeamDelReq(int teamIndex, int64_t cardId, int64_t wid);
    void sendTeamChgReq(int teamIndex, int64_t inCardId, int64_t inWid, int64_t outCardId, int64_t outWid);
    void sendRescueAddReq(int64_t relationId, int64_t value);
    void sendEnemySearchReq(int64_t uin, int64_t worldId);
    void sendWarReq(int msgtype);
    void sendOneInfoReq(int64_t uin, int64_t worldId);
    void sendEnemyFightReq(int64_t uin, int64_t worldId);
    void sendCountBuyReq(int64_t count = 1);

    // ---- answers (the session's handlers call these) ----
    void onWarRes(const nlohmann::json& res);
    void onRankChg(const nlohmann::json& push);

private:
    void send(nlohmann::json req);
    void sendWheelCard(int op, int teamIndex, int64_t cardId, int64_t wid, int64_t chkId = 0, int64_t chkWid = 0);
    void replaceSummary(const nlohmann::json& self);
    void rebuildTeams(const nlohmann::json& self);
    CardList teamFrom(const nlohmann::json& wids) const;

    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
    SelfInfo selfInfo;
    CardList vanguageTeamInfo, middleTeamInfo;
    EnemyInfo enemyInfo;
    RankOneInfo rankOneInfo;
    std::vector<RankEntry> rankListInfo;
    std::vector<RecordEntry> recordListInfo;
    nlohmann::json wheelFightInfo = nlohmann::json::array();
    RescueGroups rescueDefInfo;
};
