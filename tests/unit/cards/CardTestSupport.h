#pragma once
// The card tests' world: the card fixture tables, a manual clock, a recorded session whose answers
// the test delivers, and role values and card services the test sets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/cardDeps.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "platform/Clock.h"

namespace cardtest {

using nlohmann::json;

inline constexpr int64_t kNow = 1'700'000'000;

struct World {
    playerdeps::Backend savedPlayer = playerdeps::backend();
    carddeps::Backend savedCards = carddeps::backend();
    RoleValues savedRole = roleValues();
    std::shared_ptr<plat::Clock> savedClock;
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>(static_cast<double>(kNow));
    fw::EventComponent session;
    std::vector<std::pair<int, json>> sent;
    std::vector<int64_t> errors;
    std::vector<std::string> toasts;
    std::map<int64_t, int64_t> owned;  // money id -> amount; others answer none

    World() {
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/cards");
        savedClock = plat::setClock(clock);
        auto& b = playerdeps::backend();
        b.onAnswer = [this](int id, std::function<void(const json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const json& body) { sent.emplace_back(id, body); };
        b.showErrorTips = [this](int64_t c) { errors.push_back(c); };
        auto& c = carddeps::backend();
        c.materialNum = [this](int64_t id) -> std::optional<int64_t> {
            auto it = owned.find(id);
            return it != owned.end() ? std::optional<int64_t>(it->second) : std::nullopt;
        };
        c.showMessageBox = [this](const std::string& t) { toasts.push_back(t); };
        roleValues() = RoleValues{};
    }
    ~World() {
        playerdeps::backend() = savedPlayer;
        carddeps::backend() = savedCards;
        roleValues() = savedRole;
        plat::setClock(savedClock);
        db::resetTables();
        db::setTableFolder("");
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void answer(int id, const json& data) {
        session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", data}});
    }
};

// A card record of a kind with an instance id; more fields merged from `extra`.
inline json cardRec(int64_t kind, int64_t wid, json extra = json::object()) {
    json r{{"ID", kind}, {"WID", wid}, {"Lvl", 10}, {"MaxHp", 1000}, {"Hp", 1000}};
    r.update(extra);
    return r;
}

}  // namespace cardtest
