#pragma once
// Screen pieces the campaign choosers share: the seven drop items of a section, the four section
// slots of a chapter, the team picker's buttons, and the hand-over after an accepted entry (the
// loading screen, then the stage map).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

class UIEffect;
class cardManager;
class levelManager;
namespace eng {
class Armature;
class Node;
}
namespace fw::ui {
class Widget;
}

namespace sectionViews {

inline constexpr const char* kDropItemLayout = "Json/SectionSel/DropItem.json";

// Seven copies of the drop item in `drop`, 88 px apart.
std::vector<fw::ui::Widget*> createDropItems(fw::ui::Widget* drop, float y);
// Fills the items from the section's cardDrop row: item k after (k - 1) × 0.05 s, faded in.
void fillDropItems(const std::vector<fw::ui::Widget*>& items, int64_t sectionId);

struct Slot {
    fw::ui::Widget* button = nullptr;
    fw::ui::Widget* passIcon = nullptr;
    fw::ui::Widget* sectionName = nullptr;
    fw::ui::Widget* lockIcon = nullptr;
    fw::ui::Widget* border = nullptr;
    eng::Node* grey = nullptr;  // the grey copy of the section picture while locked
    eng::Armature* ring = nullptr;       // the selection ring "xuanzhuan"
    eng::Armature* animation = nullptr;  // the section's own animation, when its file exists
    std::string animationName;
    bool open = false;
};
// The slot's widgets ("section_" + 1 to 4 inside `middle`), each tap calling select(i).
std::array<Slot, 4> findSlots(fw::ui::Widget* middle, const std::function<void(int)>& select);
// Draws a slot with a section row (or none): pictures, lock, pass mark and touchability; an open
// slot gets its hidden ring and, when the section's animation file exists, that animation.
void drawSlot(Slot& slot, const levelManager& levels, int64_t sectionId, bool open, const char* lockPic,
              const char* borderPic, const char* emptyPic, UIEffect& effects);
// Plays the ring and the section animation of slot `chosen` (1 to 4) only.
void markSlot(std::array<Slot, 4>& slots, int chosen);

// Loads the choosers' animations and replays the burst "chuji" over the fight button every 3 s.
void startFightButtonAnimation(fw::ui::Widget* fightBtn, UIEffect& effects);
inline constexpr double kFightBurstEvery = 3.0;

// The four team buttons ("team_" + 1 to 4 in `teamSel`): a team without cards is grey and
// cannot be touched; the others call start(t) after the button sound.
void wireTeamButtons(fw::ui::Widget* teamSel, const cardManager& bag, const std::function<void(int)>& start);

// After an accepted entry: the unused sprite frames go 1 s later, and the loading screen of the
// section runs on the running scene (z 100) and then calls `then`.
void startLoading(int64_t sectionId, std::function<void()> then);

}  // namespace sectionViews
