// The desktop test server's routing, driven through its handler tables as the sockets would: what
// one service changes of the role reaches every other service's role pushes and the answer of the
// next login.
#include <gtest/gtest.h>

#include <fstream>

#include "../../../tools/testserver/CDKeyService.h"
#include "../../../tools/testserver/LoginServer.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Holds one logged-in role on a freshly started server. Members are destroyed in reverse order, so
// the server goes before the three handler tables it was started with.
struct DesktopServer : ::testing::Test {
    const std::string path = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/config.json";
    testserver::HandlerTable directory, auth, zone;
    std::unique_ptr<testserver::LoginServer> server;
    int64_t uin = 0;

    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        std::ifstream in(path);
        // Parsing runs with exceptions off: a missing or broken file gives a discarded value,
        // which the is_object() check turns into a plain test failure.
        json config = json::parse(in, nullptr, false);
        ASSERT_TRUE(config.is_object());
        config["login"]["webPort"] = 0;  // any free port: the web services are not asked here
        config["comment"]["port"] = 0;
        config.erase("clock");
        // The time source is a constant, so the outcome does not depend on the day or second of
        // the run.
        server = testserver::LoginServer::start(config, path, directory, auth, zone, [] { return int64_t{1'760'000'000}; });
        ASSERT_TRUE(server);
        // Uin 0 names no existing role; the uin used by all later requests is the one this answer
        // carries.
        const auto a = auth[AUTH_REQ]({{"Uin", 0}, {"Type", 1}});
        ASSERT_FALSE(a.empty());
        uin = plat::jsonInt(a[0].body, "Uin");
        login();
    }
    void TearDown() override { db::setTableFolder(""); }

    // Goes through ask(), so it clears `pushed` as a side effect: look at `pushed` before calling
    // login().
    json login() { return plat::jsonObject(plat::jsonObject(ask(LOGIN_REQ, {{"Uin", uin}}), "PlayerData"), "BaseInfo"); }
    // The request's answer (the last frame); the role the frames pushed is kept in `role`.
    json ask(int id, json body) {
        // Checked before indexing, so an id without a handler fails the test with its number and
        // yields an empty object instead of a call to nothing.
        EXPECT_TRUE(zone.count(id)) << id;
        if (!zone.count(id)) return json::object();
        const auto out = zone[id](body);
        // Cleared on each call, while `role` keeps the last pushed value. With several role frames
        // in one answer, the last one wins.
        pushed = false;
        for (const auto& o : out)
            if (o.id == ROLE_INFO_CHG) role = o.body["BaseInfo"], pushed = true;
        return out.empty() ? json::object() : out.back().body;
    }
    json role;
    bool pushed = false;
};

// The steps share one role and their changes add up, so the order of the table matters: the super
// card is bought before its gifts are claimed. After each step the pushed role must equal a new
// login's BaseInfo, field for field.
TEST_F(DesktopServer, EveryRoutesRoleChangeReachesTheOthersAndTheNextLogin) {
    const struct Step {
        const char* what;
        int id;
        json body;
    } steps[] = {
        {"mall voucher", SHOP_REQ, {{"Type", 0}, {"ID", 1}}},
        {"mall tool", SHOP_REQ, {{"Type", 0}, {"ID", 7}}},
        {"super card bought", MONTH_CARD_REQ, {{"MsgType", 4}}},
        {"super card gifts", MONTH_CARD_REQ, {{"MsgType", 6}}},
        {"arena fight spent", JJC_REQ, {{"MsgType", 4}}},
        {"arena fight bought", JJC_REQ, {{"MsgType", 12}}},
        {"mail attachment", MAIL_REQ, {{"MsgType", 3}, {"Wid", 9001}}},
        {"level gift", LEVELUP_REWARD_REQ, {{"MsgType", 3}, {"Reward_id", 2}}},
    };
    ask(MAIL_REQ, {{"MsgType", 1}});
    for (const auto& s : steps) {
        ask(s.id, s.body);
        if (s.id == JJC_REQ && plat::jsonInt(s.body, "MsgType") == 4) continue;  // no money moves
        EXPECT_TRUE(pushed) << s.what;
        if (pushed) {
            EXPECT_EQ(login(), role) << s.what;
        }
    }
}

TEST_F(DesktopServer, TheSuperCardsDiamondsComeWithItAndItsGiftsStay) {
    // Read from a login answer, since `role` is filled only by a push and none has been asked for
    // yet.
    const int64_t start = plat::jsonInt(login(), "RMB");
    ask(MONTH_CARD_REQ, {{"MsgType", 4}});
    ASSERT_TRUE(pushed);
    // Without dictionary row 107 the expected gain is 0, so the check then demands an unchanged
    // balance.
    EXPECT_EQ(plat::jsonInt(role, "RMB"), start + db::dictVal(107).value_or(0));  // "购买立得"
    const json bought = role;
    ask(MONTH_CARD_REQ, {{"MsgType", 6}});
    ASSERT_TRUE(pushed);
    EXPECT_EQ(plat::jsonInt(role, "RMB"), plat::jsonInt(bought, "RMB") + 2000);
    EXPECT_EQ(plat::jsonInt(role, "Shuijing"), plat::jsonInt(bought, "Shuijing") + 10000);
    const json claimed = role;
    // The next gift claim of another service keeps them.
    ask(LEVELUP_REWARD_REQ, {{"MsgType", 3}, {"Reward_id", 3}});
    ASSERT_TRUE(pushed);
    // At least, not equal: the level gift may add to either balance, and only a loss of the
    // claimed 2000 and 10000 would be wrong.
    EXPECT_GE(plat::jsonInt(role, "RMB"), plat::jsonInt(claimed, "RMB"));
    EXPECT_GE(plat::jsonInt(role, "Shuijing"), plat::jsonInt(claimed, "Shuijing"));
    EXPECT_EQ(login(), role);
}

TEST_F(DesktopServer, ARedeemedGiftCodesRewardArrivesByMail) {
    ask(MAIL_REQ, {{"MsgType", 1}});
    auto* codes = server->giftCodes();
    ASSERT_NE(codes, nullptr);
    // Calls the gift code service object directly with text fields, as no web port is involved.
    const auto redeem = [&](const char* code) {
        return codes->answer({{"uin", std::to_string(uin)}, {"cdkey", code}, {"regionid", "1"}, {"worldid", "1"}});
    };
    ASSERT_EQ(json::parse(redeem("NEWYEAR888").body)["flg"], true);
    ASSERT_EQ(json::parse(redeem("NEWYEAR888").body)["flg"], false);  // once
    // The next zone frame (the heartbeat at the latest) brings the mail, once.
    const auto beat = zone[HEART_REQ](json::object());
    // Two frames or more: the mail push comes first, ahead of the heartbeat's own answer. The
    // second heartbeat below has one frame, so the mail was not queued again.
    ASSERT_GE(beat.size(), 2u);
    ASSERT_EQ(beat[0].id, MAIL_RES);
    EXPECT_EQ(beat[0].body["MsgType"], 5);
    ASSERT_EQ(beat[0].body["Mails"].size(), 1u);
    const json mail = beat[0].body["Mails"][0];
    EXPECT_EQ(mail["Items"], json::parse(R"([{"type": 3, "id": 3, "count": 888}])"));
    EXPECT_EQ(zone[HEART_REQ](json::object()).size(), 1u);
    // Its attachment is the code's reward.
    const int64_t before = plat::jsonInt(login(), "RMB");
    // The mail record spells its key WID and the request Wid; JSON keys are case-sensitive, so the
    // two can't be swapped.
    EXPECT_EQ(ask(MAIL_REQ, {{"MsgType", 3}, {"Wid", mail["WID"]}})["Succ"], 0);
    ASSERT_TRUE(pushed);
    // Both the push and the following login must show the 888, which proves that the claim was
    // stored and not merely announced.
    EXPECT_EQ(plat::jsonInt(role, "RMB"), before + 888);
    EXPECT_EQ(plat::jsonInt(login(), "RMB"), before + 888);
}

}  // namespace
