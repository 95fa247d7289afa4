/*
 * Draws one chosen bag card in one of three views and turns button presses into evolve and fly-up
 * requests. Only the card's WID is kept between calls, so presses, answers and redraws look the
 * card up again and cope with it being gone. A press handler checks what it can locally, then
 * send() queues the action code and sends the request. The answer takes the oldest code off that
 * queue, picks the matching effect and ends in updateTrainUi, which chooses the view from the
 * card's state. Widgets are found by name through a cache, and one missing from the layout is
 * skipped.
 */
#include "app/layer/stren/StrenChgLayer.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/effect/UIEffect.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/stren/EvolveSelLayer.h"
#include "app/layer/stren/FlyUpView.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenRules.h"
#include "app/net/msgManager.h"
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
#include "platform/Log.h"

namespace {

using growthui::cardBag;
using growthui::setText;
using growthui::toast;

// Tags the delayed picture swap so that drawPictures can cancel one that is still waiting.
constexpr int kPictureAction = 0x5c01;
// Evolve levels that have their own ChgOpen and ChgLock widgets; the level is the suffix of the
// widget name, as in ChgOpen5.
constexpr int kMilestones[] = {5, 8, 10};
constexpr float kEffectScale = 2;
constexpr int kEffectZ = 5;
const eng::Vec2 kCardPoint{180, 560};

std::string moneyName(int64_t id) {
    const db::Row* row = db::moneyDesc().row(id);
    return row ? std::string(row->strOr("name")) : "";
}

// No logged-in player and a material the player has no entry for both count as 0.
int64_t owned(int64_t moneyId) {
    const auto& p = currentMainPlayer();
    return p ? p->getMaterialNumById(moneyId).value_or(0) : 0;
}

// A level without a row gives an empty text, so updateTrainUi can ask for the next level's
// description without first checking that there is one.
std::string levelText(evolve::Levels table, int64_t level, const char* field) {
    const db::Row* row = evolve::levelRow(table, level);
    return row ? std::string(row->strOr(field)) : "";
}

}  // namespace

// The order matters. The layout root must exist before the first widget() call, because lookups
// search it and are cached, and fly_ must exist before updateTrainUi, which stops its countdown.
// updateTrainUi(0) may run before initEffects only because WID 0 returns at the empty state,
// before anything touches the effect nodes, which are still null. An empty widget replaces a
// layout that failed to load, so uiWidget is not null.
strenChgLayer::strenChgLayer() : effectMgr(std::make_unique<UIEffect>()) {
    setName("strenChgLayer");
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    fly_ = std::make_unique<FlyUpView>(*this);

    // Binds a button to a press handler, with the click sound first and the lock after the handler
    // has run. A lock of 0 leaves the button unlocked, and a name missing from the layout is
    // ignored.
    auto wire = [this](const char* name, double lock, std::function<void()> press) {
        auto* b = widget(name);
        if (!b) return;
        b->addClickEventListener([lock, press = std::move(press)](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            press();
            if (lock > 0) growthui::lockFor(w, lock);
        });
    };
    wire("ChgRoleBtn", 0.5, [this] { showCardSelLayer(); });
    wire("TrainBtn", 0, [this] { onTrainBtn(); });
    wire("ChgBtn", 0, [this] { onChgBtn(); });
    wire("lookBtn", 0.5, [this] { onLookBtn(); });
    // The preview locks itself only once its page opened.
    if (auto* b = widget("RoleFinalDisplayBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            onFinalDisplayBtn();
        });
    fly_->wire();

    showTrainExpLayer();
    updateTrainUi(0);
    initEffects();
    initCheckLayer();
}

// The check list is a child of the running scene, not of this tab, so it does not go away with the
// tab. Its close button also captures this, so it must not stay on screen after the tab is
// destroyed.
strenChgLayer::~strenChgLayer() {
    if (checkLayer) checkLayer->removeFromParent();
}

// A failed lookup is cached as nullptr too, so a missing name is searched for once. The cached
// pointers are raw and hold only while the widgets stay in the layout tree; replacing or removing
// part of the tree would need the cache cleared.
fw::ui::Widget* strenChgLayer::widget(const char* name) {
    if (auto it = widgets_.find(name); it != widgets_.end()) return it->second;
    auto* w = app().findWidget(uiWidget, name, kLayout);
    widgets_.emplace(name, w);
    return w;
}

// Answers are handled only while the tab is entered. The effect is loaded here as well as in
// initEffects because onExit removes it each time the tab leaves.
void strenChgLayer::onEnter() {
    StrenTab::onEnter();
    answer_ = playerdeps::onAnswer(MSG_TYPE::CARD_EVOLVE_RSP, [this](const nlohmann::json& a) { onStrenChgRes(a); });
    effectMgr->loadEffect(kEffect);
}

void strenChgLayer::onExit() {
    answer_ = {};
    effectMgr->removeEffect();
    if (checkLayer) checkLayer->removeFromParent();
    StrenTab::onExit();
}

// WID 0 stands for no chosen card. The result can be nullptr even with a WID set, once the card
// has left the bag, so callers test it.
std::shared_ptr<playerCard> strenChgLayer::card() const {
    auto* bag = cardBag();
    return bag && cardWid ? bag->getCardByWid(cardWid) : nullptr;
}

// ---- choosing and drawing ----

void strenChgLayer::showCardSelLayer() {
    // The callback holds a counted pointer to the tab, so the tab outlives a picker that is still
    // open.
    auto picker = evolveSelLayer::create(
        [self = eng::Ptr<strenChgLayer>(this)](const cardSelChoice& c) { self->onCardSelCallBack(c); });
    growthui::openPicker(picker.get(), 10);
}

void strenChgLayer::onCardSelCallBack(const cardSelChoice& choice) {
    auto* bag = cardBag();
    auto c = bag ? bag->getCardByWid(choice.pkgWid) : nullptr;
    if (!c) {
        PLOG_WARN("stren") << "evolve: chosen card " << choice.pkgWid << " is not in the bag";
        return;
    }
    // The countdown belongs to the card shown before, so it ends before cardWid changes.
    fly_->stopCountdown();
    cardWid = choice.pkgWid;
    if (auto* tips = widget("ChgRoleBtnTips")) tips->setVisible(false);
    // Marks are set before any view is drawn, so milestones the card already has do not play their
    // reveal. With evolve level 8, marks 5 and 8 become visible here, and updateChgLayer then
    // finds ChgOpen8 visible and skips the animation. A card with a reborn count above 0 uses its
    // reborn level instead.
    setMarks(c->getReborn() == 0 ? c->getEvolveInfo().lv : c->getRebornInfo().lv);
    if (c->isEvolveOpen()) {
        showChgLayer();
        updateChgLayer(cardWid);
    } else if (c->isFlyUp()) {
        showFlyLayer();
        fly_->updataFlyUpUi(cardWid);
    } else {
        updateTrainUi(cardWid);
    }
}

void strenChgLayer::setMarks(int64_t level) {
    for (int m : kMilestones)
        if (auto* open = widget(("ChgOpen" + std::to_string(m)).c_str())) open->setVisible(m <= level);
}

void strenChgLayer::resetAllData() {
    for (const char* n : {"RolePic", "RoleShadowPic", "CostItemPic"})
        if (auto* w = widget(n)) w->setVisible(false);
    for (const char* n : {"Tips1", "Tips2", "ItemName", "ItemNum", "TipsContent1", "TipsContent2"}) setText(widget(n), "");
    setText(widget("Label_CostNum1"), "0");
    setText(widget("Label_CostNum2"), "0");
    clearBar();
}

// The milestone state is tested before the fly-up state, so a card for which both hold gets the
// upgrade view. Each of those two views has its own drawing method; the rest of this method fills
// the plain evolve view.
void strenChgLayer::updateTrainUi(int64_t wid) {
    auto* bag = cardBag();
    auto c = bag && wid ? bag->getCardByWid(wid) : nullptr;
    if (!c) {
        fly_->stopCountdown();
        showTrainExpLayer();
        resetAllData();
        return;
    }
    const auto info = c->getEvolveInfo();
    updateExpBar(info);
    isShowBar(true);
    if (c->isEvolveOpen()) {
        showChgLayer();
        updateChgLayer(wid);
        return;
    }
    if (c->isFlyUp()) {
        showFlyLayer();
        fly_->updataFlyUpUi(wid);
        return;
    }
    fly_->stopCountdown();
    showTrainExpLayer();
    drawNamePic(*c);
    const auto cost = evolve::evolveStepCost(c->getQuality());
    // Costs show as 0 when the quality has no step cost or the card can take no further step.
    const bool priced = cost && c->isEvolve();
    setText(widget("Label_CostNum1"), priced ? std::to_string(cost->gold) : "0");
    setText(widget("Label_CostNum2"), priced ? std::to_string(cost->crystal) : "0");
    setText(widget("Tips1"), MESSAGE_TIPS("EVOLVE_CUR_EFFECT"));
    setText(widget("Tips2"), MESSAGE_TIPS("EVOLVE_NEXT_EFFECT"));
    setText(widget("TipsContent1"), levelText(evolve::Levels::EVOLVE, info.lv, "desc"));
    setText(widget("TipsContent2"), levelText(evolve::Levels::EVOLVE, info.lv + 1, "desc"));
    // A card with no evolve step left asks for the upgrade animation, so its picture changes only
    // after kPictureDelay.
    drawPictures("RolePic", "RoleShadowPic", "RolePicBig", *c, !c->isEvolve());
}

void strenChgLayer::updateChgLayer(int64_t wid) {
    auto* bag = cardBag();
    auto c = bag && wid ? bag->getCardByWid(wid) : nullptr;
    if (!c) return;
    const auto info = c->getEvolveInfo();
    isShowBar(true);
    drawNamePic(*c);
    const db::Row& row = c->getCardInfo();
    const int64_t costId = row.intOr("evolveUpgradeCostID");
    if (auto* pic = dynamic_cast<fw::ui::ImageView*>(widget("CostItemPic"))) {
        pic->loadTexture(Common::getMoneyIcon2ByType(costId));
        pic->setVisible(true);
    }
    setText(widget("ItemName"), moneyName(costId));
    // Shown as owned/needed: 3 owned of 10 needed reads "3/10".
    setText(widget("ItemNum"), std::to_string(owned(costId)) + "/" + std::to_string(row.intOr("evolveUpgradeCostNum")));
    setText(widget("Tips1"), MESSAGE_TIPS("EVOLVE_CONDITION"));
    setText(widget("Tips2"), MESSAGE_TIPS("EVOLVE_EFFECT"));
    setText(widget("TipsContent1"), levelText(evolve::Levels::EVOLVE, info.lv, "evolveDesc"));
    setText(widget("TipsContent2"), levelText(evolve::Levels::EVOLVE, info.lv, "evolveEffectDesc"));

    // The milestone reached while the card is shown: its mark is revealed once.
    const std::string lv = std::to_string(info.lv);
    const bool milestone = std::find(std::begin(kMilestones), std::end(kMilestones), info.lv) != std::end(kMilestones);
    auto* open = milestone ? widget(("ChgOpen" + lv).c_str()) : nullptr;
    // A hidden mark means the level was reached after the card was chosen. Going from 4 to 5 finds
    // ChgOpen5 hidden: the big picture fades and doubles in size over 0.8 s, a star plays at
    // ChgLock5, and the mark appears after 0.5 s. Later redraws find it visible and do nothing
    // here.
    if (open && !open->isVisible()) {
        if (auto* big = widget("RolePicBig")) {
            // An earlier reveal leaves the picture at scale 2 and fully transparent, so both are
            // reset before the new run.
            big->stopAllActions();
            big->setScale(1);
            big->setOpacity(255);
            big->runAction(eng::spawn(eng::fadeOut(0.8), eng::scaleTo(0.8, 2)));
        }
        if (auto* lock = widget(("ChgLock" + lv).c_str())) playStarAni(lock->getPosition().x, lock->getPosition().y);
        playParticalAni();
        eng::Ptr<fw::ui::Widget> keep(open);
        open->runAction(eng::sequence(eng::delayTime(0.5), eng::callFunc([keep] { keep->setVisible(true); })));
    }
    drawPictures("RolePicChg", "RoleShadowPicChg", "RolePicBig", *c, false);
    updateExpBar(info);
}

void strenChgLayer::drawNamePic(const playerCard& c) {
    if (auto* name = dynamic_cast<fw::ui::ImageView*>(widget("NamePic"))) {
        name->loadTexture("photo/newAssets/cardname/" + std::to_string(c.getGroupId()) + ".png");
        name->setOpacity(255);
    }
}

// Loads the same picture into all three views, but makes only the first two visible; the big one
// keeps its visibility. The path is worked out at once, so a delayed swap does not need the card
// object any more.
void strenChgLayer::drawPictures(const char* pic, const char* shadow, const char* big, const playerCard& c, bool upgrade) {
    std::vector<fw::ui::ImageView*> views;
    for (const char* n : {pic, shadow, big})
        if (auto* v = dynamic_cast<fw::ui::ImageView*>(widget(n))) views.push_back(v);
    for (const char* n : {pic, shadow})
        if (auto* w = widget(n)) w->setVisible(true);
    const std::string path = Common::getHugeIconPathById(c.getIconId(), c.isPoYi());
    auto load = [views, path] {
        for (auto* v : views) v->loadTexture(path);
    };
    // Cancels a swap still waiting from an earlier redraw; otherwise it could put the previous
    // card's picture over the new one.
    stopActionByTag(kPictureAction);
    if (!upgrade) {
        load();
        return;
    }
    playUpgradeAni();
    auto later = eng::sequence(eng::delayTime(kPictureDelay), eng::callFunc(load));
    later->setTag(kPictureAction);
    runAction(later);
}

// ---- the bar ----

void strenChgLayer::drawBar(const evolve::Bar& bar) {
    // Segments count from 0 in the bar data and from 1 in the widget names, so percent[0] goes to
    // ExpBar_1.
    for (int i = 0; i < evolve::kSegments; ++i)
        if (auto* seg = dynamic_cast<fw::ui::LoadingBar*>(widget(("ExpBar_" + std::to_string(i + 1)).c_str())))
            seg->setPercent(static_cast<float>(bar.percent[static_cast<size_t>(i)]));
}

void strenChgLayer::updateExpBar(const CardEvolveInfo& info) { drawBar(evolve::barOf(evolve::Levels::EVOLVE, info.lv, info.exp)); }
void strenChgLayer::updataFlyUpExpBar(const CardRebornInfo& info) {
    drawBar(evolve::barOf(evolve::Levels::REBORN, info.lv, info.exp));
}
void strenChgLayer::clearBar() { drawBar({}); }

void strenChgLayer::isShowBar(bool show) {
    for (int i = 1; i <= evolve::kSegments; ++i)
        for (const char* stem : {"ExpBar_", "BarBg_"})
            if (auto* seg = widget((stem + std::to_string(i)).c_str())) seg->setVisible(show);
    for (int m : kMilestones)
        if (auto* lock = widget(("ChgLock" + std::to_string(m)).c_str())) lock->setVisible(show);
}

void strenChgLayer::addExpOverBar(evolve::Levels table, int64_t level, int64_t exp) {
    // Must come before level is used as an index into stepWidth. It also drops the "+1" at the top
    // level, which has no following segment.
    if (level < 0 || level >= evolve::kTopLevel) return;
    auto* seg = widget(("ExpBar_" + std::to_string(level + 1)).c_str());
    auto* slot = widget("BarSlot");
    if (!seg || !slot) return;
    const auto bar = evolve::barOf(table, level, exp);
    // Moves right by one step width per point of exp, from the segment's own position less 80.
    // With a step width of 20 and exp 3, the label lands 20 units left of that position.
    const float x = seg->getPosition().x + bar.stepWidth[static_cast<size_t>(level)] * static_cast<float>(exp) - 80;
    playAddExpAni(x, slot->getContentSize().height / 2);
}

// ---- views ----

void strenChgLayer::showView(const char* name) {
    // Shows the named view and hides the other two. The string_view makes this a comparison of
    // text rather than of pointers.
    for (const char* n : {"TrainLayer", "ChgLayer", "FlyLayer"})
        if (auto* v = widget(n)) v->setVisible(std::string_view(n) == name);
}
void strenChgLayer::showTrainExpLayer() { showView("TrainLayer"); }
void strenChgLayer::showChgLayer() { showView("ChgLayer"); }
void strenChgLayer::showFlyLayer() { showView("FlyLayer"); }

// ---- presses ----

void strenChgLayer::onTrainBtn() {
    // Checks run in order and the first failure ends the press: a card, a step left, a known
    // price, enough gold, enough crystal. An unknown price is only logged, while the others tell
    // the player.
    auto c = card();
    if (!c) {
        toast(MESSAGE_TIPS("EVOLVE_ERR_NOCARD"));
        return;
    }
    if (!c->isEvolve()) {
        toast(MESSAGE_TIPS("EVOLVE_MAX"));
        return;
    }
    const auto cost = evolve::evolveStepCost(c->getQuality());
    if (!cost) {
        PLOG_WARN("stren") << "evolve: no step cost for quality " << c->getQuality() << "; nothing sent";
        return;
    }
    const auto& p = currentMainPlayer();
    // A missing player is reported as too little gold, which also lets the crystal check below use
    // p without a test.
    if (!p || p->getGoldNum() < cost->gold) {
        toast(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
        return;
    }
    if (p->getShuijingNum() < cost->crystal) {
        toast(MESSAGE_TIPS("SHUIJING_NOT_ENOUTH"));
        return;
    }
    onStrenExpAddReq();
}

void strenChgLayer::onChgBtn() {
    auto c = card();
    if (!c) return;
    // The card returns the reason it cannot take the step; an empty text means it can.
    const std::string refusal = c->checkEvolveConditionSatisfaction();
    if (!refusal.empty()) {
        toast(refusal);
        return;
    }
    onStrenEvolveReq();
}

void strenChgLayer::onFinalDisplayBtn() {
    auto c = card();
    if (!c) {
        toast(MESSAGE_TIPS("EVOLVE_ERR_NOCARD"));
        return;
    }
    // Without a final form, given by an id of 0 or less, the page shows the card's own kind.
    const int64_t final = c->getEvolveFinalIcconId();
    showDetailAttr(final > 0 ? final : c->getId());
    growthui::lockFor(widget("RoleFinalDisplayBtn"), 0.5);
}

void strenChgLayer::showDetailAttr(int64_t kindId) {
    auto* scene = eng::director().getRunningScene();
    if (scene) scene->addChild(cardBaseDetailLayer::create(kindId), 999);
}

// ---- requests and the answer ----

void strenChgLayer::send(int type, bool withCosts) {
    // The code is queued before the request goes out, so the answer always finds it waiting. Each
    // request must queue exactly one code, because answers are matched by order alone. Costids is
    // always present in the message, as an empty array when the action takes no materials.
    auto req = playerdeps::request(MSG_TYPE::CARD_EVOLVE_REQ);
    req["MsgType"] = type;
    req["Wid"] = cardWid;
    req["Costids"] = withCosts ? nlohmann::json(Costids) : nlohmann::json::array();
    evolveType = type;
    pending.sent(type);
    playerdeps::send(MSG_TYPE::CARD_EVOLVE_REQ, req);
}

// Only codes 3 and 7 send Costids, which must be filled before those two calls; the other five
// send an empty list.
void strenChgLayer::onStrenExpAddReq() { send(CARD_EVOLVE_TYPE_EVOLVE, false); }
void strenChgLayer::onStrenEvolveReq() { send(CARD_EVOLVE_TYPE_UPGRADE, false); }
void strenChgLayer::onStrenFlyUpReq() { send(CARD_EVOLVE_TYPE_REBORN, true); }
void strenChgLayer::onStrenFlyUpEvolveReq() { send(CARD_EVOLVE_TYPE_REBORN_EVOLVE, false); }
void strenChgLayer::onStrenFlyUpSpeedUpReq() { send(CARD_EVOLVE_TYPE_REBORN_CD, false); }
void strenChgLayer::onStrenFlyUpOutReq() { send(CARD_EVOLVE_TYPE_REBORN_FINISH, false); }
void strenChgLayer::onStrenFlyUpUpgradeReq() { send(CARD_EVOLVE_TYPE_REBORN_UPGRADE, true); }

void strenChgLayer::onStrenChgRes(const nlohmann::json& answer) {
    // Answers come in the order of the requests: this one answers the oldest still waiting.
    const auto code = pending.answered();
    // The code is taken off the queue before this check, so a refused request leaves it too. If
    // codes 1 and 2 are waiting and the first is refused, 2 is left for the next answer; returning
    // earlier would pair that answer with 1.
    const int64_t succ = stren::answerCode(answer);
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    if (!code) PLOG_WARN("stren") << "evolve answer without a request waiting for it: only redrawn";
    // Looked up now rather than remembered from the press, so the levels and exp used for the
    // effects are the ones the bag holds after the change.
    auto c = card();
    if (c && code) {
        const auto evo = c->getEvolveInfo();
        const auto reborn = c->getRebornInfo();
        switch (*code) {
            case CARD_EVOLVE_TYPE_EVOLVE: addExpOverBar(evolve::Levels::EVOLVE, evo.lv, evo.exp); break;
            case CARD_EVOLVE_TYPE_UPGRADE: toast(MESSAGE_TIPS("EVOLVE_UPGRATE_SUCC")); break;
            case CARD_EVOLVE_TYPE_REBORN:
            case CARD_EVOLVE_TYPE_REBORN_CD: fly_->updataFlyUpUi(cardWid); break;
            case CARD_EVOLVE_TYPE_REBORN_EVOLVE:
                addExpOverBar(evolve::Levels::REBORN, reborn.lv, reborn.exp);
                playUpAni();
                fly_->updataFlyUpUi(cardWid);
                break;
            case CARD_EVOLVE_TYPE_REBORN_FINISH:
                playUpgradeAni();
                fly_->updataFlyUpUi(cardWid);
                break;
            case CARD_EVOLVE_TYPE_REBORN_UPGRADE:
                toast(MESSAGE_TIPS("EVOLVE_UPGRATE_SUCC"));
                addExpOverBar(evolve::Levels::REBORN, reborn.lv, reborn.exp);
                updataFlyUpExpBar(reborn);
                break;
            default: break;
        }
    }
    // Does not depend on the answered code: any successful answer plays the line effect while the
    // card still has an evolve step left.
    if (c && c->isEvolve()) playUpAni();
    // Runs even without a card or a code, so a card that was lost meanwhile ends in the empty
    // state.
    updateTrainUi(cardWid);
}

// ---- effects ----

void strenChgLayer::initEffects() {
    effectMgr->loadEffect(kEffect);
    auto* base = widget("BaseInfoLayer");
    eng::Node* holder = base ? static_cast<eng::Node*>(base) : uiWidget;
    // Each effect gets its own armature, so a star, a cube and particles can play at the same
    // time. The members are raw pointers; the holder keeps the nodes alive as its children.
    for (eng::Armature** node : {&starNode, &upNode, &upgradeNode, &particleNode}) {
        auto a = effectMgr->createEffectSp("tuibian");
        a->setScale(kEffectScale);
        a->setPosition(kCardPoint);
        holder->addChild(a, kEffectZ);
        *node = a.get();
    }
}

void strenChgLayer::playStarAni(float x, float y) {
    starNode->setPosition(x, y);
    effectMgr->playEffectAni(starNode, "star");
    app().playSound(EFFECTSOUNDS_FX::EVOLVE_STAR);
}

void strenChgLayer::playUpAni() {
    effectMgr->playEffectAni(upNode, "line");
    app().playSound(EFFECTSOUNDS_FX::EVOLVE_UP);
}

void strenChgLayer::playUpgradeAni() {
    effectMgr->playEffectAni(upgradeNode, "cube");
    app().playSound(EFFECTSOUNDS_FX::EVOLVE_FINAL);
    eng::Ptr<eng::Armature> particle(particleNode);
    // Drops a particle burst still waiting from an earlier call, so two quick calls give one
    // burst, 1.3 s after the later one. When drawPictures starts this, its picture swap at 0.8 s
    // falls before the burst.
    upgradeNode->stopAllActions();
    upgradeNode->runAction(eng::sequence(eng::delayTime(1.3), eng::callFunc([particle] { particle->getAnimation().play("cubelizi"); })));
}

void strenChgLayer::playParticalAni() { effectMgr->playEffectAni(particleNode, "cubelizi"); }

// The label starts 30 above y and rises 20 more over 2 s while fading, shrinks to half size within
// the first 0.1 s, and then removes itself. The slot is raised in z order first so that the label
// is not drawn under its siblings.
void strenChgLayer::playAddExpAni(float x, float y) {
    auto* slot = widget("BarSlot");
    if (!slot) return;
    slot->setLocalZOrder(10);
    auto label = fw::ui::TextBMFont::create("+1", kAddExpFont);
    label->setName("AddExp");
    label->setFontSize(38);  // the system font that stands for the bitmap font: readable at half size
    label->setPosition(x, y + 30);
    slot->addChild(label);
    label->runAction(eng::sequence(eng::spawn(eng::moveTo(2, {x, y + 50}), eng::fadeOut(2), eng::scaleTo(0.1, 0.5f)),
                                   eng::removeSelf()));
}

// ---- the material check list ----

void strenChgLayer::initCheckLayer() {
    // Built once and kept hidden; checkLayer holds a reference, so the list survives being taken
    // off the scene by onExit. The amounts are left to onLookBtn, since they change while the tab
    // is in use.
    checkLayer = app().loadCCSJsonFile(kCheckLayout);
    if (!checkLayer) return;
    const auto win = eng::director().getWinSize();
    checkLayer->setAnchorPoint({0.5f, 0.5f});
    checkLayer->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(checkLayer.get());
    checkLayer->setVisible(false);
    auto* list = dynamic_cast<fw::ui::ListView*>(app().findWidget(checkLayer.get(), "MaterialListView", kCheckLayout));
    for (int64_t id : kCheckMoney) {
        auto item = app().loadCCSJsonFile(kCheckItem);
        if (!item || !list) break;
        // The tag carries the money id, and onLookBtn reads it back to find the amount for the
        // row.
        item->setTag(static_cast<int>(id));
        if (auto* pic = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(item.get(), "ess_pic"))) {
            pic->loadTexture(Common::getMoneyIcon2ByType(id));
            pic->setScale(0.4f);
        }
        setText(fw::ui::seekWidget(item.get(), "ess_name"), moneyName(id));
        list->pushBackCustomItem(item.get());
    }
    if (auto* close = app().findWidget(checkLayer.get(), "close_Btn", kCheckLayout))
        close->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (checkLayer) checkLayer->setVisible(false);
            growthui::lockFor(w, 0.5);
        });
    // There may be no running scene yet while the tab is being built; onLookBtn then attaches the
    // list on the first press.
    if (auto* scene = eng::director().getRunningScene()) scene->addChild(checkLayer, 999);
}

void strenChgLayer::onLookBtn() {
    if (!checkLayer) return;
    // The list has no parent after onExit removed it, or if it was never attached, so it is added
    // to the scene current at the press.
    if (!checkLayer->getParent())
        if (auto* scene = eng::director().getRunningScene()) scene->addChild(checkLayer, 999);
    if (!checkLayer->isVisible()) checkLayer->setVisible(true);
    auto* list = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(checkLayer.get(), "MaterialListView"));
    if (!list) return;
    // Amounts are read again at each press, so the list shows what the player owns at that moment;
    // it does not update while open.
    for (auto* item : list->getItems())
        setText(fw::ui::seekWidget(item, "ess_num"), std::to_string(owned(item->getTag())));
}
