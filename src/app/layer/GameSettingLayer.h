#pragma once
// The settings behind the toolbar's role summary: music and sound sliders with a mute box each,
// the role's id, name and experience, and the gift-code entry by switch. The volumes are read
// from local storage when the layer is built and stored only when it is closed.
#include <string>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
class CheckBox;
class Slider;
}  // namespace fw::ui

class gameSettingLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/SettingLayer/SettingLayer.json";

    static eng::Ptr<gameSettingLayer> create() { return eng::make<gameSettingLayer>(); }
    gameSettingLayer();

    void saveSetting();
    void updateCheckBoxState();
    void showCDKeyByConfig(bool on);
    void updateName();

    // The volume a mute box returns to when unticked; shared by every settings layer of the run.
    struct Remembered {
        float music = 1, sound = 1;
    };
    static Remembered& remembered();

    float musicVol = 1, soundVol = 1;

    // Handlers, as the widgets call them.
    void onMusicSlider(float percent);
    void onSoundSlider(float percent);
    void onMusicMute(bool ticked);
    void onSoundMute(bool ticked);
    void close();

    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::CheckBox* slientMusicCheckBox = nullptr;
    fw::ui::CheckBox* slientSoundCheckBox = nullptr;
    fw::ui::Slider* musicBar = nullptr;
    fw::ui::Slider* soundsBar = nullptr;
    fw::ui::Widget* cdkeyBtn = nullptr;

private:
    fw::ui::Widget* root_ = nullptr;
};
using GameSettingLayer = gameSettingLayer;
