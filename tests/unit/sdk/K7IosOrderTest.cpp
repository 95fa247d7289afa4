#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config.h"
#include "sdk/SdkManager.h"
#include "support/FakeHost.h"

using plat::HostPlatform;
using support::FakeHost;

namespace {

struct Posted {
    std::string url;
    std::map<std::string, std::string> fields;
};

// The order page: answers every POST with the given status and body.
struct OrderPage {
    long status = 200;
    std::string body;
    std::vector<Posted> posts;
    sdk::SdkHooks saved = sdk::hooks();
    OrderPage() {
        sdk::hooks().postForm = [this](const std::string& url, const std::map<std::string, std::string>& f,
                                       sdk::SdkHooks::Done done) {
            posts.push_back({url, f});
            done(status, body);
        };
    }
    ~OrderPage() { sdk::hooks() = saved; }
};

sdk::PayValues pay() {
    sdk::PayValues v;
    v.diamonds = 50;
    v.rmb = 6;
    v.productId = 101;
    v.itemName = "钻石";
    v.diamondDesc = "desc";
    v.uin = 9001;
    v.vip = 2;
    v.level = 17;
    v.roleName = "勇者";
    v.worldId = 5;
    v.worldName = "1区-勇者";
    v.extension = "9001,3,5,T77";
    v.transaction = "T77";
    return v;
}

}  // namespace

TEST(K7IosOrder, OrderThenHostPay) {
    FakeHost::Installed host(HostPlatform::Ios);
    host->provide(sdk::ios::USER_ID);
    host->provide(sdk::ios::PAY);
    host->answer(sdk::ios::USER_ID, std::string("u42"));
    OrderPage page;
    page.body = R"({"state":1,"data":{"orderID":"OX1","extension":{"a":1}}})";
    sdk::makeSdkBridge("sdk.k7.sdkFuncIos").pay(pay());

    ASSERT_EQ(page.posts.size(), 1u);
    const std::string base = "http://" + settings().payHost + ":801/TKcharge/";
    EXPECT_EQ(page.posts[0].url, base + "iosgetOrderXR.php");
    std::map<std::string, std::string> want{
        {"userID", "u42"},       {"productID", "101"},    {"productName", "钻石"},
        {"productDesc", "desc"}, {"money", "600"},        {"roleID", "9001"},
        {"roleName", "勇者"},    {"serverID", "5"},       {"serverName", "1区-勇者"},
        {"extension", "9001,3,5,T77"}, {"notifyUrl", base + "iosk7ChargeXR.php"}};
    EXPECT_EQ(page.posts[0].fields, want);

    const auto* p = host->lastCall(sdk::ios::PAY);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->record, nlohmann::json::array({"1", "OX1", "600", "101", "钻石", "desc", "9001", "2", "17", "勇者",
                                                "5", "1区-勇者", R"({"a":1})"}));
}

TEST(K7IosOrder, RefusedOrUnreadableAnswersEndSilently) {
    struct Case {
        long status;
        const char* body;
    } cases[] = {
        {500, R"({"state":1,"data":{"orderID":"OX1"}})"},
        {200, R"({"state":0,"data":{"orderID":"OX1"}})"},
        {200, "not json"},
        {200, R"([1,2])"},
        {200, R"({"state":1,"data":"x"})"},
        {0, ""},
    };
    for (const auto& c : cases) {
        FakeHost::Installed host(HostPlatform::Ios);
        host->provide(sdk::ios::PAY);
        OrderPage page;
        page.status = c.status;
        page.body = c.body;
        sdk::makeSdkBridge("sdk.k7.sdkFuncIos").pay(pay());
        EXPECT_EQ(page.posts.size(), 1u);
        EXPECT_EQ(host->lastCall(sdk::ios::PAY), nullptr) << c.status << " " << c.body;
    }
}
