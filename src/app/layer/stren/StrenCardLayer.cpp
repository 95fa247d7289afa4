/*
 * Runs the strengthen tab from choosing a target and the cards to consume, through the preview and
 * the request, to the closing effect. curSelCardWid and stuffWids hold the choice, and the tiles
 * and the add panel are rebuilt from them. Sending closes the isStrenAable guard; a good answer
 * takes the consumed cards out of the bag, and doUpdateAfterEffectFini clears the list and opens
 * the guard again. A mask on the scene holds off input meanwhile. Cards can leave the bag at other
 * times too, so dropGone checks the ids before they are used.
 */
#include "app/layer/stren/StrenCardLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/layer/stren/StrenRules.h"
#include "app/net/msgManager.h"
#include "app/views/TeamPages.h"
#include "app/data/mainPlayerDeps.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

// The order must match stren::Track, since a loop index is cast to it, and the values array in
// updateStrenCardAttr. The names also build widget names, such as Row_Wuli and Label_WuliAdd.
constexpr const char* kTrackName[stren::kTracks] = {"Wuli", "Zhili", "Fangyu"};

using growthui::cardBag;
using growthui::setText;

// Values outside 0 to 100 are clamped, so 130 fills the bar and a negative one empties it.
void setBar(fw::ui::Widget* w, int64_t percent) {
    if (auto* b = dynamic_cast<fw::ui::LoadingBar*>(w)) b->setPercent(static_cast<float>(std::clamp<int64_t>(percent, 0, 100)));
}
constexpr const char* kBurstFile = "effect/qianghua/qianghua.ExportJson";
constexpr const char* kPieceFile = "effect/qianghuaxiaoshi/qianghuaxiaoshi.ExportJson";
constexpr const char* kBurstArmature = "qianghua";
constexpr const char* kPieceArmature = "qianghuaxiaoshi";
constexpr const char* kTrail = "particle/xingguang2.plist";
constexpr const char* kTurnMovement = "qianghuaxuanzhuan";  // the inner copy's turn in flight
// playAt removes a burst after this time, whatever its movement is doing then.
constexpr double kBurstSeconds = 1;
// The flight's curve rises this far at its middle, chosen afresh for each piece.
constexpr float kCurveLow = 40, kCurveHigh = 160;

// Scales one random unit value to the range: 0.5 between 40 and 160 gives 100.
float randomIn(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(plat::random().unit()); }

// A flight along a quadratic curve whose middle stands `height` off the straight line, to its left
// (whatever the direction of the flight, the arc shows).
class CurveTo final : public eng::Action {
public:
    CurveTo(double d, eng::Vec2 to, float height) : eng::Action(d), to_(to), height_(height) {}
    void startWithTarget(eng::Node* target) override {
        eng::Action::startWithTarget(target);
        // The start is read when the flight begins, not when the action is built, so it fits the
        // place the piece has after the earlier steps of its sequence.
        from_ = target->getPosition();
        // From (0, 0) to (100, 0) with height 40 the normal is (0, 1) and the control point (50,
        // 80), which puts the middle of the curve at (50, 40). If start and end coincide, the
        // length is 0 and the fallback normal points up, avoiding a division by zero.
        const float dx = to_.x - from_.x, dy = to_.y - from_.y;
        const float len = std::hypot(dx, dy);
        // The control point sits twice as far out as the curve's middle.
        const float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 1;
        mid_ = {(from_.x + to_.x) / 2 + 2 * height_ * nx, (from_.y + to_.y) / 2 + 2 * height_ * ny};
    }
    void update(double t) override {
        if (!target_) return;
        // The three weights v*v, 2*v*u and u*u add up to 1, so the piece stands exactly on from_
        // at t = 0 and on to_ at t = 1.
        const float u = static_cast<float>(t), v = 1 - u;
        target_->setPosition(v * v * from_.x + 2 * v * u * mid_.x + u * u * to_.x,
                             v * v * from_.y + 2 * v * u * mid_.y + u * u * to_.y);
    }

private:
    eng::Vec2 to_, from_, mid_;
    float height_;
};

// The format must hold exactly one %lld, which the cast to long long matches. Text beyond 31
// characters is cut off.
std::string gainText(const char* format, int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<long long>(n));
    return buf;
}

}  // namespace

strenCardLayer::strenCardLayer() {
    setName("strenCardLayer");
    // Both effect files are loaded before anything can create an armature from them.
    effects_.loadEffect(kBurstFile);
    effects_.loadEffect(kPieceFile);
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that fails to load; the lookups below then find
    // nothing and are skipped.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    scrollView_ = dynamic_cast<fw::ui::ScrollView*>(find("ScrollView"));
    // The slider only shows where the strip stands; it does not move it.
    if (auto* bar = find("SliderBar")) bar->setTouchEnabled(false);
    schedule(
        [this](double) {
            if (!scrollView_) return;
            // The container's x goes negative as the strip scrolls. At the start d is 0 and the
            // slider reads 100; half of kScrollRange gives 50 and the full range 0.
            const float d = -scrollView_->getInnerContainerPosition().x;
            if (auto* s = dynamic_cast<fw::ui::Slider*>(find("SliderBar")))
                s->setPercent(static_cast<float>(std::floor((1 - d / kScrollRange) * 100)));
        },
        0.01);
    if (auto* add = find("AddStrenCardBtn"))
        add->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            addStrenCardResponse(w);
        });
    stenCardBtn = find("StartStrenCardBtn");
    if (stenCardBtn)
        stenCardBtn->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            strenCardResponse();
        });
    if (auto* add = find("AddResButton"))
        add->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            addResCardResponse(w);
        });
    if (auto* clear = find("Button_ClearAllResCard"))
        clear->addClickEventListener([this](fw::ui::Widget*) {
            // With the guard closed, the list belongs to the request or its effect and must not be
            // emptied from here.
            if (!isStrenAable) return;
            app().playSound(SOUNDS_FX::NORMALBTN);
            clearAllStuff();
        });
    if (auto* panel = find("Panel_Card")) {
        panel->setTouchEnabled(true);
        panel->addClickEventListener([this](fw::ui::Widget*) {
            // A tap on the shown card opens the target picker again. There is no button to lock,
            // hence the null.
            if (curSelCardWid != 0) addStrenCardResponse(nullptr);
        });
    }
    // Comes last, because it works through uiWidget and scrollView_.
    resetLayer();
}

strenCardLayer::~strenCardLayer() = default;

fw::ui::Widget* strenCardLayer::find(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

// The target card view carries labels of the same names: a track's widgets are looked up under
// the track's own row.
fw::ui::Widget* strenCardLayer::trackWidget(int track, const std::string& name) const {
    // Looks for the row first and then only below it; a missing row is logged and gives null,
    // which the text and bar helpers accept.
    auto* row = find((std::string("Row_") + kTrackName[track]).c_str());
    if (!row) PLOG_WARN("stren") << "the strengthen layout has no row of " << kTrackName[track];
    return row ? fw::ui::seekWidget(row, name) : nullptr;
}

std::shared_ptr<playerCard> strenCardLayer::target() const {
    auto* bag = cardBag();
    // Looked up afresh on each call, so a card that has left the bag gives null instead of an old
    // object.
    return bag && curSelCardWid != 0 ? bag->getCardByWid(curSelCardWid) : nullptr;
}

void strenCardLayer::onEnter() {
    StrenTab::onEnter();
    // The subscription lasts as long as answer_ holds it, from here until onExit. An answer
    // without data is passed on as an empty object, so strenRes can read it in the same way.
    if (auto* bag = cardBag())
        answer_ = bag->addEventListener(EVENT_CODE::UPDATESTREN, [this](const nlohmann::json& e) {
            strenRes(e.contains("data") ? e["data"] : nlohmann::json::object());
        });
    if (auto* g = currentGuideManager(); g && g->episode == 16)
        if (auto* add = find("AddStrenCardBtn"))
            g->guideByStep(27, {{add, [self = eng::Ptr<strenCardLayer>(this), add] { self->addStrenCardResponse(add); }}});
    auto* scene = eng::director().getRunningScene();
    // A mask that is still there is kept, so entering again does not add a second one.
    if (!scene || guideMask) return;
    auto mask = eng::make<eng::Layer>();
    mask->setName("StrenInputMask");
    mask->setTouchEnabled(true);
    // Returning true claims the touch. The z order decides what the mask covers: it waits at
    // kMaskLow until raiseMask lifts it.
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    guideMask = mask.get();
    scene->addChild(mask, kMaskLow);
}

void strenCardLayer::onExit() {
    // Assigning an empty handle ends the subscription, so an answer that arrives later does not
    // reach a tab that has left the scene.
    answer_ = {};
    // The mask stands on the scene: it goes with the tab, so the home scene never keeps it.
    if (guideMask) guideMask->removeFromParent();
    guideMask = nullptr;
    if (maskTimer_) unschedule(maskTimer_);
    maskTimer_ = 0;
    StrenTab::onExit();
}

void strenCardLayer::lockButton(fw::ui::Widget* button) { growthui::lockFor(button, kButtonLock); }

void strenCardLayer::addStrenCardResponse(fw::ui::Widget* button) {
    // A name before :: is looked up as a class, though the member assigned on the next line has
    // the same name. The counted self keeps the tab alive while the picker holds the callback.
    auto picker = cardStrenSelLayer::create([self = eng::Ptr<strenCardLayer>(this)](int64_t wid) { self->targetSelCallBack(wid); });
    cardStrenSelLayer = picker.get();
    growthui::openPicker(picker.get(), cardSelLayer::kPopupZ);
    lockButton(button);
}

void strenCardLayer::addResCardResponse(fw::ui::Widget* button) {
    if (!isStrenAable || !target()) return;
    // Cleans the list before it is handed to the picker as the current choice, so it names only
    // cards still in the bag.
    dropGone();
    auto picker = cardStuffSelLayer::create(
        curSelCardWid, [self = eng::Ptr<strenCardLayer>(this)](const std::vector<int64_t>& w) { self->addStuffCallBack(w); },
        stuffWids);
    cardStuffSelLayer = picker.get();
    growthui::openPicker(picker.get(), cardSelLayer::kPopupZ);
    lockButton(button);
}

void strenCardLayer::targetSelCallBack(int64_t wid) {
    auto* bag = cardBag();
    auto card = bag ? bag->getCardByWid(wid) : nullptr;
    if (!card) {
        PLOG_WARN("stren") << "chosen target " << wid << " is not in the bag";
        return;
    }
    // Set before the calls below: placeAddPanel hides its panel while the id is 0, and the preview
    // finds its target through it.
    curSelCardWid = wid;
    auto* panel = find("Panel_Card");
    if (panel) {
        panel->removeAllChildren();
        panel->setVisible(true);
        auto view = TeamPages::teamCardView(*card, 0);  // no leader mark here
        if (view) {
            view->setAnchorPoint({0.5f, 0.5f});
            const auto s = panel->getContentSize();
            view->setPosition(s.width / 2, s.height / 2);
            strenCard = view.get();
            panel->addChild(view);
        }
    }
    // A new target starts with an empty list, which also rules out that it is one of the cards to
    // be consumed.
    clearAllStuff();
    enableStuffControls(true);
    updateStrenCardInfo();
}

// Switches between the two looks of the tab: with a target the card panel replaces the add button
// and the strip can scroll; without one the panel is emptied and the strip stands still.
void strenCardLayer::enableStuffControls(bool on) {
    if (auto* add = find("AddStrenCardBtn")) add->setVisible(!on);
    if (auto* panel = find("Panel_Card")) {
        panel->setVisible(on);
        if (!on) {
            panel->removeAllChildren();
            // The view was a child of the panel and has just been removed, so the bare pointer
            // must not outlive it.
            strenCard = nullptr;
        }
    }
    if (scrollView_) scrollView_->setDirection(on ? fw::ui::ScrollView::Direction::Horizontal : fw::ui::ScrollView::Direction::None);
    if (on) placeAddPanel();
    else if (auto* p = find("AddResPanel")) p->setVisible(false);
}

void strenCardLayer::addStuffCallBack(const std::vector<int64_t>& wids) {
    if (!isStrenAable) return;  // the answer's effect owns the list until it ends
    // The new picks replace the old list. Repeats, the target itself and whatever comes after
    // kMaxStuff entries are left out: with target 7, picks 5, 5, 7, 9 become 5, 9.
    stuffWids.clear();
    for (int64_t w : wids) {
        if (static_cast<int>(stuffWids.size()) >= kMaxStuff) break;
        if (w != curSelCardWid && std::find(stuffWids.begin(), stuffWids.end(), w) == stuffWids.end()) stuffWids.push_back(w);
    }
    // This may reset the whole tab if the target is gone; the rebuild then works on an empty list
    // and the preview returns early.
    dropGone();
    rebuildTiles();
    updateStrenCardInfo();
    openGuard();
}

void strenCardLayer::dropGone() {
    auto* bag = cardBag();
    // A lost target makes the list pointless, so the tab goes back to its empty look and the list
    // goes with it.
    if (curSelCardWid != 0 && !target()) {
        PLOG_INFO("stren") << "target " << curSelCardWid << " left the bag";
        resetLayer();
        return;
    }
    const size_t before = stuffWids.size();
    // Without a bag no card can be confirmed, and the whole list is dropped. Tiles are rebuilt
    // only if something was removed.
    std::erase_if(stuffWids, [bag](int64_t w) { return !bag || !bag->getCardByWid(w); });
    if (stuffWids.size() != before) rebuildTiles();
}

void strenCardLayer::rebuildTiles() {
    for (auto* t : stuffCardLayers) t->removeFromParent();
    stuffCardLayers.clear();
    auto* bag = cardBag();
    for (size_t i = 0; i < stuffWids.size(); ++i) {
        auto card = bag ? bag->getCardByWid(stuffWids[i]) : nullptr;
        // Entry 0 goes to CardSlot_1, entry 1 to CardSlot_2 and so on. An entry without a card,
        // slot or layout is skipped, so there can be fewer tiles than ids.
        auto* slot = find(("CardSlot_" + std::to_string(i + 1)).c_str());
        if (!card || !slot) continue;
        auto tile = createResCard(*card);
        if (!tile) continue;
        tile->setTag(static_cast<int>(stuffWids[i]));
        tile->setAnchorPoint({0.5f, 0.5f});
        const auto s = slot->getContentSize();
        tile->setPosition(s.width / 2, s.height / 2);
        const int64_t wid = stuffWids[i];
        // A drag of the strip cancels the press, so only a tap on the tile removes it.
        tile->setTouchEnabled(true);
        // Touches pass on to the scroll view, so a drag that begins on a tile can still move the
        // strip.
        tile->setSwallowTouches(false);
        tile->addTouchEventListener([this, wid](fw::ui::Widget*, fw::ui::TouchEventType type) {
            if (type != fw::ui::TouchEventType::Ended || !isStrenAable) return;
            if (scrollView_ && scrollView_->isTouchMoved()) return;
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The tile goes with the removal: not inside its own touch.
            scheduleOnce([this, wid](double) { removeStuff(wid); }, 0);
        });
        // The list holds bare pointers while the slot owns the tile, so a tile taken off its slot
        // must leave the list as well.
        stuffCardLayers.push_back(tile.get());
        slot->addChild(tile);
    }
    placeAddPanel();
}

eng::Ptr<fw::ui::Widget> strenCardLayer::createResCard(const playerCard& card) {
    auto tile = app().loadCCSJsonFile(kResLayout);
    // The empty result tells rebuildTiles to skip this card.
    if (!tile) return tile;
    if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(tile, "RoleIcon"))
        icon->loadTexture(Common::getIconPathById(card.getIconId(), card.isPoYi()));
    if (auto* name = fw::ui::seekWidget<fw::ui::Text>(tile, "RoleName")) {
        name->setFontName(TTF_FILE::FZY4);
        name->setString(std::string(card.getName()));
        name->enableOutline({40, 24, 16, 255}, 2);
    }
    if (auto* lv = fw::ui::seekWidget<fw::ui::Text>(tile, "LvLabel")) lv->setString(std::to_string(card.getLv()));
    initCardAttrUI(tile.get(), card.getQuality());
    initCardStar(tile.get(), card.getStar(), static_cast<int>(card.getMaxStar()));
    initCardType(tile.get(), card.getGrade(), card.getCareer());
    return tile;
}

void strenCardLayer::removeStuff(int64_t wid) {
    // Tested again because the tap only scheduled this call: a request may have closed the guard
    // in between.
    if (!isStrenAable) return;
    const auto it = std::find(stuffWids.begin(), stuffWids.end(), wid);
    if (it == stuffWids.end()) return;
    stuffWids.erase(it);
    rebuildTiles();
    updateStrenCardInfo();
}

void strenCardLayer::placeAddPanel() {
    auto* p = find("AddResPanel");
    if (!p) return;
    const int n = static_cast<int>(stuffWids.size());
    // Hidden when the list is full or no target is chosen.
    if (n >= kMaxStuff || curSelCardWid == 0) {
        p->setVisible(false);
        return;
    }
    p->setVisible(true);
    // The panel offers the next free place: with two cards chosen it moves to CardSlot_3.
    // Positions are relative to the parent, so panel and slots must share one.
    if (auto* slot = find(("CardSlot_" + std::to_string(n + 1)).c_str())) p->setPosition(slot->getPosition());
}

void strenCardLayer::clearAllStuff() {
    for (auto* t : stuffCardLayers) t->removeFromParent();
    stuffCardLayers.clear();
    stuffWids.clear();
    // A strip whose direction is None has nothing to scroll back. resetLayer therefore clears
    // first and turns scrolling off afterwards.
    if (scrollView_ && scrollView_->getDirection() != fw::ui::ScrollView::Direction::None)
        scrollView_->scrollToPercentHorizontal(0, 0.1);
    // Only the gain texts and the preview bars go back to zero; the track's own value and bar stay
    // until updateStrenCardInfo writes them.
    for (int t = 0; t < stren::kTracks; ++t) {
        setText(trackWidget(t, std::string("Label_") + kTrackName[t] + "Add"), "+0");
        setBar(trackWidget(t, std::string(kTrackName[t]) + "BlueBar"), 0);
    }
    placeAddPanel();
}

void strenCardLayer::resetLayer() {
    curSelCardWid = 0;
    clearAllStuff();
    enableStuffControls(false);
}

void strenCardLayer::updateStrenCardInfo() {
    // Must run before the target is read, since it may reset the tab; in that case there is
    // nothing to preview.
    dropGone();
    auto card = target();
    if (!card) return;
    std::vector<int64_t> kinds;
    auto* bag = cardBag();
    // One entry per card, so two cards of the same kind count twice. The bag needs no null check,
    // as target() has just found a card in it.
    for (int64_t w : stuffWids)
        if (auto c = bag->getCardByWid(w)) kinds.push_back(c->getId());
    const stren::Preview preview = stren::getStrenAddData(*card, kinds);
    for (int t = 0; t < stren::kTracks; ++t) {
        const std::string name = kTrackName[t];
        const stren::TrackState s = stren::trackOf(*card, static_cast<stren::Track>(t));
        const auto& p = preview[t];
        setText(trackWidget(t, "Label_" + name), std::to_string(s.value));
        // A track at level 5 that the chosen cards would raise to 8 shows +3; an empty list shows
        // +0.
        setText(trackWidget(t, "Label_" + name + "Add"), gainText("+%lld", p.level - s.level));
        setBar(trackWidget(t, name + "Bar"), stren::basePercent(s.level, s.exp));
        setBar(trackWidget(t, name + "BlueBar"), std::min<int64_t>(p.percent, 100));
        // At the cap, whether already there or reached in the preview, the track shows the cap,
        // +(0) and a full bar in place of the values just written.
        if (s.cap <= p.level || s.cap <= s.level) {
            setText(trackWidget(t, name + "Lv"), std::to_string(s.cap));
            setText(trackWidget(t, "Label_" + name + "Add"), gainText("+(%lld)", 0));
            setBar(trackWidget(t, name + "Bar"), 100);
        } else {
            setText(trackWidget(t, name + "Lv"), std::to_string(p.level));
        }
    }
}

void strenCardLayer::closeGuard() {
    isStrenAable = false;
    if (guardTimer_) unschedule(guardTimer_);
    // The timer is the way out when no good answer comes: after kGuardSeconds the tab can be used
    // again. An older timer is stopped first, or it would open the guard too early.
    guardTimer_ = scheduleOnce([this](double) {
        guardTimer_ = 0;
        isStrenAable = true;
    }, kGuardSeconds);
}

void strenCardLayer::openGuard() {
    // Stops the pending timer, which could otherwise fire during a later request and open its
    // guard early.
    if (guardTimer_) unschedule(guardTimer_);
    guardTimer_ = 0;
    isStrenAable = true;
}

void strenCardLayer::raiseMask() {
    if (!guideMask) return;
    guideMask->setLocalZOrder(kMaskHigh);
    if (maskTimer_) unschedule(maskTimer_);
    // The mask comes down by itself after kMaskSeconds, so input returns even without an answer;
    // each call starts that time anew.
    maskTimer_ = scheduleOnce([this](double) {
        maskTimer_ = 0;
        lowerMask();
    }, kMaskSeconds);
}

void strenCardLayer::lowerMask() {
    if (guideMask) guideMask->setLocalZOrder(kMaskLow);
}

void strenCardLayer::strenCardResponse() {
    dropGone();
    auto card = target();
    if (!card || stuffWids.empty()) return;
    // A press while the guard is closed sends nothing, which keeps one choice from being sent
    // twice, but it still raises the mask below.
    if (isStrenAable) {
        auto req = playerdeps::request(MSG_TYPE::CARD_STREN_REQ);
        req["StrenCard"] = {{"CardID", card->getId()}, {"CardWID", card->getWid()}};
        auto list = nlohmann::json::array();
        auto* bag = cardBag();
        // Only cards found in the bag are listed, each with both its kind and its own id.
        for (int64_t w : stuffWids)
            if (auto c = bag->getCardByWid(w)) list.push_back({{"CardID", c->getId()}, {"CardWID", w}});
        req["StuffCards"] = list;
        playerdeps::send(MSG_TYPE::CARD_STREN_REQ, req);
        closeGuard();
    }
    raiseMask();
}

void strenCardLayer::strenRes(const nlohmann::json& answer) {
    const int64_t succ = stren::answerCode(answer);
    // On an error the list and tiles stay as they are, and the guard opens when the timer from
    // closeGuard runs out.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // The guard stays closed until the effect has landed, however slow the answer was.
    if (guardTimer_) unschedule(guardTimer_);
    guardTimer_ = 0;
    isStrenAable = false;
    // Only the bag changes here. The tiles must stay, because the effect that follows still flies
    // them; ids of 0 and cards already gone are passed over.
    if (auto* bag = cardBag())
        for (const auto& s : plat::jsonArray(answer, "StuffCards"))
            if (const int64_t w = plat::jsonInt(s, "CardWID"); w != 0 && bag->getCardByWid(w)) bag->removeCard(w);
    // Brings the first tiles into view, as those are the ones that will fly.
    if (scrollView_) scrollView_->jumpToLeft();
    scheduleOnce([this](double) {
        lowerMask();
        // A timer left over from this request could otherwise lower a mask raised for the next
        // one.
        if (maskTimer_) unschedule(maskTimer_);
        maskTimer_ = 0;
        playClearStuffEffect();
    }, kEffectPause);
}

void strenCardLayer::playClearStuffEffect() {
    // At most kFlyMax tiles fly; the others disappear when the list is cleared at the end.
    const int k = std::min<int>(static_cast<int>(stuffCardLayers.size()), kFlyMax);
    // With no tile there is no arrival to end the effect, so the end is called directly and the
    // guard does not stay closed.
    if (k == 0) {
        doUpdateAfterEffectFini();
        return;
    }
    consuming = true;
    flying = k;
    // Start points are measured once below, so the strip must not move until
    // doUpdateAfterEffectFini turns touch on again.
    if (scrollView_) scrollView_->setTouchEnabled(false);
    auto* dest = find("EffectDest");
    // Pieces are children of this layer, so points go through world space into its own
    // coordinates. Without the marker node a fixed point is used.
    const eng::Vec2 to = dest ? convertToNodeSpace(dest->convertToWorldSpace({0, 0})) : eng::Vec2{320, 700};
    for (int i = 0; i < k; ++i) {
        fw::ui::Widget* tile = stuffCardLayers[static_cast<size_t>(i)];
        auto* from = find(("EffectNode_" + std::to_string(i + 1)).c_str());
        const auto size = tile->getContentSize();
        // Without its own start node, a piece starts from the middle of its tile.
        const eng::Vec2 start = from ? convertToNodeSpace(from->convertToWorldSpace({0, 0}))
                                     : convertToNodeSpace(tile->convertToWorldSpace({size.width / 2, size.height / 2}));
        // The piece: the flying animation with a second copy inside it, and a star trail.
        auto piece = eng::Armature::create(kPieceArmature);
        piece->setName("StrenPiece");
        piece->getAnimation().play(kPieceArmature, 1);
        auto inner = eng::Armature::create(kPieceArmature);
        inner->setName("StrenPieceInner");
        inner->setScale(0.6f);
        inner->getAnimation().play(kPieceArmature, 1);
        piece->addChild(inner, 1);
        eng::Ptr<eng::Armature> keepInner(inner);
        piece->addChild(eng::ParticleSystem::create(kTrail), -1);
        piece->setPosition(start);
        // Hidden until its turn comes in the sequence.
        piece->setVisible(false);
        addChild(piece, 50);
        // Counted pointers, because the tile may be taken off its slot before the step that hides
        // it has run.
        eng::Ptr<eng::Node> keepTile(tile);
        // Piece i waits i times kFlyGap, so they leave one after another: the third starts two
        // gaps after the first. Its tile vanishes only as the flight itself begins.
        piece->runAction(eng::sequence(
            eng::delayTime(i * kFlyGap), eng::show(), eng::callFunc([] { app().playSound(SOUNDS_FX::STREN); }),
            eng::delayTime(kFlyWait),
            eng::callFunc([keepTile, keepInner] {
                keepTile->setVisible(false);
                keepInner->getAnimation().play(kTurnMovement, 1);
            }),
            eng::ease(eng::make<CurveTo>(kFlySeconds, to, randomIn(kCurveLow, kCurveHigh)), eng::Ease::ExponentialIn),
            eng::callFunc([this, to] {
                // Each hit is scattered by up to 20 across and 60 up or down and turned at random,
                // so the bursts do not lie on one another.
                playAt("zhongjian", {to.x + randomIn(-20, 20), to.y + randomIn(-60, 60)}, randomIn(0, 360));
                // Arrivals are counted: the last one ends the effect whatever the list holds now.
                if (--flying == 0) doUpdateAfterEffectFini();
            }),
            eng::removeSelf()));
    }
}

void strenCardLayer::updateStrenCardAttr() {
    auto card = target();
    if (!card || !strenCard) return;
    // These are the card's own values, not the preview's, in the order of kTrackName. The labels
    // are sought below strenCard because the tab has others of the same names.
    const int64_t values[stren::kTracks] = {card->getWuli(), card->getZhili(), card->getFangyu()};
    for (int t = 0; t < stren::kTracks; ++t)
        setText(fw::ui::seekWidget(strenCard, std::string("Label_") + kTrackName[t]), std::to_string(values[t]));
}

void strenCardLayer::playAt(const char* movement, eng::Vec2 at, float rotation) {
    auto fx = eng::Armature::create(kBurstArmature);
    fx->setName("StrenBurst");
    fx->setPosition(at);
    fx->setRotation(rotation);
    fx->getAnimation().play(movement, 0);
    addChild(fx, 51);
    // The burst removes itself, so nothing else has to keep track of it.
    fx->runAction(eng::sequence(eng::delayTime(kBurstSeconds), eng::removeSelf()));
}

void strenCardLayer::doUpdateAfterEffectFini() {
    consuming = false;
    if (auto* dest = find("EffectDest")) playAt("bianyuan", convertToNodeSpace(dest->convertToWorldSpace({0, 0})), 0);
    // Cleared before the preview is drawn, so the consumed cards no longer count in it and the
    // gains show +0 or, at the cap, +(0).
    clearAllStuff();
    updateStrenCardInfo();
    updateStrenCardAttr();
    if (scrollView_) scrollView_->setTouchEnabled(true);
    // Opened last, once the list, the texts and the strip are ready for a new choice.
    openGuard();
}
