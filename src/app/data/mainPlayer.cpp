/*
 * Turns the server's login, role and tip answers into role values, manager state and events.
 * create() subscribes the handlers, and the first accepted login answer builds the managers and
 * the loading chain. The chain sends its queries through sendChainQuery; their answers come back
 * as LOGINPROESS events that the login scene passes to progress(), and the end of the chain runs
 * finishLoading. Role values live in the global roleValues(), not in this object, while managers_
 * and chain_ stay null until that first login answer, which is why the methods used from outside
 * test them.
 */
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"

#include "app/data/guideManager.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/loadingChain.h"
#include "app/data/mainPlayerManagers.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/SdkManager.h"

namespace {
// Both results are const lvalues, so nothing is copied: the reference points into `r`, or to the
// static empty object when `key` is absent, null or not an object. Calls can therefore be nested
// on incomplete answers, but the result must not outlive `r`.
const nlohmann::json& sub(const nlohmann::json& r, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!r.is_object()) return empty;
    auto it = r.find(key);
    return it != r.end() && it->is_object() ? *it : empty;
}
}  // namespace

// Returned by reference so that the caller can replace the shared pointer itself; the local static
// is built on the first call.
std::shared_ptr<mainPlayer>& currentMainPlayer() {
    static std::shared_ptr<mainPlayer> p;
    return p;
}

mainPlayerManagers::mainPlayerManagers(mainPlayer& owner) : owner_(owner) {}

mainPlayer::mainPlayer() = default;
// Defined here, where mainPlayerManagers and loadingChain are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
mainPlayer::~mainPlayer() = default;

std::shared_ptr<mainPlayer> mainPlayer::create() {
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<mainPlayer> p(new mainPlayer());
    p->registerHandlers();
    return p;
}

void mainPlayer::registerHandlers() {
    // The callback holds a bare `this`. Its subscription is kept in handlers_, the last member
    // declared and so the first destroyed, before the chain_ and managers_ that the handlers use.
    auto on = [this](int id, void (mainPlayer::*fn)(const nlohmann::json&)) {
        handlers_.add(playerdeps::onAnswer(id, [this, fn](const nlohmann::json& r) { (this->*fn)(r); }));
    };
    on(MSG_TYPE::LOGIN_RES, &mainPlayer::onEnterWorld);
    on(MSG_TYPE::SYS_TIP, &mainPlayer::onSysTips);
    on(MSG_TYPE::ROLE_INFO_CHG, &mainPlayer::onRoleChgRes);
    on(MSG_TYPE::ROLE_DETAIL_INFO_RES, &mainPlayer::onRoleDetailRes);
    on(MSG_TYPE::TILI_ACTION_RES, &mainPlayer::onTiliRes);
    on(MSG_TYPE::CHARGE_ORDER_RSP, &mainPlayer::onPayRes);
}

// ---- managers ----
#define MAIN_PLAYER_GETTER(Type, getter, field) \
    Type* mainPlayer::getter() const { return managers_ ? managers_->field.get() : nullptr; }
// The pointer stays owned by managers_; callers must expect null before the first accepted login.
MAIN_PLAYER_GETTER(cardManager, getCardManager, cardManager)
MAIN_PLAYER_GETTER(levelManager, getLevelManager, levelManager)
MAIN_PLAYER_GETTER(armManager, getArmManager, armManager)
MAIN_PLAYER_GETTER(missionManager, getMissionManager, missionManager)
MAIN_PLAYER_GETTER(pvpManager, getPvpManager, pvpManager)
MAIN_PLAYER_GETTER(commentManager, getCommentManager, commentManager)
MAIN_PLAYER_GETTER(exploreManager, getExploreManager, exploreManager)
MAIN_PLAYER_GETTER(forgeMgr, getForgeManager, forgeMgr)
MAIN_PLAYER_GETTER(signInData, getSignInData, signInData)
MAIN_PLAYER_GETTER(lvGiftData, getLvUpGiftData, lvUpGiftData)
MAIN_PLAYER_GETTER(monthCardData, getMonthCardData, monthCardData)
MAIN_PLAYER_GETTER(giftDataManager, getGiftDataManager, giftDataManager)
MAIN_PLAYER_GETTER(shopData, getShopData, shopData)
MAIN_PLAYER_GETTER(regTaskMgr, getRegTaskMgr, regTaskMgr)
MAIN_PLAYER_GETTER(fundMgr, getFundMgr, fundMgr)
MAIN_PLAYER_GETTER(MonthFundData, getMonthFundData, monthFundData)
MAIN_PLAYER_GETTER(DoubleElevenMgr, getDoubleElevenMgr, doubleElevenMgr)
MAIN_PLAYER_GETTER(WebEventData, getWebEventData, WebEventData)
MAIN_PLAYER_GETTER(legionMgr, getLegionMgr, legionMgr)
MAIN_PLAYER_GETTER(WheelSurfData, getWheelSurfData, wheelSurfData)
MAIN_PLAYER_GETTER(RecruitCardData, getRecruitData, recruitData)
MAIN_PLAYER_GETTER(NewMonthCardData, getNewMonthCardData, NewMonthCardData)
MAIN_PLAYER_GETTER(DimensionAltarData, getDimensionAltarData, DimensionAltarData)
MAIN_PLAYER_GETTER(MailMgr, getMailMgr, MailMgr)
MAIN_PLAYER_GETTER(battleAmongManager, getBattleAmongManager, battleAmongManager)
#undef MAIN_PLAYER_GETTER

// ---- enter world ----
void mainPlayer::onEnterWorld(const nlohmann::json& res) {
    // Only the first accepted answer of this object builds the role; a reconnect's refreshes it.
    if (plat::jsonInt(res, "Succ") != 1) return;
    // A non-zero loginSeq_ marks the role as built. Going on from here would replace the managers
    // and lose what they have gathered.
    if (loginSeq_ != 0) {
        onReconnectLogin(res);
        return;
    }
    // Must come first: initPlayerData and the mail query below already use the managers.
    managers_ = std::make_unique<mainPlayerManagers>(*this);
    chain_ = std::make_unique<loadingChain>([this](int id) { sendChainQuery(id); },
                                            [this](int id) { dispatchProgressEvent(id); }, [this] { finishLoading(); });
    initPlayerData(sub(res, "PlayerData"));
    setRenameFree(plat::jsonInt(res, "RenameFree"));
    managers_->MailMgr->onMailQuery();
    playerdeps::startLoginServices(plat::jsonInt(res, "SvrTime"));
    // The guide reads the card bag, the campaign progress and the extend text, all in place now.
    createGuideManager();

    // With IsSelectCamp 0 no chain query is sent here; the chain waits until startLoadingChain()
    // is called from outside. loginSeq_ is set further down, so entered() is still false for
    // whatever runs inside this dispatch.
    if (plat::jsonInt(res, "IsSelectCamp") == 0) dispatch(EVENT_CODE::CAMPSELECT);
    else startLoadingChain();

    roleValues().createTime = plat::jsonInt(res, "CreateTime");
    // The 1 added keeps a server LoginSeq of 0 apart from "not entered": 0 is stored as 1, 7 as 8.
    loginSeq_ = plat::jsonInt(res, "LoginSeq") + 1;
    managers_->monthFundData->setRegisterTime(plat::jsonInt(res, "RegTaskDay"));
}

// Answers lost with the connection may have changed what the server holds (a strengthen it
// applied): the role values come from this answer and the bag, teams and arms are asked again.
// During the loading chain the chain asks for what it lost itself.
void mainPlayer::onReconnectLogin(const nlohmann::json& res) {
    if (!inWorld_ || !managers_) return;
    updatePlayerBaseData(sub(res, "PlayerData"));
    if (!pauseMenuUpdate_) dispatch(EVENT_CODE::UPDATEROLE);
    roleDetailReq();
}

void mainPlayer::initPlayerData(const nlohmann::json& pd) {
    auto& v = roleValues();
    v.uin = plat::jsonInt(pd, "Uin");
    v.name = plat::jsonText(pd, "Name");
    v.title = plat::jsonInt(pd, "Title");
    v.extend = plat::jsonText(pd, "extend");
    const auto& clan = sub(pd, "ClanInfo");
    managers_->legionMgr->initLegionIdAndLevel(plat::jsonInt(clan, "Id"), plat::jsonInt(clan, "Level"));
    // Comes last because applying the base info can trigger submitUserData, which reads the name
    // set above.
    updatePlayerBaseData(pd);
}

void mainPlayer::updatePlayerBaseData(const nlohmann::json& record) {
    const auto& base = sub(record, "BaseInfo");
    // Counts that a diamond amount was sent, not that it differs: RMB 500 sent twice adds 2, a
    // record without RMB adds nothing.
    if (base.contains("RMB")) ++serverDiamondCounts_;
    // The new values are stored before the channel is told, so both reports below carry the new
    // level.
    if (!roleValues().applyBaseInfo(base)) return;
    submitUserData(4);
    if (auto& up = sdk::sdkManager().onRoleLevelUpgrade) up(rv().lv);
}

void mainPlayer::onRoleChgRes(const nlohmann::json& res) {
    updatePlayerBaseData(res);
    // A pause holds back the event, not the data: the role values are already updated.
    if (!pauseMenuUpdate_) dispatch(EVENT_CODE::UPDATEROLE);
}

void mainPlayer::onRoleDetailRes(const nlohmann::json& res) {
    if (managers_) {
        managers_->cardManager->resetFromRoleDetail(sub(res, "Card"), sub(res, "Team"));
        managers_->armManager->resetFromRoleDetail(sub(res, "Arm"));
        managers_->levelManager->setMaxSecInfo(sub(res, "Section"));
    }
    // Reported after the managers have taken the answer, since the report may move the chain on to
    // finishLoading, which reads the card bag. After a reconnect in the world the same report goes
    // out, and the finished chain ignores it.
    dispatchProgressEvent(MSG_TYPE::ROLE_DETAIL_INFO_RES);
}

void mainPlayer::onSysTips(const nlohmann::json& res) { playerdeps::showSysTip(plat::jsonText(res, "Tip")); }

void mainPlayer::onTiliRes(const nlohmann::json& res) {
    dispatchEvent({{"name", EVENT_CODE::TILIOPTIONRES}, {"data", res}});
}

// ---- role values ----
void mainPlayer::savePlayerExtendInfo(const std::string& text) {
    // The local text changes at once, without waiting for the server's answer.
    roleValues().extend = text;
    auto req = playerdeps::request(MSG_TYPE::CLIENT_EXTEND_REQ);
    req["extend"] = text;
    playerdeps::send(MSG_TYPE::CLIENT_EXTEND_REQ, req);
}

void mainPlayer::setRenameFree(std::optional<int64_t> flag) {
    // nullopt keeps the current flag; canRename() accepts exactly 1.
    if (flag) roleValues().renameFree = *flag;
}

std::vector<int64_t> mainPlayer::getAllStuffInfo() const {
    const auto& v = rv();
    return {v.wood, v.iron, v.cloth, v.rock, v.xuanIron, v.silk, v.qiRock};
}

int64_t mainPlayer::getLegionId() const {
    const auto* l = getLegionMgr();
    return l ? l->getLegionId() : 0;
}

int64_t mainPlayer::getLegionLv() const {
    const auto* l = getLegionMgr();
    return l ? l->getLegionLv() : 0;
}

// Negative amounts spend: 500 with -100 reads 400. serverDiamondCounts_ stays as it is, which lets
// a caller tell a local amount from one the server has sent since.
void mainPlayer::addTempDiamond(std::optional<int64_t> n) { roleValues().rmb += n.value_or(0); }

void mainPlayer::updateMenu() { dispatch(EVENT_CODE::UPDATEROLE); }

void mainPlayer::setMenuUpdateVariable(bool pause) {
    // Sent whatever the flag says, so ending a pause also shows the changes that arrived during
    // it.
    dispatch(EVENT_CODE::UPDATEROLE);
    pauseMenuUpdate_ = pause;
}

// ---- due tests ----
bool mainPlayer::isTimeToFreeRecruit() const {
    const int64_t now = playerdeps::svrNow();
    // The second free recruit needs VIP 5: if only its time has passed, VIP 4 gets false and VIP 5
    // true. A time equal to now is already due.
    return rv().nextFreeAwardTime <= now || (rv().nextVipFreeAwardTime <= now && rv().vip >= 5);
}

bool mainPlayer::isTimeToSignIn() const {
    const auto* s = getSignInData();
    const int64_t last = s ? s->getLastSignInTime() : 0;
    // A last time of 0, also used when there are no managers yet, counts as due.
    return last == 0 || !sameLocalDate(playerdeps::svrNow(), last);
}

bool mainPlayer::isTimeToGetMonthCardReward() const {
    const auto* m = getMonthCardData();
    // Unlike the sign-in test, missing managers mean not due.
    return m && m->getNextRewardTime() <= playerdeps::svrNow();
}

bool mainPlayer::isTimeToGetFreeTili() const { return rv().freeTiliTime <= playerdeps::svrNow(); }

bool mainPlayer::isTimeToGetReward() const {
    const auto* w = getWheelSurfData();
    return w && !w->getFreeCountDown();
}

// ---- home buttons ----
bool mainPlayer::showFourteen() const { return managers_ && managers_->regTaskMgr->showFourteen(); }
bool mainPlayer::showSevenDay() const { return managers_ && managers_->regTaskMgr->showSevenDay(); }
bool mainPlayer::showMonthCelebrate() const { return managers_ && managers_->regTaskMgr->showMonthCelebrate(); }
bool mainPlayer::showActivity() const { return managers_ && managers_->doubleElevenMgr->isHalloween(); }
bool mainPlayer::showMonthFund() const { return managers_ && managers_->monthFundData->isShown(); }
// Shown once no valid day is left: at 0 yes, at 1 no.
bool mainPlayer::showNewMonthCard() const { return managers_ && managers_->NewMonthCardData->getValidDay() <= 0; }
bool mainPlayer::showAlatr() const { return managers_ && managers_->DimensionAltarData->isShowAltar(); }

// ---- loading chain ----
void mainPlayer::dispatchProgressEvent(int messageId) {
    // Does not touch the chain itself; the login scene receives the event and calls progress().
    dispatchEvent({{"name", EVENT_CODE::LOGINPROESS}, {"eventId", messageId}});
}

void mainPlayer::roleDetailReq() { playerdeps::send(MSG_TYPE::ROLE_DETAIL_INFO_REQ, {{"Invaild", 0}}); }

void mainPlayer::progress(int messageId) {
    if (chain_) chain_->onProgress(messageId);
}

void mainPlayer::startLoadingChain() {
    if (chain_) chain_->start();
}

void mainPlayer::resumeLoadingChain() {
    if (chain_) chain_->resend();
}

void mainPlayer::stopLoadingChain() {
    if (chain_) chain_->stop();
}

// The queries of the step that ends with the given answer.
void mainPlayer::sendChainQuery(int answerId) {
    // The cases are answer ids, not request ids. A new chain step needs its case here: without one
    // nothing is sent, and the step ends only after two time-outs of 8 seconds, 16 in all.
    if (!managers_) return;
    auto& m = *managers_;
    switch (answerId) {
        case MSG_TYPE::TUJIAN_RES: m.cardManager->onBookInfoReq(); break;
        case MSG_TYPE::SIGNIN_RES: m.signInData->onReqSignInfo(); break;
        case MSG_TYPE::LEVELUP_REWARD_RES: m.lvUpGiftData->reqGiftInfo(); break;
        case MSG_TYPE::MONTH_CARD_RES: m.monthCardData->onInfoReq(); break;
        case MSG_TYPE::ACTIVITY_RSP: m.giftDataManager->reqGiftInfo(); break;
        // Two queries, but the step ends with TASK_RES alone; the shop's answer is not waited for.
        case MSG_TYPE::TASK_RES:
            m.missionManager->requireAllMission();
            m.shopData->shopInfoReq();
            break;
        case MSG_TYPE::ROLE_DETAIL_INFO_RES: roleDetailReq(); break;
        case MSG_TYPE::JJC_RES: m.pvpManager->reqAllPvpInfo(); break;
        default: break;
    }
}

void mainPlayer::finishLoading() {
    // A step can be given up after its time-outs, so the end of the chain does not prove that the
    // role detail arrived. With 0 slots inWorld_ stays false and ONENTERWORLD is not sent.
    if (!managers_ || managers_->cardManager->getMaxSlot() == 0) {
        PLOG_WARN("player") << "card bag is empty; the role does not enter the world";
        return;
    }
    // From here on a repeated login answer refreshes the role instead of being left to the chain.
    inWorld_ = true;
    dispatch(EVENT_CODE::ONENTERWORLD);
    playerdeps::startClockTick();
}

// ---- channel reports ----
void mainPlayer::submitUserData(int kind) {
    auto& fn = sdk::sdkManager().submitExtraData;
    if (!fn) return;
    const auto& v = rv();
    const auto& c = CONFIG_CUSTOMER_DATA();
    sdk::ExtraData d;
    d.kind = kind;
    d.diamonds = v.rmb;
    // Uin, region and world name come from the customer configuration, not from the role values.
    d.uin = c.uin;
    d.regionId = c.regionId;
    d.level = v.lv;
    d.worldName = c.worldName;
    d.roleName = v.name;
    d.createTime = v.createTime;
    // The platform clock's time, not the server time that svrNow() gives.
    d.now = plat::clock().unixTime();
    d.vip = std::to_string(v.vip);
    fn(d);
}

void mainPlayer::setRoleInfo() {
    auto& fn = sdk::sdkManager().setRoleInfo;
    if (!fn) return;
    const auto& v = rv();
    const auto& c = CONFIG_CUSTOMER_DATA();
    const auto* legion = getLegionMgr();
    // The fields are filled by position and are nearly all strings, so swapping two would still
    // compile and report wrong values.
    fn({std::to_string(v.rmb), std::to_string(c.uin), std::to_string(c.worldId), std::to_string(v.lv), c.worldName,
        v.name, legion ? legion->getLegionName() : std::string(), std::to_string(v.vip), playerdeps::isNewRole()});
}
