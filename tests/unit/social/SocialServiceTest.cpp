// The test server's side of mail and chat: attachments granted with their pushes before the
// answer, refusals for unknown mails, the chat's text rule and each connection's own cursor.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/SocialService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

namespace {

using nlohmann::json;
using testserver::SocialService;

// Both services run in this process and are called directly, with no socket or login exchange.
// `social` is given a raw pointer to `cards`, so `cards` is created first; as members are
// destroyed in reverse order, it also outlives `social`.
struct Server : ::testing::Test {
    std::unique_ptr<testserver::CardService> cards;
    std::unique_ptr<SocialService> social;
    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        cards = testserver::CardService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cards.json");
        ASSERT_TRUE(cards);
        // Both services adopt the same login answer, whose 10 gold is the base for the amounts the
        // tests expect: the attachment of 5 in mail 1 must push a total of 15.
        std::vector<testserver::LoginService::Answer> login{
            {MSG_TYPE::LOGIN_RES, {{"PlayerData", {{"Name", "甲"}, {"BaseInfo", {{"Gold", 10}, {"RMB", 0}}}}}}}};
        cards->adopt(login);
        social = std::make_unique<SocialService>(
            json{{"mails", {{{"WID", 1}, {"Items", {{{"type", 3}, {"id", 1}, {"count", 5}}, {{"type", 2}, {"id", 100101}, {"count", 1}}}}},
                            {{"WID", 2}, {"Items", {{{"type", 9}, {"id", 1}, {"count", 1}}}}}}}},
            cards.get());
        // A fixed clock keeps the results independent of the day the tests run.
        social->now = [] { return int64_t{1'700'000'000}; };
        social->adopt(login);
    }
    void TearDown() override { db::setTableFolder(""); }
    // Reads the result from the last answer, because pushes come before it. No answer at all, or
    // one without `Succ`, gives -1, which counts as a refusal in the checks against 0.
    int64_t succ(const std::vector<SocialService::Answer>& out) { return out.empty() ? -1 : out.back().body.value("Succ", -1); }
};

TEST_F(Server, ReceivingGrantsWithPushesFirstAndRefusesWhatItCannot) {
    auto out = social->answer(0, MSG_TYPE::MAIL_REQ, {{"MsgType", 3}, {"Wid", 1}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, MSG_TYPE::ARM_INFO_CHG);
    EXPECT_EQ(out[1].id, MSG_TYPE::ROLE_INFO_CHG);
    EXPECT_EQ(out[1].body["BaseInfo"]["Gold"], 15);
    // The whole body is compared, so an extra or missing field fails too.
    EXPECT_EQ(out[2].body, (json{{"Succ", 0}, {"MsgType", 3}, {"Wids", {1}}}));
    EXPECT_NE(succ(social->answer(0, MSG_TYPE::MAIL_REQ, {{"MsgType", 3}, {"Wid", 1}})), 0);  // already received
    EXPECT_NE(succ(social->answer(0, MSG_TYPE::MAIL_REQ, {{"MsgType", 4}})), 0);               // an unknown kind
    // Only mail 2 is left: the granted mail is gone, and neither refused request removed anything.
    EXPECT_EQ(social->mails().size(), 1u);
}

TEST_F(Server, ChatTextRuleAndEachConnectionsCursor) {
    struct Case {
        std::string text;
        bool ok;
    };
    // An accepted text ends in a digit that follows at least one character: "hi" has none, "3" has
    // nothing before it, and "hi8" shows that not every digit will do. A line break or invalid
    // UTF-8 is refused as well. The limit is 100 characters before the digit. The literal after
    // \xfe is split so that the 1 is not read as part of the hex escape.
    const Case cases[] = {{"hi3", true}, {"hi", false}, {"hi8", false}, {"3", false}, {"a\nb0", false},
                          {"\xff\xfe" "1", false}, {std::string(100, 'x') + "0", true}, {std::string(101, 'x') + "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(succ(social->answer(0, MSG_TYPE::MESSAGE_REQ, {{"MsgType", 2}, {"text", c.text}})) == 0, c.ok);
    }
    // The two accepted cases, "hi3" and the 100-character text; refused texts leave no entry.
    ASSERT_EQ(social->chat().size(), 2u);
    EXPECT_EQ(social->chat()[0]["name"], "甲");
    auto query = [&](int conn, int full) {
        return social->answer(conn, MSG_TYPE::MESSAGE_REQ, {{"MsgType", 1}, {"Full", full}}).back().body["infos"].size();
    };
    // The order of these queries matters, since each one moves its connection's cursor. The full
    // query returns both lines and leaves nothing for the next, partial one.
    EXPECT_EQ(query(1, 1), 2u);
    EXPECT_EQ(query(1, 0), 0u);
    EXPECT_EQ(query(2, 0), 2u);  // another connection has read nothing yet
    social->answer(2, MSG_TYPE::MESSAGE_REQ, {{"MsgType", 2}, {"text", "yo1"}});
    // Connection 1 gets just the line that connection 2 posted after its last query.
    EXPECT_EQ(query(1, 0), 1u);
}

}  // namespace
