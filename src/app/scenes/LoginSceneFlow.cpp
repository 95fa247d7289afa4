/*
 * Carries a player from the login screen into the main scene as a chain of callbacks. Two web
 * requests run on their own beside it. Directory tries repeat until an answer arrives and leaves a
 * chosen world in selected_; login() then opens an auth session for that world, and the auth
 * answer replaces it with a zone session where the role object loads its data. Each session made
 * here becomes the current one through setNet, and stepDone_ tells whether the running step may
 * still fail. The callbacks capture this, so exit() has to drop their holders before the flow goes
 * away.
 */
#include "app/scenes/LoginSceneFlow.h"

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/reconnectManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Clock.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"
#include "platform/UserDefault.h"
#include "sdk/SdkManager.h"

namespace login {

FlowOptions FlowOptions::fromConfig() {
    return {SERVER_HIDE, CONFIG_TEST_VERSION, CONFIG_DIRSVR_IP(), CONFIG_DIRSVR_PORT, SWITCH_URL(), NOTICE_URL()};
}

FlowOptions& flowOptions() {
    // Configuration is read once, at the first call. The reference can be written to, but a
    // LoginFlow keeps its own copy, so a change reaches only flows constructed afterwards.
    static FlowOptions o = FlowOptions::fromConfig();
    return o;
}

namespace {
// The result refers into the event, or to the static empty object when there is no "data", so it
// must not be kept longer than the event record.
const nlohmann::json& dataOf(const fw::EventRecord& e) {
    static const nlohmann::json none = nlohmann::json::object();
    auto it = e.find("data");
    return it != e.end() ? *it : none;
}
void call(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

// One directory try: its own session, kept open once connected so a late answer still counts.
struct LoginFlow::Try {
    std::shared_ptr<netManager> session;
    fw::Subscription connected;
    // Moves the state from Fetching to Unreachable; the try itself stays in tries_.
    fw::Subscription failed;
    fw::Subscription dirRes;
};

LoginFlow::LoginFlow(FlowView view, FlowOptions options) : view_(std::move(view)), options_(std::move(options)) {}

LoginFlow::~LoginFlow() { exit(); }

// ---- web services ----

void LoginFlow::startWebRequests(int64_t versionCode) {
    // Kept beyond this request, because each directory request sends it as LastVer.
    versionCode_ = versionCode;
    const int64_t rid = webRegionId(CONFIG_CUSTOMER_DATA().regionId);
    auto req = plat::HttpRequest::postForm(options_.switchUrl,
                                           {{"rid", std::to_string(rid)}, {"version", std::to_string(versionCode)}});
    // web_ holds one request at a time. The notice request takes over this holder from the switch
    // answer, so the notice is asked for only after a usable answer with status 200.
    web_ = plat::ScopedHttpRequest(plat::http().send(std::move(req), [this](const plat::HttpEvent& e) {
        if (e.kind == plat::HttpEvent::Kind::Completed) onSwitchAnswer(e.status, e.body);
        else if (e.kind == plat::HttpEvent::Kind::Failed) PLOG_INFO("login") << "switch service: " << e.error;
    }));
}

void LoginFlow::onSwitchAnswer(long status, const std::string& body) {
    if (status != 200) {
        PLOG_INFO("login") << "switch service answered " << status;
        return;
    }
    auto switches = switchAnswer(body);
    if (!switches) return;
    // switchAnswer has upper-cased the keys, which is why the notice handler below can look up
    // "NOTICE" whatever case the service used. The switches must be set before that request is
    // sent.
    for (const auto& [key, on] : *switches) GAME_CONFIG().set(key, on);

    const auto& c = CONFIG_CUSTOMER_DATA();
    const bool android = plat::hostBridge().platform() == plat::HostPlatform::Android;
    // A player with no stored world still gets a valid query: region 0 is sent as 3 and world 0 as
    // 1.
    auto req = plat::HttpRequest::postForm(options_.noticeUrl, {{"rid", std::to_string(webRegionId(c.regionId))},
                                                                {"wid", std::to_string(webWorldId(c.worldId))},
                                                                {"os", android ? "1" : "2"}});
    web_ = plat::ScopedHttpRequest(plat::http().send(std::move(req), [this](const plat::HttpEvent& e) {
        if (e.kind != plat::HttpEvent::Kind::Completed) return;
        if (e.status != 200) {
            PLOG_INFO("login") << "notice service answered " << e.status;
            return;
        }
        auto notice = noticeText(e.body);
        if (!notice) return;
        // The text is stored even when the switch is off. It pops up only with the switch on and
        // when it differs from the GAME_NOTICE "NONE" message.
        setMsgText("GAME_NOTICE", "INFO", *notice);
        if (GAME_CONFIG()["NOTICE"] && *notice != msgText("GAME_NOTICE", "NONE")) call(view_.showNotice);
    }));
}

// ---- directory ----

void LoginFlow::enter() {
    // A clock or reconnect left running by the last login would act on the sessions made here.
    stopSessionKeeping();
    auto& store = plat::UserDefault::instance();
    // Must be filled before an answer can come in, since onDirRes takes the stored worldId as its
    // first choice for the default world.
    auto& c = CONFIG_CUSTOMER_DATA();
    c.uin = store.getIntegerForKey("uin");
    c.worldId = store.getIntegerForKey("worldId");
    c.regionId = store.getIntegerForKey("regionId");
    c.worldName = store.getStringForKey("worldName");

    setDirState(DirState::Fetching);
    // The timer first fires after 3 s, so the first try is made by hand: tries start at 0, 3, 6 s
    // and so on until onDirRes resets retry_.
    directoryTry();
    retry_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { directoryTry(); }, 3.0));
}

void LoginFlow::directoryTry() {
    // A try that has neither connected nor given up yet closes itself at 3 s; one that connected
    // stays open for a late answer until the try after it starts. Older ones are closed, so at
    // most two directory sessions are open at any time.
    while (tries_.size() > 1) {
        // At 6 s, for example, the tries from 0 s and 3 s are held: the one from 0 s is closed and
        // erased, the one from 3 s stays, and the new one joins it.
        tries_.front()->session->close();
        tries_.erase(tries_.begin());
    }
    auto t = std::make_unique<Try>();
    t->session = netManager::create();
    setNet(t->session);
    // The pointer stays good when t is moved into the vector or the vector shifts its elements,
    // because the Try itself lives on the heap.
    Try* raw = t.get();
    t->failed = t->session->addEventListener(netManager::EVENT_CONNECT_FAILURE, [this](const fw::EventRecord&) {
        // Only Fetching may turn into Unreachable, so a failing try can't take back an answer that
        // another try has already delivered.
        if (dirState_ == DirState::Fetching) setDirState(DirState::Unreachable);
    });
    t->connected = t->session->addEventListener(netManager::EVENT_CONNECTED, [this, raw](const fw::EventRecord&) {
        if (dirState_ == DirState::Unreachable) setDirState(DirState::Fetching);
        // Listens and sends on the try's own session and not on net(), which may already point at
        // a newer try by the time this one connects.
        raw->dirRes = raw->session->addEvent(MSG_TYPE::DIR_RES, [this](const fw::EventRecord& e) { onDirRes(dataOf(e)); });
        raw->session->send(MSG_TYPE::DIR_REQ, {{"LastVer", versionCode_}});
    });
    // Stored before connecting, so the Try is owned by the flow whenever its events arrive.
    tries_.push_back(std::move(t));
    raw->session->connect(options_.dirHost, options_.dirPort);
}

// A try counts while its session is connected, still has buffered bytes, or is still waiting with
// its connected subscription in place.
size_t LoginFlow::openDirectoryTries() const {
    size_t n = 0;
    for (const auto& t : tries_)
        if (t->session && (t->session->getIsConnected() || t->session->bufferedBytes() || t->connected.active())) ++n;
    return n;
}

void LoginFlow::setDirState(DirState s) {
    // Set before the hook runs, so a screen that asks dirState() from inside the hook sees the new
    // value.
    dirState_ = s;
    if (view_.showDirectory) view_.showDirectory(s);
}

void LoginFlow::explainWaiting() {
    if (!view_.toast || dirState_ == DirState::Answered) return;
    view_.toast(dirState_ == DirState::Unreachable ? msgText("CONNECT_FAIL") : MESSAGE_TIPS("SERVER_LIST_LOADING"));
}

void LoginFlow::onDirRes(const nlohmann::json& res) {
    // Any answer ends the retries, even one without worlds.
    retry_.reset();
    if (dirState_ != DirState::Answered) setDirState(DirState::Answered);
    if (listBuilt_) {
        PLOG_INFO("login") << "a later directory answer is ignored";
        return;
    }
    DirectoryView dir = buildDirectory(res, options_.serverHide);
    worldInfo_.clear();
    // dir.all runs from the last entry to the first, so when two entries share a WorldID the one
    // nearer the front of the answer is written last and stays in worldInfo_.
    for (const auto& w : dir.all) {
        app().saveWorldName(w.WorldID, w.Name);  // the short names other screens show
        worldInfo_[w.WorldID] = w;
    }
    // Stays false for an answer that lists nothing, which lets a late answer from the other open
    // try still build the list.
    listBuilt_ = !dir.listed.empty();
    if (view_.buildWorldList) view_.buildWorldList(dir.listed);

    const int64_t id = chooseDefaultWorld(CONFIG_CUSTOMER_DATA().worldId, worldInfo_, dir.newWorlds,
                                          plat::clock().unixTime());
    // chooseDefaultWorld falls back to 1 without checking that such a world exists, so its result
    // has to be looked up before use.
    auto it = worldInfo_.find(id);
    if (it == worldInfo_.end()) {
        PLOG_WARN("login") << "default world " << id << " is not in the directory answer";
        return;
    }
    // A copy, not a pointer into worldInfo_, so clearing the map leaves the selection intact.
    selected_ = it->second;
    if (view_.showCurrentWorld) view_.showCurrentWorld(*selected_);
}

void LoginFlow::selectWorld(int64_t worldId) {
    auto it = worldInfo_.find(worldId);
    // Id 0 is what a record with a missing or mistyped WorldID reads as, so it can't be selected
    // even if the map holds it.
    if (worldId == 0 || it == worldInfo_.end()) return;
    selected_ = it->second;
    if (view_.showCurrentWorld) view_.showCurrentWorld(*selected_);
}

std::string LoginFlow::getWorldName(int64_t id) const {
    auto it = worldInfo_.find(id);
    return it == worldInfo_.end() ? std::string() : it->second.Name;
}

// ---- login ----

std::shared_ptr<netManager> LoginFlow::newSession(const std::string& host, int port, std::function<void()> onConnected) {
    // Both resets come before connect(): the old step's handlers must not hear the new session,
    // and a failure of the new one must count as a failure of this step.
    step_.clear();
    stepDone_ = false;
    auto s = netManager::create();
    setNet(s);
    connected_ = s->addEventListener(netManager::EVENT_CONNECTED, [this, fn = std::move(onConnected)](const fw::EventRecord&) {
        // One shot. If the zone session connects again later, running fn again would create a
        // second role object and lose the progress of the first.
        connected_.reset();
        fn();
    });
    // An auth or zone server that cannot be reached, or that drops the session before the step
    // is through, ends the attempt with a message instead of a silent loading box.
    auto failed = [this](const fw::EventRecord&) {
        if (!stepDone_) failStep("session ended");
    };
    step_.add(s->addEventListener(netManager::EVENT_CONNECT_FAILURE, failed));
    step_.add(s->addEventListener(netManager::EVENT_CLOSED, failed));
    s->connect(host, port);
    return s;
}

void LoginFlow::dropCurrentSession() {
    // The attempt's role object sends nothing more on the sessions that follow.
    if (auto p = currentMainPlayer()) p->stopLoadingChain();
    connected_.reset();
    step_.clear();
    // A directory try that connects from now on sends no request. Tries that had already connected
    // keep their answer handler.
    for (auto& t : tries_) t->connected.reset();
    // At the first login the current session is usually the newest directory try, as setNet was
    // last called there.
    if (auto s = netPtr()) s->disconnect();
}

void LoginFlow::login() {
    // Read once, so the guard check and the stored click time use the same second.
    const int64_t now = plat::clock().unixTime();
    switch (checkLogin(selectedWorld(), clickTime_, now, options_.serverHide)) {
        case LoginCheck::NoWorld: explainWaiting(); return;
        case LoginCheck::Guarded: return;
        case LoginCheck::Maintenance:
            if (view_.toast) view_.toast(MESSAGE_TIPS("GAME_MAINTENACE"));
            return;
        case LoginCheck::Proceed: break;
    }
    auto& bridge = sdk::sdkManager();
    if (!bridge.isLogin()) {
        // This press only opens the SDK login. The attempt itself needs another call of login()
        // once isLogin() holds.
        bridge.login();
        return;
    }
    loadingText_ = MESSAGE_TIPS("LOAD_GAME_DESC");
    if (view_.showLoading) view_.showLoading(loadingText_);
    // The clock and reconnect of an attempt given up would act on this attempt's sessions.
    stopSessionKeeping();
    dropCurrentSession();
    // selected_ has a value here, because an empty selection left through NoWorld above.
    const WorldRecord world = *selected_;
    newSession(world.AuthIP, static_cast<int>(world.AuthPort), [this] { onAuthConnected(); });
    // Set only when an attempt really starts, so presses that end in a maintenance toast or the
    // SDK login don't start the guard. With 100 stored, a press at 103 is ignored and one at 104
    // goes through.
    clickTime_ = now;
}

void LoginFlow::onAuthConnected() {
    // Test versions and Windows authenticate by the stored uin alone; the other platforms add the
    // SDK user id and channel.
    const bool quick = options_.testVersion || plat::hostBridge().platform() == plat::HostPlatform::Windows;
    nlohmann::json req{{"Type", quick ? QUICK : PARTNER}, {"Uin", CONFIG_CUSTOMER_DATA().uin}, {"Enc", ""}};
    if (!quick) {
        req["partner_id"] = sdk::sdkManager().getSDKUserId();
        req["partner_channel"] = GAME_CHANNEL();
    }
    net().send(MSG_TYPE::AUTH_REQ, req);
    step_.add(net().addEvent(MSG_TYPE::AUTH_RES, [this](const fw::EventRecord& e) { onAuthRes(dataOf(e)); }));
}

void LoginFlow::onAuthRes(const nlohmann::json& res) {
    const int64_t uin = plat::jsonInt(res, "Uin");
    if (uin <= 0) {
        failStep("auth refused");
        return;
    }
    // Set before the disconnect below, so that closing the auth session on purpose isn't taken for
    // a failed step.
    stepDone_ = true;
    auto& c = CONFIG_CUSTOMER_DATA();
    c.uin = uin;
    c.enc = plat::Secret(plat::jsonText(res, "Enc"));
    // The choice of world is saved only after authentication succeeds; a refused attempt leaves
    // the stored world as it was. Of these values, enc is kept in memory only.
    c.worldId = selected_->WorldID;
    c.regionId = selected_->RegionID;
    c.worldName = selected_->Name;
    auto& store = plat::UserDefault::instance();
    store.setIntegerForKey("uin", c.uin);
    store.setIntegerForKey("worldId", c.worldId);
    store.setIntegerForKey("regionId", c.regionId);
    store.setStringForKey("worldName", c.worldName);

    auto auth = netPtr();
    step_.clear();  // this handler's own subscription goes after it returns: the component copes
    auth->disconnect();
    // newSession sets stepDone_ back to false, so the zone step can fail on its own account.
    newSession(selected_->IP, static_cast<int>(selected_->Port), [this] { onZoneConnected(); });
}

void LoginFlow::onZoneConnected() {
    // Handlers of an earlier role go first, and the two markers that resumeChain reads start
    // afresh for the new one.
    playerEvents_.clear();
    progressSub_.reset();
    chainStep_ = 0;
    newRole_ = false;
    auto player = mainPlayer::create();
    // Published before the subscriptions and the login request, because the handlers fetch the
    // role through currentMainPlayer().
    currentMainPlayer() = player;
    progressSub_ = player->addEventListener(EVENT_CODE::LOGINPROESS, [this](const fw::EventRecord& e) {
        auto p = currentMainPlayer();
        if (!p) return;
        const int id = static_cast<int>(plat::jsonInt(e, "eventId"));
        // Remembered so that resumeChain can tell a chain under way from one that has not had its
        // first answer.
        chainStep_ = id;
        p->progress(id);
        // Only these two answers change the text; for the others the last text is shown again,
        // starting with the one login() set.
        if (id == MSG_TYPE::TUJIAN_RES) loadingText_ = MESSAGE_TIPS("LOAD_DATA_DESC1");
        else if (id == MSG_TYPE::ROLE_DETAIL_INFO_RES) loadingText_ = MESSAGE_TIPS("LOAD_DATA_DESC2");
        if (view_.showLoading) view_.showLoading(loadingText_);
    });
    playerEvents_.add(player->addEventListener(EVENT_CODE::CAMPSELECT, [this](const fw::EventRecord&) {
        newRole_ = true;
        call(view_.hideLoading);
        call(view_.showNewRole);
    }));
    playerEvents_.add(player->addEventListener(EVENT_CODE::ONENTERWORLD, [this](const fw::EventRecord&) {
        // An active progressSub_ is what onLoginRes takes as "still loading". Dropping it here
        // keeps a reconnect in the main scene from resuming a finished chain.
        progressSub_.reset();
        if (auto p = currentMainPlayer()) {
            p->submitUserData(3);
            p->setRoleInfo();
        }
        call(view_.enterMain);
    }));
    // Stays in step_ after the login is accepted, so the login answer of a later reconnect on this
    // session reaches onLoginRes as well.
    step_.add(net().addEvent(MSG_TYPE::LOGIN_RES, [this](const fw::EventRecord& e) { onLoginRes(dataOf(e)); }));

    net().send(MSG_TYPE::LOGIN_REQ, customerLoginRequest());
}

void LoginFlow::onLoginRes(const nlohmann::json& res) {
    const bool accepted = plat::jsonInt(res, "Succ") == 1;
    if (stepDone_) {
        // The reconnect's login: the query the chain waited for went with the old connection.
        if (accepted && progressSub_.active()) resumeChain();
        return;
    }
    if (accepted) {
        // From here the clock's watchdog and the reconnect own the session.
        stepDone_ = true;
        return;
    }
    failStep("login refused");
}

void LoginFlow::resumeChain() {
    auto p = currentMainPlayer();
    if (!p) return;
    // A role still choosing its name and camp has no chain to resume, so its layer repeats its
    // request. newRole_ stays true afterwards, which is why chainStep_ has to be 0 as well.
    if (chainStep_ == 0 && newRole_) call(view_.resumeNewRole);
    else p->resumeLoadingChain();
}

void LoginFlow::failStep(const char* what) {
    PLOG_WARN("login") << "login attempt ended: " << what;
    // Set before the session is dropped, so the close that follows can't bring a second failure
    // for the same attempt.
    stepDone_ = true;
    dropCurrentSession();
    call(view_.hideLoading);
    if (view_.toast) view_.toast(msgText("CONNECT_FAIL"));
    call(view_.backToWorldList);
}

// Also run by the destructor, so it must bear being called twice. The role object and the sessions
// can outlive the flow, and a handler left on them would call into a destroyed object.
void LoginFlow::exit() {
    retry_.reset();
    web_.reset();
    // The answer handlers of the session then current go; sessions stay as the next scene finds them.
    for (auto& t : tries_) {
        t->dirRes.reset();
        t->connected.reset();
        t->failed.reset();
    }
    connected_.reset();
    step_.clear();
    playerEvents_.clear();
    progressSub_.reset();
}

}  // namespace login
