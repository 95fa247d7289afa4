/*
 * Runs the weapon tab: the player chooses a card, raises the nodes of its board one at a time, and
 * reaches the guard panel once the weapon has a level. A tap on a node goes to showNodeInfo, which
 * stores it in curMatrixId; activate then checks that node and sends the request. The bag's event
 * comes back through onBoardAnswer to updataCwRl, which rereads the card, redraws the nodes and
 * may start playActivation and runCompletion. curShowA and curShowWid remember the node and card
 * whose display is still owed, and completing blocks node input during the closing animation.
 */
#include "app/layer/stren/StrenWeaponLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/db/Row.h"
#include "app/data/playerCard.h"
#include "app/effect/UIEffect.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/WeaponPickers.h"
#include "app/layer/stren/WeaponRules.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using growthui::cardBag;

constexpr eng::Color3B kDim{100, 100, 100}, kWhite{255, 255, 255}, kOff{163, 127, 121}, kShort{255, 48, 48};
constexpr eng::Color4B kOutline{90, 40, 20, 255};
constexpr const char* kButtonOn = "Json/GameBaseLayer/WeaponLayer/button2.png";
constexpr const char* kButtonOff = "Json/GameBaseLayer/WeaponLayer/button5.png";

// Node and level are joined without a separator: node 12 at level 1 gives "121.png" in the image
// folder.
std::string nodeImage(int node, int64_t level) {
    return std::string(StrenWeaponLayer::kImageDir) + std::to_string(node) + std::to_string(level) + ".png";
}

// A size of 0 keeps the label's present font size. Null is accepted so that a failed lookup or
// cast can be passed straight in.
void styled(fw::ui::Text* t, float size = 0) {
    if (!t) return;
    t->setFontName(TTF_FILE::FZY4);
    t->enableOutline(kOutline, 2);
    if (size > 0) t->setFontSize(size);
}

// A missing row gives an empty text, so labels are blanked instead of keeping the previous node's
// words.
std::string field(const db::Row* row, const char* name) { return row ? std::string(row->strOr(name)) : std::string(); }

}  // namespace

StrenWeaponLayer::StrenWeaponLayer() : effectMgr(std::make_unique<UIEffect>()) {
    setName("StrenWeaponLayer");
    confirmBox = ConfirmBoxLayer::create();
    confirmBox->setVisible(false);
    effectMgr->loadEffect(kBoardEffect);
    effectMgr->loadEffect(kWeaponEffect);
    initMaterialLayer();
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that fails to load. Lookups then have a root to
    // search, and the code below tests the widgets it gets before using them.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    findWidgets();
    if (auto* yl = find("Button_Yl")) yl->setVisible(false);
    if (attrListView_) attrListView_->setVisible(false);
    initAttrListView();
    initEscontListView();
    styleLabels();
    initNodeButtons();
    wireButtons();
    if (panelCard_) panelCard_->setVisible(false);
    if (weaponPanel_) weaponPanel_->setVisible(false);
    // Two bursts are made on the board. The first starts at node 1 and is moved by playActivation
    // to the node just raised; the second stays in the centre for the effect of the whole board.
    if (bgdb_) {
        for (size_t i = 0; i < xqEffect.size(); ++i) {
            auto burst = effectMgr->createEffectSp("baguashenbing");
            burst->setScale(4);
            const auto s = bgdb_->getContentSize();
            burst->setPosition(i == 0 && bgBtn[0].btn ? bgBtn[0].btn->getPosition() : eng::Vec2{s.width / 2, s.height / 2});
            bgdb_->addChild(burst, 10);
            xqEffect[i] = burst.get();
        }
    }
    putOverlaysOnScene();
}

StrenWeaponLayer::~StrenWeaponLayer() = default;

fw::ui::Widget* StrenWeaponLayer::find(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

// WID 0 means that no card is chosen. The card is looked up by WID on each call, so callers must
// handle null for a card that the bag no longer returns.
std::shared_ptr<playerCard> StrenWeaponLayer::bagCard(int64_t wid) const {
    auto* bag = cardBag();
    return bag && wid != 0 ? bag->getCardByWid(wid) : nullptr;
}

void StrenWeaponLayer::findWidgets() {
    panelBoard_ = find("Panel_bgrl");
    panelWeapon_ = find("Panel_wqxx");
    panelGuard_ = find("Panel_hwdn");
    btnGuard_ = find("Button_hwdn");
    btnXq_ = find("Button_Xq");
    costBg_ = find("xiaohaobg");
    bgdb_ = find("bgdb");
    panelCard_ = find("Panel_Card");
    addCardBtn_ = find("AddStrenCardBtn");
    weaponPanel_ = find("weaponPanel");
    weaponImg_ = find("weaponImg");
    attrListView_ = find("attrListView");
    guardList_ = find("hwdn_ListView");
    ruleBtn_ = find("Button_Sm");
    lookBtn_ = find("lookBtn");
    for (size_t i = 0; i < tj_.size(); ++i)
        tj_[i] = dynamic_cast<fw::ui::Text*>(find(("label_tj_" + std::to_string(i + 1)).c_str()));
}

void StrenWeaponLayer::styleLabels() {
    auto text = [this](const char* n) { return dynamic_cast<fw::ui::Text*>(find(n)); };
    for (const char* n : {"label_tj", "Label_xh", "Label_bqname", "Label_xhNum", "Label_xhNum_1"}) styled(text(n));
    growthui::setText(find("label_tj"), MESSAGE_TIPS("WEAPON_DETAILED"));
    growthui::setText(find("Label_xh"), MESSAGE_TIPS("WEAPON_CONSUME"));
    for (const char* n : {"Label_bqname", "Label_xhNum", "Label_xhNum_1"}) growthui::setText(find(n), "");
    for (size_t i = 0; i < tj_.size(); ++i) {
        styled(tj_[i], i < 2 ? 20 : 0);
        if (tj_[i]) tj_[i]->setString("");
    }
    // The two condition texts sit on the first label's line, one after the other.
    fw::ui::Text* first = tj_[0];
    // These two labels are made here, beside the first label and under the same parent, so without
    // that label they stay unset. With the first label at x 100 they stand at 205 and 295.
    if (!first || !first->getParent()) return;
    for (size_t k = 0; k < condition_.size(); ++k) {
        auto label = fw::ui::Text::create("", TTF_FILE::FZY4, 16);
        label->setName("label_tj_1_" + std::to_string(k + 1));
        styled(label.get());
        label->setAnchorPoint(first->getAnchorPoint());
        label->setPosition(first->getPositionX() + (k == 0 ? 105.0f : 195.0f), first->getPositionY());
        first->getParent()->addChild(label, 10);
        condition_[k] = label.get();
    }
}

void StrenWeaponLayer::initNodeButtons() {
    for (int n = 1; n <= weapon::kNodes; ++n) {
        auto& b = bgBtn[static_cast<size_t>(n - 1)];
        b.btn = dynamic_cast<fw::ui::Button*>(find(("Btn_" + std::to_string(n)).c_str()));
        b.Lvl = 0;
        if (b.btn) {
            // Before a card is chosen, nodes show their level 1 picture; updataCwRl later picks
            // the picture and tint from the card's real levels.
            b.btn->loadTextures(nodeImage(n, 1), nodeImage(n, 1));
            b.btn->setTouchEnabled(true);
            if (n >= weapon::kFirstBeast) b.btn->setScale(0.78f);
        }
        // A bar is looked up for nodes 1 to 12 only, so code that uses Bar must test it first.
        if (n <= 12) {
            b.Bar = find(("Bar_" + std::to_string(n)).c_str());
            if (b.Bar) b.Bar->setVisible(false);
        }
    }
}

void StrenWeaponLayer::wireButtons() {
    auto sound = [] { app().playSound(SOUNDS_FX::NORMALBTN); };
    if (addCardBtn_)
        addCardBtn_->addClickEventListener([this, sound](fw::ui::Widget*) {
            sound();
            auto* bag = cardBag();
            bool any = false;
            // The bag is searched with the picker's own filter first, so the player gets a message
            // instead of an empty picker.
            if (bag)
                for (const auto& c : bag->getPlayerCardList()) any = any || (c && weaponCardSelLayer::listed(*c));
            if (any) showCardSelLayer(0);
            else growthui::toast(MESSAGE_TIPS("STREN_WEAPON_NOT_HERO"));
        });
    if (panelCard_) {
        panelCard_->setTouchEnabled(true);
        panelCard_->addClickEventListener([this](fw::ui::Widget*) { showCardSelLayer(0); });
    }
    for (int n = 1; n <= weapon::kNodes; ++n)
        if (auto* b = bgBtn[static_cast<size_t>(n - 1)].btn) b->addClickEventListener([this, n](fw::ui::Widget*) { showNodeInfo(n); });
    if (btnXq_)
        btnXq_->addClickEventListener([this](fw::ui::Widget* w) {
            activate();
            // The lock ends in the weapon level's gating, not in a plain unlock.
            xqLocked_ = true;
            // The button is locked after each press, whether or not activate sent anything. The
            // flag is needed beside the touch switch because OnOffHwButton may run during the lock
            // and would otherwise turn touch back on early.
            w->setTouchEnabled(false);
            w->runAction(eng::sequence(eng::delayTime(kButtonLock), eng::callFunc([this] {
                xqLocked_ = false;
                OnOffHwButton();
            })));
        });
    if (auto* b = find("Button_bgrl"))
        b->addClickEventListener([this, sound](fw::ui::Widget*) {
            sound();
            if (curSelCardWid == 0) return;
            showPanel("Panel_bgrl");
            if (ruleBtn_) ruleBtn_->setVisible(true);
            if (lookBtn_) lookBtn_->setVisible(true);
        });
    if (btnGuard_)
        btnGuard_->addClickEventListener([this, sound](fw::ui::Widget*) {
            sound();
            if (curSelCardWid == 0) return;
            showPanel("Panel_hwdn");
            // The card panel must not open the picker while the guard panel is shown;
            // Button_ShBack turns its touch on again.
            if (panelCard_) panelCard_->setTouchEnabled(false);
            if (ruleBtn_) ruleBtn_->setVisible(false);
            if (lookBtn_) lookBtn_->setVisible(false);
        });
    if (auto* b = find("Button_Back"))
        b->addClickEventListener([this, sound](fw::ui::Widget*) {
            sound();
            showPanel("Panel_wqxx");
        });
    if (auto* b = find("Button_ShBack"))
        b->addClickEventListener([this, sound](fw::ui::Widget*) {
            sound();
            showPanel("Panel_wqxx");
            if (panelCard_) panelCard_->setTouchEnabled(true);
            if (ruleBtn_) ruleBtn_->setVisible(true);
            if (lookBtn_) lookBtn_->setVisible(true);
        });
    if (ruleBtn_)
        ruleBtn_->addClickEventListener([this, sound](fw::ui::Widget* w) {
            sound();
            showPlayRuleLayer();
            growthui::lockFor(w, kButtonLock);
        });
    if (lookBtn_)
        lookBtn_->addClickEventListener([this, sound](fw::ui::Widget* w) {
            sound();
            showCheckLayer();
            growthui::lockFor(w, kButtonLock);
        });
}

// The three panels exclude one another. The argument must equal a panel's widget name exactly,
// since a name that matches none hides them all.
void StrenWeaponLayer::showPanel(const char* shown) {
    for (auto* p : {panelBoard_, panelWeapon_, panelGuard_})
        if (p) p->setVisible(p->getName() == shown);
}

// The overlays hang on the running scene, not on this tab, so that they can lie above other
// layers. This is called from both the constructor and onEnter; the parent test keeps an overlay
// from being added twice, and without a running scene the work is left to a later call.
void StrenWeaponLayer::putOverlaysOnScene() {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    if (confirmBox && !confirmBox->getParent()) scene->addChild(confirmBox, 200);
    if (checkLayer && !checkLayer->getParent()) scene->addChild(checkLayer, 999);
    if (playRuleLayer && !playRuleLayer->getParent()) scene->addChild(playRuleLayer, 999);
}

void StrenWeaponLayer::onEnter() {
    StrenTab::onEnter();
    putOverlaysOnScene();
    auto* bag = cardBag();
    if (!bag) return;
    // The handlers capture this, so the subscriptions must not outlive the tab's time on screen;
    // onExit drops them by replacing subs_.
    subs_.add(bag->addEventListener(EVENT_CODE::UPDATA_MATRIX, [this](const nlohmann::json& e) { onBoardAnswer(e); }));
    subs_.add(bag->addEventListener(EVENT_CODE::UPDATA_ESCORT, [this](const nlohmann::json&) { updataEscort(); }));
}

void StrenWeaponLayer::onExit() {
    subs_ = {};
    // The overlays are children of the scene and would stay visible after the tab has gone. The
    // members are not cleared here, so onEnter can attach the same overlays again.
    for (auto* overlay : {static_cast<eng::Node*>(checkLayer.get()), static_cast<eng::Node*>(playRuleLayer.get()),
                          static_cast<eng::Node*>(confirmBox.get())})
        if (overlay && overlay->getParent()) overlay->removeFromParent();
    effectMgr->removeEffect();
    StrenTab::onExit();
}

// ---- card choice ----

void StrenWeaponLayer::showCardSelLayer(int64_t wid) {
    // The picker's callback holds a counted reference, which keeps this tab alive until the picker
    // lets go of the callback.
    eng::Ptr<StrenWeaponLayer> self(this);
    auto picker = weaponCardSelLayer::create(wid, [self](const cardSelChoice& c) { self->targetSelCallBack(c); });
    growthui::openPicker(picker.get(), 100);
}

void StrenWeaponLayer::targetSelCallBack(const cardSelChoice& choice) {
    auto card = bagCard(choice.pkgWid);
    if (!card) {
        PLOG_WARN("weapon") << "chosen card " << choice.pkgWid << " is not in the bag";
        return;
    }
    curSelCardWid = choice.pkgWid;
    // With 0 no node is selected, so activate does nothing until the player taps a node of the new
    // card.
    curMatrixId = 0;
    curShowA = 0;  // a pending display belongs to the card it was sent for
    curShowWid = 0;
    if (addCardBtn_) addCardBtn_->setVisible(false);
    if (panelCard_) {
        panelCard_->setVisible(true);
        panelCard_->setTag(static_cast<int>(curSelCardWid));
    }
    updataCwRl();
    ClearLabel();
    updataEscort();
    updateStrenWeaponInfo(curSelCardWid);
}

// ---- board ----

void StrenWeaponLayer::onBoardAnswer(const nlohmann::json& event) {
    // The answer is the oldest waiting request's; only the answer to the pending activation plays
    // its display, and only once its node has really risen.
    const auto& req = plat::jsonObject(event, "request");
    // An event without a request counts as a match. If node 5 of the card is pending and the
    // answer names node 4, the board is still refreshed but no display plays, and node 5 stays
    // pending.
    const bool matched = req.empty() || (plat::jsonInt(req, "CardWID") == curShowWid && plat::jsonInt(req, "MatrixId") == curShowA);
    // The flag holds for this one refresh. Calls of updataCwRl from elsewhere, such as a card
    // choice, therefore redraw the board without playing a display.
    answered_ = matched;
    updataCwRl();
    answered_ = false;
}

void StrenWeaponLayer::updataCwRl() {
    curCard = bagCard(curSelCardWid);
    MatrixInfo = curCard ? curCard->getMatrixsInfo() : nlohmann::json::array();
    growthui::setText(find("Label_xhNum"), "");
    if (auto* coin = dynamic_cast<fw::ui::ImageView*>(find("coin_sp"))) coin->loadTexture(std::string(kImageDir) + "xiaoyuan.png");
    allLvl = 0;
    for (int n = 1; n <= weapon::kNodes; ++n) {
        auto& b = bgBtn[static_cast<size_t>(n - 1)];
        const int64_t level = weapon::nodeLevel(MatrixInfo, n);
        allLvl += level;
        b.Lvl = level;
        if (b.btn) {
            b.btn->setColor(level > 0 ? kWhite : kDim);
            b.btn->loadTextures(nodeImage(n, weapon::shownLevel(level)), nodeImage(n, weapon::shownLevel(level)));
        }
        if (b.Bar) b.Bar->setVisible(level > 0);
    }
    // allLvl is a sum of levels, not a count of raised nodes; with each node at level 1 it equals
    // kNodes, and there is nothing left to activate.
    if (allLvl >= weapon::kNodes) {
        if (btnXq_) btnXq_->setVisible(false);
        if (costBg_) costBg_->setVisible(false);
    }
    const bool displayed = answered_ && curShowA != 0 && curShowWid == curSelCardWid && weapon::nodeLevel(MatrixInfo, curShowA) > 0;
    if (displayed) playActivation(curShowA);
    // Completion depends on a display played in this same refresh, so choosing a card whose board
    // is already full does not start the animation. The completing test prevents a second run over
    // the first.
    if (displayed && allLvl == weapon::kNodes && curMatrixId != 0 && !completing) runCompletion();
    updateStrenWeaponInfo(curSelCardWid);
}

void StrenWeaponLayer::ClearLabel() {
    for (auto* t : tj_)
        if (t) t->setString("");
    for (auto* t : condition_)
        if (t) t->setString("");
}

// Two rows are read for the node: one by its own level for the attribute texts, one by the board's
// total level for the condition texts. The node becomes the current one even if it is already
// raised; activate refuses it later.
void StrenWeaponLayer::showNodeInfo(int n) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    if (curSelCardWid == 0 || n < 1 || n > weapon::kNodes || completing) return;
    auto* bag = cardBag();
    const int64_t level = bgBtn[static_cast<size_t>(n - 1)].Lvl;
    const int64_t kind = curCard ? curCard->getHakkeroType() : 0;
    const db::Row* e = bag ? bag->getMartrixAttr(kind, weapon::shownLevel(level), n) : nullptr;
    const db::Row* k = bag ? bag->getMartrixAttr(kind, weapon::conditionLevel(allLvl), n) : nullptr;
    curMatrixId = n;

    // The costs are those of the next level, so a node at level 0 shows what level 1 takes. Either
    // cost may be absent, and its icon and text are then reset or hidden.
    const auto first = weapon::cost(n, level + 1, 1);
    const auto second = weapon::cost(n, level + 1, 2);
    auto* coin = dynamic_cast<fw::ui::ImageView*>(find("coin_sp"));
    auto* num = dynamic_cast<fw::ui::Text*>(find("Label_xhNum"));
    if (coin) {
        coin->loadTexture(first ? Common::getMoneyIcon2ByType(first->id) : std::string(kImageDir) + "xiaoyuan.png");
        coin->setScale(first ? 0.6f : 1.0f);
    }
    if (num) num->setString(first ? weapon::moneyName(first->id) + "X" + std::to_string(first->num) : "");
    auto* coin2 = dynamic_cast<fw::ui::ImageView*>(find("coin_sp_1"));
    auto* num2 = dynamic_cast<fw::ui::Text*>(find("Label_xhNum_1"));
    if (coin2) {
        coin2->setVisible(second.has_value());
        if (second) {
            coin2->loadTexture(Common::getMoneyIcon2ByType(second->id));
            coin2->setScale(0.3f);
        }
    }
    if (num2) {
        num2->setVisible(second.has_value());
        num2->setString(second ? weapon::moneyName(second->id) + "X" + std::to_string(second->num) : "");
    }

    if (tj_[0]) tj_[0]->setString(MESSAGE_TIPS("WEAPON_CONDITION") + " ");
    for (size_t c = 0; c < condition_.size(); ++c)
        if (condition_[c]) {
            condition_[c]->setString(field(k, c == 0 ? "preset1" : "preset2"));
            condition_[c]->setTextColor(kWhite);
        }
    if (tj_[1]) tj_[1]->setString(MESSAGE_TIPS("WEAPON_ATTRIBUTE"));
    if (tj_[2]) tj_[2]->setString(field(e, "attrchg1") + "   " + field(e, "attrchg2"));
    if (tj_[3]) tj_[3]->setString(field(e, "attrchg3"));
    if (tj_[0]) tj_[0]->setVisible(n >= weapon::kFirstBeast);
    const auto pre = weapon::prerequisites(n);
    // The labels were set to white above, so only a prerequisite still at level 0 turns its text
    // to the off colour. Labels and prerequisites are paired by position.
    for (size_t c = 0; c < pre.size() && c < condition_.size(); ++c)
        if (condition_[c] && weapon::nodeLevel(MatrixInfo, pre[c]) == 0) condition_[c]->setTextColor(kOff);

    const auto* player = currentMainPlayer().get();
    // Only the first cost is compared with what the player owns. Owning 4 of a needed 5 turns the
    // number red; without player data the count is 0.
    const int64_t owned = first && player ? player->getMaterialNumById(first->id).value_or(0) : 0;
    if (num) num->setTextColor(first && owned < first->num ? kShort : kWhite);
    // The button and the cost appear only for a node at level 0 on an unfinished board.
    const bool offered = level == 0 && allLvl < weapon::kNodes;
    if (btnXq_) btnXq_->setVisible(offered);
    if (costBg_) costBg_->setVisible(offered);
}

void StrenWeaponLayer::activate() {
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto* bag = cardBag();
    auto card = bagCard(curSelCardWid);
    const int n = curMatrixId;
    if (!bag || !card || n < 1 || n > weapon::kNodes || completing) return;
    // The levels are read from the bag's card at the time of the press, not from the MatrixInfo
    // kept since the last refresh.
    const auto& nodes = card->getMatrixsInfo();
    if (weapon::nodeLevel(nodes, n) > 0) return;
    // One request per node: a second press before the answer would raise the node twice.
    if (bag->isMatrixAsked(curSelCardWid, n)) return;
    const auto* player = currentMainPlayer().get();
    // The rule check gets the player's stock through this function and needs no access to the
    // player itself. Its refusal is handled before anything is sent: an undefined cost is only
    // logged, while a toast is shown to the player.
    const auto refusal = weapon::checkActivation(nodes, n, [player](int64_t id) {
        return player ? player->getMaterialNumById(id).value_or(0) : 0;
    });
    if (refusal.undefined) {
        PLOG_WARN("weapon") << "node " << n << " has no level-1 cost in the node table; nothing sent";
        return;
    }
    if (!refusal.toast.empty()) {
        growthui::toast(refusal.toast);
        return;
    }
    bag->UpMatrix(card->getId(), curSelCardWid, 1, n);
    // The node and card are noted so that onBoardAnswer can recognise the answer. There is room
    // for one pending display, so a later request replaces this one and the earlier answer then
    // only refreshes the board.
    curShowA = n;
    curShowWid = curSelCardWid;
}

// The label belongs to the scene and waits hidden for `delay` seconds. It then rises 150 units
// while fading for one second and removes itself, so no one has to keep or free it.
void StrenWeaponLayer::showAttribute(const std::string& text, double delay) {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto label = fw::ui::Text::create(text, TTF_FILE::FZY4, 30);
    label->setName("weaponAttrFloat");
    styled(label.get());
    label->setTextColor(kWhite);
    const auto win = eng::director().getWinSize();
    label->setPosition(win.width / 2, win.height / 2);
    label->setVisible(false);
    scene->addChild(label, 999);
    label->runAction(eng::sequence(eng::delayTime(delay), eng::show(),
                                   eng::spawn(eng::moveBy(1, {0, 150}), eng::fadeOut(1)), eng::removeSelf()));
}

// p must be a valid node number, as it indexes bgBtn without a check; updataCwRl calls this only
// for a pending node that now has a level.
void StrenWeaponLayer::playActivation(int p) {
    auto* bag = cardBag();
    const int64_t kind = curCard ? curCard->getHakkeroType() : 0;
    const db::Row* r = bag ? bag->getMartrixAttr(kind, weapon::shownLevel(weapon::nodeLevel(MatrixInfo, p)), p) : nullptr;
    const char* texts[] = {"attrchg1", "attrchg2", "attrchg3"};
    // The three texts start at 0.7, 1.1 and 1.5 seconds, so they follow one another upwards
    // instead of lying on top of each other.
    for (int i = 1; i <= 3; ++i) showAttribute(field(r, texts[i - 1]), 0.3 + 0.4 * i);
    auto& b = bgBtn[static_cast<size_t>(p - 1)];
    if (xqEffect[0] && b.btn) {
        xqEffect[0]->setPosition(b.btn->getPosition());
        xqEffect[0]->getAnimation().play("baguashenbing_03");
    }
    eng::Ptr<StrenWeaponLayer> self(this);
    runAction(eng::sequence(eng::delayTime(0.3), eng::callFunc([self] {
        if (self->xqEffect[1]) self->xqEffect[1]->getAnimation().play("baguashenbing_04");
    })));
    if (b.Bar) b.Bar->setVisible(true);
    if (btnXq_) btnXq_->setVisible(false);
    if (costBg_) costBg_->setVisible(false);
    if (tj_[0]) tj_[0]->setString(MESSAGE_TIPS("WEAPON_CONDITION") + " ");
    if (condition_[0]) condition_[0]->setString(field(r, "preset1"));
    if (condition_[1]) condition_[1]->setString(field(r, "preset2"));
    if (tj_[1]) tj_[1]->setString(MESSAGE_TIPS("WEAPON_ATTRIBUTE"));
    if (tj_[2]) tj_[2]->setString(field(r, "attrchg1") + field(r, "attrchg2"));
    if (tj_[3]) tj_[3]->setString(field(r, "attrchg3"));
    // The pending display is cleared once it has been started, so that a later answer cannot play
    // it again.
    curShowA = 0;
    curShowWid = 0;
}

void StrenWeaponLayer::setNodesEnabled(bool on) {
    for (auto& b : bgBtn)
        if (b.btn) b.btn->setEnabled(on);
}

// Two sequences run side by side and end together. The board plays three bursts one second apart,
// waits one second and turns for 0.7, which makes 4.7 seconds; its panel waits 4 seconds and fades
// for 0.7. A change to one timing needs the same change in the other.
void StrenWeaponLayer::runCompletion() {
    completing = true;
    setNodesEnabled(false);
    if (btnXq_) btnXq_->setVisible(false);
    if (costBg_) costBg_->setVisible(false);
    eng::Ptr<StrenWeaponLayer> self(this);
    if (bgdb_) {
        auto burst = eng::callFunc([self] {
            if (self->xqEffect[1]) self->xqEffect[1]->getAnimation().play("baguashenbing_04");
        });
        bgdb_->runAction(eng::sequence(eng::repeat(eng::sequence(eng::delayTime(1), burst), 3), eng::delayTime(1),
                                       eng::turnY(0.7, 0, 100), eng::callFunc([self] {
                                           if (self->bgdb_) self->bgdb_->setTurnFactor(1);
                                           self->ClearLabel();
                                       })));
    }
    // The fade leaves the panel transparent, so its opacity is restored before it is hidden;
    // otherwise the board would be invisible when opened again. Nodes are enabled and completing
    // is cleared here, so this step must run for the board to take input again.
    auto finish = [self] {
        if (self->panelBoard_) {
            self->panelBoard_->setOpacity(255);
            self->panelBoard_->setVisible(false);
        }
        if (self->panelWeapon_) self->panelWeapon_->setVisible(true);
        self->OnOffHwButton();
        self->setNodesEnabled(true);
        self->curMatrixId = 0;
        self->completing = false;
    };
    // Without a board panel there is nothing to carry the timed sequence, so the end state is set
    // at once.
    if (panelBoard_) panelBoard_->runAction(eng::sequence(eng::delayTime(4), eng::fadeOut(0.7), eng::callFunc(finish)));
    else finish();
}

// The buttons work in opposition: at weapon level 0 or without a card the activation button can be
// touched and the guard button cannot, and from level 1 it is the reverse. The activation button
// also stays off while xqLocked_ is set.
void StrenWeaponLayer::OnOffHwButton() {
    auto card = bagCard(curSelCardWid);
    // One threshold for both looks and both touches: a weapon of level 1 or more has its board done.
    const bool armed = card && card->getWeaponLevel() >= 1;
    if (btnGuard_) {
        btnGuard_->setColor(armed ? kWhite : kOff);
        btnGuard_->setTouchEnabled(armed);
    }
    if (auto* xq = dynamic_cast<fw::ui::Button*>(btnXq_)) {
        xq->loadTextures(armed ? kButtonOff : kButtonOn, armed ? kButtonOff : kButtonOn);
        xq->setTouchEnabled(!armed && !xqLocked_);
    }
}
