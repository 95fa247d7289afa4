#pragma once
// The formation chooser of the arena and legion-war fights: five formations and no fast fight.
// The first release on a formation counts; 1.4 s later the view gets the formation. A time limit
// may choose for the player instead (formation 0 once the chooser has faded, 0.3 s). The faded chooser stays in the view.
#include <functional>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
}
class atkEffect;

class pvpChooseLayout : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/Velmire_Layout/Velmire_Layout.json";
    static constexpr int kTagBase = 1000;
    static constexpr double kFadeIn = 0.5, kLeaveAfter = 0.8, kFadeOut = 0.3, kSendAfterFade = 0.3;
    using Choice = std::function<void(int formation)>;

    pvpChooseLayout(atkEffect* effects, Choice choice);
    // Fades in; the buttons answer from now on.
    void show();
    // The choice counts as made with no formation: the chooser fades out, then formation 0.
    void timeOut();
    bool selCamp() const { return selCamp_; }
    fw::ui::Widget* layoutWidget() const { return layout_.get(); }

private:
    void onFormation(fw::ui::Widget* button, int number);
    void leave(double after, double sendAfterFade, int formation);

    atkEffect* effects_;
    Choice choice_;
    bool selCamp_ = false;
    eng::Ptr<fw::ui::Widget> layout_;
    eng::Node* formation_ = nullptr;
};
