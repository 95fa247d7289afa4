#include "app/data/chainManagers.h"

#include <algorithm>
#include <cstdio>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/legionCard.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
void showError(int64_t code) { playerdeps::showErrorTips(code); }

std::string itemName(const char* key) { return msgText("GAME_CHARGE_ITEMNAME", key); }

// The month-card products are bought through the channel on phones only.
bool payOnDesktop(const char* what) {
    if (!playerdeps::isDesktop()) return false;
    PLOG_INFO("player") << what << ": no channel payment in the desktop build";
    return true;
}
}  // namespace

void chainManager::handle(int msgType, std::function<void(const nlohmann::json&)> fn) {
    handlers_.add(playerdeps::onAnswer(msgType, std::move(fn)));
}

// ---- month card ----
monthCardData::monthCardData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::MONTH_CARD_RES, [this](const nlohmann::json& r) { onInfoRes(r); });
}

void monthCardData::onInfoReq() {
    auto req = playerdeps::request(MSG_TYPE::MONTH_CARD_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::MONTH_CARD_REQ, req);
}

void monthCardData::onInfoRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") != 0) {
        showError(plat::jsonInt(res, "Succ"));
        return;
    }
    dispatch(UPDATE);
    owner_.dispatchProgressEvent(MSG_TYPE::MONTH_CARD_RES);
}

void monthCardData::onBuyReq(int64_t price) {
    if (payOnDesktop("month card")) return;
    owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::MONTHCARD, 1, price, itemName("MONTHCARD"));
}

// ---- tasks ----
missionManager::missionManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::TASK_RES, [this](const nlohmann::json& r) { onTaskRes(r); });
}

void missionManager::requireAllMission() {
    auto req = playerdeps::request(MSG_TYPE::TASK_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::TASK_REQ, req);
}

void missionManager::onTaskRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "MsgType") == 1) owner_.dispatchProgressEvent(MSG_TYPE::TASK_RES);
}

// ---- shop ----
void shopData::shopInfoReq() {
    auto req = playerdeps::request(MSG_TYPE::SHOP_REQ);
    req["Type"] = 1;
    req["ID"] = 0;
    playerdeps::send(MSG_TYPE::SHOP_REQ, req);
}

void shopData::rmbShopReq(int64_t id, int64_t price, int64_t count) {
    owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::SHOP, id, price * count, itemName("DIAMOND"));
}

namespace {
void placeHolidayOrder(mainPlayer& owner, int64_t id, int64_t price, int64_t count) {
    using namespace GAME_CHARGE_INFO::CHARGE_TYPE;
    owner.onPayReq(playerdeps::iosPrices() ? TIME_SHOP_IOS : HOLIDAY, id, price * count, itemName("HOLIDAY"));
}
}  // namespace

void shopData::holidayShopReq(int64_t id, int64_t price, int64_t count) { placeHolidayOrder(owner_, id, price, count); }
void WebEventData::holidayShopReq(int64_t id, int64_t price, int64_t count) { placeHolidayOrder(owner_, id, price, count); }

// ---- arena ----
pvpManager::pvpManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::JJC_RES, [this](const nlohmann::json& r) { onPvpRes(r); });
}

void pvpManager::reqAllPvpInfo() {
    auto req = playerdeps::request(MSG_TYPE::JJC_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::JJC_REQ, req);
}

pvpManager::CardList pvpManager::fullHpCopies(const CardList& cards) {
    CardList out;
    for (const auto& c : cards) {
        if (!c) continue;
        auto copy = c->clone();
        copy->setHp(copy->getMaxHp());
        out.push_back(std::move(copy));
    }
    return out;
}

pvpManager::CardList pvpManager::getAtkTeam() const {
    if (flag_ != 1) return atkTeam_;
    cardManager* bag = owner_.getCardManager();
    return bag ? fullHpCopies(bag->getTeamByIndex(1)) : CardList{};
}

void pvpManager::onPvpRes(const nlohmann::json& res) {
    const int64_t type = plat::jsonInt(res, "MsgType");
    if (type == PVP_MSG_TYPE::PVP_ALL) {
        state_ = res;
        const auto& info = plat::jsonObject(res, "Info");
        cardManager* bag = owner_.getCardManager();
        auto teamOf = [bag](const nlohmann::json& team) {
            CardList out;
            for (const auto& e : plat::jsonArray(team, "TeamCards"))
                if (auto c = bag ? bag->getCardByWid(plat::jsonInt(e, "WID")) : nullptr) out.push_back(c);
            return out;
        };
        defTeam_ = teamOf(plat::jsonObject(info, "Team"));
        atkTeam_ = fullHpCopies(teamOf(plat::jsonObject(info, "AttkTeam")));
        flag_ = 0;
        owner_.dispatchProgressEvent(MSG_TYPE::JJC_RES);
    } else if (type == PVP_MSG_TYPE::PVP_ENEMY_ONE) {
        onEnemy(plat::jsonObject(res, "Enemy"));
    } else if (type == PVP_MSG_TYPE::PVP_SELF_ENEMY) {
        onEnemy(plat::jsonObject(res, "SelfEnemy"));
    } else if (type == PVP_MSG_TYPE::PVP_ENTER) {
        const auto& enter = plat::jsonObject(res, "Enter");
        const int64_t succ = plat::jsonInt(enter, "Succ");
        if (succ == 0)
            dispatchEvent({{"name", PVP_EVENT::ENTER_PVP}, {"spy", plat::jsonInt(enter, "Spy")}});
        else
            PLOG_INFO("pvp") << "arena enter refused with " << succ;
    } else if (type == PVP_MSG_TYPE::PVP_FIGHT) {
        const int64_t succ = plat::jsonInt(plat::jsonObject(res, "Fight"), "Succ");
        if (succ == 0)
            dispatchEvent({{"name", PVP_EVENT::START_FIGHT}, {"data", res}});
        else
            PLOG_INFO("pvp") << "arena fight refused with " << succ;
    }
}

void pvpManager::onEnemy(const nlohmann::json& enemy) {
    enemyCards_.clear();
    for (const auto& record : plat::jsonArray(enemy, "Cards"))
        if (auto c = playerCard::fromRecord(record)) enemyCards_.push_back(std::move(c));
    flag_ = plat::jsonInt(enemy, "Flag");
}

// ---- legion ----
legionMgr::legionMgr(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::CLAN_WAR_RSP, [this](const nlohmann::json& r) { warDataRes(r); });
}

void legionMgr::setEnemyTeam(const nlohmann::json& cards) {
    enemyTeam_.clear();
    if (!cards.is_array()) return;
    for (const auto& record : cards)
        if (auto c = legionCard::create(db::cardDef().row(plat::jsonInt(record, "Id")), record)) enemyTeam_.push_back(std::move(c));
}

void legionMgr::selectLineUp(int formation) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ);
    req["Type"] = WAR_TYPE::LINEUP;
    req["LineUp"] = formation;
    playerdeps::send(MSG_TYPE::CLAN_WAR_REQ, req);
}

void legionMgr::warDataRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        showError(succ);
        return;
    }
    const int64_t type = plat::jsonInt(res, "Type");
    if (type == WAR_TYPE::ENTER) {
        const auto& enter = plat::jsonObject(res, "Enter");
        if (plat::jsonInt(enter, "IsEmpty") == 1)
            playerdeps::showMsgTips(MESSAGE_TIPS("WAR_ENEMY_EMPTY"));
        else
            playerdeps::pushLegionAttackView(plat::jsonInt(enter, "Spy"));
    } else if (type == WAR_TYPE::LINEUP) {
        dispatchEvent({{"name", WAR_FIGHT}, {"data", res}});
    }
}

// ---- wheel war ----
battleAmongManager::battleAmongManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::WHEEL_WAR_RSP, [this](const nlohmann::json& r) { onWarRes(r); });
}

bool battleAmongManager::isAlreadyInTeam(int64_t wid) const {
    for (const auto* team : {&team0_, &team1_})
        if (std::find(team->begin(), team->end(), wid) != team->end()) return true;
    return false;
}

battleAmongManager::CardList battleAmongManager::getTeamInfo(int slot) const {
    CardList out;
    cardManager* bag = owner_.getCardManager();
    for (int64_t wid : slot == TEAM_INDEX::VANGUARD ? team0_ : team1_) {
        auto card = bag ? bag->getCardByWid(wid) : nullptr;
        if (!card) continue;
        auto copy = card->clone();
        copy->setHp(copy->getMaxHp());
        out.push_back(std::move(copy));
    }
    return out;
}

void battleAmongManager::onWarRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "succ");
    if (succ != 0) {
        PLOG_INFO("wheel") << "wheel-war answer refused with " << succ;
        return;
    }
    const int64_t type = plat::jsonInt(res, "msgtype");
    auto wids = [](const nlohmann::json& list) {
        std::vector<int64_t> out;
        if (list.is_array())
            for (const auto& w : list)
                if (w.is_number_integer()) out.push_back(w.get<int64_t>());
        return out;
    };
    auto cards = [](const nlohmann::json& list) {
        CardList out;
        if (list.is_array())
            for (const auto& record : list)
                if (auto c = playerCard::fromRecord(record)) out.push_back(std::move(c));
        return out;
    };
    if (type == MSG::ALL_INFO || type == MSG::TEAM) {
        const auto& self = plat::jsonObject(res, "self");
        team0_ = wids(self.value("team0_wid", nlohmann::json::array()));
        team1_ = wids(self.value("team1_wid", nlohmann::json::array()));
    } else if (type == MSG::SEARCH) {
        const auto& enemy = plat::jsonObject(res, "enemy");
        enemyTeam1_ = cards(enemy.value("team_cards_1", nlohmann::json::array()));
        enemyTeam2_ = cards(enemy.value("team_cards_2", nlohmann::json::array()));
    } else if (type == MSG::FIGHT) {
        const auto& rounds = plat::jsonArray(res, "wheelFight");
        wheelFightInfo_ = rounds.is_array() ? rounds : nlohmann::json::array();
        dispatch(UPDATE_FIGHTE);
    }
}

// ---- mail ----
void MailMgr::onMailQuery() {
    auto req = playerdeps::request(MSG_TYPE::MAIL_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::MAIL_REQ, req);
}

// ---- registration-day activities ----
std::optional<double> regTaskMgr::daysSinceRegistration() const {
    if (registerTime_ <= 0) return std::nullopt;
    return static_cast<double>(playerdeps::svrNow() - registerTime_) / 86400.0;
}

bool regTaskMgr::showSevenDay() const {
    const auto d = daysSinceRegistration();
    return d && *d <= 10;
}

bool regTaskMgr::showFourteen() const {
    const auto d = daysSinceRegistration();
    return d && *d > 7 && *d < 17;
}

bool regTaskMgr::showMonthCelebrate() {
    const auto d = daysSinceRegistration();
    const bool shown = d && *d > 35 && *d < 45;
    if (shown) kind_ = 3;
    return shown;
}

// ---- lucky wheel ----
std::optional<std::string> WheelSurfData::getFreeCountDown() const {
    const int64_t left = nextFreeTime_ - playerdeps::svrNow();
    if (nextFreeTime_ == 0 || left <= 0) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
    return std::string(text);
}

// ---- super month card ----
int64_t NewMonthCardData::getValidDay() const {
    const int64_t left = expireTime_ - playerdeps::svrNow();
    return left <= 0 ? 0 : (left + 86399) / 86400;
}

bool NewMonthCardData::UnAableToGet() const { return nextRewardTime_ > playerdeps::svrNow(); }

void NewMonthCardData::onNewBuyReq(int64_t price) {
    if (payOnDesktop("super month card")) return;
    owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::NEWMONTHCARD, 1, price, itemName("NEWMONTHCARD"));
}

void NewMonthCardData::onLimitChargeReq(int64_t price) {
    if (payOnDesktop("daily offer")) return;
    owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::NMC_DAILY_SHOP, 1, price, itemName("NMC_DAILY_SHOP"));
}
