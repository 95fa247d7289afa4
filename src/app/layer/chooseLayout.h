#pragma once
// The formation chooser of a campaign fight: five formations, or a fast fight that skips the
// replay. Only the first accepted press counts; it calls the fight view back and removes itself.
#include <cstdint>
#include <functional>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
}
class attackScene;

class chooseLayout : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/Velmire_Layout/Velmire_Layout.json";
    static constexpr int kTagBase = 1000;

    chooseLayout(attackScene* view, int sectionId, int tollgateId, int sectionType);
    void show();
    bool selCamp() const { return selCamp_; }
    fw::ui::Widget* layoutWidget() const { return layoutWidget_.get(); }

private:
    void createLayoutBtn();
    void onButtonClicked(fw::ui::Widget* button, int index, std::function<void()> callback);
    void fadeOutIcons();

    attackScene* parent_;
    int fightSectionId_, levelId_;
    bool selCamp_ = false;
    eng::Ptr<fw::ui::Widget> layoutWidget_;
    eng::Node* formation_ = nullptr;
};
