#pragma once
// One card slot of a wheel-war team panel (home screen, opponent screen, ranked player's detail):
// the small portrait, its quality frame, the level, the name and up to five stars, each star with
// its flashing sprite. An empty slot hides its portrait and keeps its add button.
#include <cstdint>
#include <string>

#include "app/layer/cardSelLayer/CardSelLayer.h"

class playerCard;
namespace fw::ui {
class Widget;
}

class BattleAmongTeamSlot {
public:
    static constexpr int kStars = 5;
    static constexpr const char* kLevelFont = "num/lvNum2.fnt";

    // Sets up the slot's stars under `starParent` (hidden, each with its flashing sprite).
    static void initStars(fw::ui::Widget* slot);
    // Draws the card (or the empty slot) and returns the card's level (0 for none).
    static int64_t draw(fw::ui::Widget* slot, const playerCard* card, const std::string& portrait = "ImageCardInfo");

    // What a team screen does with the team picker's choice: delete, add or change through the
    // model; kinds looked up in the bag by instance id. Nothing for two zeros.
    static void applyChoice(int team, const cardSelChoice& choice);
};
