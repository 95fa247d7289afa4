/*
 * Swaps the shared playerdeps backend for lambdas that stay inside the test: a request lands in
 * sent, an error code in errors, and the server clock reads now. The constructor installs them
 * before it creates the player, then logs in by delivering a LOGIN_RES. From there answer()
 * dispatches through session to the listeners that onAnswer registered. The destructor releases
 * the player first and puts the saved backend back after it.
 */
#pragma once
// A logged-in role object over a recorded session whose answers the test delivers, without the
// director: for the model tests of the role's feature managers.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/roleValues.h"
#include "app/net/msgManager.h"
#include "framework/EventComponent.h"

namespace hometest {

struct SessionRole {
    // A copy taken before the constructor body overwrites the hooks, because member initialisers
    // run first.
    playerdeps::Backend saved = playerdeps::backend();
    fw::EventComponent session;
    std::vector<std::pair<int, nlohmann::json>> sent;
    std::vector<int64_t> errors;
    int64_t now = 1'700'000'000;
    std::shared_ptr<mainPlayer> player;

    explicit SessionRole(int level = 12) {
        auto& b = playerdeps::backend();
        b.onAnswer = [this](int id, std::function<void(const nlohmann::json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const nlohmann::json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const nlohmann::json& body) { sent.emplace_back(id, body); };
        b.showErrorTips = [this](int64_t c) { errors.push_back(c); };
        b.startLoginServices = [](int64_t) {};
        b.startClockTick = [] {};
        b.isNewRole = [] { return std::string("0"); };
        b.showSysTip = [](const std::string&) {};
        b.svrNow = [this] { return now; };
        roleValues() = RoleValues{};
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        player = mainPlayer::create();
        answer(MSG_TYPE::LOGIN_RES, {{"Succ", 1},
                                     {"PlayerData", {{"Uin", 9001}, {"BaseInfo", {{"Lvl", level}, {"VipLvl", 3}}}}},
                                     {"SvrTime", now},
                                     {"IsSelectCamp", 1}});
        // Drops whatever the login sent, so a test's own requests start at index 0.
        sent.clear();
    }
    ~SessionRole() {
        player.reset();
        playerdeps::backend() = saved;
        db::setTableFolder("");
    }
    // The hooks capture this, so a copy would leave them writing to the first object and would
    // restore the backend a second time.
    SessionRole(const SessionRole&) = delete;
    SessionRole& operator=(const SessionRole&) = delete;
    void answer(int id, nlohmann::json data) {
        session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", std::move(data)}});
    }
};

}  // namespace hometest
