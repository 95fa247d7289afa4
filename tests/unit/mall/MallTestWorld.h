#pragma once
// A role object past its login answer, with a recorded session: the mall and card managers are
// real, the session's sends and toasts are recorded, answers are delivered by the test, the
// server time is the test's, and the channel bridge's payments are recorded.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "framework/EventComponent.h"
#include "sdk/SdkManager.h"

namespace malltest {

struct RoleWorld {
    playerdeps::Backend saved = playerdeps::backend();
    sdk::SdkManager savedSdk = sdk::sdkManager();
    fw::EventComponent session;
    std::vector<std::pair<int, nlohmann::json>> sent;
    std::vector<int64_t> errors;
    std::vector<sdk::PayValues> pays;
    int64_t now = 1'700'000'000;
    std::shared_ptr<mainPlayer> player;

    RoleWorld() {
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
        sdk::sdkManager().pay = [this](const sdk::PayValues& v) { pays.push_back(v); };
        roleValues() = RoleValues{};
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        player = mainPlayer::create();
        answer(MSG_TYPE::LOGIN_RES, {{"Succ", 1},
                                     {"PlayerData", {{"Uin", 9001}, {"Name", "勇者"}, {"BaseInfo", {{"Lvl", 20}, {"RMB", 500}}}}},
                                     {"SvrTime", now},
                                     {"IsSelectCamp", 1},
                                     {"LoginSeq", 1}});
        sent.clear();
    }
    ~RoleWorld() {
        player.reset();
        sdk::sdkManager() = savedSdk;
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
    // The server accepts the charge order sent last: the role object hands it to the bridge.
    void acceptLastOrder(const std::string& transaction) {
        const auto orders = sentOf(MSG_TYPE::CHARGE_ORDER_REQ);
        nlohmann::json res{{"Succ", 0}, {"Transaction", transaction}};
        if (!orders.empty() && orders.back().contains("Seq")) res["Seq"] = orders.back()["Seq"];
        answer(MSG_TYPE::CHARGE_ORDER_RSP, res);
    }
};

}  // namespace malltest
