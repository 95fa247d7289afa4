/*
 * Pays through the iOS K7 bridge and follows the charge from the order form to the host's payment
 * function. pay() posts the form through the postForm hook, which OrderPages redirects to a
 * loopback server; an accepted JSON answer ends in a PAY call on the fake host. Answers arrive
 * only while the loop is stepped and plat::pollHttp is called, so both tests wait with stepUntil.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config.h"
#include "platform/Http.h"
#include "sdk/SdkManager.h"
#include "SdkSamples.h"
#include "support/FakeHost.h"
#include "support/HttpTestServer.h"
#include "support/StepUntil.h"

using plat::HostPlatform;
using support::FakeHost;
using support::HttpTestServer;

namespace {

// The payment order pages on a loopback web server. The bridge's requests go out through the
// platform's HTTP client; only the port is moved from 801 to the test server's.
struct OrderPages {
    HttpTestServer web;
    std::vector<std::string> urls;
    sdk::SdkHooks saved = sdk::hooks();
    OrderPages() {
        // Copied before the hook is replaced, so the new hook passes the form on to the old one
        // instead of calling itself.
        auto real = sdk::hooks().postForm;
        sdk::hooks().postForm = [this, real](const std::string& url, const std::map<std::string, std::string>& f,
                                             sdk::SdkHooks::Done done) {
            urls.push_back(url);
            const std::string prefix = "http://" + settings().payHost + ":801";
            real(web.url(url.substr(prefix.size())), f, std::move(done));
        };
    }
    ~OrderPages() {
        // The replaced hook holds this object's address, so it goes first. Running requests are
        // cancelled while web still exists, as members are destroyed after this body.
        sdk::hooks() = saved;
        plat::cancelAllHttp();
    }
};

const char* ORDER = "/TKcharge/iosgetOrderXR.php";

}  // namespace

TEST(K7IosOrder, OrderThenHostPay) {
    support::ManualLoop loop;
    FakeHost::Installed host(HostPlatform::Ios);
    host->provide(sdk::ios::USER_ID);
    host->provide(sdk::ios::PAY);
    host->answer(sdk::ios::USER_ID, std::string("u42"));
    OrderPages pages;
    pages.web.on(ORDER, HttpTestServer::reply(200, R"({"state":1,"data":{"orderID":"OX1","extension":{"a":1}}})"));

    sdk::makeSdkBridge("sdk.k7.sdkFuncIos").pay(sdktest::samplePay());
    ASSERT_TRUE(support::stepUntil(loop, [&] {
        plat::pollHttp();
        return host->lastCall(sdk::ios::PAY) != nullptr;
    }));

    const std::string base = "http://" + settings().payHost + ":801/TKcharge/";
    EXPECT_EQ(pages.urls, std::vector<std::string>{base + "iosgetOrderXR.php"});
    auto reqs = pages.web.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    // The user id is the host's answer; the sample's uin 9001 goes out as roleID, and its rmb of 6
    // as 600.
    std::map<std::string, std::string> want{
        {"userID", "u42"},       {"productID", "101"},    {"productName", "钻石"},
        {"productDesc", "desc"}, {"money", "600"},        {"roleID", "9001"},
        {"roleName", "勇者"},    {"serverID", "5"},       {"serverName", "1区-勇者"},
        {"extension", "9001,3,5,T77"}, {"notifyUrl", base + "iosk7ChargeXR.php"}};
    EXPECT_EQ(reqs[0].form, want);

    // The order id and the last entry come from the page's answer: its extension object is written
    // out as text, and the sample's own 9001,3,5,T77 is not used here.
    EXPECT_EQ(host->lastCall(sdk::ios::PAY)->record,
              nlohmann::json::array({"1", "OX1", "600", "101", "钻石", "desc", "9001", "2", "17", "勇者", "5",
                                     "1区-勇者", R"({"a":1})"}));
}

TEST(K7IosOrder, RefusedOrUnreadableAnswersEndSilently) {
    HttpTestServer::Reply cases[] = {
        HttpTestServer::reply(500, R"({"state":1,"data":{"orderID":"OX1"}})"),
        HttpTestServer::reply(200, R"({"state":0,"data":{"orderID":"OX1"}})"),
        HttpTestServer::reply(200, "not json"),
        HttpTestServer::reply(200, "[1,2]"),
        HttpTestServer::reply(200, R"({"state":1,"data":"x"})"),
        HttpTestServer::reply(200, R"({"state":1,"data":{"orderID":"OX1"}})").dropped(),
    };
    for (const auto& reply : cases) {
        support::ManualLoop loop;
        FakeHost::Installed host(HostPlatform::Ios);
        // PAY is provided so that a missing call means the bridge made none. USER_ID is not, and
        // the order request still goes out.
        host->provide(sdk::ios::PAY);
        OrderPages pages;
        pages.web.on(ORDER, reply);
        sdk::makeSdkBridge("sdk.k7.sdkFuncIos").pay(sdktest::samplePay());
        // There is no host call to wait for, so the end is an idle client. The request count of 1
        // then proves that the form was really sent, and not repeated.
        EXPECT_TRUE(support::stepUntil(loop, [&] {
            plat::pollHttp();
            return plat::activeHttpRequests() == 0;
        }));
        EXPECT_EQ(pages.web.requestCount(ORDER), 1u);
        EXPECT_EQ(host->lastCall(sdk::ios::PAY), nullptr) << reply.status << " " << reply.body;
    }
}
