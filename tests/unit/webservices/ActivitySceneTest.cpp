// The activity page: its address from the role's uin, region and world (numbers only, afresh on
// each entry), the iOS web view's show and remove calls with the frame passed, and no call at
// all on the other platforms, which say in the frame that they have no web view.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/scenes/ActivityScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Label.h"
#include "support/FakeHost.h"

using nlohmann::json;
using plat::HostPlatform;

namespace {

// Region and world come from the shared customer data and the uin from the login answer. A test
// must therefore call logInAs before enter, or the page is built for whatever role was there
// before.
struct ActivityTest : hometest::HomeFixture {
    Settings savedSettings;
    CustomerData savedCustomer;

    void SetUp() override {
        HomeFixture::SetUp();
        // One test rewrites the scheme, port and host, so the whole settings object is copied here
        // and put back in TearDown.
        savedSettings = settings();
        // These are the two customer fields that logInAs writes. A test that changes another one
        // has to save and restore it here as well.
        savedCustomer.regionId = CONFIG_CUSTOMER_DATA().regionId;
        savedCustomer.worldId = CONFIG_CUSTOMER_DATA().worldId;
        installActivitySubsystem();
    }
    void TearDown() override {
        settings() = savedSettings;
        CONFIG_CUSTOMER_DATA().regionId = savedCustomer.regionId;
        CONFIG_CUSTOMER_DATA().worldId = savedCustomer.worldId;
        HomeFixture::TearDown();
    }
    // A new login: another role object with this uin, in this region and world.
    void logInAs(int64_t uin, int64_t region, int64_t world) {
        // Region and world are set before the login answer is delivered, so code that runs on that
        // answer already finds the new values.
        CONFIG_CUSTOMER_DATA().regionId = region;
        CONFIG_CUSTOMER_DATA().worldId = world;
        // The fixture's player and the current role must be the same object before the answer
        // arrives, or the uin would land in a role the scene does not read.
        player = mainPlayer::create();
        currentMainPlayer() = player;
        answer(MSG_TYPE::LOGIN_RES, {{"Succ", 1},
                                     {"PlayerData", {{"Uin", uin}, {"extend", extend}, {"BaseInfo", {{"Lvl", 17}}}}},
                                     {"SvrTime", now},
                                     {"IsSelectCamp", 1}});
    }
    // Starts from the home scene, where the back key is expected to return. The cast gives null if
    // another kind of scene is on top, so callers assert the result first.
    ActivityScene* enter() {
        home();
        app().enterActivityScene();
        loop.run(5);  // the 0.3 s fade
        return dynamic_cast<ActivityScene*>(app().rootScene());
    }
};

}  // namespace

TEST_F(ActivityTest, IosShowsThePageOfEachLoginAndRemovesItOnLeaving) {
    support::FakeHost::Installed host(HostPlatform::Ios);
    logInAs(1001, 2, 5);
    auto* scene = enter();
    ASSERT_NE(scene, nullptr);
    const std::string first = "http://act.example.com/kwact/index.php?uin=1001&rid=2&wid=5";
    EXPECT_EQ(scene->address(), first);
    ASSERT_EQ(host->callsOf("iosShowWebView").size(), 1u);
    // The arguments are compared as one ordered array, the address and then 0, 190, 640, 630, so
    // swapped values fail as well as wrong ones.
    EXPECT_EQ(host->lastCall("iosShowWebView")->record, json::array({first, 0, 190, 640, 630}));
    EXPECT_TRUE(host->callsOf("iosRemoveWebView").empty());
    EXPECT_EQ(scene->getChildByName(ActivityScene::kNoViewName), nullptr);
    loop.pressBack();
    loop.run(5);
    EXPECT_NE(dynamic_cast<MainScene*>(app().rootScene()), nullptr);
    // The count is exact: a removal sent twice on one exit would fail here.
    EXPECT_EQ(host->callsOf("iosRemoveWebView").size(), 1u);

    // Another role in another world: the next entry opens its page; the toolbar leaves too.
    logInAs(2002, 3, 7);
    scene = enter();
    ASSERT_NE(scene, nullptr);
    const std::string second = "http://act.example.com/kwact/index.php?uin=2002&rid=3&wid=7";
    // The same host serves both visits, so its counts add up: one show from the first entry and
    // one from this.
    ASSERT_EQ(host->callsOf("iosShowWebView").size(), 2u);
    EXPECT_EQ(host->lastCall("iosShowWebView")->record[0], second);
    scene->uiToolBar->onTabPressed(1);
    loop.run(5);
    EXPECT_EQ(host->callsOf("iosRemoveWebView").size(), 2u);
    // Two shows and two removals make four, so no other host call was made during either visit.
    EXPECT_EQ(host->calls().size(), 4u);
}

TEST_F(ActivityTest, OtherPlatformsSayInTheFrameThatTheyHaveNoWebViewAndCallNothing) {
    // Each pass installs its own host, so the empty call list checked at the end speaks for one
    // platform.
    for (auto p : {HostPlatform::Windows, HostPlatform::Mac, HostPlatform::Android}) {
        support::FakeHost::Installed host(p);
        logInAs(1001, 2, 5);
        auto* scene = enter();
        ASSERT_NE(scene, nullptr);
        // The address is still built here; it is the platform, not the role, that keeps the page
        // from showing.
        EXPECT_FALSE(scene->address().empty());
        EXPECT_EQ(scene->getChildByName("ActivityFrame")->getLocalZOrder(), ActivityScene::kFrameZ);
        EXPECT_EQ(scene->uiToolBar->getLocalZOrder(), ActivityScene::kToolBarZ);
        EXPECT_NE(scene->getChildByName("ActivityBg"), nullptr);
        auto* line = dynamic_cast<eng::Label*>(scene->getChildByName(ActivityScene::kNoViewName));
        ASSERT_NE(line, nullptr) << plat::hostPlatformName(p);
        EXPECT_TRUE(line->isVisible());
        EXPECT_NE(line->getString().find("网页"), std::string::npos);
        loop.pressBack();
        loop.run(5);
        // Checked after leaving, so a stray removal call would be caught as well as a stray show.
        EXPECT_TRUE(host->calls().empty()) << plat::hostPlatformName(p);
    }
}

TEST_F(ActivityTest, TheAddressIsMadeOfValidNumbersOnTheConfiguredHost) {
    const struct {
        int64_t uin, region, world;
        const char* address;  // nullptr: none
    } cases[] = {{1001, 2, 5, "http://act.example.com/kwact/index.php?uin=1001&rid=2&wid=5"},
                 {1001, 0, 0, "http://act.example.com/kwact/index.php?uin=1001&rid=0&wid=0"},
                 {0, 2, 5, nullptr},
                 {-1001, 2, 5, nullptr},
                 {1001, -2, 5, nullptr},
                 {1001, 2, -5, nullptr}};
    // Zero is accepted for region and world but not for uin: (1001, 0, 0) gives an address and (0,
    // 2, 5) gives none. A negative number in any of the three places gives none.
    for (const auto& c : cases) {
        const auto a = ActivityScene::pageAddress(c.uin, c.region, c.world);
        EXPECT_EQ(a.value_or("none"), c.address ? c.address : "none") << c.uin << " " << c.region << " " << c.world;
    }
    settings().activityScheme = "https";
    settings().activityPort = 8443;
    EXPECT_EQ(ActivityScene::pageAddress(1, 2, 3).value(), "https://act.example.com:8443/kwact/index.php?uin=1&rid=2&wid=3");
    // 443 is the default port for https, so it drops out of the address where 8443 was written.
    // The IPv6 host gets square brackets, which keep its colons apart from a port separator.
    settings().activityPort = 443;
    settings().activityHost = "::1";
    EXPECT_EQ(ActivityScene::pageAddress(1, 2, 3).value(), "https://[::1]/kwact/index.php?uin=1&rid=2&wid=3");

    // A role without a valid identity gets no page on iOS, and the scene still shows.
    support::FakeHost::Installed host(HostPlatform::Ios);
    // Only the region is invalid here, and that alone leaves the address empty.
    logInAs(1001, -1, 5);
    auto* scene = enter();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->address(), "");
    EXPECT_TRUE(host->callsOf("iosShowWebView").empty());
}
