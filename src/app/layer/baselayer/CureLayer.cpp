/*
 * Shows the row of cure slots, counts down the cards being cured in them, and sends the player's
 * start, quick-cure and slot-purchase requests. The card bag holds the slot records and the cards
 * hold the remaining time; this layer keeps widgets and redraws them from that data. A request
 * goes out through send(), its answer comes back as an UPDATECURE event to onCureRes(), which
 * rewrites the bag's records and calls updateSlots(). Between answers update() runs the clock each
 * tick and frees a slot whose time is up. Slots count from 1 here and from 0 in messages.
 */
#include "app/layer/baselayer/CureLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/cardSelLayer/CardCureSelLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenRules.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

namespace {

using growthui::cardBag;
using growthui::setText;
using growthui::toast;

// The bubble's x on the cure bar is percent * kBubbleStep + kBubbleStart: 0 percent gives -5, 40
// gives 175 and 100 gives 445.
constexpr float kSlideFrom = 640, kBubbleStep = 4.5f, kBubbleStart = -5;

// Looks the number up in the message schema by exact name, so the strings passed in must keep the
// schema's spelling. An unknown name is logged and gives -1.
int enumOf(const char* enumName, const char* value) {
    const auto v = plat::protoCodec().enumValue(enumName, value);
    if (!v) PLOG_ERROR("cure") << "the schema has no " << enumName << " " << value;
    return v ? *v : -1;
}
int clt(const char* v) { return enumOf("CLT_CARD_CURE", v); }
int svr(const char* v) { return enumOf("SVR_CARD_CURE", v); }

// Null when the running scene is not a MainScene, so callers must check it.
MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

}  // namespace

// The effect data has to be loaded before buildSlots(), which creates an armature from it for each
// cure bar. The connected member is a callable, asked afresh at each press rather than stored as a
// state.
cureLayer::cureLayer() : connected([] { return net().getIsConnected(); }) {
    setName("CureLayer");
    auto& a = app();
    uiWidget = addScaledLayout(kLayout);
    if (auto* num = dynamic_cast<fw::ui::Text*>(a.findWidget(uiWidget, "num", kLayout))) num->setFontName(TTF_FILE::FZY4);
    drawQuickCureCount();
    eng::armatureDataManager().addArmatureFileInfo(kEffect);
    buildSlots();
}

cureLayer::~cureLayer() = default;

int cureLayer::frameState() const { return layerManager::STATE::CURE; }

void cureLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

// Takes a slot number from 1 to kSlots. The result is null for a number outside that range and for
// a slot whose layout did not load.
fw::ui::Widget* cureLayer::slotWidget(int k, const char* name) const {
    if (k < 1 || k > cure::kSlots) return nullptr;
    auto* root = slots_[static_cast<size_t>(k - 1)].root;
    return root ? fw::ui::seekWidget(root, name) : nullptr;
}

void cureLayer::buildSlots() {
    auto* list = dynamic_cast<fw::ui::ListView*>(app().findWidget(uiWidget, "slotList", kLayout));
    for (int k = 1; k <= cure::kSlots; ++k) {
        auto item = app().loadCCSJsonFile(kSlotLayout);
        if (!item) continue;
        item->setName("CureSlot_" + std::to_string(k));
        // The slot stores plain pointers, so the widgets live only as long as the tree they are
        // added to below. root has to be set before the slotWidget() calls further down, which
        // search from it.
        Slot& s = slots_[static_cast<size_t>(k - 1)];
        s.root = item.get();
        if (list) list->pushBackCustomItem(item.get());
        else uiWidget->addChild(item);
        s.container = fw::ui::seekWidget(s.root, "container");
        s.empty = fw::ui::seekWidget(s.root, "EmptyState");
        s.closed = fw::ui::seekWidget(s.root, "CloseState");
        s.going = fw::ui::seekWidget(s.root, "GoingState");
        // Parks the content 640 to the right of its layout position; entryAnimation() later moves
        // it back by the same amount, so both must use kSlideFrom.
        if (s.container) s.container->setPositionX(s.container->getPositionX() + kSlideFrom);
        if (auto* bar = slotWidget(k, "CureBar")) {
            auto bubble = eng::Armature::create("paopao");
            // Stays hidden until update() finds a running cure in this slot and places the bubble.
            bubble->setVisible(false);
            bubble->setPosition(kBubbleStart, bar->getContentSize().height / 2);
            bubble->getAnimation().play("paopao", 1);
            s.bubble = bubble.get();
            bar->addChild(bubble, 5);
        }
        onRelease(slotWidget(k, "CureBtn"), SOUNDS_FX::NORMALBTN, [this, k] {
            // Belongs to the button path alone: the guide step in entryAnimation() calls
            // pressCure() directly.
            growthui::lockFor(slotWidget(k, "CureBtn"), kCureBtnLock);
            pressCure(k);
        });
        onRelease(slotWidget(k, "FastCureBtn"), SOUNDS_FX::NORMALBTN, [this, k] { pressQuickCure(k); });
        onRelease(slotWidget(k, "OpenBtn"), SOUNDS_FX::NORMALBTN, [this] { pressOpen(); });
        // All three states start hidden, because which one applies is not known until
        // updateSlots() first runs, after the cure answer or a connect event.
        for (auto* w : {s.empty, s.closed, s.going})
            if (w) w->setVisible(false);
    }
}

// Slides the slots in one after another, once the layout's own entry timeline has finished, or at
// once if there is no such timeline.
void cureLayer::entryAnimation() {
    eng::Ptr<cureLayer> self(this);
    auto slide = [self] {
        double last = 0;
        for (int k = 1; k <= cure::kSlots; ++k) {
            auto* c = self->slot(k).container;
            if (!c) continue;
            // Slot 1 starts at 0, slot 2 at kSlideDelay, slot 3 at twice that. After the loop,
            // last is the moment the final container comes to rest.
            const double start = (k - 1) * kSlideDelay;
            last = start + kSlideTime;
            c->runAction(eng::sequence(eng::delayTime(start), eng::moveBy(kSlideTime, {-kSlideFrom, 0})));
        }
        // The guide step waits for the last slide, so it points at a button that has stopped
        // moving. It is skipped unless the guide asks for a cure.
        self->runAction(eng::sequence(eng::delayTime(last), eng::callFunc([self] {
                                          auto* g = currentGuideManager();
                                          auto* btn = self->slotWidget(1, "CureBtn");
                                          if (!g || !g->needCure || !btn) return;
                                          g->guideByStep(kGuideStep, {{btn, [self] { self->pressCure(1); }}});
                                      })));
    };
    if (!fw::ui::playTimeline(uiWidget, "UIAniIn", slide)) slide();
}

void cureLayer::onEnter() {
    ContentLayer::onEnter();
    // Not in the constructor: its actions hold the layer, which must not outlive a layer made and
    // never shown.
    if (!entered_) entryAnimation();
    // The slide is a relative move, so a second run would push the containers another 640 to the
    // left, off their layout position.
    entered_ = true;
    if (auto* bag = cardBag())
        answer_ = bag->addEventListener(EVENT_CODE::UPDATECURE, [this](const nlohmann::json& e) {
            onCureRes(e.contains("data") ? e["data"] : nlohmann::json::object());
        });
    if (const auto& p = currentMainPlayer())
        role_ = p->addEventListener(EVENT_CODE::UPDATEROLE, [this](const fw::EventRecord&) { drawQuickCureCount(); });
    connected_ = net().addEventListener(netManager::EVENT_CONNECTED, [this](const fw::EventRecord&) { updateSlots(); });
    tick_ = scheduleUpdate([this](double dt) { update(dt); });
    // Sent after the listeners are in place, so the answer finds onCureRes() subscribed. Its slot
    // list is what first fills the slots.
    send(clt("CLT_CARD_CURE_ALL"), 1, 0, 0);
}

// Drops the listeners and the tick first, so that no event or clock step reaches the slots while
// they are taken apart.
void cureLayer::onExit() {
    answer_ = {};
    role_ = {};
    connected_ = {};
    if (tick_) unschedule(tick_);
    tick_ = 0;
    for (auto& s : slots_)
        if (s.bubble) {
            // The reverse of the constructor's order: the bubbles go before the effect data they
            // were built from. The null pointer makes the bubble checks elsewhere skip them.
            s.bubble->removeFromParent();
            s.bubble = nullptr;
        }
    eng::armatureDataManager().removeArmatureFileInfo(kEffect);
    ContentLayer::onExit();
}

// Runs at construction and on each role update. With no current player it shows 0/50; the 50 is
// fixed text, not a limit read from the player.
void cureLayer::drawQuickCureCount() {
    const auto& p = currentMainPlayer();
    setText(app().findWidget(uiWidget, "num", kLayout), std::to_string(p ? p->getCureCoin() : 0) + "/50");
}

// ---- slots ----

std::shared_ptr<playerCard> cureLayer::slotCard(int k) const {
    // Null has two meanings here: the slot has no record, or its record names a card that is no
    // longer in the bag. Callers that must tell them apart look at the record as well.
    auto* bag = cardBag();
    const CardCureSlot* rec = bag ? bag->getCardCureInfoByIndex(k) : nullptr;
    return rec ? bag->getCardByWid(rec->cardWid) : nullptr;
}

// Redraws every slot from the bag and the player's open-slot count, so it can be called after any
// change to either.
void cureLayer::updateSlots() {
    auto* bag = cardBag();
    const auto& p = currentMainPlayer();
    const int64_t open = p ? p->getOpenCureGrid() : 0;
    for (int k = 1; k <= cure::kSlots; ++k) {
        const Slot& s = slot(k);
        auto card = slotCard(k);
        // A record without its card would keep the slot occupied with nothing to draw, so the
        // record is removed.
        if (bag && bag->getCardCureInfoByIndex(k) && !card) {
            PLOG_WARN("cure") << "cure slot " << k << " holds a card that left the bag; slot freed";
            bag->removeCardCureInfo(k);
        }
        const auto state = cure::slotState(k, card != nullptr, open);
        if (s.going) s.going->setVisible(state == cure::SlotState::Going);
        if (s.empty) s.empty->setVisible(state == cure::SlotState::Empty);
        if (s.closed) s.closed->setVisible(state == cure::SlotState::Closed);
        // A running slot's bubble is left to update(), which knows the percentage; a slot without
        // a card hides it here.
        if (card) drawGoing(k, *card);
        else if (s.bubble) s.bubble->setVisible(false);
    }
}

void cureLayer::drawGoing(int k, playerCard& card) {
    if (auto* role = dynamic_cast<fw::ui::ImageView*>(slotWidget(k, "Role")))
        role->loadTexture(Common::getSmallIconPathById(card.getIconId(), card.isPoYi()));
    if (auto* border = dynamic_cast<fw::ui::ImageView*>(slotWidget(k, "Border")))
        border->loadTexture(Common::getSmallIconBorderByQuality(card.getQuality()));
    setText(slotWidget(k, "LvFNT"), std::to_string(card.getLv()));
    const int64_t hp = card.getHp(), maxHp = card.getMaxHp();
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(slotWidget(k, "HpBar"))) {
        const std::string_view state = card.getState();
        // The state is tested before the HP: "qingshang" gives yellow whatever the HP, then
        // "zhongshang" or no HP gives red, and the rest green.
        bar->loadTexture(state == "qingshang" ? kYellow : state == "zhongshang" || hp <= 0 ? kRed : kGreen);
        // 300 of 1200 HP gives 25. The casts avoid integer division, and a maximum of 0 shows a
        // full bar instead of dividing by zero.
        bar->setPercent(maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) * 100 : 100);
    }
    setText(slotWidget(k, "HpNum"), std::to_string(hp) + "/" + std::to_string(maxHp));
    setText(slotWidget(k, "Name"), std::string(card.getName()));
    // Shows the full cure time, in milliseconds: 90 seconds is passed as 90000. The next update()
    // replaces it with the time remaining.
    setText(slotWidget(k, "Time"), cure::clockText(card.getCureCostSec() * 1000));
}

// Advances every occupied slot by dt seconds. Redrawing waits until the loop is over, so several
// cures ending in one tick cost a single updateSlots().
void cureLayer::update(double dt) {
    auto* bag = cardBag();
    if (!bag) return;
    bool ended = false;
    for (int k = 1; k <= cure::kSlots; ++k) {
        if (!bag->getCardCureInfoByIndex(k)) continue;
        auto card = slotCard(k);
        if (!card) {
            bag->removeCardCureInfo(k);
            ended = true;
            continue;
        }
        // The remaining time is in milliseconds and lives on the card, not in the layer: with dt
        // 0.016, a rest of 1000 becomes 984.
        const int64_t remaining = card->getRestOfTime() - std::llround(dt * 1000);
        card->setRestOfTime(remaining);
        auto* bar = dynamic_cast<fw::ui::LoadingBar*>(slotWidget(k, "CureBar"));
        const Slot& s = slot(k);
        if (remaining > 0) {
            const int pct = cure::percent(static_cast<double>(remaining), card->getCureCostSec());
            setText(slotWidget(k, "Time"), cure::clockText(static_cast<double>(remaining)));
            if (bar) bar->setPercent(static_cast<float>(pct));
            if (s.bubble) {
                s.bubble->setPositionX(static_cast<float>(pct) * kBubbleStep + kBubbleStart);
                s.bubble->setVisible(true);
            }
            continue;
        }
        // The cure ends on this clock; the next answer is the server's word on it.
        bag->removeCardCureInfo(k);
        if (bar) bar->setPercent(0);
        // Full HP is written straight into the card and no request is sent. The shared pointer
        // keeps the card valid although its slot record is already gone.
        card->setHp(card->getMaxHp());
        card->setRestOfTime(0);
        if (s.bubble) s.bubble->setVisible(false);
        app().playSound(kCureSound);
        ended = true;
    }
    if (ended) updateSlots();
}

// ---- presses ----

void cureLayer::send(int type, int slot, int64_t kind, int64_t wid) {
    // Turns the slot number into the message's zero-based index, so slot 3 goes out as Idx 2.
    // Requests that concern no particular card pass slot 1 with both card numbers 0.
    auto req = playerdeps::request(MSG_TYPE::CARD_CURE_REQ);
    req["MsgType"] = type;
    req["Idx"] = slot - 1;
    req["CardID"] = {{"CardID", kind}, {"CardWID", wid}};
    playerdeps::send(MSG_TYPE::CARD_CURE_REQ, req);
}

void cureLayer::pressCure(int k) {
    if (!connected()) {
        toast(msgText("CONNECT_FAIL"));
        return;
    }
    auto* bag = cardBag();
    if (!bag || bag->cureListEmpty()) {
        toast(MESSAGE_TIPS("NO_NEED_CURE"));
        return;
    }
    // The callback holds a reference to the layer, so the layer still exists when the choice
    // arrives, even if it has left the screen by then.
    auto picker = cardCureSelLayer::create(
        k, [self = eng::Ptr<cureLayer>(this)](const cardCureSelLayer::Choice& c) { self->onCureSel(c.index, c.wid); }, uiWidget);
    growthui::openPicker(picker.get(), kPickerZ);
}

void cureLayer::onCureSel(int k, int64_t wid) {
    auto* bag = cardBag();
    // The card is looked up again by its wid, since the bag may have changed while the picker was
    // open. No slot record is written here; that happens when the server's answer arrives.
    auto card = bag ? bag->getCardByWid(wid) : nullptr;
    if (!card || k < 1 || k > cure::kSlots) return;
    send(clt("CLT_CARD_CURE_START"), k, card->getId(), wid);
    updateSlots();
}

void cureLayer::pressQuickCure(int k) {
    const auto& p = currentMainPlayer();
    if (!p || p->getCureCoin() <= 0) {
        toast(MESSAGE_TIPS("QCOIN_NOT_ENOUGH"));
        return;
    }
    auto* bag = cardBag();
    // The record supplies both card numbers, so a slot without one has nothing to speed up and the
    // press ends silently.
    const CardCureSlot* rec = bag ? bag->getCardCureInfoByIndex(k) : nullptr;
    if (!rec) return;
    app().playSound(kCureSound);
    send(clt("CLT_CARD_CURE_QUICK"), k, rec->cardId, rec->cardWid);
}

void cureLayer::pressOpen() {
    if (!connected()) {
        toast(msgText("CONNECT_FAIL"));
        return;
    }
    const auto& p = currentMainPlayer();
    const int64_t open = p ? p->getOpenCureGrid() : 0;
    // The price depends on how many slots are already open. No price for that count means nothing
    // can be bought, and the press ends with a log entry.
    const auto price = cure::openPrice(open);
    if (!price) {
        PLOG_WARN("cure") << "no slot price for " << open << " open slots; nothing bought";
        return;
    }
    if (p->getDiamond() < *price) {
        toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
        return;
    }
    auto* home = homeScene();
    if (!home) return;
    const int type = clt("CLT_CARD_CURE_ADD_GRID");
    eng::Ptr<cureLayer> self(this);
    // Nothing is sent until the player confirms. The request carries no price and no diamonds are
    // taken off here; the new open count comes with the answer.
    home->showConfirmBox(formatText(MESSAGE_TIPS("OPEN_CURE_SLOT"), {*price}), [self, type] { self->send(type, 1, 0, 0); });
}

// ---- answers ----

void cureLayer::onCureRes(const nlohmann::json& answer) {
    // A non-zero code shows its error and returns, leaving the records and the slots as they were.
    const int64_t succ = stren::answerCode(answer);
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    auto* bag = cardBag();
    const auto& p = currentMainPlayer();
    if (!bag || !p) return;
    const int64_t type = plat::jsonInt(answer, "MsgType");
    // The count is forced into 0..kSlots before it is stored, so an answer of -1 is logged and
    // stored as 0.
    int64_t open = plat::jsonInt(answer, "MaxGird");
    if (open < 0 || open > cure::kSlots) {
        PLOG_WARN("cure") << "cure answer opens " << open << " slots; read as " << std::clamp<int64_t>(open, 0, cure::kSlots);
        open = std::clamp<int64_t>(open, 0, cure::kSlots);
    }
    if (type == svr("SVR_CARD_CURE_ALL") || type == svr("SVR_CARD_CURE_START") || type == svr("SVR_CARD_CURE_QUICK")) {
        p->setCureOpenGrid(open);
        // These three answers carry the whole slot list, so every old record is cleared first. A
        // slot the list does not name thereby becomes free.
        for (int k = 1; k <= cure::kSlots; ++k) bag->removeCardCureInfo(k);
        for (const auto& one : plat::jsonArray(answer, "One")) {
            const int64_t idx = plat::jsonInt(one, "Idx"), wid = plat::jsonInt(one, "WID");
            if (idx < 0 || idx >= cure::kSlots) {
                PLOG_WARN("cure") << "cure answer names slot index " << idx << "; entry ignored";
                continue;
            }
            // Adding the record anyway would only make updateSlots() find it without a card and
            // remove it again.
            if (!bag->getCardByWid(wid)) {
                PLOG_WARN("cure") << "cure answer names card " << wid << ", which is not in the bag; entry dropped";
                continue;
            }
            // The bag gets the message's zero-based index here, while the lookups and removals in
            // this layer pass numbers from 1.
            bag->addCardCureInfo(static_cast<int>(idx), one);
        }
        bag->newCureJudge();
    } else if (type == svr("SVR_CARD_CURE_ADD_GIRD")) {
        // Buying a slot changes the open count alone; cures already running keep their records.
        p->setCureOpenGrid(open);
    }
    updateSlots();
}

// Registers the factory under the name "CureLayer", so this has to run before a screen is
// requested by that name. The scene arguments are ignored.
void installCureSubsystem() {
    screens::registerLayer("CureLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return cureLayer::create(); });
}
