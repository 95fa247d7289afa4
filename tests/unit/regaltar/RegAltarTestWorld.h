/*
 * Replaces the player's backend hooks with ones that stay in memory, then logs a role in through
 * them. answer() dispatches an event named after the message id, the listener registered through
 * onAnswer receives its "data", and whatever the role sends lands in `sent`. The destructor undoes
 * the global changes, so one test's world does not leak into the next.
 */
#pragma once
// A role object past its login answer over a recorded session: the test delivers the answers,
// owns the server time (both readings) and records sends, error codes and toolbar holds.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "framework/EventComponent.h"
#include "platform/Clock.h"

namespace regaltar {

// The text is read in the process's current zone, so the same text gives another instant after a
// zone change.
inline int64_t at(const char* text) {
    int64_t t = 0;
    plat::parseLocalTime(text, t);
    return t;
}

struct RoleWorld {
    // Initialised before the constructor body replaces the hooks, so it holds the ones to put
    // back.
    playerdeps::Backend saved = playerdeps::backend();
    fw::EventComponent session;
    std::vector<std::pair<int, nlohmann::json>> sent;
    std::vector<int64_t> errors;
    int64_t now = 1'700'000'000;
    bool connected = true;
    std::shared_ptr<mainPlayer> player;

    RoleWorld() {
        // The hooks capture `this`, so they must not outlive the world or be used after it has
        // moved.
        auto& b = playerdeps::backend();
        b.onAnswer = [this](int id, std::function<void(const nlohmann::json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const nlohmann::json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const nlohmann::json& body) { sent.emplace_back(id, body); };
        b.canSend = [this] { return connected; };
        b.showErrorTips = [this](int64_t c) { errors.push_back(c); };
        b.startLoginServices = [](int64_t) {};
        b.startClockTick = [] {};
        b.isNewRole = [] { return std::string("0"); };
        b.showSysTip = [](const std::string&) {};
        b.svrNow = [this] { return now; };
        roleValues() = RoleValues{};
        CONFIG_CUSTOMER_DATA().worldId = 7;
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        // Created after the hooks, since answers reach the role only through listeners registered
        // with onAnswer.
        player = mainPlayer::create();
        // A login succeeds with 1, whereas the altar's answers use 0.
        answer(MSG_TYPE::LOGIN_RES, {{"Succ", 1},
                                     {"PlayerData", {{"Uin", 9001}, {"Name", "勇者"}, {"BaseInfo", {{"Lvl", 20}, {"RMB", 500}}}}},
                                     {"SvrTime", now},
                                     {"IsSelectCamp", 1}});
    }
    ~RoleWorld() {
        // The role goes first, while the session and the hooks it was built on still exist.
        player.reset();
        resetTimeManager();
        CONFIG_CUSTOMER_DATA().worldId = 0;
        playerdeps::backend() = saved;
        db::setTableFolder("");
    }
    void answer(int id, const nlohmann::json& data) {
        session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", data}});
    }
    std::vector<nlohmann::json> sentOf(int id) const {
        std::vector<nlohmann::json> out;
        for (const auto& [i, body] : sent)
            if (i == id) out.push_back(body);
        return out;
    }
    // The last server time received (the altar's clock).
    void setCurSvrTime(int64_t t) {
        // Created on first use, so until then a test runs without an altar clock.
        if (!currentTimeManager()) createTimeManager();
        currentTimeManager()->update(t);
    }
};

}  // namespace regaltar
