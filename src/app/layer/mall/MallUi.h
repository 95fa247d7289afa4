#pragma once
// What the mall and the two card screens share: the home scene's confirm box, a label's text,
// the picture of a reward, a reward's tap area that opens its tooltip, and the reward texts.
#include <functional>
#include <string>

#include "app/data/db/RewardItem.h"

namespace eng {
class Node;
}
namespace fw::ui {
class Widget;
}

namespace mallui {

inline constexpr int kDetailZ = 130;
inline constexpr float kTapSide = 92;

// The running home scene's confirm box; nothing when another scene runs.
void confirm(const std::string& text, std::function<void()> onConfirm);
void setText(fw::ui::Widget* w, const std::string& text);
void show(fw::ui::Widget* w, bool on);
// The picture of a reward: a card's small icon, an arm's icon, a money's icon, the stamina picture.
std::string iconPath(const db::RewardItem& r);
// Loads the reward's picture into an image widget, at `scale` (`armScale` for an arm).
void setIcon(fw::ui::Widget* image, const db::RewardItem& r, float scale, float armScale);
// A 92 x 92 area over `icon` whose tap plays the button sound and, for a reward type above 0,
// opens the item tooltip on the running scene.
void addDetailTap(fw::ui::Widget* icon, const std::function<db::RewardItem()>& reward);
// A nine-slice backdrop of `image` under `holder`'s children: screen-wide, the screen height less
// `lessHeight` tall, from the holder's origin.
void addBackdrop(fw::ui::Widget* holder, const char* image, float lessHeight);
// "name x n" of a pack's reward triple; "" for an empty triple.
std::string rewardText(const db::RewardItem& r);

}  // namespace mallui
