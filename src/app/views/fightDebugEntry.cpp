/*
 * Starts a fight from an environment variable by sending the requests itself and letting the
 * manager's event open the view. installFightDebugEntry stores a polling timer in the shared
 * state, whenHomeShows picks the moment, and startDebugFight subscribes and sends. The
 * subscription lives in the same static state, so it is still there when the answer arrives after
 * the call has returned.
 */
#include "app/views/fightDebugEntry.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/battleAmongManager.h"
#include "app/data/chainManagers.h"
#include "app/data/pvpManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Scheduler.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "debugFight";

// The subscriptions of the running debug fight; replaced by the next.
struct DebugFight {
    fw::Subscription event, answer;
    eng::ScopedTimer wait;
};
DebugFight& state() {
    static DebugFight s;
    return s;
}

// Fields are written over the base request for this id, so a field with the same name replaces the
// one already there.
void sendReq(int id, std::initializer_list<std::pair<const char*, nlohmann::json>> fields) {
    auto req = playerdeps::request(id);
    for (const auto& [k, v] : fields) req[k] = v;
    playerdeps::send(id, req);
}
}  // namespace

bool startDebugFight(std::string_view mode) {
    auto player = currentMainPlayer();
    // Without a player who has entered the game nothing is subscribed or sent.
    if (!player || !player->entered()) return false;
    auto& s = state();
    if (mode == "arena") {
        pvpManager* pvp = player->getPvpManager();
        if (!pvp) return false;
        // Subscribed before the requests go out, so an answer cannot arrive unheard; assigning to
        // s.event also drops the previous fight's listener.
        s.event = pvp->addEventListener(pvpManager::PVP_EVENT::ENTER_PVP,
                                        [](const fw::EventRecord& e) { app().pushPvpAttackView(plat::jsonInt(e, "spy")); });
        sendReq(MSG_TYPE::JJC_REQ, {{"MsgType", 8}});  // the held opponent, then the fight against it
        sendReq(MSG_TYPE::JJC_REQ, {{"MsgType", 4}, {"Enter", {{"EnemyTop", 0}, {"TeamIdx", 5}}}});
        return true;
    }
    if (mode == "wheel2" || mode == "wheel3") {
        battleAmongManager* wheel = player->getBattleAmongManager();
        if (!wheel) return false;
        const int64_t uin = mode == "wheel2" ? 2 : 3;  // the test server's opponents of two and three rounds
        s.event = wheel->addEventListener(battleAmongManager::UPDATE_FIGHTE,
                                          [](const fw::EventRecord&) { app().enterView("BattleAmongAttackView", false); });
        // For "wheel2" the enemy is 2 and the held one 3; for "wheel3" it is the other way round.
        const nlohmann::json enemy = {{"enemyuin", uin}, {"enemyworlidid", 1}};
        // The search answers the opponent after the one held: hold the other of the two.
        const nlohmann::json held = {{"enemyuin", uin == 2 ? 3 : 2}, {"enemyworlidid", 1}};
        sendReq(MSG_TYPE::WHEEL_WAR_REQ, {{"msgtype", 1}});
        sendReq(MSG_TYPE::WHEEL_WAR_REQ, {{"msgtype", 3}, {"searchinfo", held}});
        sendReq(MSG_TYPE::WHEEL_WAR_REQ, {{"msgtype", 7}, {"searchinfo", enemy}, {"fightinfo", enemy}});
        return true;
    }
    return false;
}

// Looks every 2 seconds rather than waiting for an event. The flag is shared through a pointer
// because the lambda cannot change its own captures, and it is set before start runs, so a later
// tick does nothing even if the caller keeps the handle.
eng::ScopedTimer whenHomeShows(std::function<void()> start) {
    auto fired = std::make_shared<bool>(false);
    return eng::ScopedTimer(eng::scheduler().schedule(
        [start = std::move(start), fired](double) {
            if (*fired || !dynamic_cast<MainScene*>(app().rootScene()) || !app().viewName().empty() ||
                guideManager::isGuidedEpisode(guideEpisode()))
                return;
            *fired = true;
            start();
        },
        2.0));
}

void installFightDebugEntry() {
    const char* mode = std::getenv("GAME_DEBUG_FIGHT");
    if (!mode || !*mode) return;
    // Copied, since the lambda runs long after this function has returned.
    const std::string m = mode;
    PLOG_INFO(kTag) << "the " << m << " fight opens when the home scene shows";
    state().wait = whenHomeShows([m] {
        if (!startDebugFight(m)) PLOG_WARN(kTag) << "no debug fight \"" << m << "\"";
        // Reset after a failure too, so a wrong mode is warned about once and not tried again.
        state().wait.reset();
    });
}
