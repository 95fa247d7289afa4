#pragma once
// The tutorial's story: the rows of the current episode, one accepted tap at a time (speakers'
// figures sliding in, the name and the line in a box at the bottom, a background, the rows'
// special effects: black screen with a caption, the first fight, the title picker, the way into
// the home scene). A row with a guide index hides the layer for good and hands over to the guide.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
namespace fw::ui {
class Button;
}

class storyLayer : public eng::Layer {
public:
    enum Effect { NONE = 0, ENTER_ATTACK = 1, BLACKSCREEN = 2, FADEIN_NEW = 3, GET_TITLE = 4, ENTER_MAIN = 5 };
    static constexpr const char* kDialogBox = "Json/Story/diban.png";
    static constexpr const char* kTitleNormal = "Json/Story/normal_%d.png";
    static constexpr const char* kTitleChosen = "Json/Story/click_%d.png";
    static constexpr const char* kConfirmNormal = "Json/Story/btn_ok_nor.png";
    static constexpr const char* kConfirmPressed = "Json/Story/btn_ok_pre.png";
    static constexpr const char* kBackground = "bg/heiye/%d.png";
    static constexpr float kFigureScale = 1.28f;
    static constexpr float kFigureY = 350;
    static constexpr float kFigureSlide = 520;

    static eng::Ptr<storyLayer> create(int startRow = 0) { return eng::make<storyLayer>(startRow); }
    explicit storyLayer(int startRow = 0);
    ~storyLayer() override;

    void storyPerform();
    void addMaskLayer();
    void specialHandling(int64_t key);
    void setLeftRole(int64_t key);
    void setRightRole(int64_t key);
    using eng::Layer::setName;  // the node's name
    void setName(int64_t key);
    void setDialog(int64_t key);
    void setLayerBg(int64_t key);
    // The figure of a speaker code, or null (a code -3 without a second card in team 1).
    eng::Ptr<eng::Sprite> createRole(int64_t code) const;
    void initSelectTitle();
    void playerNameRes(const nlohmann::json& res);
    void newManGuide(int index);
    void nextEpisode();
    void skipStory();
    // The tap on the touch mask: the next row once a whole second has passed since this one.
    void onMaskTouchEnded();
    void onEnter() override;

    int curStep = 1;
    int64_t preRoleId = 0;
    int64_t showStart = 0;
    bool blackScreen = false;
    int chooseIdx = 1;

    eng::Node* mask() const { return mask_; }
    eng::Label* roleName() const { return roleName_; }
    eng::Label* dialog() const { return dialog_; }
    eng::Node* dialogBg() const { return dialogBg_; }
    eng::Node* layerBg() const { return layerBg_; }
    eng::Node* blackMask() const { return blackMask_; }
    eng::Label* tempLabel() const { return tempLabel_; }
    eng::Node* titlePanel() const { return titlePanel_; }
    fw::ui::Button* chooseBtn(int i) const { return i >= 1 && i <= 6 ? chooseBtn_[i - 1] : nullptr; }
    fw::ui::Button* confirmBtn() const { return confirm_; }
    eng::Node* attackCover() const { return attackCover_; }
    const std::vector<eng::Node*>& roles() const { return roles_; }
    bool removed() const { return removed_; }

private:
    void initLayout();
    void removeMask();
    void clearRoles();
    void addRole(eng::Ptr<eng::Sprite> figure, bool right);
    void removeSelf();
    void onFirstFightFailed();
    // The form of address: the title's text for titles 1 to 5, else the role's name.
    static std::string address();

    eng::Node* mask_ = nullptr;
    eng::Node* dialogBg_ = nullptr;
    eng::Label* roleName_ = nullptr;
    eng::Label* dialog_ = nullptr;
    eng::Node* layerBg_ = nullptr;
    eng::Node* blackMask_ = nullptr;
    eng::Label* tempLabel_ = nullptr;
    eng::Node* titlePanel_ = nullptr;
    eng::Node* attackCover_ = nullptr;
    std::array<fw::ui::Button*, 6> chooseBtn_{};
    fw::ui::Button* confirm_ = nullptr;
    std::vector<eng::Node*> roles_;
    fw::Subscription nameRes_;
    int attackRow_ = 0;
    bool removed_ = false;
    bool handedOver_ = false;
};
