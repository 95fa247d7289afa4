#pragma once
// The role object: role values, the feature managers it owns, and the role's part of the login:
// the first accepted login answer, the loading chain, the channel reports and the charge order.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/EventComponent.h"

class cardManager;
class legionMgr;
class mainPlayerManagers;

// The pending charge of the latest order.
struct TransactionInfo {
    int64_t channelid = 0;
    std::optional<int64_t> chargeType;
    std::string itemName;
    int64_t productid = 0;
    int64_t rmb = 0;
};

// Role values: one record for the whole run; a new role object starts with what the last login
// left until its login answer overwrites them.
struct RoleValues {
    int64_t uin = 0;
    std::string name;
    int64_t title = 0;
    std::string extend;
    int64_t createTime = 0;
    int64_t renameFree = 0;
    int64_t lv = 0;
    int64_t exp = 0;
    int64_t rmb = 0;  // diamonds
    int64_t vip = 0;
    nlohmann::json baseInfo = nlohmann::json::object();  // the last BaseInfo as the server sent it
};
RoleValues& roleValues();

class mainPlayer : public fw::EventComponent {
public:
    // Registers the role object's answer handlers on the current session; sends nothing.
    static std::shared_ptr<mainPlayer> create();
    ~mainPlayer();

    int64_t loginSeq() const { return loginSeq_; }
    bool entered() const { return loginSeq_ != 0; }

    // Loading chain.
    void dispatchProgressEvent(int messageId);
    void progress(int messageId);
    void roleDetailReq();

    // Channel reports.
    void submitUserData(int kind);
    void setRoleInfo();

    // Charge order.
    void onPayReq(int64_t type, int64_t value, int64_t rmb, const std::string& itemName = "",
                  std::optional<int64_t> productId = std::nullopt);
    void sdkPay(const std::string& transaction, const nlohmann::json& param);
    const TransactionInfo& transactionInfo() const { return transactionInfo_; }

    void setPlayerName(const std::string& name) { roleValues().name = name; }
    const std::string& getPlayerName() const { return roleValues().name; }
    int64_t getLv() const { return roleValues().lv; }
    int64_t getDiamond() const { return roleValues().rmb; }
    int64_t getVip() const { return roleValues().vip; }
    int64_t getRoleCreateTime() const { return roleValues().createTime; }
    bool canRename() const { return roleValues().renameFree == 1; }

    // Managers: none until the first accepted login answer.
    cardManager* getCardManager() const;
    legionMgr* getLegionMgr() const;
    mainPlayerManagers* managers() const { return managers_.get(); }

private:
    mainPlayer();
    void registerHandlers();
    void onEnterWorld(const nlohmann::json& res);
    void onRoleChgRes(const nlohmann::json& res);
    void onRoleDetailRes(const nlohmann::json& res);
    void onSysTips(const nlohmann::json& res);
    void onTiliRes(const nlohmann::json& res);
    void onPayRes(const nlohmann::json& res);
    void updatePlayerBaseData(const nlohmann::json& baseInfo);

    int64_t loginSeq_ = 0;
    TransactionInfo transactionInfo_;
    bool pauseMenuUpdate_ = false;
    std::unique_ptr<mainPlayerManagers> managers_;
    fw::SubscriptionBag handlers_;
};

// The global role object: the newest one the login scene created; null before the first.
std::shared_ptr<mainPlayer>& currentMainPlayer();
