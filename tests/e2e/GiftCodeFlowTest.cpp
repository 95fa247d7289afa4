// The gift-code box end to end: the test role logs in on loopback, opens the settings behind the
// toolbar's role summary, the gift-code box from its button, types a code and redeems it at the
// test server's gift-code service (from its fixture): a good code, the same code again, and one
// the service does not know; then the area around the box closes it.
#include <gtest/gtest.h>

#include "../../tools/testserver/CDKeyService.h"
#include "LoginWorld.h"
#include "app/data/mainPlayer.h"
#include "app/layer/CDKeyLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/TextField.h"
#include "framework/ui/Widget.h"
#include "message.h"

namespace {

eng::Node* findNode(eng::Node* n, std::string_view name) {
    if (!n) return nullptr;
    if (n->getName() == name) return n;
    for (const auto& c : n->getChildren())
        if (auto* f = findNode(c.get(), name)) return f;
    return nullptr;
}

struct GiftCodeFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::CDKeyService> codes =
        testserver::CDKeyService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cdkey.json");
    void SetUp() override {
        ASSERT_TRUE(codes);
        world.startScenes();
        world.web->on(CDKEY_PATH, [this](const plat::HttpRequest& r) {
            const auto a = codes->answer(r.form);
            return std::pair<int, std::string>{a.status, a.body};
        });
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    fw::ui::Widget* widget(const char* name) const { return fw::ui::seekWidget(running(), name); }
};

}  // namespace

TEST_F(GiftCodeFlow, SettingsOpenTheBoxThatRedeemsAGoodCodeOnce) {
    ASSERT_TRUE(world.loginToHome());
    world.tap(widget("Mask"));
    auto* button = widget("CDKey_btn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());  // the switch service has CDKEY on
    world.tap(button);
    auto* box = dynamic_cast<CDKeyLayer*>(findNode(running(), CDKeyLayer::kName));
    ASSERT_NE(box, nullptr);

    const struct {
        const char* code;
        std::string toast;
    } redeems[] = {{"GIFT2019", MESSAGE_TIPS("GET_SUCCESS")}, {"GIFT2019", "该兑换码已使用过"}, {"NOSUCHCODE", "兑换码不存在"}};
    for (const auto& r : redeems) {
        world.tap(box->widget("EditBox"));
        ASSERT_TRUE(box->editBox()->isAttached());
        box->editBox()->setString("");
        eng::director().input().textInput(r.code);
        world.tap(box->widget("GetBtn"));
        EXPECT_TRUE(world.runUntil([&] { return box->msgBox()->text() == r.toast; }, 10)) << r.code;
        world.run(3.1);  // the button's lock
    }
    const auto sent = world.web->sentTo(CDKEY_PATH);
    ASSERT_EQ(sent.size(), 3u);
    const plat::FormFields expected{{"uin", std::to_string(currentMainPlayer()->getUin())},
                                    {"cdkey", "NOSUCHCODE"},
                                    {"regionid", std::to_string(CONFIG_CUSTOMER_DATA().regionId)},
                                    {"worldid", std::to_string(CONFIG_CUSTOMER_DATA().worldId)}};
    EXPECT_EQ(sent.back().request.form, expected);
    EXPECT_EQ(codes->redeemed(), 1u);

    eng::director().input().touchBegan(0, {320, 100});
    eng::director().input().touchEnded(0, {320, 100});
    world.run(0.2);
    EXPECT_EQ(findNode(running(), CDKeyLayer::kName), nullptr);
    EXPECT_NE(dynamic_cast<MainScene*>(running()), nullptr);
}
