// Settings (volumes saved on closing only, mute boxes and the remembered volume, stored values
// read safely), the notice's height rule and the rename dialog's codes and lock.
#include "HomeTestSupport.h"

#include "app/layer/GameNoticeLayer.h"
#include "app/layer/GameSettingLayer.h"
#include "app/layer/RenameLayer.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Slider.h"
#include "framework/ui/TextField.h"
#include "platform/UserDefault.h"

using hometest::HomeFixture;

namespace {

// Runs the settings layer, the notice's height rule and the rename dialog on the fixture's home
// scene. The settings tests put volumes into the shared store as strings, create a layer that
// takes them up on creation, call its handlers directly, then compare its fields, the audio and
// the store. The store and the remembered volumes outlive a layer, so a test that depends on their
// content sets them first. The rename test works through touches and delivered answers instead,
// and reads the requests back from the fixture's sent list.
struct DialogsTest : HomeFixture {
    plat::UserDefault& store() { return plat::UserDefault::instance(); }
    eng::Ptr<gameSettingLayer> settings() {
        auto s = gameSettingLayer::create();
        home()->addChild(s, 300);
        return s;
    }
};

}  // namespace

TEST_F(DialogsTest, StoredVolumesReadSafely) {
    // A number followed by other text is refused as a whole: "0.5x" gives 1, not 0.5, as do "abc"
    // and "nan". Numbers outside 0 to 1 go to the nearer end, so "2" gives 1 and "-1" gives 0.
    struct Case {
        const char* stored;
        float volume;
    } cases[] = {{"0", 0}, {"0.5", 0.5f}, {"1", 1}, {"", 1}, {"abc", 1}, {"0.5x", 1}, {"nan", 1}, {"2", 1}, {"-1", 0}};
    for (const auto& c : cases) {
        store().setStringForKey("musicvol", c.stored);
        // The layer is not added to a scene here, so creation alone has to bring the stored volume
        // to the slider and the audio.
        auto s = gameSettingLayer::create();
        EXPECT_EQ(s->musicVol, c.volume) << c.stored;
        // The slider counts in percent while the volume runs from 0 to 1, so "0.5" stands at 50.
        EXPECT_EQ(s->musicBar->getPercent(), c.volume * 100) << c.stored;
        EXPECT_EQ(audio->musicVolume(), c.volume) << c.stored;
    }
}

TEST_F(DialogsTest, MuteBoxesAndSlidersStoreOnlyOnClosing) {
    // The remembered volumes are shared by the layers of one run; without this reset a value left
    // by an earlier test would decide what unticking returns to.
    gameSettingLayer::remembered() = {};
    store().setStringForKey("musicvol", "0");
    store().setStringForKey("soundvol", "0.4");
    auto s = settings();
    EXPECT_TRUE(s->slientMusicCheckBox->isSelected());
    EXPECT_FALSE(s->slientSoundCheckBox->isSelected());
    EXPECT_EQ(s->musicBar->getPercent(), 0);

    s->onMusicMute(false);  // unticked: back to the remembered volume of this run
    // The stored 0 did not become the remembered volume, otherwise unticking would leave the music
    // silent; after the reset it is 1.
    EXPECT_EQ(s->musicVol, 1);
    EXPECT_EQ(s->musicBar->getPercent(), 0);  // the slider stays
    s->onSoundMute(true);
    EXPECT_EQ(s->soundVol, 0);
    // Muting keeps the volume it replaces, here the 0.4 read from the store, before the current
    // one drops to 0.
    EXPECT_EQ(gameSettingLayer::remembered().sound, 0.4f);
    s->onMusicSlider(60);
    EXPECT_EQ(audio->musicVolume(), 0.6f);
    EXPECT_EQ(store().getStringForKey("musicvol"), "0");  // nothing stored yet
    EXPECT_EQ(store().getStringForKey("soundvol"), "0.4");

    s->close();
    EXPECT_FALSE(s->isVisible());
    // Closing writes the current volumes, not the remembered ones: the slider's 60 becomes "0.6"
    // and the muted sound is stored as "0".
    EXPECT_EQ(store().getStringForKey("musicvol"), "0.6");
    EXPECT_EQ(store().getStringForKey("soundvol"), "0");

    // Another settings layer of the run returns to the remembered sound volume.
    auto again = settings();
    // The box is ticked because the store now holds 0. The 0.4 below can only come from the
    // remembered volume, since the store no longer has it.
    EXPECT_TRUE(again->slientSoundCheckBox->isSelected());
    again->onSoundMute(false);
    EXPECT_EQ(again->soundVol, 0.4f);
}

// What each control asks of the audio: the mute boxes pause and resume (never stop), a slider
// above 0 resumes its sound, a slider at 0 resumes nothing.
TEST_F(DialogsTest, ControlsPauseAndResumeTheirSound) {
    gameSettingLayer::remembered() = {};
    auto s = settings();
    // Collects the pause, resume and stop calls made since the last look, then empties the log so
    // that each case sees only its own. The cut-off search words match with a capital or a small
    // first letter.
    auto pauseOps = [this] {
        std::vector<std::string> ops;
        for (const auto& c : audio->calls())
            if (c.op.find("ause") != std::string::npos || c.op.find("esume") != std::string::npos ||
                c.op.find("stop") != std::string::npos)
                ops.push_back(c.op);
        audio->clear();
        return ops;
    };
    using Ops = std::vector<std::string>;
    const std::pair<std::function<void()>, Ops> cases[] = {
        {[&] { s->onSoundMute(true); }, Ops{"pauseAllEffects"}},
        {[&] { s->onSoundMute(false); }, Ops{"resumeAllEffects"}},
        {[&] { s->onMusicMute(true); }, Ops{"pauseMusic"}},
        {[&] { s->onMusicMute(false); }, Ops{"resumeMusic"}},
        {[&] { s->onSoundSlider(0); }, Ops{}},
        {[&] { s->onSoundSlider(30); }, Ops{"resumeAllEffects"}},
        {[&] { s->onMusicSlider(0); }, Ops{}},
        {[&] { s->onMusicSlider(30); }, Ops{"resumeMusic"}},
    };
    // Drops what creating the layer asked of the audio, which would otherwise be counted in the
    // first case.
    audio->clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].first();
        EXPECT_EQ(pauseOps(), cases[i].second) << "case " << i;
    }
}

TEST_F(DialogsTest, NoticeHeight) {
    // The results fit the given height less 200 with a floor of 520: 1200 gives 1000, while 600
    // would give 400 and is raised to 520.
    EXPECT_EQ(GameNoticeLayer::textHeight(600), 520);
    EXPECT_EQ(GameNoticeLayer::textHeight(1200), 1000);
    EXPECT_EQ(GameNoticeLayer::textHeight(0), 520);
}

TEST_F(DialogsTest, RenameCodesAndTheOneSecondLock) {
    // Must come before home() builds the scene, because the dialog is expected to be there already
    // when the scene opens.
    player->setRenameFree(1);
    auto* s = home();
    auto* dialog = dynamic_cast<RenameLayer*>(s->getChildByName(RenameLayer::kName));
    ASSERT_NE(dialog, nullptr);
    dialog->nameInput()->setString("张三");
    // Filters by message id, so that other requests sent meanwhile do not disturb the count.
    auto names = [this] {
        std::vector<std::string> n;
        for (auto& [id, body] : sent)
            if (id == MSG_TYPE::NAME_CHG_REQ) n.push_back(body["Name"]);
        return n;
    };
    tap(dialog->widget("SureBtn"));
    tap(dialog->widget("SureBtn"));  // within 1 s: locked
    EXPECT_EQ(names(), std::vector<std::string>{"张三"});
    EXPECT_EQ(sent.back().second["Title"], 0);

    struct Case {
        int succ;
        const char* key;
    } refusals[] = {{-1, "NANE_ERR_DUMP"}, {-2, "NANE_ERR_DIRTY"}, {-3, "NANE_ERR_SYS"}, {-4, "NAME_RMB"}};
    // A refusal only shows its message: the dialog stays in the scene and keeps the typed name, so
    // the player can correct it and try again.
    for (const auto& c : refusals) {
        answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", c.succ}});
        EXPECT_EQ(dialog->msgBox()->text(), MESSAGE_TIPS(c.key)) << c.succ;
        EXPECT_EQ(dialog->nameInput()->getString(), "张三");
        EXPECT_EQ(dialog->getParent(), s);
    }
    loop.run(11);
    tap(dialog->widget("SureBtn"));
    EXPECT_EQ(names().size(), 2u);

    // Success takes the dialog out of its parent, which may drop the last reference; this one
    // keeps the pointer valid for the getParent() check below.
    eng::Ptr<RenameLayer> keep(dialog);
    int roleUpdates = 0;
    auto sub = player->addEventListener(EVENT_CODE::UPDATEROLE, [&](const fw::EventRecord&) { ++roleUpdates; });
    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 0}, {"Name", "张三"}});
    EXPECT_EQ(player->getName(), "张三");
    EXPECT_FALSE(player->canRename());
    EXPECT_EQ(roleUpdates, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The dialog object is still alive through keep, so this shows that handling ends with its
    // removal from the scene and does not wait for its destruction.
    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 0}, {"Name", "李四"}});  // no longer handled
    EXPECT_EQ(player->getName(), "张三");
}
