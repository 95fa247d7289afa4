/*
 * Helpers for one card slot of a team, working on widgets found by name. initStars prepares the
 * star pictures once, draw fills or empties the slot and returns the level for the caller's sum,
 * and applyChoice turns the picker's answer into a request to the manager. They keep no state of
 * their own: what is shown lives in the widgets.
 */
#include "app/layer/battleAmong/BattleAmongTeamSlot.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/battleAmongManager.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/flashSprite/FlashSprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

namespace {
// Gives null for a null root, so the functions below can take a missing slot without testing it.
fw::ui::Widget* find(fw::ui::Widget* root, const std::string& name) { return root ? fw::ui::seekWidget(root, name) : nullptr; }
}  // namespace

void BattleAmongTeamSlot::initStars(fw::ui::Widget* slot) {
    for (int k = 1; k <= kStars; ++k) {
        auto* img = find(slot, "ImageStar" + std::to_string(k));
        if (!img) continue;
        img->setVisible(false);
        // A second call hides the stars again but adds no second Star child.
        if (img->getChildByName("Star")) continue;
        auto s = star::create();
        s->setName("Star");
        const auto size = img->getContentSize();
        s->setPosition(size.width / 2, size.height / 2);
        img->addChild(s);
    }
}

// The level returned comes from the card, not the widgets, so it counts even if the slot or its
// labels are missing. An empty slot gives 0.
int64_t BattleAmongTeamSlot::draw(fw::ui::Widget* slot, const playerCard* card, const std::string& portrait) {
    auto* icon = dynamic_cast<fw::ui::ImageView*>(find(slot, portrait));
    auto* name = dynamic_cast<fw::ui::Text*>(find(slot, "LabelName"));
    if (!card) {  // the name lies beside the portrait: an emptied slot kept the last card's name
        if (icon) icon->setVisible(false);
        if (name) name->setString("");
        return 0;
    }
    if (icon) {
        icon->loadTexture(Common::getSmallIconPathById(card->getIconId()));
        icon->setVisible(true);
    }
    if (auto* border = dynamic_cast<fw::ui::ImageView*>(find(slot, "ImageCardBorder")))
        border->loadTexture(Common::getSmallIconBorderByQuality(card->getQuality()));
    if (auto* lv = dynamic_cast<fw::ui::Text*>(find(slot, "BitmapLabelLv"))) lv->setString(std::to_string(card->getLv()));
    if (name) name->setString(std::string(card->getName()));
    // Sets every star, not just the earned ones: a card with 3 stars shows 1 to 3 and hides the
    // rest left by a card before it.
    for (int k = 1; k <= kStars; ++k)
        if (auto* img = find(slot, "ImageStar" + std::to_string(k))) img->setVisible(k <= card->getStar());
    return card->getLv();
}

void BattleAmongTeamSlot::applyChoice(int team, const cardSelChoice& choice) {
    const auto& p = currentMainPlayer();
    battleAmongManager* m = p ? p->getBattleAmongManager() : nullptr;
    cardManager* bag = p ? p->getCardManager() : nullptr;
    if (!m) return;
    // Gives the card's kind id, or 0 when the bag or the card is not there; the request is sent
    // even then.
    auto kind = [bag](int64_t wid) -> int64_t {
        auto c = bag ? bag->getCardByWid(wid) : nullptr;
        return c ? c->getId() : 0;
    };
    // The two wids decide the request. Team 11 with package 0 removes card 11, 0 with 22 adds card
    // 22, 11 with 22 swaps them with the new card named first, and two zeros send nothing.
    if (choice.teamWid != 0 && choice.pkgWid == 0) m->sendTeamDelReq(team, kind(choice.teamWid), choice.teamWid);
    else if (choice.teamWid == 0 && choice.pkgWid != 0) m->sendTeamAddReq(team, kind(choice.pkgWid), choice.pkgWid);
    else if (choice.teamWid != 0 && choice.pkgWid != 0)
        m->sendTeamChgReq(team, kind(choice.pkgWid), choice.pkgWid, kind(choice.teamWid), choice.teamWid);
}
