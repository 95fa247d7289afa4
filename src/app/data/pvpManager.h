#pragma once
// The arena's model: the state of the last all-data answer, the two arena teams, the opponent
// held for the role, the top list and the glory shop's bought counts. It sends every arena
// request but the fight line-up and tells the screens by events; every all-data answer also moves
// the login's loading chain on.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/data/chainManagers.h"

class playerCard;

class pvpManager : public chainManager {
public:
    // Positions whose card the bag does not hold stay empty (null).
    using CardList = std::vector<std::shared_ptr<playerCard>>;

    static constexpr int TeamIndex = 5;
    static constexpr int64_t kMaxGlory = 800000;

    struct CLT_MSG_TYPE {
        static constexpr int CLT_JJC_ALL = 1, CLT_JJC_CHG_CARD = 2, CLT_JJC_GET_ONE = 3, CLT_JJC_ENTER = 4,
                             CLT_JJC_TOP = 5, CLT_JJC_VIEW = 6, CLT_JJC_LINEUP = 7, CLT_JJC_SELF_ENEMY = 8,
                             CLT_JJC_SHOP_INFO_REQ = 9, CLT_JJC_SHOP_BUY_REQ = 10, CLT_JJC_CHG_ATTK_CARD = 11,
                             CLT_JJC_ATTK_NUM_BUY = 12;
    };
    struct PVP_MSG_TYPE {
        static constexpr int PVP_ALL = 1, PVP_ENEMY_ONE = 2, PVP_ENTER = 3, PVP_FIGHT = 4, PVP_SELF_ENEMY = 5,
                             PVP_TOP = 6, PVP_TEAM = 7, PVP_VIEW = 8, PVP_SHOP_INFO = 9, PVP_BUY = 10,
                             PVP_ATTK_TEAM = 11;
    };
    struct PVP_EVENT {
        static constexpr const char* ALL_INFO = "PVP_ALL_INFO";
        static constexpr const char* ENTER_PVP = "PVP_ENTER";
        static constexpr const char* GLORY_STORE = "PVP_SHOP_INFO";
        static constexpr const char* START_FIGHT = "PVP_START_FIGHT";
        static constexpr const char* STORE_BUY = "PVP_BUY";
        static constexpr const char* UPDATE_ENEMYINFO = "PVP_UPDATE_ENEMYINFO";
        static constexpr const char* UPDATE_RANKLIST = "PVP_UPDATE_RANKLIST";
        static constexpr const char* UPDATE_TEAM = "PVP_UPDATE_TEAM";
        static constexpr const char* VIEW_TEAM = "PVP_IEW_TEAM";
    };

    struct PvpInfo {
        int64_t rank = 0, winNum = 0, failNum = 0, winRate = 0, pvpLv = 0, needWin = 0, curGlory = 0,
                maxGlory = 0, gloryAward = 0, addFightNumTime = 0, DefendLineup = 0, fightNum = 0, chgNum = 0,
                flag = 0;
    };
    struct EnemyInfo {
        std::string name;
        int64_t lv = 0, top = 0, winNum = 0, failNum = 0, winRate = 0, pvpLv = 0, gloryAward = 0, needWin = 0,
                curGlory = 0, maxGlory = 0;
    };
    struct RankEntry {
        std::string name;
        int64_t lv = 0, pvpLv = 0, cardId = 0, cardLv = 0, rank = 0, win = 0;
    };
    struct ShopCount {
        int64_t id = 0, buyNum = 0;
    };

    explicit pvpManager(mainPlayer& owner);

    // Whole percent of wins, rounded down; 0 without fights.
    static int64_t winRateOf(int64_t wins, int64_t losses);
    // Glory an hour at a rank; 0 for a rank without a row.
    static int64_t gloryPerHour(int64_t rank);
    // Total wins at which a grade ends; 0 for the top grade and unknown grades.
    static int64_t gradeEndWins(int64_t grade);
    // Wins still needed for the next grade: never below 0 (the top grade reads 0).
    static int64_t winsToNextGrade(int64_t needWin, int64_t wins);
    // The sum of the levels of a team's cards, empty positions skipped.
    static int64_t totalLevel(const CardList& team);
    // Whether a team holds at least one card.
    static bool hasMember(const CardList& team);

    const PvpInfo& getPvpInfo() const { return info_; }
    int64_t getDefendLineup() const { return info_.DefendLineup; }
    // Copies at full HP of the attack team, or, after an opponent answer with Flag 1, fresh
    // copies at full HP of the card bag's first team; never the bag's own cards.
    CardList getAtkTeam() const;
    std::shared_ptr<playerCard> getAtkTeamPlayerByWid(int64_t wid) const;
    const CardList& getDefTeam() const { return defTeam_; }
    std::shared_ptr<playerCard> getDefTeamPlayerByWid(int64_t wid) const;
    const EnemyInfo& getEnemyInfo() const { return enemy_; }
    const CardList& getEnemyDefTeamPlayer() const { return enemyCards_; }
    const std::vector<RankEntry>& getRankInfo() const { return rankList_; }
    const std::vector<ShopCount>& getShopInfo() const { return shopCounts_; }
    int64_t getFightNumRecoverTime() const { return info_.addFightNumTime; }
    bool isCardOnPvpAtkTeam(int64_t groupId) const;
    bool isCardOnPvpDefTeam(int64_t groupId) const;

    void reqAllPvpInfo();
    void reqChgEnemy();
    void sendAddAtkTeamPlayer(int64_t pkgWid, int64_t pkgId);
    void sendRemoveAtkTeamPlayer(int64_t teamWid, int64_t teamId);
    void chgAtkTeamPlayer(int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId);
    void sendAddDefTeamPlayer(int64_t pkgWid, int64_t pkgId);
    void sendRemoveDefTeamPlayer(int64_t teamWid, int64_t teamId);
    void chgDefTeamPlayer(int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId);
    void saveCampSel(int64_t lineup);
    void reqDefenceInfo();
    void reqEnterPvp(int64_t top);
    void reqRankInfo();
    void reqTeamCardView(int64_t top);
    void reqShopInfo();
    void reqBuyItem(int64_t id);
    void reqBuyFightNum();

private:
    void onPvpRes(const nlohmann::json& res);
    void onAllInfo(const nlohmann::json& info);
    void onEnemy(const nlohmann::json& enemy);
    void onTop(const nlohmann::json& top);
    void onBuy(const nlohmann::json& buy);
    void send(int type, const char* part = nullptr, nlohmann::json fields = nullptr);
    void sendChange(int type, const char* part, int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId);
    // The bag's cards of a team list in answer order, or full-HP copies of them.
    CardList teamOf(const nlohmann::json& team, bool copies) const;
    static CardList fullHpCopies(const CardList& cards);
    static bool groupOnTeam(const CardList& team, int64_t groupId);

    PvpInfo info_;
    EnemyInfo enemy_;
    CardList atkTeam_, defTeam_, enemyCards_;
    std::vector<RankEntry> rankList_;
    std::vector<ShopCount> shopCounts_;
};
