/*
 * Drives the tab where a chosen card learns stunts and has them locked or unlocked. Choosing a
 * card stores its id and wid, and redraw then derives prices and board from the card in the bag.
 * The buttons check against those stored prices and send a request, whose card wid joins a queue.
 * The answer event takes the oldest wid off that queue, writes the new stunt list into the card
 * and redraws with effects. The card is looked up by wid at each use, so a callback that fires
 * late copes with one that has gone.
 */
#include "app/layer/stren/StuntTrainLayer.h"

#include <cmath>
#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenRules.h"
#include "app/layer/stren/StuntCardSelLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace {

using growthui::cardBag;
using growthui::setText;
using growthui::toast;

constexpr eng::Color3B kWhite{255, 255, 255}, kRed{255, 0, 0};
constexpr float kSlideIn = 300, kAppearScale = 1.8f, kEase = 0.2f;

std::string tierIcon(int tier) { return "Json/GameBaseLayer/Stunt/type_" + std::to_string(tier) + ".png"; }
std::string positionName(int position) { return "Json/GameBaseLayer/Stunt/low" + std::to_string(position) + ".png"; }
std::string stuntDesc(int64_t id) {
    const db::Row* row = db::stuntDef().row(id);
    return row ? std::string(row->strOr("desc")) : std::string();
}
std::string whole(double v) { return std::to_string(static_cast<int64_t>(std::floor(v))); }

MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

fw::ui::Widget* child(fw::ui::Widget* root, const char* name) { return root ? fw::ui::seekWidget(root, name) : nullptr; }

// A cost text: the number, or the shortage text in red.
void costText(fw::ui::Widget* w, double price, bool shortOf) {
    setText(w, shortOf ? MESSAGE_TIPS("TRAIN_MATERIAL_NOT_ENOUGH") : whole(price));
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setTextColor(shortOf ? kRed : kWhite);
}

void showBoth(fw::ui::Widget* panel, const char* item, const char* txt, bool on) {
    for (const char* n : {item, txt})
        if (auto* w = child(panel, n)) w->setVisible(on);
}

}  // namespace

// Loads the layout and wires the listeners. If the layout fails to load, an empty widget takes its
// place, so uiWidget is set either way. uiWidget, appear and vanish are bare pointers to nodes
// that live as children of this layer.
stuntTrainLayer::stuntTrainLayer() {
    setName("stuntTrainLayer");
    auto root = app().loadCSBFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    if (auto* touch = find("TouchPanel")) {
        touch->setTouchEnabled(true);
        touch->addClickEventListener([this](fw::ui::Widget*) { showCardSelLayer(); });
    }
    const std::pair<const char*, int> buttons[] = {{"normalPanel", stunt::NORMAL}, {"powerPanel", stunt::POWER}};
    for (const auto& [panel, kind] : buttons)
        if (auto* b = child(find(panel), "trainButton")) {
            const int k = kind;
            b->addClickEventListener([this, k](fw::ui::Widget*) { trainStunt(k); });
        }
    for (int p = 1; p <= stunt::kPositions; ++p) {
        if (auto* area = find(("area_" + std::to_string(p)).c_str())) {
            area->setTouchEnabled(true);
            area->addClickEventListener([this, p](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showDefaultDetail(p);
            });
        }
        auto* i = icon(p);
        if (!i) continue;
        // Keeps the layout's scale before any effect changes it, for redraw to restore. Positions
        // count from 1 and the arrays from 0, so position 21 uses index 20.
        baseScale_[static_cast<size_t>(p - 1)] = i->getScaleX();
        i->setVisible(false);
        i->setTouchEnabled(true);
        i->addClickEventListener([this, p](fw::ui::Widget*) {
            // The board is worked out at the tap, not when the listener is made, so the panel
            // matches the stunts of that moment: a held position opens its stunt, a free one the
            // three tiers.
            auto c = card();
            const auto held = c ? stunt::board(c->getStuntIdLists()) : std::map<int, stunt::Held>{};
            if (auto it = held.find(p); it != held.end()) showStuntDetail(it->second.id);
            else showDefaultDetail(p);
        });
        if (auto* lock = child(i, "Lock")) lock->setVisible(false);
    }
    eng::armatureDataManager().addArmatureFileInfo(kEffect);
    for (auto** slot : {&appear, &vanish}) {
        auto a = eng::Armature::create("teji");
        a->setScale(2);
        a->setVisible(false);
        *slot = a.get();
        addChild(a, 50);
    }
    drawCoins();
}

stuntTrainLayer::~stuntTrainLayer() = default;

fw::ui::Widget* stuntTrainLayer::find(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

fw::ui::ImageView* stuntTrainLayer::icon(int position) const {
    return dynamic_cast<fw::ui::ImageView*>(child(uiWidget, ("ablitity_" + std::to_string(position)).c_str()));
}

std::shared_ptr<playerCard> stuntTrainLayer::card() const {
    auto* bag = cardBag();
    return bag && cardWid ? bag->getCardByWid(cardWid) : nullptr;
}

void stuntTrainLayer::onEnter() {
    StrenTab::onEnter();
    // The constructor loads the effect file and onExit removes it, so a tab that is entered again
    // has to load it here.
    if (!eng::armatureDataManager().isLoaded(kEffect)) eng::armatureDataManager().addArmatureFileInfo(kEffect);
    if (auto* bag = cardBag())
        answer_ = bag->addEventListener(EVENT_CODE::UPDATESTUNT, [this](const nlohmann::json& e) {
            onStuntRes(e.contains("data") ? e["data"] : nlohmann::json::object());
        });
}

void stuntTrainLayer::onExit() {
    answer_ = {};
    closeDetail();
    eng::armatureDataManager().removeArmatureFileInfo(kEffect);
    StrenTab::onExit();
}

// ---- the card ----

void stuntTrainLayer::showCardSelLayer() {
    auto* bag = cardBag();
    const int64_t gate = stuntCardSelLayer::levelGate();
    // The picker opens only if some card reaches the gate, and a card exactly at it counts. With a
    // gate of 40, a bag whose best card is level 39 gets the tip, as does an empty one.
    bool some = false;
    if (bag)
        for (const auto& c : bag->getPlayerCardList()) some = some || c->getLv() >= gate;
    if (!some) {
        playerdeps::showMsgTips(formatText(MESSAGE_TIPS("STUNT_NOT_HERO_LVL"), {gate}));
        return;
    }
    auto picker = stuntCardSelLayer::create(
        [self = eng::Ptr<stuntTrainLayer>(this)](const cardSelChoice& c) { self->onCardSelCallBack(c.pkgWid); });
    growthui::openPicker(picker.get(), kPickerZ);
}

void stuntTrainLayer::onCardSelCallBack(int64_t pkgWid) {
    auto* bag = cardBag();
    auto c = bag ? bag->getCardByWid(pkgWid) : nullptr;
    if (!c) return;
    // With animate still true from an earlier answer, redraw would play the appear effect for
    // every stunt the new card holds, because shown_ is cleared below.
    animate = false;
    for (int p = 1; p <= stunt::kPositions; ++p) {
        shown_[static_cast<size_t>(p - 1)] = false;
        if (auto* i = icon(p)) {
            i->stopAllActions();
            i->setScale(baseScale_[static_cast<size_t>(p - 1)]);
            i->setVisible(false);
            if (auto* lock = child(i, "Lock")) lock->setVisible(false);
        }
    }
    cardId = c->getId();
    cardWid = c->getWid();
    if (auto* name = dynamic_cast<fw::ui::ImageView*>(find("CardName"))) {
        name->loadTexture("photo/newAssets/cardname/" + std::to_string(c->getGroupId()) + ".png");
        name->setScale(0.6f);
        name->setVisible(true);
    }
    const std::string portrait = Common::getHugeIconPathById(c->getIconId(), c->isPoYi());
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(find("RoleImg"))) {
        img->loadTexture(portrait);
        img->setVisible(true);
    }
    if (auto* shadow = dynamic_cast<fw::ui::ImageView*>(find("RoleImgShadow"))) {
        shadow->loadTexture(portrait);
        shadow->setOpacity(150);
        shadow->setVisible(true);
    }
    if (auto* role = find("Panel_Role")) {
        role->stopAllActions();
        // The resting place is read from the widget once and then kept. With a rest at x 500 the
        // slide starts at 200; were the position read again on a second choice halfway, at 350
        // say, the portrait would come to rest there.
        const eng::Vec2 home = rolePlace_ ? *rolePlace_ : role->getPosition();
        rolePlace_ = home;
        role->setPosition(home.x - kSlideIn, home.y);
        role->runAction(eng::easeOut(eng::moveTo(0.3, home), kEase));
    }
    redraw();
}

// ---- board and prices ----

void stuntTrainLayer::playAt(eng::Armature* a, const char* movement, fw::ui::Widget* at) {
    if (!a || !at || !at->getParent()) return;
    // The icon's position is relative to its parent, while the armature is a child of this layer,
    // so the point goes through world space into the layer's coordinates.
    a->setPosition(convertToNodeSpace(at->getParent()->convertToWorldSpace(at->getPosition())));
    a->setVisible(true);
    a->getAnimation().play(movement, 0);
}

// Brings prices, textures, locks and visibility in line with the chosen card. trainStunt and
// askLock judge by the prices_ computed here, so it must run after a change of the card's stunts
// or locks. shown_ tells which positions were held at the last run and is compared with the board
// now.
void stuntTrainLayer::redraw() {
    auto c = card();
    if (!c) return;
    prices_ = stunt::prices(c->getStuntNum(), c->getStuntLockNum());
    drawPrices(c.get());
    const auto held = stunt::board(c->getStuntIdLists());
    for (int p = 1; p <= stunt::kPositions; ++p) {
        auto* i = icon(p);
        if (!i) continue;
        auto& was = shown_[static_cast<size_t>(p - 1)];
        const float base = baseScale_[static_cast<size_t>(p - 1)];
        const auto it = held.find(p);
        const bool now = it != held.end();
        if (now) {
            i->loadTexture(tierIcon(stunt::tier(it->second.id)));
            if (auto* lock = child(i, "Lock")) lock->setVisible(c->isStuntLock(it->second.id));
        }
        // Without animate the icon is simply set. With it, a stunt that went plays the vanish
        // effect and a new one the appear effect; a position held before and now only gets its
        // texture and lock refreshed above.
        if (!animate) {
            i->stopAllActions();
            i->setScale(base);
            i->setVisible(now);
        } else if (was && !now) {
            i->stopAllActions();
            i->setVisible(false);
            playAt(vanish, "xiaoshi", i);
        } else if (!was && now) {
            i->stopAllActions();
            i->setVisible(false);
            eng::Ptr<stuntTrainLayer> self(this);
            // Waits 0.3 s, then shows the icon enlarged and shrinks it over another 0.3 s: a base
            // scale of 0.5 jumps to 0.9 and eases back to 0.5. Effect and sound start in the step
            // that makes the icon visible.
            i->runAction(eng::sequence(eng::delayTime(kAppearDelay), eng::callFunc([self, i, base] {
                                           i->setScale(base * kAppearScale);
                                           i->setVisible(true);
                                           self->playAt(self->appear, "chuxian", i);
                                           plat::audio().playEffect(SOUNDS_FX::STUNT);
                                       }),
                                       eng::easeOut(eng::scaleTo(kShrink, base), kEase)));
        }
        // Records the goal at once, though the icon may still be hidden by the delay. A second
        // redraw in that time sees the stunt as present and does not start the sequence again.
        was = now;
    }
}

void stuntTrainLayer::drawPrices(const playerCard*) {
    const auto& p = currentMainPlayer();
    const int64_t crystal = p ? p->getShuijingNum() : 0, coins = p ? p->getTrainCoin() : 0;
    auto* normal = find("normalPanel");
    // Diamonds stand in for missing crystals, so their price is shown only when crystals fall
    // short. With 100 crystals against a price of 120 the text becomes the red shortage note and
    // the diamond item appears; with exactly 120 the price stays white and the item is hidden.
    const bool normalShort = static_cast<double>(crystal) < prices_.pebble;
    costText(child(normal, "costTxt_1"), prices_.pebble, normalShort);
    setText(child(normal, "costTxt_2"), whole(prices_.diamond));
    showBoth(normal, "costItem_2", "costTxt_2", normalShort);

    auto* power = find("powerPanel");
    const bool powerShort = static_cast<double>(crystal) < prices_.powerPebble;
    costText(child(power, "costTxt_1"), prices_.powerPebble, powerShort);
    costText(child(power, "costTxt_2"), prices_.trainCoin, static_cast<double>(coins) < prices_.trainCoin);
    setText(child(power, "costTxt_3"), whole(prices_.powerDiamond));
    showBoth(power, "costItem_3", "costTxt_3", powerShort);
}

void stuntTrainLayer::drawCoins() {
    const auto& p = currentMainPlayer();
    setText(find("trainCoinNum"), std::to_string(p ? p->getTrainCoin() : 0));
}

// ---- requests ----

void stuntTrainLayer::sendStunt(int op, int costType, int idx) {
    auto req = playerdeps::request(MSG_TYPE::CARD_STUNT_REQ);
    req["MsgType"] = op;
    req["CardID"] = cardId;
    req["CardWID"] = cardWid;
    req["CostType"] = costType;
    req["Idx"] = idx;
    // Each request queues one wid before it is sent, because onStuntRes takes one off per answer
    // and matches them by order alone. A stunt request sent without this line would shift later
    // answers onto the wrong card.
    pending_.sent(cardWid);
    playerdeps::send(MSG_TYPE::CARD_STUNT_REQ, req);
}

// Handles a press on either training button, using prices_ from the last redraw. Refusals return
// from inside the switch and leave the buttons usable at once; only the paying cases reach the
// press lock at the end, which makes both buttons ignore presses for one second.
void stuntTrainLayer::trainStunt(int costType) {
    if (pressLocked) return;
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto c = card();
    const auto& p = currentMainPlayer();
    const stunt::Purse purse{p ? p->getShuijingNum() : 0, p ? p->getDiamond() : 0, p ? p->getTrainCoin() : 0};
    switch (stunt::checkTrain(costType, prices_, purse, c != nullptr)) {
        case stunt::Check::NoCard: toast(MESSAGE_TIPS("EVOLVE_ERR_NOCARD")); return;
        case stunt::Check::NoPrice:
            PLOG_WARN("stunt") << "no stunt price row for card " << cardWid << "; training refused";
            return;
        case stunt::Check::CoinShort: toast(MESSAGE_TIPS("TRAIN_COIN_NOT_ENOUGH")); return;
        case stunt::Check::DiamondShort: toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH")); return;
        case stunt::Check::PayCrystal: sendStunt(stunt::STUNT_OP_LEARN, costType, 0); break;
        case stunt::Check::PayDiamond: {
            auto* bag = cardBag();
            auto* home = homeScene();
            // The box appears only while the bag's tip flag is on and a MainScene is running;
            // otherwise the request goes out directly. Confirming the box also switches the flag
            // off through setStuntCostTipsState.
            if (bag && bag->isStuntCostTips() && home) {
                const int64_t wid = cardWid;
                eng::Ptr<stuntTrainLayer> self(this);
                home->showConfirmBox(
                    formatText(MESSAGE_TIPS("PEBBLE_NOT_ENOUGH_DIAMOND_INSTEAD"),
                               {static_cast<int64_t>(std::floor(prices_.diamonds(costType)))}),
                    [self, wid, costType] {
                        // The box may outlive a change of card: it trains the card it was asked for.
                        if (self->cardWid != wid) return;
                        self->sendStunt(stunt::STUNT_OP_LEARN, costType, 0);
                        if (auto* b = cardBag()) b->setStuntCostTipsState(false);
                    });
            } else {
                sendStunt(stunt::STUNT_OP_LEARN, costType, 0);
            }
            break;
        }
    }
    pressLocked = true;
    eng::Ptr<stuntTrainLayer> self(this);
    runAction(eng::sequence(eng::delayTime(kPressLock), eng::callFunc([self] { self->pressLocked = false; })));
}

// Only asks the question. The checks wait until the box is confirmed, since the chosen card, its
// locks and its slots can change while it is open.
void stuntTrainLayer::askLock(int64_t stuntId) {
    auto* home = homeScene();
    if (!home) return;
    eng::Ptr<stuntTrainLayer> self(this);
    const int64_t wid = cardWid;
    home->showConfirmBox(MESSAGE_TIPS("LOCK_STUNT_TIPS"), [self, wid, stuntId] {
        auto c = self->card();
        if (!c || self->cardWid != wid) return;
        // Equal already means full: with a limit of 3, a card with 3 locks gets the toast and one
        // with 2 goes on to the request.
        if (c->getStuntLockNum() >= self->prices_.maxLockNum) {
            toast(MESSAGE_TIPS("LOCK_NOT_ENOUGH"));
            return;
        }
        // The request carries the stunt's slot, not its id, so the slot is looked up just before
        // sending. A negative slot means the card does not hold the stunt, and nothing is sent.
        const int slot = c->getIndexByStuntId(stuntId);
        if (slot >= 0) self->sendStunt(stunt::STUNT_OP_LOCK, 0, slot);
    });
}

// ---- detail panel ----

fw::ui::Widget* stuntTrainLayer::openPanel() {
    // At most one detail panel exists, so the old one is closed before the new layout loads. If
    // that load fails the result is null and no panel is open. Callers get a bare pointer to a
    // child of this layer.
    closeDetail();
    auto panel = app().loadCSBFile(kDetailLayout);
    if (!panel) return nullptr;
    panel->setName("StuntDetailPanel");
    fw::ui::Widget::coverWindowWithBackdrops(panel.get());
    detailPanel = panel.get();
    addChild(panel, kDetailZ);
    if (auto* center = child(detailPanel, "Panel_Center")) {
        center->setTouchEnabled(true);
        center->addClickEventListener([this](fw::ui::Widget*) { closeDetail(); });
    }
    return detailPanel;
}

void stuntTrainLayer::closeDetail() {
    if (!detailPanel) return;
    eng::Ptr<fw::ui::Widget> keep(detailPanel);  // may be closing from its own touch
    // Cleared before the removal, so a nested or repeated call finds null and returns.
    detailPanel = nullptr;
    keep->removeFromParent();
}

void stuntTrainLayer::showStuntDetail(int64_t stuntId) {
    auto c = card();
    if (!c || !stunt::validId(stuntId)) return;
    auto* panel = openPanel();
    if (!panel) return;
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(child(panel, "StuntIcon"))) i->loadTexture(tierIcon(stunt::tier(stuntId)));
    if (auto* n = dynamic_cast<fw::ui::ImageView*>(child(panel, "StuntName"))) n->loadTexture(positionName(stunt::position(stuntId)));
    setText(child(panel, "StuntDesc"), stuntDesc(stuntId));
    // One of the two buttons shows, by the lock state at opening. The panel does not follow later
    // changes, so both buttons close it after acting.
    const bool locked = c->isStuntLock(stuntId);
    auto* lockBtn = child(panel, "LockBtn");
    auto* unlockBtn = child(panel, "UnLockBtn");
    if (lockBtn) {
        lockBtn->setVisible(!locked);
        lockBtn->addClickEventListener([this, stuntId](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // closeDetail comes last because it removes the panel that holds this button, and
            // perhaps with it this callback and its stuntId.
            askLock(stuntId);
            closeDetail();
        });
    }
    if (unlockBtn) {
        unlockBtn->setVisible(locked);
        unlockBtn->addClickEventListener([this, stuntId](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (auto c2 = card(); c2 && c2->getIndexByStuntId(stuntId) >= 0)
                sendStunt(stunt::STUNT_OP_UNLOCK, 0, c2->getIndexByStuntId(stuntId));
            closeDetail();
        });
    }
}

void stuntTrainLayer::showDefaultDetail(int position) {
    if (position < 1 || position > stunt::kPositions) return;
    auto* panel = openPanel();
    if (!panel) return;
    for (const char* n : {"LockBtn", "UnLockBtn"})
        if (auto* w = child(panel, n)) w->setVisible(false);
    auto* iconW = dynamic_cast<fw::ui::ImageView*>(child(panel, "StuntIcon"));
    auto* descW = dynamic_cast<fw::ui::Text*>(child(panel, "StuntDesc"));
    if (!iconW || !descW) return;
    iconW->loadTexture(tierIcon(1));
    if (auto* n = dynamic_cast<fw::ui::ImageView*>(child(iconW, "StuntName"))) n->loadTexture(positionName(position));
    // For tier 1 the position itself serves as the stunt id; the higher tiers get theirs from
    // db::stuntId.
    descW->setString(stuntDesc(position));
    // Tiers 2 and 3 as copies of the row, one and two rows higher.
    for (int t = 2; t <= 3; ++t) {
        const float up = kRowHeight * static_cast<float>(t - 1);
        auto i = fw::ui::ImageView::create(tierIcon(t));
        i->setName("StuntIcon_" + std::to_string(t));
        i->setPosition(iconW->getPosition().x, iconW->getPosition().y + up);
        auto n = fw::ui::ImageView::create(positionName(position));
        n->setName("StuntName");
        if (auto* orig = child(iconW, "StuntName")) n->setPosition(orig->getPosition());
        i->addChild(n);
        iconW->getParent()->addChild(i);
        auto d = fw::ui::Text::create(stuntDesc(db::stuntId(t, position)), TTF_FILE::FZY4, 22);
        d->setName("StuntDesc_" + std::to_string(t));
        d->setAnchorPoint(descW->getAnchorPoint());
        d->setTextAreaSize(descW->getContentSize());
        d->setPosition(descW->getPosition().x, descW->getPosition().y + up);
        descW->getParent()->addChild(d);
    }
    if (auto* bg = child(panel, "PanelBg")) {
        const auto s = bg->getContentSize();
        // Two more rows add 220 to the height. Moving up by half of that keeps the lower edge in
        // place for a centre anchor: at height 300 the edge lies 150 below the old centre, and
        // afterwards 260 - 110 = 150 below it.
        bg->setContentSize({s.width, s.height + 2 * kRowHeight});
        bg->setPosition(bg->getPosition().x, bg->getPosition().y + kRowHeight);
    }
}

// ---- answers ----

void stuntTrainLayer::onStuntRes(const nlohmann::json& answer) {
    // Takes the oldest request off the queue before anything is judged, so a failed or unusable
    // answer uses up its entry too and the next answer still meets its own request.
    const auto waiting = pending_.answered();
    if (!waiting) {
        PLOG_WARN("stunt") << "stunt answer without a request of this tab; ignored";
        return;
    }
    const int64_t asked = *waiting;
    const int64_t succ = stren::answerCode(answer);
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const int64_t wid = answer.contains("CardWID") && answer["CardWID"].is_number_integer() ? answer["CardWID"].get<int64_t>() : 0;
    auto* bag = cardBag();
    auto c = bag ? bag->getCardByWid(wid) : nullptr;
    if (wid != asked || !c) {
        PLOG_WARN("stunt") << "stunt answer names card " << wid << ", not the card " << asked << " asked for in the bag; ignored";
        return;
    }
    if (answer.contains("Ones") && answer["Ones"].is_array()) c->resetStunts(answer["Ones"]);
    else PLOG_WARN("stunt") << "stunt answer for card " << wid << " has no stunt list; stunts kept";
    // The answer belongs to a card that is no longer on show: its stunts are updated above, and
    // the board picks them up when the card is chosen again.
    if (wid != cardWid) return;
    // Lets redraw play effects for the differences from shown_; it stays true until a card is
    // chosen again.
    animate = true;
    redraw();
    drawCoins();
}
