#include "LoginWorld.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginSceneFlow.h"
#include "config.h"
#include "message.h"
#include "platform/Http.h"
#include "platform/UserDefault.h"
#include "sdk/SdkManager.h"
#include "support/Schema.h"

namespace e2e {

namespace {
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

void serve(support::FakeGameServer& server, const std::vector<testserver::LoginService::Answer>& answers, int conn,
           support::FakeSendOptions opt = {}) {
    for (const auto& a : answers) server.send(a.id, a.body, opt, conn);
}
}  // namespace

LoginWorld::LoginWorld() {
    step = [this](double dt) { loop.step(dt); };
    clientReset();
    support::loadSchema();
    service = testserver::LoginService::fromFile(std::string(GAME_SOURCE_RES_DIR) +
                                                 "/../tools/testserver/fixtures/login.json");
    EXPECT_TRUE(service);
    cards = testserver::CardService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cards.json");
    EXPECT_TRUE(cards);
    service->setEndpoints("127.0.0.1", auth.port(), zone.port());
    service->setClock([] { return plat::clock().unixTime(); });
    campaign = testserver::CampaignService::fromFile(
        std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/campaign.json",
        [] { return plat::clock().unixTime(); });
    EXPECT_TRUE(campaign);

    dir.on(MSG_TYPE::DIR_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, service->directory(r.id, r.body), r.connection);
    });
    auth.on(MSG_TYPE::AUTH_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, service->auth(r.id, r.body), r.connection);
    });
    for (int id : testserver::LoginService::zoneRequestIds()) zoneAnswers(id);
    for (int id : testserver::CardService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = cards->answer(r.id, r.body);
            campaign->adopt(answers);
            serve(s, answers, r.connection);
        });
    for (int id : testserver::CampaignService::requestIds())
        zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = campaign->answer(r.id, r.body);
            cards->adopt(answers);
            serve(s, answers, r.connection);
        });
    previousHttp = plat::installHttpClient(web);
    auto [switchStatus, switchBody] = service->switchAnswer();
    web->on(SWITCH_PATH, switchStatus, switchBody);
    auto [noticeStatus, noticeBody] = service->noticeAnswer();
    web->on(NOTICE_PATH, noticeStatus, noticeBody);
    dir.attach();
    auth.attach();
    zone.attach();
    const std::string webHost = "http://127.0.0.1:99";
    login::flowOptions() = {false, false, "127.0.0.1", dir.port(), webHost + SWITCH_PATH, webHost + NOTICE_PATH};
}

LoginWorld::~LoginWorld() {
    clientReset();
    login::flowOptions() = login::FlowOptions::fromConfig();
    plat::installHttpClient(previousHttp);
}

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
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
        plat::pollHttp();
        step(0.1);
    }
}

std::vector<int> LoginWorld::zoneRequestIds() const {
    std::vector<int> ids;
    for (const auto& r : zone.requests())
        if (r.id != MSG_TYPE::HEART_REQ) ids.push_back(r.id);
    return ids;
}

void LoginWorld::existingRole() {
    service->auth(MSG_TYPE::AUTH_REQ, {{"Type", 1}, {"Uin", 0}});
    service->zone(99, MSG_TYPE::LOGIN_REQ, {{"Uin", 10001}});
    service->zone(99, MSG_TYPE::NAME_CHG_REQ, {{"Name", "王五"}});
    service->zone(99, MSG_TYPE::SELECT_CAMP_REQ, {{"Campidx", 2}});
    plat::UserDefault::instance().setIntegerForKey("uin", 10001);
}

std::vector<testserver::LoginService::Answer> LoginWorld::zoneService(const support::FakeGameServer::Request& r) {
    auto answers = service->zone(r.connection, r.id, r.body);
    cards->adopt(answers);
    campaign->adopt(answers);
    return answers;
}

void LoginWorld::zoneAnswers(int requestId, support::FakeSendOptions opt) {
    zone.on(requestId, [this, opt](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        serve(s, zoneService(r), r.connection, opt);
    });
}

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

void LoginWorld::startZoneOutage() {
    zone.setSilent(true);
    zone.refuse();
}

bool LoginWorld::endZoneOutage(double seconds) {
    auto reconnecting = [] {
        auto* r = currentReconnectManager();
        return r && r->isReconnecting();
    };
    if (!runUntil(reconnecting, 200)) return false;
    run(seconds);
    bool began = false;
    auto sub = net().addEventListener(netManager::EVENT_CLOSE, [&](const fw::EventRecord&) { began = true; });
    if (!runUntil([&] { return began; }, 40)) return false;
    zone.resume();
    zone.setSilent(false);
    return runUntil([&] { return !reconnecting(); }, 40);
}

}  // namespace e2e
