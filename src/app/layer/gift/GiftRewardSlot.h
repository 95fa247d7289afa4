#pragma once
// What the gift-centre tabs share: a reward slot (icon, count, popup on a tap), the section text
// of an elite section, and the list height that the tabs fit to the screen.
#include <cstdint>
#include <string>

#include "app/data/db/RewardItem.h"

namespace eng {
class Node;
}
namespace fw::ui {
class Widget;
}
class MessageBoxLayer;

namespace giftui {

static constexpr float kListWidth = 620;
static constexpr double kIconTapLock = 0.1;
static constexpr double kClaimLock = 1.0;  // a claim button ignores taps this long after one

// A tab's layout (an empty widget for one that cannot be read), letting touches through to the
// panels below, and the tab's own toast box above it.
fw::ui::Widget* addTabLayout(eng::Node* tab, const char* layout, MessageBoxLayer** msgBox);
// The factor of a layout's list height on a screen of this height: h / 960, plus 0.135 above 1.
float listHeightFactor(float screenHeight);
// Chapter and section of an elite section id, from its decimal text: the characters from the
// third to the last but one, and the last one (5013: 1 and 3). Empty for a shorter text.
std::string sectionText(int64_t sectionId);
// Fills slot "Item_N": hidden for the empty kind, else its icon centred (replacing an earlier
// one), its count in "ItemNum" (hidden for 1), and a tap that opens the reward's popup.
void fillRewardSlot(fw::ui::Widget* slot, const db::RewardItem& reward, int64_t emptyKind = 0);
// The popup of a reward: a card's detail page and an item's tip on the running scene, an arm's
// attributes inside the slot; stamina opens nothing.
void openRewardPopup(fw::ui::Widget* slot, const db::RewardItem& reward);

}  // namespace giftui
