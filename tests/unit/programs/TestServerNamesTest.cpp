// The test server answers a bad name with the code a game server gives, so that the new-role
// layer shows the text a player would see.
#include <gtest/gtest.h>

#include "../../../tools/testserver/LoginService.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace {

using namespace MSG_TYPE;

TEST(TestServerNames, EachBadNameGetsItsOwnCode) {
    auto svc = testserver::LoginService::fromFile(std::string(GAME_SOURCE_RES_DIR) +
                                                  "/../tools/testserver/fixtures/login.json");
    ASSERT_TRUE(svc);
    auto logIn = [&](int connection) {
        const int64_t uin = plat::jsonInt(svc->auth(AUTH_REQ, {{"Type", 1}, {"Uin", 0}})[0].body, "Uin");
        svc->zone(connection, LOGIN_REQ, {{"Uin", uin}});
    };
    auto nameCode = [&](int connection, const std::string& name) {
        return plat::jsonInt(svc->zone(connection, NAME_CHG_REQ, {{"Name", name}})[0].body, "Succ");
    };
    logIn(1);
    logIn(2);
    ASSERT_EQ(nameCode(2, "王五"), 0);

    const std::pair<std::string, int> cases[] = {
        {"", -2},                  // empty
        {"一二三四五六七八", -2},  // longer than the fixture's 7 characters
        {"\xe4\xb8", -2},          // not text
        {"坏人", -2},              // refused word
        {"张三", -1},              // taken
        {"王五", -1},              // another role's
        {"一二三四五六七", 0},     // 7 characters is still a name
        {"李四", 0},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(nameCode(1, name), code) << name;
}

}  // namespace
