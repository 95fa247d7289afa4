#pragma once
// The role object: the role values, the feature managers it owns, and the role's part of the
// login: the first accepted login answer, the loading chain, the channel reports and the charge
// order.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/roleValues.h"
#include "framework/EventComponent.h"

class RecruitCardData;
class armManager;
class mainPlayerManagers;
class loadingChain;
class cardManager;
class levelManager;
class missionManager;
class pvpManager;
class commentManager;
class exploreManager;
class forgeMgr;
class signInData;
class lvGiftData;
class monthCardData;
class giftDataManager;
class shopData;
class regTaskMgr;
class fundMgr;
class MonthFundData;
class DoubleElevenMgr;
class WebEventData;
class legionMgr;
class WheelSurfData;
class NewMonthCardData;
class DimensionAltarData;
class MailMgr;
class battleAmongManager;

// The pending charge of the latest order.
struct TransactionInfo {
    int64_t channelid = 0;
    std::optional<int64_t> chargeType;
    std::string itemName;
    int64_t productid = 0;
    int64_t rmb = 0;
};

class mainPlayer : public fw::EventComponent {
public:
    // How long an order waits for its answer before another may be placed.
    static constexpr double kChargeAnswerSeconds = 30.0;

    // Registers the role object's answer handlers on the current session; sends nothing.
    static std::shared_ptr<mainPlayer> create();
    ~mainPlayer();

    int64_t loginSeq() const { return loginSeq_; }
    bool entered() const { return loginSeq_ != 0; }

    // ---- Role values ----
    int64_t getExp() const { return rv().exp; }
    int64_t getLv() const { return rv().lv; }
    int64_t getGoldNum() const { return rv().gold; }
    int64_t getShuijingNum() const { return rv().shuijing; }
    int64_t getDiamond() const { return rv().rmb; }
    int64_t getFreeLotteryNum() const { return rv().zjqbCoin; }
    int64_t getCureCoin() const { return rv().cureCoin; }
    int64_t getPvpGlory() const { return rv().pvpGlory; }
    int64_t getWoodInfo() const { return rv().wood; }
    int64_t getIronInfo() const { return rv().iron; }
    int64_t getClothInfo() const { return rv().cloth; }
    int64_t getRockInfo() const { return rv().rock; }
    int64_t getXuanIronInfo() const { return rv().xuanIron; }
    int64_t getSilkInfo() const { return rv().silk; }
    int64_t getQiRockInfo() const { return rv().qiRock; }
    int64_t getXlReelInfo() const { return rv().xlReel; }
    int64_t getXlReelGaoInfo() const { return rv().xlReelGao; }
    int64_t getQReelInfo() const { return rv().qReel; }
    int64_t getTsValInfo() const { return rv().tsVal; }
    int64_t getMaxTsValInfo() const { return rv().maxTsVal; }
    int64_t getFastFightCount() const { return rv().fastFightCoin; }
    int64_t getCardScore() const { return rv().cardScore; }
    int64_t getEvolveCoinByQuality(int64_t i) const { return roleListEntry(rv().evolveCoin, i); }
    int64_t getDonation() const { return rv().clanDonation; }
    int64_t getFlyUpCoinByQuality(int64_t i) const { return roleListEntry(rv().flyupCoin, i); }
    int64_t getBadge() const { return rv().badge; }
    int64_t getcardMatrixCoin(int64_t i) const { return roleListEntry(rv().cardMatrixCoin, i); }
    int64_t getPhyStrenNum() const { return rv().tili; }
    int64_t getExploit() const { return rv().exploit; }
    int64_t getConsumeScore() const { return rv().consumeScore; }
    int64_t getTimeActScore() const { return rv().timeActScore; }
    int64_t getTimeActScoreTwo() const { return rv().timeActScore2; }
    int64_t getTrainCoin() const { return rv().trainCoin; }
    int64_t getSoul() const { return rv().soul; }
    int64_t getSecretKey() const { return rv().secretKey; }
    int64_t getAdvancedSecretKey() const { return rv().advancedSecretKey; }
    int64_t getVip() const { return rv().vip; }
    int64_t getTotalCharge() const { return rv().totalCharge; }
    int64_t getNextFreeTiliTime() const { return rv().freeTiliTime; }
    int64_t getNextRewardTime() const { return rv().nextFreeAwardTime; }
    int64_t getNexVipFreeAwardTime() const { return rv().nextVipFreeAwardTime; }
    int64_t getNextResetTime() const { return rv().resetTime; }
    int64_t getGoldBuyTiliCount() const { return rv().moneyCount; }
    int64_t getDiamondBuyTiliCount() const { return rv().diamondCount; }
    int64_t getGoldRecruitCount() const { return rv().moneyRecruitCount; }
    int64_t getMaxExp() const { return rv().maxExp; }
    int64_t getPhyStrenMax() const { return rv().maxTili; }
    int64_t getNextMaxExp() const { return roleMaxExp(rv().lv + 1); }

    int64_t getUin() const { return rv().uin; }
    const std::string& getName() const { return rv().name; }
    const std::string& getPlayerName() const { return rv().name; }
    void setPlayerName(const std::string& name) { roleValues().name = name; }
    int64_t getPlayerTitle() const { return rv().title; }
    void setPlayerTitle(int64_t title) { roleValues().title = title; }
    const std::string& getPlayerExtendInfo() const { return rv().extend; }
    // Keeps the text and stores it on the server.
    void savePlayerExtendInfo(const std::string& text);
    int64_t getRoleCreateTime() const { return rv().createTime; }
    bool canRename() const { return rv().renameFree == 1; }
    void setRenameFree(std::optional<int64_t> flag);
    int64_t getOpenCureGrid() const { return rv().maxCureGrid; }
    void setCureOpenGrid(int64_t n) { roleValues().maxCureGrid = n; }

    // Owned amount of a money id; nullopt (no amount, not 0) for an id outside the lookup.
    std::optional<int64_t> getMaterialNumById(int64_t moneyId) const { return rv().materialNum(moneyId); }
    // wood, iron, cloth, rock, xuanIron, silk, qiRock.
    std::vector<int64_t> getAllStuffInfo() const;
    int64_t getLegionId() const;
    int64_t getLegionLv() const;
    // Diamonds spent or gained ahead of the server's next role change; no event.
    void addTempDiamond(std::optional<int64_t> n);
    // How many diamond counts the server has sent so far: unchanged since a local change means
    // the stored count is still the local one.
    uint64_t serverDiamondCounts() const { return serverDiamondCounts_; }

    void updateMenu();
    void setMenuUpdateVariable(bool pause);
    bool isMenuUpdatePaused() const { return pauseMenuUpdate_; }

    // ---- Due tests against the server time now ----
    bool isTimeToFreeRecruit() const;
    bool isTimeToSignIn() const;
    bool isTimeToGetMonthCardReward() const;
    bool isTimeToGetFreeTili() const;
    bool isTimeToGetReward() const;

    // ---- Visibility of the home layer's buttons ----
    bool showFourteen() const;
    bool showSevenDay() const;
    bool showMonthCelebrate() const;
    bool showActivity() const;
    bool showMonthFund() const;
    bool showNewMonthCard() const;
    bool showAlatr() const;

    // ---- Loading chain ----
    void dispatchProgressEvent(int messageId);
    // The login scene hands each progress report on; only the waited step's counts.
    void progress(int messageId);
    // Sends the chain's first query (the card book); after a reconnect, the waited query again.
    void startLoadingChain();
    void resumeLoadingChain();
    void stopLoadingChain();
    const loadingChain* getLoadingChain() const { return chain_.get(); }
    void roleDetailReq();

    // ---- Channel reports ----
    void submitUserData(int kind);
    void setRoleInfo();

    // ---- Charge order ----
    // Places an order unless one is still waiting for its answer; a refused one says so in a toast
    // and answers false, so that the caller arms nothing for it.
    bool onPayReq(int64_t type, int64_t value, int64_t rmb, const std::string& itemName = "",
                  std::optional<int64_t> productId = std::nullopt);
    void sdkPay(const std::string& transaction, const nlohmann::json& param);
    const TransactionInfo& transactionInfo() const { return transactionInfo_; }
    bool hasPendingOrder() const;

    // ---- Managers: none until the first accepted login answer ----
    const mainPlayerManagers* managers() const { return managers_.get(); }
    cardManager* getCardManager() const;
    levelManager* getLevelManager() const;
    missionManager* getMissionManager() const;
    pvpManager* getPvpManager() const;
    commentManager* getCommentManager() const;
    exploreManager* getExploreManager() const;
    forgeMgr* getForgeManager() const;
    signInData* getSignInData() const;
    lvGiftData* getLvUpGiftData() const;
    monthCardData* getMonthCardData() const;
    giftDataManager* getGiftDataManager() const;
    shopData* getShopData() const;
    regTaskMgr* getRegTaskMgr() const;
    fundMgr* getFundMgr() const;
    MonthFundData* getMonthFundData() const;
    DoubleElevenMgr* getDoubleElevenMgr() const;
    WebEventData* getWebEventData() const;
    armManager* getArmManager() const;
    RecruitCardData* getRecruitData() const;
    legionMgr* getLegionMgr() const;
    WheelSurfData* getWheelSurfData() const;
    NewMonthCardData* getNewMonthCardData() const;
    DimensionAltarData* getDimensionAltarData() const;
    MailMgr* getMailMgr() const;
    battleAmongManager* getBattleAmongManager() const;

private:
    mainPlayer();
    static const RoleValues& rv() { return roleValues(); }
    void registerHandlers();
    void onEnterWorld(const nlohmann::json& res);
    void onReconnectLogin(const nlohmann::json& res);
    void initPlayerData(const nlohmann::json& playerData);
    void updatePlayerBaseData(const nlohmann::json& record);
    void onRoleChgRes(const nlohmann::json& res);
    void onRoleDetailRes(const nlohmann::json& res);
    void onSysTips(const nlohmann::json& res);
    void onTiliRes(const nlohmann::json& res);
    void onPayRes(const nlohmann::json& res);
    void dropStaleOrder();
    void sendChainQuery(int answerId);
    void finishLoading();

    struct PendingOrder {
        int64_t seq;
        double placedAt;  // monotonic seconds
    };

    int64_t loginSeq_ = 0;
    bool inWorld_ = false;  // the loading chain has ended
    TransactionInfo transactionInfo_;
    std::optional<PendingOrder> pendingOrder_;
    int64_t nextOrderSeq_ = 1;
    bool pauseMenuUpdate_ = false;
    uint64_t serverDiamondCounts_ = 0;
    std::unique_ptr<mainPlayerManagers> managers_;
    std::unique_ptr<loadingChain> chain_;
    fw::SubscriptionBag handlers_;
};

// The global role object: the newest one the login scene created; null before the first.
std::shared_ptr<mainPlayer>& currentMainPlayer();
