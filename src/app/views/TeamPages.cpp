/*
 * Keeps a page view and its row of check boxes in step, and fills in team cards and totals. A
 * tapped box scrolls the view, a turned page fires the view's own listener, and both end in
 * pageTurned, which marks the boxes from the view's current page and tells the owner. wire has to
 * come first; until then slot gives null and pageTurned does nothing. teamCardView and showTotals
 * use none of that state and work from their arguments.
 */
#include "app/views/TeamPages.h"

#include <string>
#include <utility>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "config.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

// The listeners capture this object, so it must keep its address for as long as the widgets can
// call them. Wiring reports no page; showCurrent gives the owner its first one.
void TeamPages::wire(fw::ui::Widget* root, const char* layout, std::function<void(int)> turned, const std::string& boxPrefix,
                     int boxes) {
    turned_ = std::move(turned);
    pageView_ = dynamic_cast<fw::ui::PageView*>(app().findWidget(root, "PageView", layout));
    if (pageView_) pageView_->addEventListener([this](fw::ui::PageView*, fw::ui::PageView::EventType) { pageTurned(); });
    boxes_.assign(static_cast<size_t>(std::max(0, boxes)), nullptr);
    for (int t = 1; t <= boxes; ++t) {
        auto* box = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root, boxPrefix + std::to_string(t), layout));
        // A missing box still takes its place as null, so that index and page agree: box 3 sits at
        // index 2 and scrolls to page 2.
        boxes_[static_cast<size_t>(t - 1)] = box;
        if (!box) continue;
        box->setTag(t);
        box->setSelected(t == 1);
        box->addEventListener([this, t](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (pageView_) pageView_->scrollToPage(static_cast<size_t>(t - 1));
            // The marks are taken from the view's index again, whatever the tap did to the box's
            // own state.
            pageTurned();
        });
    }
}

fw::ui::Widget* TeamPages::slot(int page, int slotNo) const {
    // A negative page is turned away before the cast, which would make a huge index of it.
    auto* p = pageView_ && page >= 0 ? pageView_->getPage(static_cast<size_t>(page)) : nullptr;
    return p ? fw::ui::seekWidget(p, "Image_Slot" + std::to_string(slotNo)) : nullptr;
}

void TeamPages::showCurrent() {
    if (pageView_) pageView_->scrollToPage(pageView_->getCurrentPageIndex(), 0);
    pageTurned();
}

void TeamPages::pageTurned() {
    if (!pageView_) return;
    const int page = static_cast<int>(pageView_->getCurrentPageIndex());
    for (size_t t = 0; t < boxes_.size(); ++t)
        if (auto* box = boxes_[t]) box->setSelected(static_cast<int>(t) == page);
    if (turned_) turned_(page + 1);
}

// Gives null when the template does not load, so the caller must check. The texts are written once
// from the card, so a later change to the card needs a new tile.
eng::Ptr<fw::ui::Widget> TeamPages::teamCardView(const playerCard& card, int slotNo) {
    auto tile = app().loadCCSJsonFile(kCardTemplate);
    if (!tile) return tile;
    if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(tile, "RoleIcon"))
        icon->loadTexture(Common::getIconPathById(card.getIconId(), card.isPoYi()));
    if (auto* name = fw::ui::seekWidget<fw::ui::Text>(tile, "Label_RoleName")) {
        name->setFontName(TTF_FILE::FZDH);
        name->setString(std::string(card.getName()));
        name->enableOutline({138, 65, 44, 255}, 2);
    }
    if (auto* lv = fw::ui::seekWidget<fw::ui::Text>(tile, "LvLabel")) lv->setString(std::to_string(card.getLv()));
    if (auto* equip = fw::ui::seekWidget(tile, "CardEquipBg")) equip->setVisible(false);
    if (auto* leader = fw::ui::seekWidget(tile, "Image_Leader")) leader->setVisible(slotNo == 1);
    const auto brown = TTF_COLOR::BROWN;
    for (auto [label, value] : {std::pair{"Label_Wuli", card.getWuli()}, std::pair{"Label_Zhili", card.getZhili()},
                                std::pair{"Label_Fangyu", card.getFangyu()}})
        if (auto* t = fw::ui::seekWidget<fw::ui::Text>(tile, label)) {
            t->setFontName(TTF_FILE::FZY4);
            t->setString(std::to_string(value));
            t->enableOutline({brown.r, brown.g, brown.b, brown.a}, 2);
        }
    if (auto* mask = fw::ui::seekWidget(tile, "PressMask")) mask->setVisible(false);
    initCardAttrUI(tile.get(), card.getQuality());
    setCardHp(tile.get(), card.getHp(), card.getMaxHp(), card.getState());
    initCardStar(tile.get(), card.getStar(), static_cast<int>(card.getMaxStar()));
    initCardType(tile.get(), card.getGrade(), card.getCareer());
    return tile;
}

void TeamPages::showTotals(eng::Node* root, const cardManager& bag, int team) {
    const auto brown = TTF_COLOR::BROWN;
    for (auto [label, value] : {std::pair{"Label_TotalLv", bag.getTeamPlayerTotalLv(team)},
                                std::pair{"Label_TotalSpy", bag.getTeamPlayerTotalSpy(team)},
                                std::pair{"Label_TotalExe", bag.getTeamPlayerCostTotalTili(team)}})
        if (auto* t = root ? fw::ui::seekWidget<fw::ui::Text>(root, label) : nullptr) {
            t->setFontName(TTF_FILE::FZY4);
            t->setFontSize(26);
            t->setString(std::to_string(value));
            t->enableOutline({brown.r, brown.g, brown.b, brown.a}, 2);
        }
}
