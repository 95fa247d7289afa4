/*
 * Builds the equip tab from one layout and fills its team pages with card views that show arm
 * slots. The constructor fetches the player's bags, loads the layout and hands it to pages_, which
 * then answers slot lookups. updateTeamPage rebuilds a page from the card bag and records its
 * views in cards_; updateCardArm paints the arm slots of recorded views. Between onEnter and
 * onExit, an arm event redraws the four pages and a team event redraws one. Teams count from 1 and
 * pages from 0, so conversions happen where the two meet.
 */
#include "app/views/ArmEditLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"

namespace {
constexpr int kViewZ = 8, kDetailZ = 101;
constexpr float kOffscreenX = 1136;

void hide(eng::Node* root, const char* name) {
    if (auto* w = fw::ui::seekWidget(root, name)) w->setVisible(false);
}
}  // namespace

ArmEditLayer::ArmEditLayer() {
    setName("ArmEditLayer");
    // Without a player both bags stay null; the pages then draw empty slots and no events are
    // subscribed.
    if (auto player = currentMainPlayer()) {
        bag_ = player->getCardManager();
        arms_ = player->getArmManager();
    }
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) return;
    root_ = root.get();
    addChild(root);
    // pages_ receives the root here, so this has to come before the slot lookups below.
    pages_.wire(root_, kLayout, [this](int team) {
        curTeamIndex = team;
        updateTeamData(team);
    });
    // Kept flat in page order, with null for a slot the layout lacks, so the index stays page * 6
    // + slot - 1: slot 1 of page 1 sits at index 6.
    for (int page = 0; page < kTeams; ++page)
        for (int s = 1; s <= kSlots; ++s) cardSlots_.push_back(slot(page, s));
    updateAllPage();
    pages_.showCurrent();
}

ArmEditLayer::~ArmEditLayer() = default;

fw::ui::Widget* ArmEditLayer::widget(const std::string& name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

fw::ui::Widget* ArmEditLayer::slot(int page, int slotNo) const { return pages_.slot(page, slotNo); }

void ArmEditLayer::onEnter() {
    eng::Layer::onEnter();
    if (arms_) armListener_ = arms_->addEventListener(EVENT_CODE::CHGARM, [this](const fw::EventRecord&) { armChgRes(); });
    if (bag_)
        teamListener_ = bag_->addEventListener(EVENT_CODE::UPDATETEAM, [this](const fw::EventRecord& e) {
            // A missing or non-integer index becomes 0, which onTeamUpdate ignores.
            const auto it = e.find("teamIndex");
            onTeamUpdate(it != e.end() && it->is_number_integer() ? it->get<int>() : 0);
        });
    // Catches up with changes made while the layer was not listening.
    updateAllPage();
}

void ArmEditLayer::onExit() {
    armListener_.reset();
    teamListener_.reset();
    eng::Layer::onExit();
}

void ArmEditLayer::updateAllPage() {
    for (int page = 0; page < kTeams; ++page) updateTeamPage(page);
}

void ArmEditLayer::updateTeamPage(int page) {
    if (page < 0 || page >= kTeams) return;
    auto& placed = cards_[static_cast<size_t>(page)];
    // The map is the record of what to remove, so the views leave the tree before it is cleared.
    for (auto& [slotNo, view] : placed) view->removeFromParent();
    placed.clear();
    const auto team = bag_ ? bag_->getTeamByIndex(page + 1) : cardManager::CardList{};
    for (int s = 1; s <= kSlots; ++s) {
        auto* frame = slot(page, s);
        if (!frame) continue;
        auto* add = fw::ui::seekWidget(frame, "Button_AddCard");
        if (add) add->setVisible(false);  // this tab adds and removes no cards
        // The bag's list may be shorter than six; slots past its end count as empty.
        const auto card = static_cast<size_t>(s) <= team.size() ? team[static_cast<size_t>(s - 1)] : nullptr;
        // A filled slot turns its frame transparent instead of hiding it, because the card view is
        // a child of the frame and would vanish with it.
        const uint8_t frameOpacity = card ? 0 : 255;
        frame->setOpacity(frameOpacity);
        if (add) add->setOpacity(frameOpacity);
        if (!card) continue;
        auto view = createTeamCardUI(card, s);
        if (!view) continue;
        const auto size = frame->getContentSize();
        view->setAnchorPoint({0.5f, 0.5f});
        view->setPosition(size.width / 2, size.height / 2);
        view->setCascadeOpacityEnabled(false);
        // The card's wid, cut to int, becomes the view's tag; updateCardArm finds the view by it.
        frame->addChild(view, kViewZ, static_cast<int>(card->getWid()));
        placed[s] = view.get();
        // Has to follow the entry in placed, since updateCardArm walks the recorded views.
        updateCardArm(page, card->getWid());
        // An empty node over the view takes its taps without swallowing them, so the pages
        // still turn under a drag.
        auto node = eng::Node::create();
        node->setName("TouchArea");
        node->setContentSize(view->getContentSize());
        view->addChild(node, 20);
        eng::Node* area = node.get();
        // The tap handler holds the card weakly: it does not keep a removed card alive, and a tap
        // after the card is gone does nothing.
        const std::weak_ptr<playerCard> weak = card;
        area->setTouchEnabled(true);
        area->setSwallowTouches(false);
        area->setTouchCallbacks({.began = [area](eng::Touch& t) { return area->hitTest(t.location); },
                                 .ended = [this, area, weak](eng::Touch& t) {
                                     if (!area->hitTest(t.location)) return;
                                     if (auto c = weak.lock()) openDetail(area, c);
                                 }});
    }
}

eng::Ptr<fw::ui::Widget> ArmEditLayer::createTeamCardUI(const std::shared_ptr<playerCard>& card, int slotNo) {
    auto view = card ? TeamPages::teamCardView(*card, slotNo) : nullptr;
    if (!view) return view;
    auto* equip = fw::ui::seekWidget(view, "CardEquipBg");
    if (!equip) return view;
    // The equipment panel carries its own hit points where the attributes and bar were.
    equip->setVisible(true);
    for (const char* n : {"Label_Wuli", "Label_Zhili", "Label_Fangyu"}) hide(view, n);
    // The parent check limits this to bars lying directly on the view; one of the same name inside
    // the equipment panel stays visible.
    for (const char* n : {"HpBarBg", "HpBar", "HpFont"})
        if (auto* w = fw::ui::seekWidget(view, n); w && w->getParent() == view.get()) w->setVisible(false);
    setCardHp(equip, card->getHp(), card->getMaxHp(), card->getState());
    return view;
}

// The lock is tested before the worn arms, so a slot past the open count is Locked even if the map
// has an entry for it. With 2 open slots, 3 and 4 are Locked; 1 and 2 are Arm or Open. A null
// entry counts as Open.
ArmEditLayer::ArmSlotState ArmEditLayer::armSlotState(const playerCard& card, int k) {
    if (k > card.getArmOpenSlotNum()) return ArmSlotState::Locked;
    const auto& worn = card.getArm();
    const auto it = worn.find(k);
    return it != worn.end() && it->second ? ArmSlotState::Arm : ArmSlotState::Open;
}

void ArmEditLayer::updateCardArm(int page, int64_t cardWid) {
    if (page < 0 || page >= kTeams) return;
    for (auto& [slotNo, view] : cards_[static_cast<size_t>(page)]) {
        auto card = bag_ ? bag_->getCardByWid(cardWid) : nullptr;
        // A card that has left the bag, or a view of another card, is left as drawn.
        if (!card || view->getTag() != static_cast<int>(cardWid)) continue;
        for (int k = 1; k <= kArmSlots; ++k) {
            auto* armSlot = fw::ui::seekWidget(view, "ArmSlot" + std::to_string(k));
            if (!armSlot) continue;
            auto* image = fw::ui::seekWidget<fw::ui::ImageView>(armSlot, "Image_Arm");
            auto* lock = fw::ui::seekWidget(armSlot, "Lock");
            const auto state = armSlotState(*card, k);
            if (image) image->setVisible(state == ArmSlotState::Arm);
            if (lock) lock->setVisible(state == ArmSlotState::Locked);
            if (state == ArmSlotState::Arm && image) {
                image->loadTexture(Common::getArmIconById(card->getArm().at(k)->getIconId()));
                image->setScale(kArmIconScale);
            }
        }
    }
}

void ArmEditLayer::openDetail(eng::Node* view, const std::shared_ptr<playerCard>& card) {
    eng::Scene* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto detail = cardDetailLayer::create(*card, curTeamIndex);
    scene->addChild(detail, kDetailZ);
    detail->showAttrPage(1);  // the equipment page
    // Blocks further taps on this card for kTouchLock seconds, so a quick double tap does not
    // stack two detail pages.
    view->setTouchEnabled(false);
    view->runAction(eng::sequence(eng::delayTime(kTouchLock), eng::callFunc([view] { view->setTouchEnabled(true); })));
}

void ArmEditLayer::updateTeamData(int team) {
    if (!bag_) return;
    TeamPages::showTotals(root_, *bag_, team);
}

void ArmEditLayer::armChgRes() { updateAllPage(); }

void ArmEditLayer::onTeamUpdate(int teamIndex) {
    // The event counts teams from 1: team 4 redraws page 3, and 0 or 5 is dropped.
    if (teamIndex < 1 || teamIndex > kTeams) return;
    updateTeamPage(teamIndex - 1);
}

// Slides the slot frames in from the right, staggered by their place in cardSlots_. The resting
// position is read before the frame is moved away, as it is the target of the slide.
void ArmEditLayer::playCardMoveInAction() {
    for (size_t i = 0; i < cardSlots_.size(); ++i) {
        auto* frame = cardSlots_[i];
        if (!frame) continue;
        const int n = static_cast<int>(i) + 1;
        const eng::Vec2 home = frame->getPosition();
        frame->stopAllActions();
        frame->setVisible(false);
        frame->setPosition(kOffscreenX, home.y);
        // The step is both the wait and the travel time. Frame 1 waits 0.05 s and moves for 0.05
        // s, frame 6 takes 0.3 s for both, and frame 7, the first of the second page, gets 0 and
        // is home at once.
        const double step = (n % 7) * 0.05;
        frame->runAction(eng::sequence(eng::show(), eng::delayTime(step), eng::moveTo(step, home)));
    }
}
