#pragma once
// Stand-ins for the feature managers that take part in the login: each sends its query and moves
// the loading chain on its answer exactly as the chain needs, and keeps nothing else. The full
// managers replace them one by one.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;

// Base of the stand-ins: owner and answer handlers.
class chainManager : public fw::EventComponent {
protected:
    explicit chainManager(mainPlayer& owner) : owner_(owner) {}
    void handle(int msgType, std::function<void(const nlohmann::json&)> fn);
    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
};

// Card bag: card-book ids and the cards of the role detail answer.
class cardManager : public chainManager {
public:
    explicit cardManager(mainPlayer& owner);
    void onBookInfoReq();
    void resetFromRoleDetail(const nlohmann::json& card, const nlohmann::json& team);
    int getMaxSlot() const { return static_cast<int>(cards_.size()); }
    int getMaxGridNum() const { return maxGrid_; }
    const std::vector<int64_t>& getCardBookInfo() const { return bookIds_; }

private:
    void onBookInfoRes(const nlohmann::json& res);
    std::vector<int64_t> bookIds_;
    std::vector<nlohmann::json> cards_;
    int maxGrid_ = 0;
};

class signInData : public chainManager {
public:
    explicit signInData(mainPlayer& owner);
    void onReqSignInfo();

private:
    void onSignInRes(const nlohmann::json& res);
};

class lvGiftData : public chainManager {
public:
    explicit lvGiftData(mainPlayer& owner);
    void reqGiftInfo();

private:
    void onGiftRes(const nlohmann::json& res);
};

class monthCardData : public chainManager {
public:
    explicit monthCardData(mainPlayer& owner);
    void onInfoReq();

private:
    void onInfoRes(const nlohmann::json& res);
};

class giftDataManager : public chainManager {
public:
    explicit giftDataManager(mainPlayer& owner);
    void reqGiftInfo();

private:
    void onGiftRes(const nlohmann::json& res);
};

class missionManager : public chainManager {
public:
    explicit missionManager(mainPlayer& owner);
    void requireAllMission();

private:
    void onTaskRes(const nlohmann::json& res);
};

class shopData : public chainManager {
public:
    explicit shopData(mainPlayer& owner) : chainManager(owner) {}
    void shopInfoReq();
};

class pvpManager : public chainManager {
public:
    explicit pvpManager(mainPlayer& owner);
    void reqAllPvpInfo();

private:
    void onPvpRes(const nlohmann::json& res);
    nlohmann::json state_;
};

class legionMgr : public chainManager {
public:
    explicit legionMgr(mainPlayer& owner) : chainManager(owner) {}
    void initLegionIdAndLevel(int64_t id, int64_t level) {
        id_ = id;
        level_ = level;
    }
    std::string getLegionName() const { return name_; }
    int64_t getLegionId() const { return id_; }
    int64_t getLegionLv() const { return level_; }

private:
    int64_t id_ = 0, level_ = 0;
    std::string name_;
};

class MailMgr : public chainManager {
public:
    explicit MailMgr(mainPlayer& owner) : chainManager(owner) {}
    void onMailQuery();
};
