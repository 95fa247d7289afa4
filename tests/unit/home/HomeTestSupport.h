#pragma once
// The home screens on the headless director and the manual clock: the shipped layouts, a role
// object that has entered the world over a recorded session (the test delivers the answers), and
// helpers to touch widgets by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/data/db/Tables.h"
#include "app/data/chainManagers.h"
#include "app/data/pvpManager.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "app/scenes/MainScene.h"
#include "engine/Input.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "platform/FileUtils.h"
#include "support/Schema.h"

namespace hometest {

struct HomeFixture : apptest::AppFixture {
    playerdeps::Backend saved = playerdeps::backend();
    fw::EventComponent session;
    std::vector<std::pair<int, nlohmann::json>> sent;
    int64_t now = 1'700'000'000;
    std::shared_ptr<mainPlayer> player;
    // The role's extend text at login: past the tutorial unless a test says otherwise.
    std::string extend = R"({"StoryEpisode":25,"guideVersion":1003})";

    void SetUp() override {
        AppFixture::SetUp();
        plat::FileUtils::instance().setSearchPaths(
            {GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
        db::setTableFolder(tableFolder());
        eng::director().reset();
        eng::director().setDesignSize({640, 960});
        auto& b = playerdeps::backend();
        b.onAnswer = [this](int id, std::function<void(const nlohmann::json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const nlohmann::json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const nlohmann::json& body) { sent.emplace_back(id, body); };
        b.showErrorTips = [](int64_t) {};
        b.startLoginServices = [](int64_t) {};
        b.startClockTick = [] {};
        b.isNewRole = [] { return std::string("0"); };
        b.showSysTip = [](const std::string&) {};
        b.svrNow = [this] { return now; };
        roleValues() = RoleValues{};
        logIn();
    }
    // A fresh role object that has had its login answer (over the tables read now).
    void logIn() {
        player = mainPlayer::create();
        currentMainPlayer() = player;
        answer(MSG_TYPE::LOGIN_RES, {{"Succ", 1},
                                     {"PlayerData",
                                      {{"Uin", 9001}, {"Name", "勇者"}, {"extend", extend}, {"BaseInfo", {{"Lvl", 17}}}}},
                                     {"SvrTime", now},
                                     {"IsSelectCamp", 1},
                                     {"CreateTime", now - 86400}});
        sent.clear();
    }
    // The folder the static tables are read from; a test may point it at its own copy.
    virtual std::string tableFolder() const { return std::string(GAME_SOURCE_RES_DIR) + "/data"; }

    void TearDown() override {
        eng::director().reset();
        currentMainPlayer().reset();
        player.reset();
        resetGuideManager();
        playerdeps::backend() = saved;
        db::setTableFolder("");
        db::resetTables();  // a test's own tables are not the next test's
        plat::FileUtils::instance().setSearchPaths({});
        AppFixture::TearDown();
    }

    // The bodies sent under one message id, in order.
    std::vector<nlohmann::json> sentOf(int id) const {
        std::vector<nlohmann::json> out;
        for (const auto& [i, b] : sent)
            if (i == id) out.push_back(b);
        return out;
    }
    // The text of the named label under root, "<none>" without one.
    static std::string text(eng::Node* root, const char* name) {
        auto* t = fw::ui::seekWidget<fw::ui::Text>(root, name);
        return t ? t->getString() : "<none>";
    }

    // An answer as a server sends it: through the codec, so what it leaves out is absent or at its
    // default as on the wire.
    void answer(int id, const nlohmann::json& data) { answerDecoded(id, support::asServerSends(id, data)); }
    // A record no codec makes (a hostile shape), straight to the listeners.
    void answerDecoded(int id, nlohmann::json data) {
        session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", std::move(data)}});
    }
    // The home scene as the root, its first fade done.
    MainScene* home() {
        if (!dynamic_cast<MainScene*>(app().rootScene())) {
            app().enterMainScene();
            loop.run(5);
        }
        return dynamic_cast<MainScene*>(app().rootScene());
    }
    fw::ui::Widget* w(const std::string& name, eng::Node* root = nullptr) {
        return fw::ui::seekWidget(root ? root : running(), name);
    }
    // A real touch on the node's centre, then one frame.
    void tap(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const auto s = n->getContentSize();
        const auto p = n->convertToWorldSpace({s.width / 2, s.height / 2});
        loop.tap(p);
        loop.step(0.1);
    }
    void tap(const std::string& name) { tap(w(name)); }
};

}  // namespace hometest
