#pragma once
// The new-card reveal: the card-drop animation with the card's portrait, then its name, grade,
// career, quality background, line of dialogue and the "new" mark, and the more button that opens
// the owned-card page. It never closes itself: openers ask isNewCardAniOver and remove it. Without
// its animation file the portrait drops in by itself, and the reveal is over once the information
// has faded in (or a second after the drop for a card the book holds), so no opener is stuck on it.
#include <cstdint>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}
namespace eng {
class Armature;
}

class newCardLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "GetNewCard/GetNewCard.json";
    static constexpr const char* kArmatureFile = "effect/kapaidiaoluo/kapaidiaoluo.ExportJson";
    static constexpr int kDetailZ = 1001;
    static constexpr double kFadeWait = 2, kFadeTime = 2;
    // The drop movement's end pose, in the frames of the tool it was made in (60 a second).
    static constexpr double kEndPoseFrame = 219, kArmatureFps = 60;
    static constexpr double kMoreLock = 0.8;
    static constexpr double kDropIn = 0.5;
    static constexpr eng::Color4B kBackdrop{14, 10, 18, 255};

    static eng::Ptr<newCardLayer> create(int64_t cardId, int64_t armId, int64_t wid, bool dropCard = false) {
        return eng::make<newCardLayer>(cardId, armId, wid, dropCard);
    }
    newCardLayer(int64_t cardId, int64_t armId, int64_t wid, bool dropCard);

    bool isNewCardAniOver() const { return bShowAniOver; }
    void setNewCardAniOver() { bShowAniOver = true; }
    void skipToAniEnded();
    // The openers' skip button: fades in and out every half second, ends the animation when
    // tapped, and goes after 6 s.
    static constexpr const char* kSkipPicture = "Json/RecruitLayer/skip.png";
    static constexpr double kSkipSeconds = 6;
    static eng::Ptr<eng::Node> createSkipButton(newCardLayer* reveal);

    bool bShowAniOver = false;
    bool dropCard = false;
    // The more button's box with its children, in screen space, taken when the reveal was built.
    eng::Rect btnRect() const { return btnRect_; }
    int64_t cardId() const { return cardId_; }
    fw::ui::Widget* uiWidget() const { return root_; }
    eng::Armature* animation() const { return animation_; }
    bool isNew() const { return new_; }

    void onEnter() override;
    void onExit() override;

private:
    void onMore();

    int64_t cardId_, wid_;
    eng::Rect btnRect_;
    fw::ui::Widget* root_ = nullptr;
    eng::Armature* animation_ = nullptr;
    eng::Node* portrait_ = nullptr;  // stands for the animation when its file is missing
    bool new_ = false;
    bool startsHidden_ = false;
    int sound_ = 0;
};
