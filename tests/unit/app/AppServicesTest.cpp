/*
 * Exercises the application object's services against recorded audio, in-memory storage and a
 * manual clock. The toast tests first enter the login scene and step once, so that a running scene
 * can hold the toasts, then read their state between counted steps of 0.1 s. The audio tests
 * change a stored switch between calls and compare what the recorder saw.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Label.h"
#include "engine/Texture.h"

using apptest::AppFixture;

namespace {

struct AppServices : AppFixture {
    // Tells toasts apart by z-order: error texts and server notices are looked for at 100, message
    // tips at 200. It walks the running scene's children, so a scene must be running; null means
    // no toast at that z.
    MessageBoxLayer* toastAt(int z) {
        for (auto& c : running()->getChildren())
            if (auto* t = dynamic_cast<MessageBoxLayer*>(c.get()); t && c->getLocalZOrder() == z) return t;
        return nullptr;
    }
    void store(const char* key, const char* v) { plat::UserDefault::instance().setStringForKey(key, v); }
};

}  // namespace

TEST_F(AppServices, SoundSwitchSilencesPlayingEffects) {
    app().playSound(SOUNDS_FX::NORMALBTN);  // nothing stored: plays
    store("soundvol", "0");
    app().playSound(SOUNDS_FX::CLOSEBTN);
    store("soundvol", "1");
    app().playSound(SOUNDS_FX::RETURNBTN);
    EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{SOUNDS_FX::NORMALBTN, SOUNDS_FX::RETURNBTN}));
    int stops = 0;
    // Each comparison adds 0 or 1. The single stop expected belongs to the call made with the
    // switch off, which silences running effects instead of playing a new one.
    for (const auto& c : audio->calls()) stops += c.op == "stopAllEffects";
    EXPECT_EQ(stops, 1);
}

TEST_F(AppServices, MusicSwitchLeavesNewMusicPaused) {
    store("musicvol", "0");
    app().playMusic(SOUNDS_FX::HOME, true);
    // The track becomes the current music even with the switch off; only its playback is held.
    EXPECT_EQ(audio->music(), SOUNDS_FX::HOME);
    EXPECT_TRUE(audio->musicPaused());
    store("musicvol", "1");
    app().playMusic(SOUNDS_FX::BACKGROUP, true);
    EXPECT_FALSE(audio->musicPaused());
    EXPECT_TRUE(audio->musicLooping());
}

TEST_F(AppServices, ErrorAndMessageToasts) {
    app().enterLoginScene();
    loop.step(0.1);
    app().showErrorTips(424242);  // a code without a text: nothing
    app().showMsgTips("");
    EXPECT_EQ(toastAt(100), nullptr);
    EXPECT_EQ(toastAt(200 + 1), nullptr);

    app().showErrorTips(3);
    auto* err = toastAt(100);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->text(), "金币不足");
    app().showMsgTips("你好");
    ASSERT_NE(toastAt(200), nullptr);

    // Visible (grown) from 0.2 s to 1.4 s, then gone.
    loop.run(2);
    EXPECT_FLOAT_EQ(err->getScaleY(), 0.0f);
    loop.run(2);
    EXPECT_GT(err->getScaleY(), 0.0f);
    // 2 + 2 + 9 steps make 1.3 s, still inside the visible span. The two steps after the checks
    // reach 1.5 s, past its end.
    loop.run(9);
    // Compared before err is read again, since a toast that has removed itself would leave the
    // pointer dangling.
    ASSERT_EQ(toastAt(100), err);
    EXPECT_FLOAT_EQ(err->getScaleY(), 1.0f);
    loop.run(2);
    EXPECT_EQ(toastAt(100), nullptr);
}

// A server notice pushed to the role object: a fresh toast at z 100, as the error texts.
TEST_F(AppServices, ServerNoticeIsAToastAt100) {
    app().enterLoginScene();
    loop.step(0.1);
    // The notice travels through the net's event dispatch, so the net must be installed and the
    // role object alive before the first push. At the end the role object goes first, then the
    // net.
    setNet(netManager::create());
    auto player = mainPlayer::create();
    auto push = [](const char* tip) {
        net().dispatchEvent({{"name", netManager::dataEventName(MSG_TYPE::SYS_TIP)}, {"data", {{"Tip", tip}}}});
    };
    push("");  // an empty tip is a toast too
    auto* empty = toastAt(100);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "");
    // 15 steps are 1.5 s, enough to outlast one toast's 1.4 s.
    loop.run(15);
    EXPECT_EQ(toastAt(100), nullptr);  // it removed itself
    push("服务器将于十分钟后维护");
    auto* tip = toastAt(100);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "服务器将于十分钟后维护");
    loop.run(15);
    EXPECT_EQ(toastAt(100), nullptr);
    player.reset();
    resetNet();
}

TEST_F(AppServices, ToastShownAgainRestartsWithTheNewText) {
    app().enterLoginScene();
    loop.step(0.1);
    // This pointer keeps the toast alive alongside the scene, so its visibility can still be read
    // after its time is up.
    auto toast = MessageBoxLayer::create();
    running()->addChild(toast, 300);
    toast->showText("first");
    loop.run(10);
    // The first showing is 1.0 s old here. After 13 more steps it would be 2.3 s old and long
    // gone, while the restarted one is at 1.3 s and still visible.
    toast->showText("second");
    EXPECT_EQ(toast->text(), "second");
    loop.run(13);  // a full second after the new scale-in
    EXPECT_TRUE(toast->isVisible());
    loop.run(2);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(AppServices, WorldNamesAndFormatting) {
    EXPECT_EQ(app().getWorldName(5), "");
    // The leading "s5-" is dropped and the later hyphen stays; a name without such a prefix is
    // kept whole.
    app().saveWorldName(5, "s5-龙城-一区");
    app().saveWorldName(6, "虎牢关");
    EXPECT_EQ(app().getWorldName(5), "龙城-一区");
    EXPECT_EQ(app().getWorldName(6), "虎牢关");
    EXPECT_EQ(app().getWorldName(7), "");
    // 3661 s is 3600 + 60 + 1: one hour, one minute, one second.
    EXPECT_EQ(app().getFormatTime(3661), "01:01:01");
    EXPECT_EQ(app().formatNum(1000000), "1M");
}

TEST_F(AppServices, WidgetScaleAndQuality) {
    auto n = eng::Node::create();
    eng::director().setDesignSize({640, 1136});
    app().setWidgetScale(n);
    EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(n->getPosition(), eng::Vec2(320, 568));
    EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
    // The scale follows the design height against 1136: it was 1 at full height and is 960 / 1136,
    // about 0.845, here.
    eng::director().setDesignSize({640, 960});
    app().setWidgetScale(n);
    EXPECT_FLOAT_EQ(n->getScaleY(), 960.0f / 1136);
    app().setLowQuality("bg/home.png");
    app().setMidQuality("bg/map.png");
    // RGB565 has no alpha channel; RGBA4444 keeps four bits of it.
    EXPECT_EQ(eng::textureCache().pixelFormatFor("bg/home.png"), eng::PixelFormat::RGB565);
    EXPECT_EQ(eng::textureCache().pixelFormatFor("bg/map.png"), eng::PixelFormat::RGBA4444);
}

TEST_F(AppServices, LogoutReturnsToLoginAndClosesTheSession) {
    int closed = 0;
    app().closeSessionHook = [&] { ++closed; };
    app().enterMainScene();
    loop.run(5);
    app().logout();
    // Read without another step: the root scene has already changed when logout returns.
    EXPECT_EQ(app().rootScene()->getName(), "LoginScene");
    EXPECT_EQ(closed, 1);
    app().exit();
    EXPECT_TRUE(eng::director().isEnding());
}
