#pragma once
// Screen pieces the campaign choosers share: the seven drop items of a section, the four section
// slots of a chapter, the team picker's buttons, the hand-over after an accepted entry (the
// loading screen, then the stage map), and the frame the choosers stand in.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// The enter request of a section for team `team` (1 to 4); the choosers add the extreme flag,
// the daily battles send none.
void sendEnter(int64_t sectionId, int team, std::optional<bool> extreme);

// The extreme challenges' ranking: the request (its answer arrives as CHALLENGE_RANK of the
// campaign model), and a list view filled from that answer's entries with rows of kRankRowLayout.
inline constexpr const char* kRankRowLayout = "Json/SectionSel/RankOne.json";
void askExtremeRanking();
void fillRankList(fw::ui::Widget* list, const nlohmann::json& rankInfos);

// After an accepted entry: the unused sprite frames go 1 s later, and the loading screen of the
// section runs on the running scene (z 100) and then calls `then`.
void startLoading(int64_t sectionId, std::function<void()> then);

// The frame a chooser stands in: a night backdrop under its layout, the layout's "container"
// hidden until the entry animation, the back key going home while the chooser is shown, and the
// layout's way out.
class ChooserFrame {
public:
    // Adds the backdrop (z -1) and the layout to `owner`; false when the layout did not load.
    bool build(eng::Node& owner, const char* backdrop, const char* layout);
    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* container() const { return container_; }
    // A widget of the layout by name (a missing one is logged).
    fw::ui::Widget* find(const std::string& name) const;

    // On enter: the back key goes home until exit().
    void enter();
    void exit();
    // 0.5 s after entering: the container shows and "UIAniIn" plays, then `movedIn` runs.
    void showSoon(std::function<void()> movedIn = {});
    // "UIAniOut", then `done` after `seconds`.
    void leave(double seconds, std::function<void()> done);

private:
    eng::Node* owner_ = nullptr;
    const char* layout_ = "";
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* container_ = nullptr;
    uint64_t closerId_ = 0;
};

}  // namespace sectionViews
