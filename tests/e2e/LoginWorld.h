#pragma once
// The login's outside world on loopback: a directory, an auth and a zone server (fake game
// servers pumped by the manual loop, answering from the test server's login service and its
// fixture, its cards from the card fixture), and the switch, notice and comment web services on a fake
// HTTP client, so their answers arrive at the next loop step whatever the machine's load. Fresh
// client state for each test; scene tests also get the real director and the login-to-home steps.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../../tools/testserver/CampaignService.h"
#include "../../tools/testserver/CommentService.h"
#include "../../tools/testserver/GiftService.h"
#include "../../tools/testserver/CardService.h"
#include "../../tools/testserver/LegionService.h"
#include "../../tools/testserver/LegionWarService.h"
#include "../../tools/testserver/WheelWarService.h"
#include "../../tools/testserver/ExploreService.h"
#include "../../tools/testserver/FightService.h"
#include "../../tools/testserver/ForgeService.h"
#include "../../tools/testserver/FundService.h"
#include "../../tools/testserver/LoginService.h"
#include "../../tools/testserver/PvpService.h"
#include "../../tools/testserver/RegAltarService.h"
#include "../../tools/testserver/MallService.h"
#include "../../tools/testserver/ManorService.h"
#include "../../tools/testserver/SocialService.h"
#include "support/FakeGameServer.h"
#include "support/FakeHttpClient.h"
#include "support/ManualLoop.h"
#include "support/StepUntil.h"

namespace eng {
class Node;
}
namespace plat {
class RecordingAudio;
}
namespace support {
class TempDir;
}

namespace e2e {

inline constexpr const char* SWITCH_PATH = "/index.php/Confset/getSwitch";
inline constexpr const char* NOTICE_PATH = "/index.php/Announce/getNotice";

class LoginWorld {
public:
    LoginWorld();
    ~LoginWorld();

    // One step of 0.1 s: the manual loop's timers by default; the scene tests run the director.
    std::function<void(double)> step;

    // Steps the loop (0.1 s each) until pred holds; false after the limit.
    bool runUntil(const std::function<bool()>& pred, int maxSteps = 2000);
    void run(double seconds);  // steps of 0.1 s

    // The test role exists already on the server (named, camp chosen) and is the stored one.
    void existingRole();

    // Scene tests: the real director on this loop (a step advances the clock and runs a frame),
    // the shipped resources on the search path, a writable folder of the test's own, the tables
    // read afresh, a recording audio device, fresh screen and app state with the login
    // subsystem, what `install` adds, and the app hooks. Undone when the world goes.
    void startScenes(const std::function<void()>& install = {});
    // A finger down and up on the middle of `n`, then one step.
    void tap(eng::Node* n);
    // The login scene entered and its world list shown, the notice over it closed as a player
    // would; false when a stage did not come.
    bool toWorldList();
    // The stored test role logs in through the login scene and reaches the home layer.
    bool loginToHome();
    std::shared_ptr<plat::RecordingAudio> audio;

    // The legion, its war and the wheel war served from their fixtures, routed as the desktop test
    // server routes them (the login's answers adopted by the legion). Not by default: the flow
    // tests of those screens script their own.
    void serveWars();
    std::unique_ptr<testserver::LegionService> legion;
    std::unique_ptr<testserver::LegionWarService> legionWar;
    std::unique_ptr<testserver::WheelWarService> wheelWar;

    // The zone's requests, by id, in arrival order (heartbeats left out).
    std::vector<int> zoneRequestIds() const;

    // A zone outage: the zone answers nothing and refuses connects, so the client's watchdog
    // starts reconnecting. endZoneOutage lets the attempts fail for `seconds`, then brings the
    // zone back right after an attempt began, so exactly that attempt completes; true once the
    // reconnect ended with its login answer.
    void startZoneOutage();
    bool endZoneOutage(double seconds = 3.0);
    // The first `requestId` gets no answer and starts a zone outage; later ones are answered.
    void stallZoneAt(int requestId);
    bool zoneStalled = false;
    // The zone answers `requestId` as the service does, with these send options.
    void zoneAnswers(int requestId, support::FakeSendOptions opt = {});
    // The service's answers to a zone request, the card side's parts in them.
    std::vector<testserver::LoginService::Answer> zoneService(const support::FakeGameServer::Request& r);

    support::ManualLoop loop;
    std::unique_ptr<testserver::LoginService> service;
    std::unique_ptr<testserver::CardService> cards;  // the role's cards, teams and arms
    std::unique_ptr<testserver::CampaignService> campaign;  // its progress, daily entries, stamina
    std::unique_ptr<testserver::FightService> fights;       // its campaign fights
    std::unique_ptr<testserver::PvpService> pvp;            // its arena and the other fights of players
    std::unique_ptr<testserver::MallService> mall;          // its mall and cards
    std::unique_ptr<testserver::SocialService> social;      // its mailbox and the world chat
    std::unique_ptr<testserver::GiftService> gifts;         // its gift centre and sign-in
    std::unique_ptr<testserver::RegAltarService> regAltar;  // its registration activities and altar
    std::unique_ptr<testserver::ForgeService> forge;        // its forge and formula records
    std::unique_ptr<testserver::ManorService> manor;        // its manor
    std::unique_ptr<testserver::ExploreService> explore;    // its exploration and ventures
    std::unique_ptr<testserver::FundService> funds;         // its funds and the web event (on the login service's clock)
    std::unique_ptr<testserver::CommentService> comments;   // the comment web service, on the fake HTTP client
    support::FakeGameServer dir, auth, zone;
    std::shared_ptr<support::FakeHttpClient> web = std::make_shared<support::FakeHttpClient>();
    std::shared_ptr<plat::HttpClient> previousHttp;

private:
    // A service's answers to `ids`, adopted by the login, campaign, mall and gift services.
    using RoleAnswers = std::function<std::vector<testserver::LoginService::Answer>(const support::FakeGameServer::Request&)>;
    void serveRoleAnswers(std::span<const int> ids, RoleAnswers answer);
    void stopScenes();
    std::unique_ptr<support::TempDir> writable_;
};

}  // namespace e2e
