/*
 * Loads the settings layout and connects its sliders, mute boxes and gift-code button to the audio
 * backend. The stored volumes become musicVol and soundVol, from 0 to 1, and go to the audio
 * before the widgets are looked up. The slider and mute handlers then change these two fields, and
 * close() writes them back to the store. The level from before a mute lives in remembered(),
 * outside the layer. Widgets missing from the layout are skipped.
 */
#include "app/layer/GameSettingLayer.h"

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/RoleBars.h"
#include "app/data/StoredVolume.h"
#include "app/data/mainPlayer.h"
#include "app/layer/CDKeyLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Text.h"
#include "platform/Audio.h"
#include "platform/UserDefault.h"

// Built on the first call and kept until the program ends, so a level remembered by one layer is
// there for the next. Both values are 1 until a box is ticked.
gameSettingLayer::Remembered& gameSettingLayer::remembered() {
    static Remembered r;
    return r;
}

gameSettingLayer::gameSettingLayer() {
    setName("gameSettingLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto& store = plat::UserDefault::instance();
    musicVol = volumeOf(store.getStringForKey(MUSICVOL));
    soundVol = volumeOf(store.getStringForKey(SOUNDVOL));
    auto& audio = plat::audio();
    audio.setMusicVolume(musicVol);
    audio.setEffectsVolume(soundVol);

    auto root = app().loadCCSJsonFile(kLayout);
    // The volumes are already applied here. root_ stays null, so later widget() lookups return
    // null and the update methods do nothing.
    if (!root) return;
    root_ = root.get();
    root->setContentSize(win);
    root->setTouchEnabled(true);  // the settings take every touch that reaches them
    addChild(root);
    if (auto* tips = widget("Tips")) tips->setVisible(false);

    musicBar = dynamic_cast<fw::ui::Slider*>(widget("GameMusicSliderBar"));
    soundsBar = dynamic_cast<fw::ui::Slider*>(widget("GameSoundSliderBar"));
    slientMusicCheckBox = dynamic_cast<fw::ui::CheckBox*>(widget("CheckBox_MusicOff"));
    slientSoundCheckBox = dynamic_cast<fw::ui::CheckBox*>(widget("CheckBox_SoundOff"));
    cdkeyBtn = widget("CDKey_btn");
    if (musicBar) {
        // The slider counts 0 to 100 and the field 0 to 1, so 0.35 shows as 35. Setting it before
        // the listener is attached keeps this first value from coming back through onMusicSlider.
        musicBar->setPercent(musicVol * 100);
        musicBar->addEventListener([this](fw::ui::Slider* s, fw::ui::Slider::EventType) { onMusicSlider(s->getPercent()); });
    }
    if (soundsBar) {
        soundsBar->setPercent(soundVol * 100);
        soundsBar->addEventListener([this](fw::ui::Slider* s, fw::ui::Slider::EventType) { onSoundSlider(s->getPercent()); });
    }
    if (auto* center = widget("Panel_Center")) {
        center->setTouchEnabled(true);
        center->addClickEventListener([this](fw::ui::Widget*) { close(); });
    }
    if (slientMusicCheckBox)
        slientMusicCheckBox->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType t) {
            onMusicMute(t == fw::ui::CheckBox::EventType::Selected);
        });
    if (slientSoundCheckBox)
        slientSoundCheckBox->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType t) {
            onSoundMute(t == fw::ui::CheckBox::EventType::Selected);
        });
    showCDKeyByConfig(GAME_CONFIG()["CDKEY"]);
    updateCheckBoxState();

    auto player = currentMainPlayer();
    for (const char* name : {"Label_PlayerId", "Label_PlayerName"})
        if (auto* label = dynamic_cast<fw::ui::Text*>(widget(name))) {
            label->setFontName(TTF_FILE::FZY4);
            label->setFontSize(24);
            // The shift is relative to the layout's position, so running it again would lower the
            // label by another 2.
            label->setPositionY(label->getPositionY() - 2);
        }
    if (auto* id = dynamic_cast<fw::ui::Text*>(widget("Label_PlayerId")))
        id->setString(player ? std::to_string(player->getUin()) : std::string());
    updateName();
    // Without a player the bar keeps the fill the layout gave it.
    if (auto* exp = dynamic_cast<fw::ui::LoadingBar*>(widget("ExpBar")); exp && player)
        exp->setPercent(static_cast<float>(barPercent(player->getExp(), player->getMaxExp(), isTopRoleLevel(player->getLv()))));
}

fw::ui::Widget* gameSettingLayer::widget(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

void gameSettingLayer::saveSetting() {
    auto& store = plat::UserDefault::instance();
    // A muted channel is written as 0; the level from before the mute is not stored.
    store.setStringForKey(MUSICVOL, volumeText(musicVol));
    store.setStringForKey(SOUNDVOL, volumeText(soundVol));
}

// Ticks are derived from the volumes, so this must follow their loading. The exact comparison with
// 0 works because muting assigns 0 and the slider handlers clamp to it.
void gameSettingLayer::updateCheckBoxState() {
    if (slientMusicCheckBox) slientMusicCheckBox->setSelected(musicVol == 0);
    if (slientSoundCheckBox) slientSoundCheckBox->setSelected(soundVol == 0);
}

void gameSettingLayer::showCDKeyByConfig(bool on) {
    if (!cdkeyBtn) return;
    cdkeyBtn->setVisible(on);
    if (!on) {
        // Drops the handler as well as hiding the button, so switching off undoes an earlier
        // switch on.
        cdkeyBtn->addClickEventListener(nullptr);
        return;
    }
    cdkeyBtn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        addChild(CDKeyLayer::create(), 100);
    });
}

void gameSettingLayer::updateName() {
    auto player = currentMainPlayer();
    if (auto* name = dynamic_cast<fw::ui::Text*>(widget("Label_PlayerName")))
        name->setString(player ? player->getName() : std::string());
}

void gameSettingLayer::onMusicSlider(float percent) {
    // 35 becomes 0.35, and values beyond 100 end at 1.
    musicVol = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    plat::audio().setMusicVolume(musicVol);
    // Ticking the mute box pauses the music, so a volume alone would not bring it back.
    if (musicVol > 0) plat::audio().resumeMusic();
}

void gameSettingLayer::onSoundSlider(float percent) {
    soundVol = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    plat::audio().setEffectsVolume(soundVol);
    if (soundVol > 0) plat::audio().resumeAllEffects();
}

void gameSettingLayer::onMusicMute(bool ticked) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto& r = remembered();
    if (ticked) {
        plat::audio().pauseMusic();
        // Must be taken before the field is zeroed. At 0.6, ticking remembers 0.6 and sets 0, and
        // unticking restores 0.6. The silence comes from the pause; the backend's volume is not
        // touched here.
        r.music = musicVol;
        musicVol = 0;
    } else {
        musicVol = r.music;
        plat::audio().resumeMusic();
    }
}

void gameSettingLayer::onSoundMute(bool ticked) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto& r = remembered();
    if (ticked) {
        plat::audio().pauseAllEffects();
        r.sound = soundVol;
        soundVol = 0;
    } else {
        soundVol = r.sound;
        plat::audio().resumeAllEffects();
    }
}

void gameSettingLayer::close() {
    app().playSound(SOUNDS_FX::NORMALBTN);
    // The volumes are stored here, then the layer is only hidden; it stays attached to its parent
    // with its state.
    saveSetting();
    setVisible(false);
}
