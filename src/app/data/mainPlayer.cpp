#include "app/data/mainPlayer.h"

#include "app/data/mainPlayerDeps.h"
#include "app/data/mainPlayerManagers.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "sdk/SdkManager.h"

namespace {
const nlohmann::json& sub(const nlohmann::json& r, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!r.is_object()) return empty;
    auto it = r.find(key);
    return it != r.end() && it->is_object() ? *it : empty;
}
}  // namespace

RoleValues& roleValues() {
    static RoleValues v;
    return v;
}

std::shared_ptr<mainPlayer>& currentMainPlayer() {
    static std::shared_ptr<mainPlayer> p;
    return p;
}

mainPlayerManagers::mainPlayerManagers(mainPlayer& owner)
    : cardManager(std::make_unique<::cardManager>(owner)),
      missionManager(std::make_unique<::missionManager>(owner)),
      pvpManager(std::make_unique<::pvpManager>(owner)),
      signInData(std::make_unique<::signInData>(owner)),
      lvUpGiftData(std::make_unique<::lvGiftData>(owner)),
      monthCardData(std::make_unique<::monthCardData>(owner)),
      giftDataManager(std::make_unique<::giftDataManager>(owner)),
      shopData(std::make_unique<::shopData>(owner)),
      legionMgr(std::make_unique<::legionMgr>(owner)),
      MailMgr(std::make_unique<::MailMgr>(owner)) {}

mainPlayer::mainPlayer() = default;
mainPlayer::~mainPlayer() = default;

std::shared_ptr<mainPlayer> mainPlayer::create() {
    std::shared_ptr<mainPlayer> p(new mainPlayer());
    p->registerHandlers();
    return p;
}

void mainPlayer::registerHandlers() {
    auto on = [this](int id, void (mainPlayer::*fn)(const nlohmann::json&)) {
        handlers_.add(playerdeps::onAnswer(id, [this, fn](const nlohmann::json& r) { (this->*fn)(r); }));
    };
    on(MSG_TYPE::LOGIN_RES, &mainPlayer::onEnterWorld);
    on(MSG_TYPE::ROLE_INFO_CHG, &mainPlayer::onRoleChgRes);
    on(MSG_TYPE::ROLE_DETAIL_INFO_RES, &mainPlayer::onRoleDetailRes);
    on(MSG_TYPE::SYS_TIP, &mainPlayer::onSysTips);
    on(MSG_TYPE::TILI_ACTION_RES, &mainPlayer::onTiliRes);
    on(MSG_TYPE::CHARGE_ORDER_RSP, &mainPlayer::onPayRes);
}

cardManager* mainPlayer::getCardManager() const { return managers_ ? managers_->cardManager.get() : nullptr; }
legionMgr* mainPlayer::getLegionMgr() const { return managers_ ? managers_->legionMgr.get() : nullptr; }

void mainPlayer::onEnterWorld(const nlohmann::json& res) {
    // Only the first accepted answer of this object counts; a reconnect's answer changes nothing.
    if (plat::jsonInt(res, "Succ") != 1 || loginSeq_ != 0) return;
    managers_ = std::make_unique<mainPlayerManagers>(*this);

    const auto& pd = sub(res, "PlayerData");
    auto& rv = roleValues();
    rv.uin = plat::jsonInt(pd, "Uin");
    rv.name = plat::jsonText(pd, "Name");
    rv.title = plat::jsonInt(pd, "Title");
    rv.extend = plat::jsonText(pd, "extend");
    const auto& clan = sub(pd, "ClanInfo");
    managers_->legionMgr->initLegionIdAndLevel(plat::jsonInt(clan, "Id"), plat::jsonInt(clan, "Level"));
    updatePlayerBaseData(sub(pd, "BaseInfo"));
    rv.renameFree = plat::jsonInt(res, "RenameFree");

    managers_->MailMgr->onMailQuery();
    playerdeps::startLoginServices(plat::jsonInt(res, "SvrTime"));
    // The tutorial guide is created here once it exists.

    if (plat::jsonInt(res, "IsSelectCamp") == 0) dispatch(EVENT_CODE::CAMPSELECT);
    else managers_->cardManager->onBookInfoReq();

    rv.createTime = plat::jsonInt(res, "CreateTime");
    loginSeq_ = plat::jsonInt(res, "LoginSeq") + 1;
}

void mainPlayer::updatePlayerBaseData(const nlohmann::json& baseInfo) {
    auto& rv = roleValues();
    const int64_t newLv = plat::jsonInt(baseInfo, "Lvl");
    const bool levelChanged = rv.lv != 0 && rv.lv != newLv;
    rv.baseInfo = baseInfo;
    rv.lv = newLv;
    rv.exp = plat::jsonInt(baseInfo, "Exp");
    rv.rmb = plat::jsonInt(baseInfo, "RMB");
    rv.vip = plat::jsonInt(baseInfo, "VipLvl");
    if (levelChanged) {
        submitUserData(4);
        if (auto& up = sdk::sdkManager().onRoleLevelUpgrade) up(newLv);
    }
}

void mainPlayer::onRoleChgRes(const nlohmann::json& res) {
    updatePlayerBaseData(sub(res, "BaseInfo"));
    if (!pauseMenuUpdate_) dispatch(EVENT_CODE::UPDATEROLE);
}

void mainPlayer::onRoleDetailRes(const nlohmann::json& res) {
    if (managers_) managers_->cardManager->resetFromRoleDetail(sub(res, "Card"), sub(res, "Team"));
    dispatchProgressEvent(MSG_TYPE::ROLE_DETAIL_INFO_RES);
}

void mainPlayer::onSysTips(const nlohmann::json& res) { playerdeps::showMsgTips(plat::jsonText(res, "Tip")); }

void mainPlayer::onTiliRes(const nlohmann::json& res) {
    dispatchEvent({{"name", EVENT_CODE::TILIOPTIONRES}, {"data", res}});
}

void mainPlayer::dispatchProgressEvent(int messageId) {
    dispatchEvent({{"name", EVENT_CODE::LOGINPROESS}, {"eventId", messageId}});
}

void mainPlayer::roleDetailReq() { playerdeps::send(MSG_TYPE::ROLE_DETAIL_INFO_REQ, {{"Invaild", 0}}); }

void mainPlayer::progress(int messageId) {
    if (!managers_) return;
    auto& m = *managers_;
    switch (messageId) {
        case MSG_TYPE::TUJIAN_RES: m.signInData->onReqSignInfo(); break;
        case MSG_TYPE::SIGNIN_RES: m.lvUpGiftData->reqGiftInfo(); break;
        case MSG_TYPE::LEVELUP_REWARD_RES: m.monthCardData->onInfoReq(); break;
        case MSG_TYPE::MONTH_CARD_RES: m.giftDataManager->reqGiftInfo(); break;
        case MSG_TYPE::ACTIVITY_RSP:
            m.missionManager->requireAllMission();
            m.shopData->shopInfoReq();
            break;
        case MSG_TYPE::TASK_RES: roleDetailReq(); break;
        case MSG_TYPE::ROLE_DETAIL_INFO_RES: m.pvpManager->reqAllPvpInfo(); break;
        case MSG_TYPE::JJC_RES:
            if (m.cardManager->getMaxSlot() == 0) {
                PLOG_WARN("player") << "card bag is empty; the role does not enter the world";
                return;
            }
            dispatch(EVENT_CODE::ONENTERWORLD);
            playerdeps::startClockTick();
            break;
        default: break;
    }
}

void mainPlayer::submitUserData(int kind) {
    auto& fn = sdk::sdkManager().submitExtraData;
    if (!fn) return;
    const auto& rv = roleValues();
    const auto& c = CONFIG_CUSTOMER_DATA();
    sdk::ExtraData d;
    d.kind = kind;
    d.diamonds = rv.rmb;
    d.uin = c.uin;
    d.regionId = c.regionId;
    d.level = rv.lv;
    d.worldName = c.worldName;
    d.roleName = rv.name;
    d.createTime = rv.createTime;
    d.now = plat::clock().unixTime();
    d.vip = std::to_string(rv.vip);
    fn(d);
}

void mainPlayer::setRoleInfo() {
    auto& fn = sdk::sdkManager().setRoleInfo;
    if (!fn) return;
    const auto& rv = roleValues();
    const auto& c = CONFIG_CUSTOMER_DATA();
    const auto* legion = getLegionMgr();
    fn({std::to_string(rv.rmb), std::to_string(c.uin), std::to_string(c.worldId), std::to_string(rv.lv), c.worldName,
        rv.name, legion ? legion->getLegionName() : std::string(), std::to_string(rv.vip), playerdeps::isNewRole()});
}

void mainPlayer::onPayReq(int64_t type, int64_t value, int64_t rmb, const std::string& itemName,
                          std::optional<int64_t> productId) {
    auto req = playerdeps::request(MSG_TYPE::CHARGE_ORDER_REQ);
    req["Channel"] = GAME_CHANNEL();
    req["Type"] = type;
    req["Value"] = value;
    req["Rmb"] = rmb;
    playerdeps::send(MSG_TYPE::CHARGE_ORDER_REQ, req);
    transactionInfo_.itemName = itemName.empty() ? "not define" : itemName;
    transactionInfo_.rmb = rmb;
    transactionInfo_.channelid = GAME_CHANNEL();
    transactionInfo_.productid = productId.value_or(value);
    transactionInfo_.chargeType = type;
}

void mainPlayer::onPayRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    sdkPay(plat::jsonText(res, "Transaction"), res.is_object() && res.contains("param") ? res["param"] : nlohmann::json());
}

void mainPlayer::sdkPay(const std::string& transaction, const nlohmann::json&) {
    const auto& rv = roleValues();
    const auto& c = CONFIG_CUSTOMER_DATA();
    const auto* legion = getLegionMgr();
    sdk::PayValues v;
    v.one = 1;
    v.diamonds = rv.rmb;
    v.rmb = transactionInfo_.rmb;
    v.productId = transactionInfo_.productid;
    v.itemName = transactionInfo_.itemName;
    v.diamondDesc = playerdeps::diamondDesc();
    v.uin = rv.uin;
    v.vip = rv.vip;
    v.level = rv.lv;
    v.roleName = rv.name;
    v.worldId = c.worldId;
    v.worldName = c.worldName;
    v.extension = std::to_string(rv.uin) + "," + std::to_string(c.regionId) + "," + std::to_string(c.worldId) + "," +
                  transaction;
    v.transaction = transaction;
    v.payCode = sdk::payCodeOf(transactionInfo_.chargeType.value_or(0));
    v.fixed300 = "300";
    v.legionName = legion ? legion->getLegionName() : std::string();
    sdk::sdkManager().pay(v);
}
