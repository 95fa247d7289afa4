#pragma once
// A team slot of the arena screens (editIcon, CardIcon, CardBorder, LvFNT, StarPanel, star_1 to
// star_5, Label_Name): a card drawn into it, or the slot emptied; and the grade pictures.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class playerCard;
class pvpManager;
struct cardSelChoice;
namespace fw::ui {
class Widget;
}

namespace pvpSlot {

// `hurtLook`: the portrait takes the hurt look when the card is below half of its HP.
void draw(fw::ui::Widget* slot, const std::shared_ptr<playerCard>& card, bool hurtLook);
// The first `count` of star_1 to star_5 shown, each with one flashing star, the others hidden.
void showStars(fw::ui::Widget* holder, int64_t count);
// "2000+" above rank 2000.
std::string rankText(int64_t rank);
// The editIcon of each of a team panel's slots: grows while pressed, `open` (slot 1 to 6) on release.
void wireSlots(fw::ui::Widget* panel, const std::function<void(int slot)>& open);
// A picker's choice on an arena team sent as the change it means (nothing for {0, 0}).
void sendChoice(pvpManager& m, const cardSelChoice& choice, bool attack);
std::string badgePath(int64_t grade);  // the grade badge (medal)
std::string titlePath(int64_t grade);  // the grade title

}  // namespace pvpSlot
