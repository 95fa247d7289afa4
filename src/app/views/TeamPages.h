#pragma once
// The page view and the four team boxes of the team layouts (team editor and equip tab): a box
// scrolls to its team's page, and a turned page marks its box and reports its team (1 to 4).
#include <array>
#include <functional>

namespace fw::ui {
class Widget;
class PageView;
class CheckBox;
}  // namespace fw::ui

class TeamPages {
public:
    static constexpr int kTeams = 4;

    // Finds the page view and the boxes in `root`, loaded from `layout` (missing ones are logged).
    void wire(fw::ui::Widget* root, const char* layout, std::function<void(int team)> turned);
    fw::ui::PageView* pageView() const { return pageView_; }
    // The frame of slot `slotNo` (1 to 6) on `page` (0 to 3); null when the layout lacks it.
    fw::ui::Widget* slot(int page, int slotNo) const;
    // Jumps to the current page at once and reports it.
    void showCurrent();
    void pageTurned();

private:
    fw::ui::PageView* pageView_ = nullptr;
    std::array<fw::ui::CheckBox*, kTeams> boxes_{};
    std::function<void(int)> turned_;
};
