/*
 * Draws the four team pages from the card bag and turns touches on them into requests to it. The
 * constructor fills every page but leaves the slots hidden until playCardMoveInAction slides them
 * in. curTeamIndex follows the page being shown and decides which team a picker's choice changes.
 * A tap leads through showCardSelLayer to onChgTeamCard, which only sends; the bag's event then
 * reaches onTeamUpdate, which rebuilds that page. Pages count from 0 and teams from 1.
 */
#include "app/views/TeamEditLayer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "platform/Clock.h"

namespace {

constexpr int kTileZ = 8;
constexpr float kOffscreenX = 1136;

}  // namespace

TeamEditLayer::TeamEditLayer() {
    setName("TeamEditLayer");
    auto player = currentMainPlayer();
    bag_ = player ? player->getCardManager() : nullptr;
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) return;
    root_ = root.get();
    addChild(root);
    pages_.wire(root_, kLayout, [this](int team) {
        curTeamIndex = team;
        updateTeamData(team);
    });
    for (int page = 0; page < kTeams; ++page)
        for (int s = 1; s <= kSlots; ++s) {
            auto* frame = slot(page, s);
            // Missing frames are stored as null too, so that slot s of page p keeps position 6 * p
            // + s - 1, by which the slide-in times the frames and finds the first page's last
            // slot.
            cardSlots_.push_back(frame);
            if (auto* add = addButton(page, s))
                add->addClickEventListener([this](fw::ui::Widget* w) {
                    // updateTeamPage keeps the slot's card id in the button's tag, 0 for an empty
                    // slot, so one handler serves both joining and replacing.
                    showCardSelLayer(w->getTag());
                    lockTouches(w, kTouchLock);
                });
        }
    for (int page = 0; page < kTeams; ++page) updateTeamPage(page);
    for (auto* frame : cardSlots_)
        if (frame) frame->setVisible(false);  // until the slide-in
    pages_.showCurrent();
}

TeamEditLayer::~TeamEditLayer() = default;

fw::ui::Widget* TeamEditLayer::widget(const std::string& name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

fw::ui::Widget* TeamEditLayer::slot(int page, int slotNo) const { return pages_.slot(page, slotNo); }

fw::ui::Widget* TeamEditLayer::addButton(int page, int slotNo) const {
    auto* frame = slot(page, slotNo);
    return frame ? fw::ui::seekWidget(frame, "Button_AddCard") : nullptr;
}

void TeamEditLayer::lockTouches(eng::Node* node, double seconds) {
    node->setTouchEnabled(false);
    node->runAction(eng::sequence(eng::delayTime(seconds), eng::callFunc([node] { node->setTouchEnabled(true); })));
}

// Rebuilds a page from scratch: page 2 shows team 3. The map only borrows its tiles from the
// frames, so they are taken off before it is cleared. Without a bag the list is empty and every
// slot is drawn as free.
void TeamEditLayer::updateTeamPage(int page) {
    if (page < 0 || page >= kTeams) return;
    auto& placed = cards_[static_cast<size_t>(page)];
    for (auto& [slotNo, tile] : placed) tile->removeFromParent();
    placed.clear();
    const auto team = bag_ ? bag_->getTeamByIndex(page + 1) : cardManager::CardList{};
    for (int s = 1; s <= kSlots; ++s) {
        auto* frame = slot(page, s);
        if (!frame) continue;
        auto* add = addButton(page, s);
        // The list may be shorter than the page: with four cards, slots 5 and 6 get null and show
        // their add button.
        const auto card = static_cast<size_t>(s) <= team.size() ? team[static_cast<size_t>(s - 1)] : nullptr;
        if (!card) {
            if (add) {
                add->setTag(0);
                add->setOpacity(255);
            }
            frame->setOpacity(255);
            continue;
        }
        auto tile = createTeamCardUI(card, s);
        if (tile) {
            const auto size = frame->getContentSize();
            tile->setAnchorPoint({0.5f, 0.5f});
            tile->setPosition(size.width / 2, size.height / 2);
            tile->setCascadeOpacityEnabled(false);  // the frame turns transparent, the tile stays
            frame->addChild(tile, kTileZ, static_cast<int>(card->getWid()));
            wireTile(tile.get(), card);
            placed[s] = tile.get();
        }
        if (add) {
            add->setTag(static_cast<int>(card->getWid()));
            // The add button turns invisible but is not disabled, so it still takes touches
            // beneath the card.
            add->setOpacity(0);
        }
        frame->setOpacity(0);
    }
}

eng::Ptr<fw::ui::Widget> TeamEditLayer::createTeamCardUI(const std::shared_ptr<playerCard>& card, int slotNo) {
    return card ? TeamPages::teamCardView(*card, slotNo) : nullptr;
}

void TeamEditLayer::wireTile(fw::ui::Widget* tile, const std::shared_ptr<playerCard>& card) {
    auto* mask = fw::ui::seekWidget(tile, "PressMask");
    // An empty node over the tile takes its touches without swallowing them, so the pages still
    // turn under a drag.
    auto node = eng::Node::create();
    node->setName("TouchArea");
    node->setContentSize(tile->getContentSize());
    tile->addChild(node, 20);
    auto* area = node.get();
    struct Press {
        eng::Vec2 start;
        int64_t second = 0;
        bool done = false;
    };
    // The callbacks are separate copies, so what one press has to remember sits in a shared
    // object. The card is held weakly, so a tile on screen doesn't keep alive a card that the bag
    // has dropped.
    auto press = std::make_shared<Press>();
    const std::weak_ptr<playerCard> weak = card;
    const int64_t wid = card->getWid();
    auto within = [press](eng::Vec2 p) {
        // The finger may stray up to 45 units each way from where it went down: from x 100, 145
        // still counts and 146 makes it a drag.
        return std::fabs(p.x - press->start.x) <= kHoldSquare && std::fabs(p.y - press->start.y) <= kHoldSquare;
    };
    area->setTouchEnabled(true);
    area->setSwallowTouches(false);
    area->setTouchCallbacks({
        .began =
            [mask, press](eng::Touch& t) {
                // Returning false gives the touch up, so a press outside the mask triggers none of
                // the other callbacks.
                if (!mask || !mask->hitTest(t.location)) return false;
                mask->setVisible(true);
                press->start = t.location;
                press->second = plat::clock().unixTime();
                press->done = false;
                return true;
            },
        .moved =
            [this, press, within, weak](eng::Touch& t) {
                // Whole seconds must differ by at least 2, so a hold takes between just over 1 s
                // and 2 s: pressed at 10.9 it counts from 12.0, and so does one pressed at 10.0.
                // This runs only when the finger moves; a motionless hold is caught on release.
                if (!within(t.location) || press->done || plat::clock().unixTime() - press->second <= 1) return;
                press->done = true;
                if (auto c = weak.lock()) showDetailLayer(c);
            },
        .ended =
            [this, mask, area, press, within, weak, wid](eng::Touch& t) {
                if (mask) mask->setVisible(false);
                // A drag, or a hold that has already opened the detail page, ends here without a
                // picker and without the lock.
                if (!within(t.location) || press->done) return;
                if (plat::clock().unixTime() - press->second > 1) {
                    if (auto c = weak.lock()) showDetailLayer(c);
                } else if (area->hitTest(t.location)) {
                    showCardSelLayer(wid);
                }
                lockTouches(area, kTouchLock);
            },
        .cancelled = [mask](eng::Touch&) {
            if (mask) mask->setVisible(false);
        },
    });
}

void TeamEditLayer::updateTeamData(int team) {
    if (!bag_) return;
    TeamPages::showTotals(root_, *bag_, team);
}

void TeamEditLayer::showCardSelLayer(int64_t wid) {
    auto* scene = eng::director().getRunningScene();
    // One picker at a time: a tap on a filled slot reaches both its card and its add button.
    if (!scene || dynamic_cast<cardSelLayer*>(scene->getChildByTag(ContentLayer::SEL_LAYER_TAG))) return;
    auto picker = cardSelLayer::create(
        wid,
        eng::weakly(this, [this](const cardSelChoice& c) { onChgTeamCard(c); }),
        curTeamIndex);
    scene->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    picker_ = picker;
}

void TeamEditLayer::showDetailLayer(const std::shared_ptr<playerCard>& card) {
    auto* scene = eng::director().getRunningScene();
    if (scene && card) scene->addChild(cardDetailLayer::create(*card), 101);
}

// An id of 0 stands for no card. Team card 12 with 0 leaves the team, 0 with 34 joins it, and 12
// with 34 swaps the two. Two zeros are equal and end at the first check.
void TeamEditLayer::onChgTeamCard(const cardSelChoice& choice) {
    // The slot's own card chosen again changes nothing.
    if (!bag_ || choice.teamWid == choice.pkgWid) return;
    if (choice.teamWid != 0 && choice.pkgWid == 0) bag_->sendLeaveTeam(curTeamIndex, choice.teamWid);
    else if (choice.teamWid == 0 && choice.pkgWid != 0) bag_->sendAddTeamPlayer(curTeamIndex, choice.pkgWid);
    else if (choice.teamWid != 0 && choice.pkgWid != 0) bag_->changeTeamInfo(curTeamIndex, choice.teamWid, choice.pkgWid);
}

// An event without a team number arrives as 0 and is dropped. Pages out of view are redrawn as
// well, but the totals belong to the shown team alone.
void TeamEditLayer::onTeamUpdate(int teamIndex) {
    if (teamIndex < 1 || teamIndex > kTeams) return;
    updateTeamPage(teamIndex - 1);
    if (teamIndex == curTeamIndex) updateTeamData(teamIndex);
}

void TeamEditLayer::playCardMoveInAction() {
    for (auto* frame : cardSlots_)
        if (frame) frame->setVisible(false);
    for (size_t i = 0; i < cardSlots_.size(); ++i) {
        auto* frame = cardSlots_[i];
        if (!frame) continue;
        const int k = static_cast<int>(i) + 1;
        // The resting place must be read before the frame is moved off to the right, as the slide
        // needs it for its target.
        const eng::Vec2 home = frame->getPosition();
        frame->setPosition(kOffscreenX, home.y);
        frame->stopAllActions();
        // The same figure is both wait and travel time: frame 3 waits 0.15 s and slides for 0.15
        // s, frame 7 appears in place at once, and frame 13 takes 0.30 s for each.
        const double step = (k % 7) * 0.05;
        auto arrive = eng::moveTo(step, home);
        // Frame 6 is the last slot of the first page and arrives last there, 0.6 s after the
        // start, so the guide begins only once all six slots stand still.
        if (k != 6) {
            frame->runAction(eng::sequence(eng::show(), eng::delayTime(step), std::move(arrive)));
            continue;
        }
        frame->runAction(eng::sequence(eng::show(), eng::delayTime(step), std::move(arrive), eng::callFunc([this, frame, home] {
                                           frame->setPosition(home);
                                           auto* guide = currentGuideManager();
                                           if (!guide || !bag_) return;
                                           // 0 means that this episode has no guide run here.
                                           int start = 0;
                                           if (guide->episode == 5 || guide->episode == 10) start = 5;
                                           else if (guide->episode == 18) start = 45;
                                           // The first team is taken as filled from the front:
                                           // with three cards the guide points at slot 4. Its step
                                           // opens the picker with 0, so the choice becomes a
                                           // join.
                                           const int next = bag_->getTeamPlayerNum(1) + 1;
                                           // A full first team has no free slot to point at: no run.
                                           if (!start || next > kSlots) return;
                                           auto* add = addButton(0, next);
                                           if (!add) return;
                                           guide->guideByStep(start, {{add, [this] { showCardSelLayer(0); }}});
                                       })));
    }
}

void TeamEditLayer::onEnter() {
    eng::Layer::onEnter();
    if (bag_)
        teamListener_ = bag_->addEventListener(EVENT_CODE::UPDATETEAM, [this](const fw::EventRecord& e) {
            const auto it = e.find("teamIndex");
            onTeamUpdate(it != e.end() && it->is_number_integer() ? it->get<int>() : 0);
        });
}

void TeamEditLayer::onExit() {
    teamListener_.reset();
    // A picker that has closed by itself has no parent any more; only the reference to it is left
    // to drop.
    if (picker_ && picker_->getParent()) picker_->removeFromParent();
    picker_.reset();
    eng::Layer::onExit();
}
