/*
 * Draws cards into the team slots of the arena screens, wires their edit icons and turns a
 * picker's choice into a team request. It keeps no state of its own: what a redraw must know, such
 * as a star that already has its sparkle, is read from the widgets. Parts are looked up by name,
 * and most missing ones are skipped.
 */
#include "app/layer/pvp/PvpTeamSlot.h"

#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

namespace pvpSlot {

namespace {
constexpr const char* kStarSprite = "Star";
void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}
}  // namespace

// A count of 3 shows star_1 to star_3 and hides the other two; above 5 all five show, and 0 hides
// them all.
void showStars(fw::ui::Widget* holder, int64_t count) {
    if (!holder) return;
    for (int k = 1; k <= 5; ++k) {
        auto* s = fw::ui::seekWidget(holder, "star_" + std::to_string(k));
        if (!s) continue;
        s->setVisible(k <= count);
        // The sparkle is found again by its name, so redrawing a slot doesn't pile up a second
        // one. A hidden star keeps its sparkle for the next time.
        if (k <= count && !s->getChildByName(kStarSprite)) {
            auto sparkle = cardart::animatedStar();
            sparkle->setName(kStarSprite);
            const auto size = s->getContentSize();
            sparkle->setPosition(size.width / 2, size.height / 2);
            s->addChild(sparkle);
        }
    }
}

void draw(fw::ui::Widget* slot, const std::shared_ptr<playerCard>& card, bool hurtLook) {
    if (!slot) return;
    auto* icon = fw::ui::seekWidget(slot, "CardIcon");
    auto* name = fw::ui::seekWidget(slot, "Label_Name");
    if (!card) {
        if (icon) icon->setVisible(false);
        if (name) name->setVisible(false);
        return;
    }
    if (icon) {
        // The hurt look needs both the caller's wish and the card's own state.
        setImage(icon, Common::getSmallIconPathById(card->getIconId(), hurtLook && card->isPoYi()));
        // Shown again explicitly, because an earlier draw without a card hid the portrait; the
        // same goes for the name below.
        icon->setVisible(true);
    }
    setImage(fw::ui::seekWidget(slot, "CardBorder"), Common::getSmallIconBorderByQuality(card->getQuality()));
    setText(fw::ui::seekWidget(slot, "LvFNT"), std::to_string(card->getLv()));
    if (name) {
        setText(name, std::string(card->getName()));
        name->setVisible(true);
    }
    showStars(slot, card->getStar());
}

void wireSlots(fw::ui::Widget* panel, const std::function<void(int slot)>& open) {
    for (int i = 1; i <= 6 && panel; ++i) {
        auto* edit = fw::ui::seekWidget(fw::ui::seekWidget(panel, "Slot_" + std::to_string(i)), "editIcon");
        if (!edit) continue;
        edit->setTouchEnabled(true);
        // Each event after Began puts the size back, but only Ended opens the slot, so a cancelled
        // touch has no effect beyond the scale.
        edit->addTouchEventListener([open, i](fw::ui::Widget* w, fw::ui::TouchEventType type) {
            if (type == fw::ui::TouchEventType::Began) {
                w->setScale(1.1f);
                return;
            }
            w->setScale(1.0f);
            if (type == fw::ui::TouchEventType::Ended) open(i);
        });
    }
}

// The two wids decide the request: team 7 with package 0 removes card 7, team 0 with package 9
// adds card 9, and 7 with 9 swaps them.
void sendChoice(pvpManager& m, const cardSelChoice& choice, bool attack) {
    if (choice.teamWid == 0 && choice.pkgWid == 0) return;
    // The card leaving is looked up in the team that `attack` selects, the card coming in among
    // the player's own cards.
    const auto member = choice.teamWid ? (attack ? m.getAtkTeamPlayerByWid(choice.teamWid) : m.getDefTeamPlayerByWid(choice.teamWid))
                                       : nullptr;
    const auto& player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    const auto chosen = choice.pkgWid && bag ? bag->getCardByWid(choice.pkgWid) : nullptr;
    // A card that isn't found gives id 0, and the request still goes out with its wid.
    const int64_t memberId = member ? member->getId() : 0, chosenId = chosen ? chosen->getId() : 0;
    if (choice.pkgWid == 0) attack ? m.sendRemoveAtkTeamPlayer(choice.teamWid, memberId) : m.sendRemoveDefTeamPlayer(choice.teamWid, memberId);
    else if (choice.teamWid == 0) attack ? m.sendAddAtkTeamPlayer(choice.pkgWid, chosenId) : m.sendAddDefTeamPlayer(choice.pkgWid, chosenId);
    else if (attack) m.chgAtkTeamPlayer(choice.teamWid, memberId, choice.pkgWid, chosenId);
    else m.chgDefTeamPlayer(choice.teamWid, memberId, choice.pkgWid, chosenId);
}

// Rank 2000 still gives "2000"; 2001 is the first to give "2000+".
std::string rankText(int64_t rank) { return rank > 2000 ? "2000+" : std::to_string(rank); }
// The grade goes into the file name unchecked: 3 gives huizhang3.png, so a picture must exist for
// each grade passed in.
std::string badgePath(int64_t grade) { return "Json/Pvp/MainRes/pingjia/huizhang" + std::to_string(grade) + ".png"; }
std::string titlePath(int64_t grade) { return "Json/Pvp/MainRes/pingjia/hz" + std::to_string(grade) + ".png"; }

}  // namespace pvpSlot
