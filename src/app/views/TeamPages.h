#pragma once
// The page view and the team boxes of the team layouts (team editor, equip tab, strengthen target
// picker): a box scrolls to its page, and a turned page marks its box and reports its number (1
// on). Also the card of a team slot, drawn from the card template.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
class PageView;
class CheckBox;
}  // namespace fw::ui
class playerCard;
class cardManager;

class TeamPages {
public:
    static constexpr int kTeams = 4;
    static constexpr const char* kCardTemplate = "Json/GameBaseLayer/CardTemplate.json";

    // Finds the page view and the boxes `boxPrefix` 1 to `boxes` in `root`, loaded from `layout`
    // (missing ones are logged).
    void wire(fw::ui::Widget* root, const char* layout, std::function<void(int page)> turned,
              const std::string& boxPrefix = "CheckBox_0", int boxes = kTeams);
    fw::ui::PageView* pageView() const { return pageView_; }
    // The frame of slot `slotNo` (1 to 6) on `page` (0 on); null when the layout lacks it.
    fw::ui::Widget* slot(int page, int slotNo) const;
    // Jumps to the current page at once and reports it.
    void showCurrent();
    void pageTurned();

    // A team card from the card template: portrait, name, level, the leader mark on slot 1, force,
    // intellect and defence, and the card widgets; the equipment panel hidden.
    static eng::Ptr<fw::ui::Widget> teamCardView(const playerCard& card, int slotNo);
    // The team's total level, total spy value and stamina cost into the labels under `root`.
    static void showTotals(eng::Node* root, const cardManager& bag, int team);

private:
    fw::ui::PageView* pageView_ = nullptr;
    std::vector<fw::ui::CheckBox*> boxes_;
    std::function<void(int)> turned_;
};
