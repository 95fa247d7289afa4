// The login scene end to end: the real scene on the headless director and the manual clock,
// driven by widget name, against the loopback directory, auth and zone servers and the web
// services, from a cold start to the home scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LoginWorld.h"
#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/reconnectLayer.h"
#include "app/layer/selectBeginCardLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/SdlRenderer.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/UserDefault.h"

using fw::ui::seekWidget;
using namespace MSG_TYPE;

namespace {

struct LoginScreen : ::testing::Test {
    e2e::LoginWorld world;
    std::shared_ptr<plat::RecordingAudio>& audio = world.audio;

    void SetUp() override { world.startScenes(); }

    void enter() {
        app().enterLoginScene();
        world.step(0.1);
        ASSERT_NE(scene(), nullptr);
    }
    loginScene* scene() const { return dynamic_cast<loginScene*>(eng::director().getRunningScene()); }
    fw::ui::Widget* w(const std::string& name, eng::Node* root = nullptr) const {
        return seekWidget(root ? root : eng::director().getRunningScene(), name);
    }
    template <class T>
    T* w(const std::string& name, eng::Node* root = nullptr) const {
        return dynamic_cast<T*>(w(name, root));
    }
    // A real touch on the widget's centre.
    void tap(eng::Node* n) { world.tap(n); }
    std::vector<int64_t> listIds() const {
        std::vector<int64_t> ids;
        for (auto* item : scene()->worldList()->getItems()) ids.push_back(item->getTag());
        return ids;
    }
    fw::ui::Widget* item(int64_t id) const {
        for (auto* it : scene()->worldList()->getItems())
            if (it->getTag() == id) return it;
        return nullptr;
    }
    std::string svrName() const { return w<fw::ui::Text>("SvrName", w("CurrentSvr"))->getString(); }
    std::string toast() const { return scene()->msgBox->text(); }
    selectBeginCardLayer* newRole() const { return dynamic_cast<selectBeginCardLayer*>(scene()->newRoleLayer()); }
    GameNoticeLayer* notice() const {
        for (const auto& c : scene()->getChildren())
            if (auto* n = dynamic_cast<GameNoticeLayer*>(c.get())) return n;
        return nullptr;
    }
    // The world list shown, and the notice that covers it closed as a player would.
    void toWorldList() { ASSERT_TRUE(world.toWorldList()); }

    // Screenshots for the issue, only when asked for: LOGIN_SHOTS_DIR=/some/dir.
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("LOGIN_SHOTS_DIR");
        if (!dir) return;
        eng::installTrueTypeFonts();
        auto r = eng::SdlRenderer::createOffscreen(640, 960);
        ASSERT_TRUE(r);
        eng::director().setRenderer(r.get());
        eng::director().drawScene();
        EXPECT_TRUE(r->savePng(std::string(dir) + "/" + name));
        eng::director().setRenderer(nullptr);
    }
};

}  // namespace

TEST_F(LoginScreen, ColdStartToHomeThroughNewRole) {
    enter();
    // Before the directory answers: the warning, the stored (empty) world, a grey light.
    EXPECT_TRUE(scene()->warnImage()->isVisible());
    EXPECT_FALSE(scene()->layout()->isVisible());
    EXPECT_EQ(svrName(), "0区 ");
    EXPECT_TRUE(w("StatusLight", w("CurrentSvr"))->isGrey());
    EXPECT_EQ(plat::UserDefault::instance().getStringForKey("musicvol"), "1");
    EXPECT_EQ(audio->calls().front().op, "setMusicVolume");

    ASSERT_TRUE(world.runUntil([&] { return scene()->flow().listBuilt() && scene()->layout()->isVisible(); }));
    EXPECT_FALSE(scene()->warnImage()->isVisible());

    // Reverse order, the hidden world left out, new badges, names by the id rule.
    EXPECT_EQ(listIds(), (std::vector<int64_t>{21, 3, 2, 1}));
    EXPECT_EQ(w<fw::ui::Text>("SvrName", item(21))->getString(), "新服-星辰大海");
    EXPECT_EQ(w<fw::ui::Text>("SvrName", item(1))->getString(), "1区 烈焰之城");
    EXPECT_TRUE(item(21)->getChildByName("NewBadge")->isVisible());
    EXPECT_FALSE(item(1)->getChildByName("NewBadge")->isVisible());
    EXPECT_EQ(w<fw::ui::ImageView>("StatusIcon", item(3))->getImage(), "Json/LoginScene/maintain.png");
    // The default world: the only new one.
    EXPECT_EQ(svrName(), "新服-星辰大海");
    EXPECT_FALSE(w("StatusLight", w("CurrentSvr"))->isGrey());
    EXPECT_EQ(w<fw::ui::ImageView>("StatusLight", w("CurrentSvr"))->getImage(), "Json/LoginScene/blue.png");

    // Switches, then the notice, popping in after 2.5 s.
    ASSERT_TRUE(world.runUntil([&] { return notice() != nullptr; }));

    // The notice covers the screen until its OK button.
    EXPECT_EQ(notice()->getLocalZOrder(), 90);
    EXPECT_EQ(notice()->text()->getString(), "欢迎来到测试服务器！\n本服务器仅用于本机测试。");
    ASSERT_TRUE(world.runUntil([&] { return notice()->box()->getScale() == 1.0f; }));
    tap(notice()->okButton());
    EXPECT_EQ(w("OKBtn"), nullptr);

    // Open the list, pick world 1.
    tap(w("CurrentSvr"));
    EXPECT_TRUE(w("Panel_DirList")->isVisible());
    EXPECT_FALSE(w("LoginLayer")->isVisible());
    EXPECT_EQ(w<fw::ui::Button>("SvrItemBtn", item(21))->getNormalImage(), "Json/LoginScene/dangqianqu.png");
    EXPECT_EQ(w<fw::ui::Button>("SvrItemBtn", item(1))->getNormalImage(), "Json/LoginScene/xuanqukuang.png");
    screenshot("login-world-list.png");
    tap(w("SvrItemBtn", item(1)));
    EXPECT_FALSE(w("Panel_DirList")->isVisible());
    EXPECT_EQ(svrName(), "1区 烈焰之城");

    // Log in: auth, zone, a new role.
    tap(w("LoginBtn"));
    EXPECT_TRUE(scene()->loadingBox()->isVisible());
    EXPECT_EQ(scene()->loadingLabel()->getString(), MESSAGE_TIPS("LOAD_GAME_DESC"));
    ASSERT_TRUE(world.runUntil([&] { return newRole() != nullptr; }));
    EXPECT_FALSE(scene()->loadingBox()->isVisible());
    EXPECT_EQ(app().isNewRole, "1");
    auto* field = w<fw::ui::TextField>("NameField", newRole());
    EXPECT_FALSE(field->getString().empty());  // a random name to start with
    EXPECT_TRUE(w<fw::ui::CheckBox>("CheckBox_1", newRole())->isSelected());
    screenshot("login-new-role.png");

    // A taken name is refused with its toast; then a free one, on the second camp page.
    field->setString("张三");
    tap(w("SelectedButton", newRole()));
    ASSERT_TRUE(world.runUntil([&] { return newRole()->msgBox()->text() == MESSAGE_TIPS("NANE_ERR_DUMP"); }));
    EXPECT_EQ(newRole()->state(), selectBeginCardLayer::State::Naming);
    tap(w("NextPageButton", newRole()));
    EXPECT_EQ(newRole()->currentPage(), 2);
    // The marks follow the page event at the end of the turn.
    ASSERT_TRUE(world.runUntil([&] { return w<fw::ui::CheckBox>("CheckBox_2", newRole())->isSelected(); }));
    EXPECT_FALSE(w<fw::ui::CheckBox>("CheckBox_1", newRole())->isSelected());
    EXPECT_FALSE(w("CheckBox_2", newRole())->isTouchEnabled());
    world.run(1.0);  // the confirm button's own lock has long passed
    field->setString("李四");
    tap(w("SelectedButton", newRole()));

    // The chain, then the home scene.
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr; }));
    world.run(0.5);
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->currentLayerName(), "MainLayer");
    EXPECT_EQ(world.service->roles().at(10001).name, "李四");
    EXPECT_EQ(world.service->roles().at(10001).camp, 3);
    EXPECT_EQ(world.zoneRequestIds(),
              (std::vector<int>{LOGIN_REQ, PLOY_SECTION_INFO_REQ, REG_TASK_REQ, MAIL_REQ, CLIENT_EXTEND_REQ, NAME_CHG_REQ, NAME_CHG_REQ,
                                SELECT_CAMP_REQ, TUJIAN_REQ, SIGNIN_REQ, LEVELUP_REWARD_REQ, MONTH_CARD_REQ, ACTIVITY_REQ,
                                TASK_REQ, SHOP_REQ, ROLE_DETAIL_INFO_REQ, JJC_REQ,
                                CLIENT_EXTEND_REQ}));  // the new role's first record, then its story's first episode
    EXPECT_EQ(world.zone.requestsOf(SELECT_CAMP_REQ).at(0).body["Campidx"], 3);
}

TEST_F(LoginScreen, ExistingRoleEntersWithLoadingTexts) {
    world.existingRole();
    plat::UserDefault::instance().setIntegerForKey("worldId", 2);
    plat::UserDefault::instance().setStringForKey("worldName", "冰封王座");
    toWorldList();
    EXPECT_EQ(svrName(), "2区 冰封王座");  // the stored world is preselected

    std::vector<std::string> texts;
    tap(w("LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] {
        if (auto* s = scene()) {
            const auto& t = s->loadingLabel()->getString();
            if (texts.empty() || texts.back() != t) texts.push_back(t);
        }
        return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr;
    }));
    EXPECT_EQ(texts, (std::vector<std::string>{MESSAGE_TIPS("LOAD_GAME_DESC"), MESSAGE_TIPS("LOAD_DATA_DESC1"),
                                               MESSAGE_TIPS("LOAD_DATA_DESC2")}));
    EXPECT_EQ(world.auth.requestsOf(AUTH_REQ).at(0).body["Uin"], 10001);
}

TEST_F(LoginScreen, MaintenanceToastAndLoginGuard) {
    toWorldList();
    tap(w("CurrentSvr"));
    tap(w("SvrItemBtn", item(3)));  // forbidden
    tap(w("LoginBtn"));
    EXPECT_EQ(toast(), MESSAGE_TIPS("GAME_MAINTENACE"));
    EXPECT_TRUE(world.auth.requests().empty());

    tap(w("CurrentSvr"));
    tap(w("SvrItemBtn", item(2)));
    tap(w("LoginBtn"));
    tap(w("LoginBtn"));  // within the 3 s guard
    ASSERT_TRUE(world.runUntil([&] { return !world.auth.requestsOf(AUTH_REQ).empty(); }));
    world.run(1.0);
    EXPECT_EQ(world.auth.requestsOf(AUTH_REQ).size(), 1u);
}

// No directory server on a first run: the screen says the list is being fetched, and a press of
// the login button or the current-server panel says why it cannot go on yet.
TEST_F(LoginScreen, WithoutTheDirectoryPressesSayWhy) {
    world.dir.refuse();
    enter();
    ASSERT_TRUE(world.runUntil([&] { return scene()->layout()->isVisible(); }));
    auto* label = scene()->directoryLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleInTree());
    EXPECT_EQ(label->getString(), MESSAGE_TIPS("SERVER_LIST_LOADING"));
    scene()->login();  // the login button's action while the first try has not given up yet
    EXPECT_EQ(toast(), MESSAGE_TIPS("SERVER_LIST_LOADING"));

    ASSERT_TRUE(world.runUntil([&] { return notice() && notice()->box()->getScale() == 1.0f; }));
    tap(notice()->okButton());
    ASSERT_TRUE(world.runUntil([&] { return scene()->flow().dirState() == login::DirState::Unreachable; }));
    EXPECT_EQ(label->getString(), msgText("CONNECT_FAIL") + "\n" + MESSAGE_TIPS("SERVER_LIST_LOADING"));
    for (const char* button : {"LoginBtn", "CurrentSvr"}) {
        scene()->msgBox->showText("");
        tap(w(button));
        EXPECT_EQ(toast(), msgText("CONNECT_FAIL")) << button;
    }
    EXPECT_FALSE(w("Panel_DirList")->isVisible());
    EXPECT_TRUE(world.auth.requests().empty());

    world.dir.resume();  // the tries go on and the list arrives
    ASSERT_TRUE(world.runUntil([&] { return scene()->flow().listBuilt(); }));
    EXPECT_FALSE(label->isVisible());
    tap(w("CurrentSvr"));
    EXPECT_TRUE(w("Panel_DirList")->isVisible());
}

TEST_F(LoginScreen, HiddenWorldOnlyWithServerHide) {
    login::flowOptions().serverHide = true;
    toWorldList();
    EXPECT_EQ(listIds(), (std::vector<int64_t>{21, 4, 3, 2, 1}));
    EXPECT_TRUE(item(4)->getChildByName("NewBadge")->isVisible());
}

TEST_F(LoginScreen, BackKeyTogglesTheExitConfirm) {
    toWorldList();
    eng::director().input().keyPressed(eng::Key::Back);
    EXPECT_TRUE(scene()->confirmBox->isShown());
    EXPECT_EQ(scene()->confirmBox->text(), MESSAGE_TIPS("EXIT_GAME_TIPS"));
    eng::director().input().keyPressed(eng::Key::Back);
    EXPECT_FALSE(scene()->confirmBox->isShown());
    eng::director().input().keyPressed(eng::Key::Back);
    EXPECT_TRUE(scene()->confirmBox->isShown());
}

TEST_F(LoginScreen, RefusedCampLetsThePlayerChooseAgain) {
    int refusals = 0;
    world.zone.on(SELECT_CAMP_REQ, [&](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        if (refusals++ == 0) s.send(SELECT_CAMP_RES, {{"Succ", 1}}, {}, r.connection);
        else for (auto& a : world.service->zone(r.connection, r.id, r.body)) s.send(a.id, a.body, {}, r.connection);
    });
    toWorldList();
    tap(w("LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] { return newRole() != nullptr; }));
    w<fw::ui::TextField>("NameField", newRole())->setString("赵六");
    tap(w("SelectedButton", newRole()));
    ASSERT_TRUE(world.runUntil([&] { return newRole()->state() == selectBeginCardLayer::State::ChoosingCamp; }));
    tap(w("NextPageButton", newRole()));
    ASSERT_TRUE(world.runUntil([&] { return newRole()->currentPage() == 2; }));
    world.run(1.0);
    tap(w("NextPageButton", newRole()));
    ASSERT_TRUE(world.runUntil([&] { return newRole()->currentPage() == 3; }));
    world.run(1.0);
    tap(w("SelectedButton", newRole()));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr; }));
    EXPECT_EQ(world.zone.requestsOf(NAME_CHG_REQ).size(), 1u);
    EXPECT_EQ(world.zone.requestsOf(SELECT_CAMP_REQ).back().body["Campidx"], 4);
}

namespace {
std::vector<reconnectLayer*> holdOnLayers(eng::Node* scene) {
    std::vector<reconnectLayer*> out;
    for (const auto& c : scene->getChildren())
        if (auto* l = dynamic_cast<reconnectLayer*>(c.get())) out.push_back(l);
    return out;
}
}  // namespace

// After entering: an outage brings one hold-on layer; the login answer of the one connect that
// completes takes it away, and the role and the home scene stay as they were.
TEST_F(LoginScreen, ReconnectShowsTheHoldOnLayerUntilTheLoginAnswer) {
    world.existingRole();
    toWorldList();
    tap(w("LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr; }));
    world.run(0.5);
    auto* home = eng::director().getRunningScene();
    auto player = currentMainPlayer();  // held, so a replaced one stays comparable

    world.startZoneOutage();
    ASSERT_TRUE(world.runUntil([&] { return w("HoldOn", home) != nullptr; }, 200));
    EXPECT_TRUE(w("HoldOn", home)->isVisibleInTree());
    ASSERT_TRUE(world.endZoneOutage());
    EXPECT_TRUE(holdOnLayers(home).empty());
    EXPECT_EQ(eng::director().getRunningScene(), home);
    EXPECT_EQ(currentMainPlayer(), player);
    EXPECT_EQ(world.zone.requestsOf(LOGIN_REQ).size(), 2u);
    EXPECT_EQ(world.zone.requestsOf(TUJIAN_REQ).size(), 1u);  // the chain did not run again
    EXPECT_EQ(world.zone.requestsOf(MAIL_REQ).size(), 1u);
}

// A reconnect while the player looks at the world list in the middle of the loading chain: the
// list stays open, the role stays, and the chain asks again for the answer it lost.
TEST_F(LoginScreen, ReconnectWithTheWorldListOpenKeepsItAndTheRole) {
    world.existingRole();
    world.stallZoneAt(SIGNIN_REQ);
    toWorldList();
    tap(w("LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] { return world.zoneStalled; }));
    auto player = currentMainPlayer();  // held, so a replaced one stays comparable
    tap(w("CurrentSvr"));
    ASSERT_TRUE(w("Panel_DirList")->isVisible());

    ASSERT_TRUE(world.runUntil([&] { return !holdOnLayers(scene()).empty(); }, 200));
    EXPECT_EQ(holdOnLayers(scene()).size(), 1u);
    ASSERT_TRUE(world.endZoneOutage());
    EXPECT_TRUE(holdOnLayers(scene()).empty());
    EXPECT_TRUE(w("Panel_DirList")->isVisible());
    EXPECT_EQ(currentMainPlayer(), player);
    EXPECT_EQ(world.zone.requestsOf(LOGIN_REQ).size(), 2u);

    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr; }));
    EXPECT_EQ(world.zone.requestsOf(SIGNIN_REQ).size(), 2u);
    EXPECT_EQ(world.zone.requestsOf(TUJIAN_REQ).size(), 1u);
    EXPECT_EQ(world.zone.requestsOf(MAIL_REQ).size(), 1u);
}

// A reconnect on the new-role screen, at each of its three waits: the layer stays (no second one),
// the role stays, and what the layer was waiting for goes again once: the player's name with the
// confirm button, the camp and the card book by themselves.
namespace {
enum class NewRoleWait { Naming, Camp, CardBook };
const char* nameOf(NewRoleWait w) {
    switch (w) {
        case NewRoleWait::Naming: return "Naming";
        case NewRoleWait::Camp: return "Camp";
        case NewRoleWait::CardBook: return "CardBook";
    }
    return "";
}
void PrintTo(NewRoleWait w, std::ostream* os) { *os << nameOf(w); }
struct NewRoleReconnect : LoginScreen, ::testing::WithParamInterface<NewRoleWait> {};
}  // namespace

TEST_P(NewRoleReconnect, TheLayerStaysAndItsLostRequestGoesAgain) {
    const NewRoleWait wait = GetParam();
    const int stallAt = wait == NewRoleWait::Camp ? SELECT_CAMP_REQ : wait == NewRoleWait::CardBook ? TUJIAN_REQ : 0;
    if (stallAt) world.stallZoneAt(stallAt);
    toWorldList();
    tap(w("LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] { return newRole() != nullptr; }));
    auto* layer = newRole();
    auto player = currentMainPlayer();  // held, so a replaced one stays comparable
    auto confirmName = [&] {
        w<fw::ui::TextField>("NameField", layer)->setString("李四");
        tap(w("SelectedButton", layer));
    };
    if (stallAt) {
        confirmName();
        ASSERT_TRUE(world.runUntil([&] { return world.zoneStalled; }));
    } else {
        world.startZoneOutage();
    }
    ASSERT_TRUE(world.endZoneOutage());
    EXPECT_TRUE(holdOnLayers(scene()).empty());
    EXPECT_EQ(newRole(), layer);
    int layers = 0;
    for (const auto& c : scene()->getChildren()) layers += dynamic_cast<selectBeginCardLayer*>(c.get()) != nullptr;
    EXPECT_EQ(layers, 1);
    EXPECT_EQ(currentMainPlayer(), player);
    if (!stallAt) confirmName();

    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()) != nullptr; }));
    EXPECT_EQ(world.zone.requestsOf(LOGIN_REQ).size(), 2u);
    EXPECT_EQ(world.zone.requestsOf(MAIL_REQ).size(), 1u);
    EXPECT_EQ(world.zone.requestsOf(NAME_CHG_REQ).size(), 1u);
    EXPECT_EQ(world.zone.requestsOf(SELECT_CAMP_REQ).size(), wait == NewRoleWait::Camp ? 2u : 1u);
    EXPECT_EQ(world.zone.requestsOf(TUJIAN_REQ).size(), wait == NewRoleWait::CardBook ? 2u : 1u);
    EXPECT_EQ(world.service->roles().at(10001).camp, 2);
}

INSTANTIATE_TEST_SUITE_P(EachWait, NewRoleReconnect,
                         ::testing::Values(NewRoleWait::Naming, NewRoleWait::Camp, NewRoleWait::CardBook),
                         [](const auto& info) { return std::string(nameOf(info.param)); });
