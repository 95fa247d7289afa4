#pragma once
// The legion screens and model against the test server's legion service: the home fixture's role
// (uin 9001 on world 1) with its requests answered by the service from the shipped legion
// fixture, pushes before answers, delivered by serve() or by every frame of run().
#include <deque>
#include <memory>
#include <string>

#include "../../../tools/testserver/LegionService.h"
#include "../home/HomeTestSupport.h"
#include "app/data/legionMgr.h"
#include "engine/Label.h"
#include "support/TempDir.h"

namespace legiontest {

struct LegionFixture : hometest::HomeFixture {
    std::unique_ptr<testserver::LegionService> server;
    std::deque<std::pair<int, nlohmann::json>> inbox;
    std::vector<std::string> tips, errors;
    support::TempDir writable;
    int64_t level = 35, diamonds = 5000;

    void SetUp() override {
        plat::FileUtils::instance().setWritablePath(writable.path());
        CONFIG_CUSTOMER_DATA().uin = 9001;
        CONFIG_CUSTOMER_DATA().worldId = 1;
        HomeFixture::SetUp();
        server = testserver::LegionService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/legion.json",
                                                     [this] { return now; });
        ASSERT_NE(server, nullptr);
        server->setPlayer(9001, 1);
        auto& p = server->player();
        p.uin = 9001;
        p.world = 1;
        p.name = "勇者";
        p.level = level;
        p.diamonds = diamonds;
        auto& b = playerdeps::backend();
        b.send = [this](int id, const nlohmann::json& body) {
            sent.emplace_back(id, body);
            for (auto& a : server->answer(id, body)) inbox.emplace_back(a.id, std::move(a.body));
        };
        b.showErrorTips = [this](int64_t code) { errors.push_back(std::to_string(code)); };
        b.showMsgTips = [this](const std::string& t) { tips.push_back(t); };
    }
    void TearDown() override {
        HomeFixture::TearDown();
        CONFIG_CUSTOMER_DATA() = CustomerData{};
    }
    legionMgr& legion() { return *player->getLegionMgr(); }
    // Delivers what the server has answered, and what those answers made the client ask.
    void serve() {
        while (!inbox.empty()) {
            auto [id, body] = std::move(inbox.front());
            inbox.pop_front();
            answer(id, std::move(body));
        }
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            serve();
            loop.step(0.1);
        }
        serve();
    }
    // Every label text on the running scene (toasts included, once shown).
    static void collectLabels(eng::Node* n, std::vector<std::string>& out) {
        if (!n) return;
        if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getString());
        for (const auto& c : n->getChildren()) collectLabels(c.get(), out);
    }
    bool shows(const std::string& text) {
        std::vector<std::string> all;
        collectLabels(running(), all);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::vector<nlohmann::json> sentOf(int id) const {
        std::vector<nlohmann::json> out;
        for (const auto& [i, b] : sent)
            if (i == id) out.push_back(b);
        return out;
    }
};

}  // namespace legiontest
