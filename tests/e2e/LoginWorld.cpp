/*
 * Builds an in-process game backend and drives the real client against it for end-to-end tests.
 * The constructor resets the client's global state, loads the fixture-backed services, and binds
 * them to fake directory, auth and zone servers plus a fake HTTP client. A zone request typically
 * goes to one owning service, whose answers are then shown to the other services through adopt
 * before being sent, so that their views of the role stay in step. Time moves through the
 * replaceable step function, which runUntil and run call in 0.1 second slices. Tests that need
 * screens call startScenes before toWorldList or loginToHome, and the destructor puts the global
 * state back.
 */
#include "LoginWorld.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/AppConfig.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/LoginSceneFlow.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Http.h"
#include "platform/UserDefault.h"
#include "sdk/SdkManager.h"
#include "support/Schema.h"
#include "support/TempDir.h"

namespace e2e {

namespace {
// Runs at both ends of a world's life, because the client keeps its state in globals that would
// otherwise leak from one test into the next. Pending HTTP is cancelled before the objects are
// reset, and the SDK manager is chosen last, once the configuration has been reset. The in-memory
// UserDefault means that a saved value such as "uin" has to be written after this call.
void clientReset() {
    plat::cancelAllHttp();
    resetApp();
    resetNet();
    currentMainPlayer().reset();
    roleValues() = RoleValues{};
    resetTimeManager();
    resetReconnectManager();
    resetConfig();
    GAME_CONFIG().reset();
    resetMessageTables();
    plat::UserDefault::instance().openInMemory();
    sdk::chooseSdkManager(CONFIG_TEST_VERSION, GAME_CHANNEL());
}

// Sends the answers one by one in vector order on the connection that asked, with the same send
// options for each. An empty vector sends nothing.
void serve(support::FakeGameServer& server, const std::vector<testserver::LoginService::Answer>& answers, int conn,
           support::FakeSendOptions opt = {}) {
    for (const auto& a : answers) server.send(a.id, a.body, opt, conn);
}
}  // namespace

LoginWorld::LoginWorld() {
    // The starting step only advances the network loop. startScenes swaps in one that also drives
    // the director, and callers such as run need no change because they go through this member.
    step = [this](double dt) { loop.step(dt); };
    clientReset();
    support::loadSchema();
    service = testserver::LoginService::fromFile(std::string(GAME_SOURCE_RES_DIR) +
                                                 "/../tools/testserver/fixtures/login.json");
    EXPECT_TRUE(service);
    cards = testserver::CardService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cards.json");
    EXPECT_TRUE(cards);
    // The auth and zone ports are handed to the service here, while the client is later configured
    // with the directory port alone.
    service->setEndpoints("127.0.0.1", auth.port(), zone.port());
    // Server time is read from the client's platform clock on each call, so both sides agree on
    // the time even when a test moves it.
    service->setClock([] { return plat::clock().unixTime(); });
    campaign = testserver::CampaignService::fromFile(
        std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/campaign.json",
        [] { return plat::clock().unixTime(); });
    EXPECT_TRUE(campaign);
    gifts = testserver::GiftService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/gift.json",
                                              [] { return plat::clock().unixTime(); });
    EXPECT_TRUE(gifts);
    regAltar = testserver::RegAltarService::fromFile(
        std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/regaltar.json", [] { return plat::clock().unixTime(); });
    EXPECT_TRUE(regAltar);
    manor = testserver::ManorService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/manor.json",
                                               [] { return plat::clock().unixTime(); });
    EXPECT_TRUE(manor);

    dir.on(MSG_TYPE::DIR_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, service->directory(r.id, r.body), r.connection);
    });
    auth.on(MSG_TYPE::AUTH_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, service->auth(r.id, r.body), r.connection);
    });
    // The mall has to exist before the fund service is loaded, since that one is given a raw
    // pointer to it.
    mall = std::make_unique<testserver::MallService>();
    mall->now = [] { return plat::clock().unixTime(); };
    funds = testserver::FundService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/fund.json",
                                              [this] { return service->now(); }, mall.get());
    EXPECT_TRUE(funds);
    for (int id : testserver::LoginService::zoneRequestIds()) zoneAnswers(id);
    // For mall purchases the other services adopt the answers first, and afterMall then runs with
    // the request id, so the fund service can react to the purchase itself. Sending comes last,
    // after anything these calls do to the vector.
    for (int id : testserver::MallService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = mall->answer(r.id, r.body);
            manor->adopt(answers);
            cards->adopt(answers);
            campaign->adopt(answers);
            regAltar->adopt(answers);
            funds->adopt(answers);
            funds->afterMall(r.id, answers);
            serve(s, answers, r.connection);
        });
    // The service that produced the answers is not asked to adopt them, here or in the loops
    // below. The set of adopting services differs from loop to loop, so a new service that tracks
    // role data must be added to each handler whose answers concern it.
    for (int id : testserver::FundService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = funds->answer(r.id, r.body);
            service->adopt(r.connection, answers);
            cards->adopt(answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            serve(s, answers, r.connection);
        });
    for (int id : testserver::CardService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = cards->answer(r.id, r.body);
            manor->adopt(answers);
            funds->adopt(answers);
            service->adopt(r.connection, answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            regAltar->adopt(answers);
            serve(s, answers, r.connection);
        });
    for (int id : testserver::CampaignService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = campaign->answer(r.id, r.body);
            manor->adopt(answers);
            funds->adopt(answers);
            service->adopt(r.connection, answers);
            cards->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            regAltar->adopt(answers);
            serve(s, answers, r.connection);
        });
    for (int id : testserver::GiftService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = gifts->answer(r.id, r.body);
            manor->adopt(answers);
            funds->adopt(answers);
            cards->adopt(answers);
            campaign->adopt(answers);
            regAltar->adopt(answers);
            serve(s, answers, r.connection);
        });
    // Only the card service is told here, because serveRoleAnswers passes the answers on to the
    // login, campaign, mall and gift services before sending them.
    serveRoleAnswers(testserver::RegAltarService::requestIds(), [this](const support::FakeGameServer::Request& r) {
        auto answers = regAltar->answer(r.id, r.body);
        cards->adopt(answers);
        return answers;
    });
    for (int id : testserver::ManorService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = manor->answer(r.id, r.body);
            service->adopt(r.connection, answers);
            cards->adopt(answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            serve(s, answers, r.connection);
        });
    // The fight service takes its teams from the card service, so it can only be built once the
    // cards are loaded.
    fights = std::make_unique<testserver::FightService>(testserver::FightService::teamsOf(cards.get()));
    zone.on(MSG_TYPE::TOLLGATE_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        // The fight service sees the request first and receives a callback into the campaign
        // service, so it decides whether and with what body the campaign answers. Whatever comes
        // back is adopted by the login service alone.
        auto answers = fights->route(r.body, [this](const nlohmann::json& q) { return campaign->answer(MSG_TYPE::TOLLGATE_REQ, q); });
        service->adopt(r.connection, answers);
        serve(s, answers, r.connection);
    });
    // The card service is passed as a raw pointer, which carries no ownership, so the world must
    // keep that same object for as long as this service is used.
    pvp = testserver::PvpService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/pvp.json", cards.get());
    EXPECT_TRUE(pvp);
    pvp->now = [] { return plat::clock().unixTime(); };
    for (int id : testserver::PvpService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            serve(s, pvp->answer(r.id, r.body), r.connection);
        });
    explore = testserver::ExploreService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/explore.json",
                                                   [] { return plat::clock().unixTime(); }, campaign.get());
    EXPECT_TRUE(explore);
    for (int id : testserver::ExploreService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = explore->answer(r.id, r.body);
            service->adopt(r.connection, answers);
            cards->adopt(answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            serve(s, answers, r.connection);
        });
    social = testserver::SocialService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/social.json",
                                                 cards.get());
    EXPECT_TRUE(social);
    social->now = [] { return plat::clock().unixTime(); };
    for (int id : testserver::SocialService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            // The connection number is passed along with the request here, unlike for most of the
            // other services, so the social service can tell callers apart.
            auto answers = social->answer(r.connection, r.id, r.body);
            campaign->adopt(answers);
            cards->adopt(answers);
            serve(s, answers, r.connection);
        });
    forge = testserver::ForgeService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/forge.json",
                                               *cards);
    EXPECT_TRUE(forge);
    forge->now = [] { return plat::clock().unixTime(); };
    for (int id : testserver::ForgeService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = forge->answer(r.id, r.body);
            service->adopt(r.connection, answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            serve(s, answers, r.connection);
        });
    // The earlier client is kept so the destructor can reinstall it.
    previousHttp = plat::installHttpClient(web);
    // The switch and notice replies are fetched once and registered as fixed values, so later
    // changes in the service do not alter them. The comment path below is instead computed for
    // each request.
    auto [switchStatus, switchBody] = service->switchAnswer();
    web->on(SWITCH_PATH, switchStatus, switchBody);
    auto [noticeStatus, noticeBody] = service->noticeAnswer();
    web->on(NOTICE_PATH, noticeStatus, noticeBody);
    comments = testserver::CommentService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/comment.json");
    EXPECT_TRUE(comments);
    web->on(testserver::CommentService::kPath, [this](const plat::HttpRequest& r) { return comments->answer(r.form); });
    dir.attach();
    auth.attach();
    zone.attach();
    const std::string webHost = "http://127.0.0.1:99";
    // The URLs join a host with the same paths that were registered on the fake client, so the
    // path constants must stay shared between the two.
    login::flowOptions() = {false, false, "127.0.0.1", dir.port(), webHost + SWITCH_PATH, webHost + NOTICE_PATH};
}

// A non-null writable_ shows that startScenes ran and was not yet undone. Scenes are torn down
// first, while the client state they may use still exists. The flow options are re-read only after
// clientReset has restored the configuration.
LoginWorld::~LoginWorld() {
    if (writable_) stopScenes();
    clientReset();
    login::flowOptions() = login::FlowOptions::fromConfig();
    plat::installHttpClient(previousHttp);
}

// Each round delivers finished HTTP, tests the predicate, and only then steps, so a condition that
// already holds costs no time. With maxSteps at 200 the limit is 20 simulated seconds. The check
// after the loop lets the effect of the last step count, and it also means that a maxSteps of 0
// still tests once.
bool LoginWorld::runUntil(const std::function<bool()>& pred, int maxSteps) {
    // The servers are pumped by the loop itself and loopback delivers at once, so every answer
    // lands on a fixed step; the real-time bound only ends a test that went wrong.
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < maxSteps && Clock::now() < giveUp; ++i) {
        plat::pollHttp();
        if (pred()) return true;
        step(0.1);
    }
    plat::pollHttp();
    return pred();
}

void LoginWorld::run(double seconds) {
    // Adding 0.5 rounds to the nearest tenth: 1.0 gives 10.5 and so 10 steps, 0.25 gives 3 steps,
    // and 0.04 gives 0.9 and so none.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
        plat::pollHttp();
        step(0.1);
    }
}

// Keeps the order and the repeats of the recorded requests but drops heartbeats, so the result
// does not vary with how many of those were sent.
std::vector<int> LoginWorld::zoneRequestIds() const {
    std::vector<int> ids;
    for (const auto& r : zone.requests())
        if (r.id != MSG_TYPE::HEART_REQ) ids.push_back(r.id);
    return ids;
}

// Prepares the account by calling the service directly; nothing crosses the network and the
// answers are discarded. The calls after auth share connection number 99, with the login first.
// The uin stored for the client at the end must match the one used in that login.
void LoginWorld::existingRole() {
    service->auth(MSG_TYPE::AUTH_REQ, {{"Type", 1}, {"Uin", 0}});
    service->zone(99, MSG_TYPE::LOGIN_REQ, {{"Uin", 10001}});
    service->zone(99, MSG_TYPE::NAME_CHG_REQ, {{"Name", "王五"}});
    service->zone(99, MSG_TYPE::SELECT_CAMP_REQ, {{"Campidx", 2}});
    // Past the tutorial: a title chosen and the last episode saved.
    service->zone(99, MSG_TYPE::NAME_CHG_REQ, {{"Title", 1}});
    service->zone(99, MSG_TYPE::CLIENT_EXTEND_REQ, {{"extend", R"({"StoryEpisode":25,"guideVersion":1003})"}});
    plat::UserDefault::instance().setIntegerForKey("uin", 10001);
}

// Registers handlers for a service whose answers change the role. The callback runs first and may
// let further services adopt, then the four common ones adopt, then the answers are sent. Each
// handler holds its own copy of the callback, so it outlives this call, whereas ids is read only
// during it.
void LoginWorld::serveRoleAnswers(std::span<const int> ids, RoleAnswers answer) {
    for (int id : ids)
        zone.on(id, [this, answer](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = answer(r);
            service->adopt(r.connection, answers);
            campaign->adopt(answers);
            mall->adopt(answers);
            gifts->adopt(answers);
            serve(s, answers, r.connection);
        });
}

// The war services are optional: legion stays null until this is called, which zoneService checks
// for. The legion is loaded before the legion war because the latter takes a pointer to it.
void LoginWorld::serveWars() {
    const std::string fixtures = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
    auto now = [this] { return service->now(); };
    legion = testserver::LegionService::fromFile(fixtures + "legion.json", now);
    legionWar = testserver::LegionWarService::fromFile(fixtures + "legionwar.json", legion.get(), cards.get(), now);
    wheelWar = testserver::WheelWarService::fromFile(fixtures + "wheelwar.json", cards.get());
    // ASSERT_TRUE returns from the function on failure, so no handler is registered that would use
    // a null service.
    ASSERT_TRUE(legion && legionWar && wheelWar);
    serveRoleAnswers(testserver::LegionService::requestIds(), [this](const support::FakeGameServer::Request& r) {
        auto answers = legion->answer(r.id, r.body);
        cards->adopt(answers);
        return answers;
    });
    // The legion adopts war answers, while in the handler above the cards adopt legion answers;
    // the order of calls in each callback puts this before the common adopts.
    serveRoleAnswers(testserver::LegionWarService::requestIds(), [this](const support::FakeGameServer::Request& r) {
        auto answers = legionWar->answer(r.id, r.body);
        legion->adopt(answers);
        return answers;
    });
    for (int id : testserver::WheelWarService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            serve(s, wheelWar->answer(r.id, r.body), r.connection);
        });
}

// Computes the login service's answers and shares them, but leaves the sending to the caller. Some
// services must see the request itself before it is answered, hence the adoptRequest calls at the
// top.
std::vector<testserver::LoginService::Answer> LoginWorld::zoneService(const support::FakeGameServer::Request& r) {
    regAltar->adoptRequest(r.id, r.body);
    if (legion) legion->adoptRequest(r.id, r.body);
    auto answers = service->zone(r.connection, r.id, r.body);
    if (legion) legion->adopt(answers);
    manor->adopt(answers);
    cards->adopt(answers);
    campaign->adopt(answers);
    mall->adopt(answers);
    social->adopt(answers);
    gifts->adopt(answers);
    explore->adopt(answers);
    regAltar->adopt(answers);
    funds->adopt(answers);
    return answers;
}

// The send options are copied into the handler, so they apply to every answer given through it,
// and a test can call this for one request id to change how its answers are delivered.
void LoginWorld::zoneAnswers(int requestId, support::FakeSendOptions opt) {
    zone.on(requestId, [this, opt](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, zoneService(r), r.connection, opt);
    });
}

// The first matching request gets no answer and starts the outage; once the flag is set, later
// ones are answered as usual, which lets a retry after the outage succeed. The flag belongs to the
// world, not to the id: with two ids stalled, only whichever arrives first triggers it.
void LoginWorld::stallZoneAt(int requestId) {
    zone.on(requestId, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        if (zoneStalled) {
            serve(s, zoneService(r), r.connection);
            return;
        }
        zoneStalled = true;
        startZoneOutage();
    });
}

// Both switches stay on until endZoneOutage undoes them.
void LoginWorld::startZoneOutage() {
    zone.setSilent(true);
    zone.refuse();
}

// Restores the zone at a known point in the retry cycle, and returns false if any of its three
// waits runs out. The client must already be cut off or about to notice it, since up to 20
// simulated seconds are allowed for reconnecting to begin. A missing reconnect manager counts as
// not reconnecting.
bool LoginWorld::endZoneOutage(double seconds) {
    auto reconnecting = [] {
        auto* r = currentReconnectManager();
        return r && r->isReconnecting();
    };
    if (!runUntil(reconnecting, 200)) return false;
    run(seconds);
    bool began = false;
    // The listener is added after the requested outage time has passed, so only a close from then
    // on counts. Bringing the server back right after that close leaves the next attempt to find
    // it available. The callback writes to began by reference, so began is declared first.
    auto sub = net().addEventListener(netManager::EVENT_CLOSE, [&](const fw::EventRecord&) { began = true; });
    if (!runUntil([&] { return began; }, 40)) return false;
    zone.resume();
    zone.setSilent(false);
    return runUntil([&] { return !reconnecting(); }, 40);
}

// Switches the world from network-only to full screens. The registry and the app are cleared
// before the subsystems install themselves, because clearing afterwards would drop what they had
// set up. The optional callback runs after the login and home subsystems and before the app hooks.
void LoginWorld::startScenes(const std::function<void()>& install) {
    writable_ = std::make_unique<support::TempDir>();
    auto& fu = plat::FileUtils::instance();
    fu.setWritablePath(writable_->path());
    fu.setSearchPaths({GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
    db::resetTables();
    eng::director().reset();
    eng::director().setDesignSize({640, 960});
    // The shared pointer is kept in the world as well as installed, so a test can inspect what was
    // recorded.
    audio = std::make_shared<plat::RecordingAudio>();
    plat::installAudio(audio);
    screens::resetRegistry();
    resetApp();
    installHomeSubsystem();
    installLoginSubsystem();
    if (install) install();
    installAppHooks();  // as the application's start-up does
    // Replaces the loop's own step: the clock is advanced first, so code run by the director in
    // this frame already sees the new time.
    step = [this](double dt) {
        loop.clock().advance(dt);
        eng::director().mainLoop(dt);
    };
}

// Drops the scenes before the app, registry and tables behind them. The temporary directory goes
// last, and clearing writable_ also keeps the destructor from repeating this work.
void LoginWorld::stopScenes() {
    eng::director().reset();
    resetApp();
    screens::resetRegistry();
    plat::resetAudio();
    plat::FileUtils::instance().setSearchPaths({});
    db::resetTables();
    writable_.reset();
}

// Touches the centre of the node, converted from its own coordinates: a 100 by 40 node is hit at
// (50, 20) within itself. A null node fails the test and returns without touching. Press and
// release happen at one point with the same touch id, and the single step lets the effects run.
void LoginWorld::tap(eng::Node* n) {
    ASSERT_NE(n, nullptr);
    const auto s = n->getContentSize();
    const auto p = n->convertToWorldSpace({s.width / 2, s.height / 2});
    eng::director().input().touchBegan(1, p);
    eng::director().input().touchEnded(1, p);
    step(0.1);
}

bool LoginWorld::toWorldList() {
    app().enterLoginScene();
    // One frame is run so the director can make the new scene the running one before it is cast.
    step(0.1);
    auto* login = dynamic_cast<loginScene*>(eng::director().getRunningScene());
    if (!login) return false;
    // Searches the children afresh on each call instead of keeping a pointer, because the layer
    // appears some time after the scene and is gone once its button is tapped.
    auto notice = [login]() -> GameNoticeLayer* {
        for (const auto& c : login->getChildren())
            if (auto* n = dynamic_cast<GameNoticeLayer*>(c.get())) return n;
        return nullptr;
    };
    // The notice covers the list once it has popped in, until its OK button.
    if (!runUntil([&] {
            return login->flow().listBuilt() && login->layout()->isVisible() && notice() &&
                   notice()->box()->getScale() == 1.0f;
        }))
        return false;
    tap(notice()->okButton());
    return notice() == nullptr;
}

// Needs startScenes to have run. The role is prepared first so that the client finds its uin and
// the server knows a character past the tutorial, which leads to the home screen.
bool LoginWorld::loginToHome() {
    existingRole();
    if (!toWorldList()) return false;
    tap(fw::ui::seekWidget(eng::director().getRunningScene(), "LoginBtn"));
    // The running scene is looked up each time, since it changes from login to main during the
    // wait; the cast gives null until then.
    auto home = [] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); };
    if (!runUntil([&] { return home() && home()->currentLayerName() == "MainLayer"; })) return false;
    // Ten more steps let the home screen settle after its layer has become current.
    run(1.0);
    return true;
}

}  // namespace e2e
