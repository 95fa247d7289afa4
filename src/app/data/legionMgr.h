#pragma once
// The player's legion: the base record of the own legion, the legions of the last query with
// their members and applications, the pending applications, the join cool-down, the offices; the
// inner chat and the public bulletin with their voice files (legionMgrChat.cpp); the legion
// war as far as the scene and the fight view use it (legionMgrWar.cpp); and the donations, daily
// chests and the two legion shops with the player's bought counts (legionMgrShop.cpp). Screens
// read this state and listen to its events; they change nothing themselves.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class legionCard;
namespace db {
class Row;
}

class legionMgr : public fw::EventComponent {
public:
    using CardList = std::vector<std::shared_ptr<legionCard>>;

    // Event names.
    static constexpr const char* APPLY_LEGION = "applylegion";
    static constexpr const char* CREATE_LEGION = "createLegion";
    static constexpr const char* LEGION_MEMBERCHG = "legionMemberChg";
    static constexpr const char* LEGION_OPERATE = "legionOperate";
    static constexpr const char* QUERY_INNER = "queryInner";
    static constexpr const char* QUERY_LEGION = "queryLegion";
    static constexpr const char* QUERY_OUTTER = "queryOutter";
    static constexpr const char* QUERY_WAR_PHASE = "queryWarPhase";
    static constexpr const char* WAR_FIGHT = "warFight";
    static constexpr const char* WAR_REWARD = "warReward";

    struct POSITION {
        static constexpr int NORMAL = 1, VICE_PRESIDENT = 2, PRESIDENT = 3;
    };
    struct CHG_TYPE {
        static constexpr int NEW = 1, ADD = 2, DEL = 3, CHG = 4, TICK = 5, REJECT = 6;
    };
    struct QUERY_TYPE {
        static constexpr int ID = 1, NAME = 2;
    };
    struct JOIN_TYPE {
        static constexpr int APPLY_ADD = 1, APPLY_DEL = 2;
    };
    struct OPERATE_TYPE {
        static constexpr int VERIFY = 1, LEAVE = 2, MODIFY = 3, KICK_OUT = 4, POS_CHANGE = 5;
    };
    struct CHAT_TYPE {
        static constexpr int OUTTER_QUERY = 1, OUTTER_SEND = 2, INNER_QUERY = 3, INNER_SEND = 4;
    };
    struct WAR_TYPE {
        static constexpr int PHASE = 1, JOIN = 2, INFO = 3, ENTER = 9, LINEUP = 10;
    };
    struct WAR_PHASE {
        static constexpr int INVAILD = 0, SIGNUP = 1, PREPARE = 2, WAITING = 3, FIGHTING = 4, ENDING = 5;
    };

    // The own legion's record; one for the whole run (a later login starts from it).
    struct LegionBase {
        int64_t id = 0, lv = 0, icon = 0, exp = 0, memMax = 0, memNum = 0;
        std::string name, bulletin, declaration, leader;
        int64_t todayDonated = 0, dayExp = 0;
        nlohmann::json donateAward = nlohmann::json::array();
        int64_t ownerUin = 0, ownerWorld = 0;  // the role the record was filled for
    };

    legionMgr();
    ~legionMgr();

    // ---- legion side ----
    // Takes the role's legion from the login answer; a record left by another role is dropped.
    void initLegionIdAndLevel(int64_t id, int64_t level);
    // Leaving or being put out: the whole base record goes, not only the id.
    void setLegionEmpty();
    int64_t getLegionId() const;
    std::string getLegionName() const;
    int64_t getLegionLv() const;
    std::string getLegionBulletin() const;
    std::string getLegionDeclaration() const;
    int64_t getLegionExp() const;
    const LegionBase& getLegionBase() const;
    int64_t getNextJoinTime() const { return nextJoinTime; }
    static bool isMyOwn(const nlohmann::json& member);
    int getSelfDuties() const;

    void queryLegionByID(int64_t id);
    void queryLegionByName(const std::string& name, int64_t page = 0);
    // Money id and price of a new legion.
    static std::pair<int64_t, int64_t> getCreateLegionCost();
    static int64_t getCreateLvLimit();
    static int64_t getEnterLegionLvLimit();
    static int64_t getCurLvAllExp(int64_t level);
    static int64_t getLegionExpLimet(int64_t level);
    static int64_t getMaxClanLvl();

    void setLegionListData(const nlohmann::json& answer);
    const std::vector<nlohmann::json>& getlegionList() const { return legionList; }
    void setOwnLegionIdx(size_t position) { ownLegionIdx = position; }
    size_t getOwnLegionIdx() const { return ownLegionIdx; }
    // The own entry, or nullptr.
    const nlohmann::json* getOwnLegionData() const;
    bool checkApplyById(int64_t id) const { return applyList.count(id) > 0; }
    const std::set<int64_t>& getApplyList() const { return applyList; }

    void createLegionReq(const std::string& name, int64_t icon);
    void applyJoinReq(int64_t id);
    void cancelApplyReq(int64_t id);
    void applyVerify(int accept, const nlohmann::json& applicant);
    void leaveLegionReq();
    void modifyBulletin(const std::string& text);
    void modifyDeclaration(const std::string& text);
    void kickoutReq(const nlohmann::json& member);
    void changePosReq(int position, const nlohmann::json& member);
    void clearAllData();

    // ---- chat side (legionMgrChat.cpp) ----
    static void removePath(const std::string& path);
    std::string getOutterVoicePath(int64_t id) const;
    std::string getInnerVoicePath(int64_t id) const;
    std::string getRecordPath() const { return voiceStorePath + "audio.dat"; }
    const std::string& getVoiceStorePath() const { return voiceStorePath; }
    static bool isVoiceMsgExists(const std::string& path);
    void setVoiceEnable(bool on) { bVoiceEnable = on; }
    bool isVoiceEnable() const { return bVoiceEnable; }
    const std::vector<nlohmann::json>& getOutterMsg() const { return outterMsg; }
    const std::vector<nlohmann::json>& getInnerMsg() const { return InnerMsg; }
    void queryOutter(int64_t lastId = 0);
    void sendOutter(const std::string& text, int kind = 0);
    void queryInner(std::optional<int64_t> lastId = std::nullopt);
    void sendInner(const std::string& text, int64_t lastId, int kind = 0);
    void saveOutterMsg(const nlohmann::json& list);
    void saveInnerMsg(const nlohmann::json& list);
    int64_t getOutterMaxID() const;
    int64_t getInnerMaxID() const;
    int64_t getOutterCost() const { return outter_cost; }

    // ---- shop and donation side (legionMgrShop.cpp) ----
    static constexpr const char* LEGION_SHOP = "legionShop";
    // Operation of a shop request and its answer (MsgType).
    struct SHOP_OPT {
        static constexpr int QUERY = 1, BUY = 2, AWARD = 3;
    };
    // Shop type on the wire (ShopType): donations and the legion shop, or the time-limited shop.
    struct SHOP_TYPE {
        static constexpr int CLAN_SHOP = 1, CLAN_TIME_LIMIT_SHOP = 2;
    };
    // The client's goods lists.
    struct SHOP_LIST {
        static constexpr int DONATION = 1, LEGOIN_SHOP = 2, LIMIT_SHOP = 3;
    };
    static constexpr int64_t kLastDonationId = 3;
    static constexpr int64_t kDonationsFull = -109;
    // A table row of a list and how often the player has bought it in the server's period; the
    // counts belong to this manager (one role), never to the shared rows.
    struct ShopEntry {
        const db::Row* row = nullptr;
        std::optional<int64_t> count;  // none until an answer names the entry
        int64_t id() const;
        int64_t bought() const { return count.value_or(0); }
    };
    using ShopList = std::vector<ShopEntry>;

    // The list of a kind (1 to 3), built on first use; nullptr for any other kind.
    const ShopList* getClanShopData(int kind);
    void setShopRecord(int kind, int64_t id, int64_t count);
    // Builds the lists afresh from the tables; counts already known are kept.
    void initShopData();
    static SHOP_OPT getShopType() { return {}; }
    void shopQueryReq(int shopType);
    void shopBuyReq(int64_t id, int shopType);
    void dailyAwardReq(int64_t chestId);
    // The most contribution the donations can give in a day.
    int64_t getMaxDonation();
    int64_t getTodayDonated() const;
    const nlohmann::json& getDonatedReward() const;
    bool isDonatedRewardClaimed(int64_t chestId) const;
    int64_t getLegionDayExp() const;

private:
    void legionShopRsp(const nlohmann::json& res);
    // The base record, whose day fields the shop answers write.
    static LegionBase& shopBase();
    std::map<int, ShopList> shopData_;

public:

    // ---- war side (legionMgrWar.cpp) ----
    const nlohmann::json& getCurPhaseInfo() const { return curPhaseInfo_; }
    bool isJoinWar() const;
    bool isSubCard() const;
    void warPhaseReq();
    int64_t getFightTeamIdx() const { return 1; }
    // The defenders of the gate chosen last, from their legion-war card records.
    void setEnemyTeam(const nlohmann::json& cards);
    const CardList& getEnemyTeam() const { return enemyTeam_; }
    void selectLineUp(int formation);
    const nlohmann::json& getWarRewardInfo() const { return warRewardInfo_; }
    void warRewardQueryReq();

private:
    void onLegionBaseChg(const nlohmann::json& res);
    void onLegionMemberChg(const nlohmann::json& res);
    void onQueryRsp(const nlohmann::json& res);
    void onCreateRsp(const nlohmann::json& res);
    void onJoinRsp(const nlohmann::json& res);
    void optLegionRsp(const nlohmann::json& res);
    void legionChatRsp(const nlohmann::json& res);
    void warDataRes(const nlohmann::json& res);
    void onWarRewardRsp(const nlohmann::json& res);
    void sendOperate(int msgType, int64_t param, const nlohmann::json* target, const nlohmann::json* info);
    void resetVoiceFolder();
    bool saveMsg(std::vector<nlohmann::json>& store, const nlohmann::json& list, const char* event);

    fw::SubscriptionBag handlers_;
    std::vector<nlohmann::json> legionList;
    std::set<int64_t> applyList;
    size_t ownLegionIdx = 0;
    int64_t nextJoinTime = 0;
    std::vector<nlohmann::json> outterMsg, InnerMsg;
    int64_t outter_cost = 0;
    bool bVoiceEnable = false;
    std::string voiceStorePath;

    nlohmann::json curPhaseInfo_ = nlohmann::json::object();
    nlohmann::json warCards_ = nlohmann::json::array();
    nlohmann::json warRewardInfo_ = nlohmann::json::object();
    CardList enemyTeam_;
};
