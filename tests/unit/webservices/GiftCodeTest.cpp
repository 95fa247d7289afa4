// The gift-code box: the form it posts to the local gift-code service (every value encoded, so a
// code cannot add a field), every code sent as typed, the answers it shows and the ones it
// ignores, its lock, HTTPS with verification, and a box closed with its answer in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../tools/testserver/CDKeyService.h"
#include "../home/HomeTestSupport.h"
#include "app/layer/CDKeyLayer.h"
#include "app/layer/GameSettingLayer.h"
#include "framework/ui/TextField.h"
#include "platform/Log.h"
#include "support/FakeHttpClient.h"
#include "support/HttpTestServer.h"
#include "support/StepUntil.h"

using nlohmann::json;
using support::HttpTestServer;

namespace {

// NOPE, used below, is in neither entry and so gets the "invalid" text. The expected toasts repeat
// these texts, so a change here must be made there too.
const json kCodes = {{"codes", {{{"code", "GIFT2019"}}, {{"code", "OLD2018"}, {"expired", true}}}},
                     {"texts",
                      {{"done", "兑换成功"}, {"empty", "请输入兑换码"}, {"invalid", "兑换码不存在"},
                       {"expired", "兑换码已过期"}, {"used", "该兑换码已使用过"}, {"bad", "参数错误"}}}};

// The identity and web settings are shared by the whole process, so they are saved before a test
// and restored after it. The uin is not set here; the base fixture's role supplies the 9001
// expected in the forms.
struct GiftCodeTest : hometest::HomeFixture {
    Settings savedSettings;
    int64_t savedRegion = 0, savedWorld = 0;

    void SetUp() override {
        HomeFixture::SetUp();
        savedSettings = settings();
        savedRegion = CONFIG_CUSTOMER_DATA().regionId;
        savedWorld = CONFIG_CUSTOMER_DATA().worldId;
        // These values come back as regionid 2 and worldid 5 in the form checks below.
        CONFIG_CUSTOMER_DATA().regionId = 2;
        CONFIG_CUSTOMER_DATA().worldId = 5;
    }
    void TearDown() override {
        settings() = savedSettings;
        CONFIG_CUSTOMER_DATA().regionId = savedRegion;
        CONFIG_CUSTOMER_DATA().worldId = savedWorld;
        HomeFixture::TearDown();
    }
    // The scene tree keeps the box alive once the local owner goes, so the returned pointer is
    // good only while the box is attached.
    CDKeyLayer* box() {
        auto b = CDKeyLayer::create();
        home()->addChild(b, 300);
        return b.get();
    }
    // Goes through the edit box and the button, and so is subject to the button's lock. Tests that
    // call sendCDKey directly skip both and can send codes back to back.
    void redeem(CDKeyLayer* b, const std::string& code) {
        b->editBox()->setString(code);
        tap(b->widget("GetBtn"));
    }
};

// The test server's gift-code service behind a real web server on loopback, reached by the
// client's own HTTP library.
struct LocalService {
    HttpTestServer server;
    testserver::CDKeyService codes{kCodes};
    explicit LocalService(HttpTestServer::Scheme scheme = HttpTestServer::Scheme::Http) : server(scheme) {
        // The handler captures this, so the service object must stay in place while the server can
        // still call it.
        server.on(CDKEY_PATH, [this](const HttpTestServer::Request& r) {
            const auto a = codes.answer({r.form.begin(), r.form.end()});
            return HttpTestServer::reply(a.status, a.body);
        });
        // Points the client at the port the server reports. The fixture's TearDown puts the old
        // settings back, so this must be built inside a running test.
        settings().webHost = "127.0.0.1";
        settings().webPort = server.port();
        settings().webScheme = scheme == HttpTestServer::Scheme::Http ? "http" : "https";
    }
};

// A reply over loopback takes real time of unknown length, so this waits for the box's open
// requests to reach zero instead of counting steps. It shows that the request ended, not that it
// succeeded.
bool answered(support::ManualLoop& loop, CDKeyLayer* b) {
    return support::stepUntil(loop, [b] { return b->requestsUnderWay() == 0; });
}

}  // namespace

TEST_F(GiftCodeTest, RedeemsAgainstTheLocalServiceOncePerRole) {
    LocalService local;
    auto* b = box();
    ASSERT_NE(b->editBox(), nullptr);
    // The order matters: the first GIFT2019 redeems the code, and the second is refused because of
    // it.
    const struct {
        const char* code;
        std::string toast;
    } cases[] = {{"GIFT2019", MESSAGE_TIPS("GET_SUCCESS")}, {"GIFT2019", "该兑换码已使用过"}, {"NOPE", "兑换码不存在"},
                 {"OLD2018", "兑换码已过期"},                {"", "请输入兑换码"}};
    for (const auto& c : cases) {
        redeem(b, c.code);
        ASSERT_TRUE(answered(loop, b)) << c.code;
        loop.step(0);
        EXPECT_EQ(b->msgBox()->text(), c.toast) << c.code;
        const auto sent = local.server.requests().back();
        EXPECT_EQ(sent.method, "POST");
        // The whole map is compared, so an extra or missing field fails. The empty code must still
        // arrive as a cdkey field with an empty value.
        EXPECT_EQ(sent.form, (std::map<std::string, std::string>{
                                 {"uin", "9001"}, {"cdkey", c.code}, {"regionid", "2"}, {"worldid", "5"}}));
        // Without this wait the next tap would be ignored, and the last request on the server
        // would still be the previous case's.
        loop.run(31);  // past the button's lock
    }
    // Another world of the same account is another role: the code is good there once more.
    CONFIG_CUSTOMER_DATA().worldId = 6;
    redeem(b, "GIFT2019");
    ASSERT_TRUE(answered(loop, b));
    loop.step(0);
    EXPECT_EQ(b->msgBox()->text(), MESSAGE_TIPS("GET_SUCCESS"));
    // One redemption in world 5 and one in world 6; the repeated, unknown and expired codes add
    // nothing.
    EXPECT_EQ(local.codes.redeemed(), 2u);
}

TEST_F(GiftCodeTest, HostileCodesTravelAsOneEncodedValue) {
    LocalService local;
    std::vector<std::string> logged;
    // Log messages are gathered so the loop can check that no code is written to the log. The list
    // is not cleared between passes, so each code is also looked for in earlier lines.
    auto previous = plat::setLogSink([&](plat::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    auto* b = box();
    // The codes carry characters with a meaning in a form body, such as separators, percent
    // sequences, plus signs and line breaks. The last one gives its length as 4 because a zero
    // byte would otherwise end the string after "G".
    for (const std::string& code : std::vector<std::string>{"X&uin=1&worldid=9", "a=b&cdkey=GIFT2019", "%26uin%3D1", "+ 兑换 +", "GIFT2019#", "G;'\"<>",
                                   "GIFT\r\n2019&uin=1", std::string("G\0\x01\x7f", 4)}) {
        b->sendCDKey(code);
        ASSERT_TRUE(answered(loop, b)) << code;
        loop.step(0);
        const auto sent = local.server.requests().back();
        EXPECT_EQ(sent.form.size(), 4u) << code;
        // "%26uin%3D1" must come back unchanged, which it does only if its percent signs were
        // themselves encoded; otherwise the server would decode it to "&uin=1".
        EXPECT_EQ(sent.form.at("cdkey"), code);
        EXPECT_EQ(sent.form.at("uin"), "9001") << code;
        EXPECT_EQ(sent.form.at("worldid"), "5") << code;
        // Four fields need three separators in the raw body, so an ampersand inside a code has to
        // travel in encoded form.
        EXPECT_EQ(std::count(sent.body.begin(), sent.body.end(), '&'), 3) << sent.body;
        EXPECT_EQ(b->msgBox()->text(), "兑换码不存在") << code;
        for (const auto& line : logged) EXPECT_EQ(line.find(code), std::string::npos) << line;
    }
    plat::setLogSink(previous);
    // Had "a=b&cdkey=GIFT2019" been split into fields, the valid code in it could have been
    // redeemed.
    EXPECT_EQ(local.codes.redeemed(), 0u);
}

TEST_F(GiftCodeTest, HttpsSettingVerifiesTheCertificate) {
    LocalService local(HttpTestServer::Scheme::HttpsSelfSigned);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The port is left out because the server supplies it.
    ASSERT_EQ(CDKEY_URL().rfind("https://127.0.0.1:", 0), 0u) << CDKEY_URL();
    auto* b = box();
    b->sendCDKey("GIFT2019");
    ASSERT_TRUE(answered(loop, b));
    loop.step(0);
    EXPECT_EQ(b->msgBox()->text(), "");  // a self-signed server is never trusted
    // GIFT2019 is a valid code, so a count of zero shows that the form did not get through to be
    // redeemed.
    EXPECT_EQ(local.codes.redeemed(), 0u);
}

namespace {

// Swaps the client's HTTP library for a fake, so a test decides when and how each request ends.
// The earlier client is put back before the base teardown runs, in the reverse order of setup.
struct GiftCodeFake : GiftCodeTest {
    std::shared_ptr<support::FakeHttpClient> web = std::make_shared<support::FakeHttpClient>();
    std::shared_ptr<plat::HttpClient> previous;
    void SetUp() override {
        GiftCodeTest::SetUp();
        previous = plat::installHttpClient(web);
    }
    void TearDown() override {
        plat::installHttpClient(previous);
        GiftCodeTest::TearDown();
    }
    // Counts requests to the gift-code path alone, so other traffic does not disturb the totals.
    size_t sent() const { return web->sentTo(CDKEY_PATH).size(); }
};

}  // namespace

TEST_F(GiftCodeFake, EveryCodeIsSentAsTyped) {
    // The box neither trims, shortens nor refuses input: 65 letters, outer spaces, a zero byte and
    // an empty string all go out, and judging them is left to the service.
    const std::string codes[] = {std::string(65, 'A'), "AB\tC", "AB\r\nC", std::string("A\0B", 3), "\x7f", " G1 ",
                                 "兑换码兑换码兑换码兑换码兑换码兑换码兑换码兑", ""};
    for (const auto& code : codes) {
        auto* b = box();
        // Requests from earlier passes stay in the fake's list, so the check is on the difference,
        // not the total.
        const size_t before = sent();
        b->sendCDKey(code);
        loop.step(0.1);
        ASSERT_EQ(sent() - before, 1u) << code;
        const auto sentNow = web->sentTo(CDKEY_PATH);
        const auto& form = sentNow.back().request.form;
        const auto key = std::find_if(form.begin(), form.end(), [](const auto& f) { return f.first == "cdkey"; });
        ASSERT_NE(key, form.end());
        EXPECT_EQ(key->second, code);
        // No answer has been delivered, so any text here would have come from a check made by the
        // box itself.
        EXPECT_EQ(b->msgBox()->text(), "") << code;
    }
    const auto r = web->sentTo(CDKEY_PATH).front().request;
    EXPECT_EQ(r.method, plat::HttpRequest::Method::Post);
    // Only the presence of both time limits is tested, so their values can be tuned without
    // touching this test.
    EXPECT_GT(r.timeout, 0);
    EXPECT_GT(r.connectTimeout, 0);
    EXPECT_EQ(r.maxBodyBytes, CDKeyLayer::kMaxAnswerBytes);
}

TEST_F(GiftCodeFake, OnlyAStatus200JsonAnswerShowsAToast) {
    const std::string success = MESSAGE_TIPS("GET_SUCCESS");
    // Success needs flg to be the JSON boolean true; the string "true" and the number 1 fall
    // through to the info text. Info is shown only if it is a string, so 7 gives no toast, and a
    // 500 with flg true shows nothing either.
    const struct {
        int status;  // 0: the request fails; -1: it times out
        const char* body;
        std::string toast;
    } cases[] = {
        {200, R"({"flg":true,"info":"x"})", success},
        {200, R"({"flg":false,"info":"该兑换码已使用过"})", "该兑换码已使用过"},
        {200, R"({"info":"没有flg"})", "没有flg"},
        {200, R"({"flg":"true","info":"文字flg"})", "文字flg"},
        {200, R"({"flg":1,"info":"数字flg"})", "数字flg"},
        {200, R"({"flg":false,"info":"<#ff0000>红字</> %s %d"})", "<#ff0000>红字</> %s %d"},  // plain text
        {200, R"({"flg":false,"info":7})", ""},
        {200, R"({"flg":false})", ""},
        {200, "not json", ""},
        {200, "[true]", ""},
        {200, "", ""},
        {500, R"({"flg":true})", ""},
        {404, R"({"flg":false,"info":"无"})", ""},
        {0, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        auto* b = box();
        b->sendCDKey("CODE");
        // The box has just sent its request, so the last one in the fake's list belongs to it.
        const auto id = web->sent().back().id;
        if (c.status > 0) web->complete(id, c.status, c.body);
        if (c.status == 0) web->fail(id);
        if (c.status < 0) web->fail(id, "timed out", true);
        loop.step(0.1);
        EXPECT_EQ(b->msgBox()->text(), c.toast) << c.status << " " << c.body;
        // A failed or timed-out request must leave the count too, or code waiting for zero would
        // wait for ever.
        EXPECT_EQ(b->requestsUnderWay(), 0u);
    }
}

TEST_F(GiftCodeFake, RedeemIsLockedForThreeSecondsThenAnswersShowInTurn) {
    auto* b = box();
    redeem(b, "A");
    redeem(b, "B");  // within the lock: ignored
    EXPECT_EQ(sent(), 1u);
    loop.run(25);
    redeem(b, "B");  // 2.8 s after the first
    EXPECT_EQ(sent(), 1u);
    loop.run(3);
    redeem(b, "B");
    ASSERT_EQ(sent(), 2u);
    // The lock runs on time, not on answers: the second request goes out while the first is still
    // open.
    EXPECT_EQ(b->requestsUnderWay(), 2u);
    const auto reqs = web->sentTo(CDKEY_PATH);
    web->complete(reqs[0].id, 200, R"({"flg":false,"info":"第一"})");
    loop.step(0.1);
    EXPECT_EQ(b->msgBox()->text(), "第一");
    // The later answer replaces the toast of the earlier one, so both requests were still being
    // listened to.
    web->complete(reqs[1].id, 200, R"({"flg":true})");
    loop.step(0.1);
    EXPECT_EQ(b->msgBox()->text(), MESSAGE_TIPS("GET_SUCCESS"));
}

TEST_F(GiftCodeFake, SettingsOpenTheBoxOnlyWithTheSwitchAndClosingDropsItsAnswers) {
    // The switch is set before the layer is created, and a new layer is made for each value.
    GAME_CONFIG().set("CDKEY", false);
    auto off = gameSettingLayer::create();
    home()->addChild(off, 300);
    ASSERT_NE(off->cdkeyBtn, nullptr);
    EXPECT_FALSE(off->cdkeyBtn->isVisible());
    off->removeFromParent();

    GAME_CONFIG().set("CDKEY", true);
    auto s = gameSettingLayer::create();
    home()->addChild(s, 300);
    ASSERT_TRUE(s->cdkeyBtn->isVisible());
    tap(s->cdkeyBtn);
    auto* b = dynamic_cast<CDKeyLayer*>(s->getChildByName(CDKeyLayer::kName));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getLocalZOrder(), 100);

    redeem(b, "A");
    // Waits out the lock so that the second code is sent as well, leaving two open requests when
    // the box closes.
    loop.run(31);
    redeem(b, "B");
    const auto reqs = web->sentTo(CDKEY_PATH);
    ASSERT_EQ(reqs.size(), 2u);
    web->complete(reqs[0].id, 200, R"({"flg":true})");  // due at the next poll, after the box goes
    // A tap inside the box must attach the edit box and not close the layer, unlike the tap
    // outside it that follows.
    tap(b->widget("EditBox"));
    EXPECT_TRUE(b->editBox()->isAttached());
    loop.tap({320, 100});  // the area around the box
    EXPECT_EQ(s->getChildByName(CDKeyLayer::kName), nullptr);
    // Covers both kinds of pending request: the first already completed but not yet delivered, the
    // second still unanswered.
    for (const auto& r : reqs) EXPECT_FALSE(web->isActive(r.id));
    // Gives a late answer some steps in which to reach the closed box, which would show up here as
    // a failure. The pointer b must not be used any more.
    loop.run(3);
    EXPECT_NE(s->getParent(), nullptr);  // the settings stay
}
