#pragma once
// The reward box: a centred row of reward cells over a dimmed panel, with a confirm button.
// Made with create(), added by the caller; removes itself when the panel is released or when the
// button's callback returns true.
#include <functional>
#include <vector>

#include "app/data/db/RewardItem.h"
#include "engine/Scene.h"

namespace fw::ui {
class ScrollView;
class Widget;
}  // namespace fw::ui

class BoxRewardLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/WheelSurf/BoxRewardView.json";
    static constexpr float kCellStep = 100;  // distance between neighbouring cells
    static constexpr int kCellZOrder = 100;

    static eng::Ptr<BoxRewardLayer> create() { return eng::make<BoxRewardLayer>(); }
    BoxRewardLayer();

    // The row's numbered reward triples, up to the first absent or 0 type; nothing for no row.
    void setItemInfo(const db::Row* row);
    void setItemInfo(const std::vector<db::RewardItem>& rewards);
    // Returns true when the box may close; false keeps it open (the caller says why).
    void setButtonCallback(std::function<bool()> fn) { callback_ = std::move(fn); }

    const std::vector<db::RewardItem>& rewards() const { return rewards_; }
    // The cells in reward order, the template first (empty when the layout lacks it).
    const std::vector<fw::ui::Widget*>& cells() const { return cells_; }
    fw::ui::Widget* okButton() const { return okBtn_; }
    fw::ui::Widget* costImage() const { return costImg_; }
    fw::ui::ScrollView* scrollView() const { return scrollView_; }
    fw::ui::Widget* panel() const { return panel_; }

private:
    void close();
    void layoutCells();

    fw::ui::Widget* okBtn_ = nullptr;
    fw::ui::Widget* costImg_ = nullptr;
    fw::ui::Widget* panel_ = nullptr;
    fw::ui::ScrollView* scrollView_ = nullptr;
    std::vector<fw::ui::Widget*> cells_;
    std::vector<db::RewardItem> rewards_;
    std::function<bool()> callback_;
};
