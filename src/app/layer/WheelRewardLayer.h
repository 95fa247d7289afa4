#pragma once
// The prizes of the last lucky-wheel spin over the wheel: the prize row, the price of spinning the
// same kind again and its button. Closing or spinning again floats the prizes and releases the
// toolbar that the spin press held.
#include <functional>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class WheelRewardLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/WheelSurf/WheelReward.json";

    static eng::Ptr<WheelRewardLayer> create(int kind) { return eng::make<WheelRewardLayer>(kind); }
    explicit WheelRewardLayer(int kind);
    void setWheelSurfButtonCallback(std::function<void(int kind)> fn) { spin_ = std::move(fn); }
    int kind() const { return kind_; }
    fw::ui::Widget* uiWidget = nullptr;

private:
    // Floats the prizes and releases the toolbar; then the popup goes.
    void floatAndClose();
    int kind_;
    bool released_ = false;
    std::function<void(int)> spin_;
};
