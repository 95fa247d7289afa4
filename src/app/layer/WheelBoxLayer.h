#pragma once
// One cumulative box of the lucky wheel over the wheel: its rewards, the spin count against the
// box's count, the claim button (or a plain close for a claimed box) and a spin button that runs
// a single spin without asking.
#include <functional>
#include <vector>

#include "app/data/db/RewardItem.h"
#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class WheelBoxLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/WheelSurf/BoxReward.json";

    static eng::Ptr<WheelBoxLayer> create(int box) { return eng::make<WheelBoxLayer>(box); }
    explicit WheelBoxLayer(int box);
    void setWheelSurfButtonCallback(std::function<void()> fn) { spin_ = std::move(fn); }
    int box() const { return box_; }
    fw::ui::Widget* uiWidget = nullptr;

private:
    void onOk();
    void close();
    int box_;
    bool closing_ = false;
    std::function<void()> spin_;
};

// The frame of the wheel's popups: `popup` swallows every touch below it and holds the layout
// (an empty widget when the file cannot be read).
fw::ui::Widget* loadWheelPopup(eng::Layer& popup, const char* layout);
// Fills a popup's reward row, one copy of its "itemPanel" template per reward, laid out by
// layoutRewardRow.
void fillRewardRow(fw::ui::Widget* scrollView, const std::vector<db::RewardItem>& rewards);
// Lays a reward row out: n items of width w in a scroll view of width W, scrolled to its middle.
// Item i (from 1) goes to x0 - offset and item n + 1 - i to x0 + offset.
void layoutRewardRow(fw::ui::Widget* scrollView, const std::vector<fw::ui::Widget*>& items);
