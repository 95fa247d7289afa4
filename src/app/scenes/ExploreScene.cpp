/*
 * Drives the explore screen: it sends the player's presses to the exploreManager as requests and
 * redraws from the events that come back. onEnter subscribes first and then asks for the full
 * state; the ALL_INFO answer reaches onAllInfo, which redraws levels, depth, counters and the
 * event library, and resets the two countdowns that a one-second tick runs down. Clicking a
 * library slot stores its index, which the dialog steps and confirmStart use to look the event up
 * again. confirmStart leaves a note in pending_ before sending, and the later level or PVP event
 * opens a fight only if that note matches. Most animations start from positions saved in the
 * constructor, so a cut-off effect leaves no lasting shift.
 */
#include "app/scenes/ExploreScene.h"

#include <algorithm>
#include <tuple>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/data/exploreManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/pvpManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/explore/ExploreWidgets.h"
#include "app/layer/explore/InforBuyLayer.h"
#include "app/layer/explore/VentureLayer.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {
using EM = exploreManager;
constexpr const char* kTag = "explore";
constexpr const char* kIcons = "photo/eventIcon/";
// The two faces of showBtn: toggleLibrary shows the collapse face while the event bar is in place
// and the expand face while it is moved away.
constexpr const char* kExpandFace = "Json/Explore/expand.png";
constexpr const char* kCollapseFace = "Json/Explore/collapse.png";
// Stands in when no team card is chosen or when the card or monster has no table row, so a dialog
// still has a portrait.
constexpr const char* kPortraitFallback = "Json/GameBaseLayer/default.png";
const eng::Color3B kGreen{40, 220, 60}, kYellow{255, 220, 40}, kWhite{255, 255, 255};

// "photo/eventIcon/" + stem + n + ".png".
std::string iconPath(const char* stem, int64_t n) { return kIcons + std::string(stem) + std::to_string(n) + ".png"; }

using exploreui::setImage;
using exploreui::setShown;
using exploreui::setText;
// Null for an id the table lacks; each caller tests the row and falls back to defaults.
const db::Row* eventRow(int64_t id) { return db::seekEventDef().row(id); }

// A scenery picture: its own size (a pixel-for-pixel copy), grown only where the window is larger.
void setScenery(fw::ui::Widget* img, const std::string& path) {
    if (!img) return;
    setImage(img, path);
    const auto win = eng::director().getWinSize();
    const auto size = img->getContentSize();
    float scale = 1.0f;
    // The larger of the two ratios covers the window on both axes, and the floor of 1 prevents
    // shrinking. A 1000x600 picture in a 1500x720 window gives 1.5 and 1.2, so it is scaled by 1.5
    // and overflows vertically. An empty size skips the division and keeps 1.
    if (size.width > 0 && size.height > 0) scale = std::max({1.0f, win.width / size.width, win.height / size.height});
    img->setScale(scale);
}
}  // namespace

// ---- rules ----

exploreScene::DepthBar exploreScene::depthBar(int64_t level, int64_t depth) {
    // Works out how many depth cells to fill from level and depth alone, without touching widgets;
    // drawDepth turns the result into pictures. An out-of-range level is clamped first, so the
    // picture numbers built from it stay valid.
    DepthBar out;
    const int64_t l = std::clamp<int64_t>(level, 1, EM::kMaxLevel);
    out.level = static_cast<int>(l);
    // Level 1 has no lower level whose picture could fill the remaining cells, so drawDepth hides
    // them instead.
    out.restShown = l > 1;
    // The top level has no next threshold to move towards, so its bar is full whatever the depth.
    if (l == EM::kMaxLevel) {
        out.filled = kCells;
        return out;
    }
    // The depth band of a level; one level's upper end is the next one's lower end. Level 2 runs
    // from 35*2*1 = 70 to 35*2*3 = 210, and level 3 starts at 210.
    const int64_t lower = 35 * l * (l - 1), upper = 35 * l * (l + 1);
    const db::Row* row = db::exploreDef().row(l);
    const int64_t step = row ? row->intOr("addVal") : 0;
    // A missing row or an addVal of zero or less leaves the bar unfilled and also keeps the
    // division below from dividing by zero.
    if (depth < lower || step <= 0) return out;
    const int64_t d = std::min(depth, upper);
    // Whole steps only, rounded down. With an addVal of 14 at level 2, a depth of 112 gives (112 -
    // 70) / 14 = 3 cells, and 125 still gives 3. The clamp guards the cell count when the table's
    // step is small for the band.
    out.filled = static_cast<int>(std::clamp<int64_t>((d - lower) / step, 0, kCells));
    return out;
}

std::string exploreScene::runTimeText(int64_t seconds) {
    // Sixty seconds still reads "60s"; above that the minutes are cut, not rounded, so 119 gives
    // "1m". Minutes do not roll over into hours: 7200 gives "120m".
    return seconds <= 60 ? std::to_string(seconds) + "s" : std::to_string(seconds / 60) + "m";
}

std::string exploreScene::clockText(int64_t seconds) {
    // A countdown that has run below zero shows as 00:00:00 rather than with minus signs.
    seconds = std::max<int64_t>(seconds, 0);
    auto two = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05". Hours are not
    // wrapped at a day and may take more than two digits.
    return two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

// ---- building ----

exploreScene::exploreScene() {
    setName("ExploreScene");
    // This has to come first: the name lookups below search under root_.
    root_ = exploreui::loadInto(this, kLayout);
    // The scenery leaves the scaled layout for the scene, centred at its own size: it then fills
    // the width and is copied pixel for pixel, which costs a fraction of a scaled copy. The back
    // copy shows only while the front one fades.
    const auto win = eng::director().getWinSize();
    for (auto [name, slot, z] : {std::tuple{"backImg", &back_, -2}, std::tuple{"frontImg", &front_, -1}}) {
        auto* img = dynamic_cast<fw::ui::ImageView*>(widget(name));
        if (!img) continue;
        // Holds a reference while the picture has no parent, since leaving the layout could
        // otherwise free it before addChild takes it over.
        eng::Ptr<eng::Node> keep(img);
        img->removeFromParent(false);
        img->ignoreContentAdaptWithSize(true);
        img->setScale(1.0f);
        img->setPosition(win.width / 2, win.height / 2);
        // Negative z puts both pictures behind the layout, with the front one above the back one.
        // Once moved they are no longer under root_, so the rest of the class reaches them through
        // back_ and front_, not through widget().
        addChild(keep, z);
        *slot = img;
    }
    setShown(back_, false);
    auto msg = MessageBoxLayer::create();
    msgBox_ = msg.get();
    addChild(msg, kToastZ);
    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    confirmBox_ = box.get();
    addChild(box, kConfirmZ);

    // The tag is the kind of exploration a button stands for, while the captured i is its place on
    // screen. They start out equal, but onAction later gives the buttons random tags, so the two
    // must not be mixed up.
    for (int i = 1; i <= kActions; ++i) {
        if (auto* b = widget("action_" + std::to_string(i))) {
            b->setTag(i);
            b->addClickEventListener([this, i](fw::ui::Widget*) { onAction(i); });
        }
        setShown(widget("back_" + std::to_string(i)), false);
    }
    for (int k = 1; k <= kSlots; ++k)
        if (auto* icon = widgetIn(widget("event_" + std::to_string(k)), "eventIcon"))
            icon->addClickEventListener([this, k](fw::ui::Widget*) { eventSlotClick(k); });
    // The left button goes to the higher page. It stops at maxState_, the number of pages that
    // hold events, which can be lower than the number of pages in the layout.
    onPress("leftBtn", SOUNDS_FX::NORMALBTN, [this] {
        if (curLibState_ < maxState_) showPage(curLibState_ + 1, true);
    });
    onPress("rightBtn", SOUNDS_FX::NORMALBTN, [this] {
        if (curLibState_ > 1) showPage(curLibState_ - 1, true);
    });
    onPress("showBtn", SOUNDS_FX::NORMALBTN, [this] { toggleLibrary(); });
    onPress("addBtn", SOUNDS_FX::NORMALBTN, [this] { onAddSlot(); });
    onPress("addQreelBtn", SOUNDS_FX::NORMALBTN, [this] { buyQuickReel(); });
    onPress("addTiliBtn", SOUNDS_FX::NORMALBTN, [this] { onAddPoints(); });
    onPress("ventureBtn", SOUNDS_FX::NORMALBTN, [this] { onVenture(); });
    onPress("resetBtn", SOUNDS_FX::NORMALBTN, [this] { onReset(); });
    onPress("backBtn", SOUNDS_FX::RETURNBTN, [] { app().enterMainLayer(); });
    onPress("confirmBtn", SOUNDS_FX::NORMALBTN, [this] { confirmStart(); });
    onPress("cancelBtn", SOUNDS_FX::NORMALBTN, [this] { closeDialog(); });
    // Added without onPress, so the press itself plays no sound from here; onSpeedUp plays one
    // once the player confirms.
    if (auto* speed = widget("speedUpBtn")) speed->addClickEventListener([this](fw::ui::Widget*) { onSpeedUp(); });
    // Shown while an event dialog is open. A tap on it moves the boss conversation forward through
    // onMaskTap.
    if (auto* mask = widget("maskLayer")) {
        mask->setTouchEnabled(true);
        mask->addClickEventListener([this](fw::ui::Widget*) { onMaskTap(); });
        mask->setVisible(false);
    }
    for (const char* hidden : {"Dialog", "Running", "awardTips", "redDot", "resetTime", "roleImg", "bossImg"})
        setShown(widget(hidden), false);
    // Pulses endlessly, even while hidden, so drawRedDot needs only to switch its visibility.
    if (auto* dot = widget("redDot"))
        dot->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1.0, 0.8f), eng::scaleTo(1.0, 1.0f))));
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainLayer();
    });
    // Where the layout puts what the effects move, so that an effect cut short never shifts them.
    for (int k = 1; k <= kSlots; ++k)
        if (auto* slot = widget("event_" + std::to_string(k))) slotHome_[static_cast<size_t>(k - 1)] = slot->getPosition();
    // closeDialog and the dialog openings move the portraits a full window width away; these saved
    // positions are what they return to.
    if (auto* role = widget("roleImg")) roleHome_ = role->getPosition();
    if (auto* boss = widget("bossImg")) bossHome_ = boss->getPosition();
    if (auto* bar = widget("eventBar")) barHome_ = bar->getPosition();
    // Places the pages side by side before the first answer arrives, without sliding.
    showPage(1, false);
}

exploreScene::~exploreScene() = default;

fw::ui::Widget* exploreScene::widget(const std::string& name) const { return widgetIn(root_, name); }

// Can return null when the layout has no such widget. Callers test the result or pass it to the
// setShown, setText and setImage helpers.
fw::ui::Widget* exploreScene::widgetIn(eng::Node* parent, const std::string& name) const {
    return exploreui::find(parent, name, kLayout);
}

void exploreScene::onPress(const std::string& name, const char* sound, std::function<void()> fn) {
    exploreui::onPress(widget(name), sound, std::move(fn));
}

exploreManager* exploreScene::model() const { return exploreui::model(); }

void exploreScene::showMessageBox(const std::string& text) { msgBox_->showText(text); }

void exploreScene::showConfirmBox(const std::string& text, std::function<void()> onConfirm) {
    // One question at a time: while a box is open a second request is dropped together with its
    // callback, so a pending confirmation is not replaced by another.
    if (confirmBox_->isShown()) return;
    confirmBox_->showConfirmMessageBox(text, std::move(onConfirm));
}

// ---- enter and exit ----

void exploreScene::onEnter() {
    eng::Scene::onEnter();
    // Forgets a fight that was waiting when the scene was last left, so a late answer cannot open
    // it after coming back.
    pending_ = {};
    if (exploreManager* m = model()) {
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::ALL_INFO, [this](const nlohmann::json&) { onAllInfo(); }));
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::ADD_SLOT, [this](const nlohmann::json&) { drawCounts(); }));
        // ADD_TSMAX and UPDATEROLE both end in drawPoints but read different sources, the manager
        // here and the player below.
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::ADD_TSMAX, [this, m](const nlohmann::json&) {
            drawPoints(m->getTsVal(), m->getMaxTsVal());
        }));
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::GET_AWARD, [this](const nlohmann::json& e) {
            showAwardTip(plat::jsonInt(e, "awardType"), plat::jsonInt(e, "awardNum"));
        }));
    }
    if (const auto& player = currentMainPlayer()) {
        subs_.add(player->addEventListener(EVENT_CODE::UPDATEROLE, [this](const nlohmann::json&) {
            const auto& p = currentMainPlayer();
            if (p) drawPoints(p->getTsValInfo(), p->getMaxTsValInfo());
            drawReels();
        }));
        if (levelManager* levels = player->getLevelManager())
            subs_.add(levels->addEventListener(EVENT_CODE::UPDATELEVELSEL, [this](const nlohmann::json& e) { onLevelSel(e); }));
        if (pvpManager* pvp = player->getPvpManager())
            subs_.add(pvp->addEventListener(pvpManager::PVP_EVENT::ENTER_PVP, [this](const nlohmann::json& e) { onEnterPvp(e); }));
    }
    // One call a second, matching the seconds that onTick subtracts.
    tick_ = schedule([this](double) { onTick(); }, 1.0);
    // Sent after the subscriptions are in place, so that the answer finds its listener. It also
    // brings the countdowns up to date after a time away, when the tick was stopped.
    if (exploreManager* m = model()) m->allInfoReq();
    app().playMusic(SOUNDS_FX::EXPLOREBGM, true);
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
}

void exploreScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    // Done after the transition instead of in onEnter, when the outgoing scene may still be
    // drawing with its frames.
    eng::spriteFrameCache().removeUnusedSpriteFrames();
}

void exploreScene::onExit() {
    // Only the tick: the press locks and the action buttons' return pause under a pushed fight
    // view and run out after it, or they would stay locked and hidden.
    unschedule(tick_);
    tick_ = 0;
    // onEnter adds the whole set again on each entry; without this, a return from a fight would
    // leave every handler registered twice.
    subs_.clear();
    eng::Scene::onExit();
}

// ---- redraw ----

void exploreScene::onAllInfo() {
    exploreManager* m = model();
    if (!m) return;
    haveEventRunning_ = m->haveRunningEvent();
    canResetExplore_ = m->getResetEnable();
    const int64_t level = std::clamp<int64_t>(m->getExploreLevel(), 1, EM::kMaxLevel);
    // Must run before shownLevel_ is overwritten and before the background check below.
    // playLevelUp sets setBgAlready_, so the plain draw is skipped and does not swap the front
    // picture before its fade.
    if (m->getLevelUpInfo()) {
        // Fades from the level last drawn. On the first answer nothing has been drawn, so the
        // level before the current one is used: level 4 fades from 3, and level 1 stays at 1.
        playLevelUp(shownLevel_ != 0 ? shownLevel_ : std::max<int64_t>(1, level - 1));
        // Clears the mark in the manager, or the next ALL_INFO would play the effect again.
        m->setLevelUpInvalid();
    }
    if (!setBgAlready_) {
        const std::string bg = EM::getBgByExploreLevel(level);
        setScenery(back_, bg);
        setScenery(front_, bg);
        setBgAlready_ = true;
    }
    shownLevel_ = level;
    // Sets the coloured faces first; the running branch further down replaces them with the grey
    // face.
    setActionFaces(iconPath("big_", level));
    drawCounts();
    drawReels();
    drawDepth();
    drawPoints(m->getTsVal(), m->getMaxTsVal());
    setEventLibrary();

    const EM::EventInfo* first = m->getRunningEvent();
    // Only a RES event uses the countdown. For another type the scene's own flag is cleared, which
    // hides the Running panel and keeps the action buttons usable, while the manager's flag is
    // left alone.
    if (first && EM::eventType(first->id) != EM::EVENT_TYPE::RES) haveEventRunning_ = false;
    setShown(widget("Running"), haveEventRunning_);
    if (haveEventRunning_) {
        // The manager gives the remaining time once; from here onTick counts this copy down until
        // the next ALL_INFO replaces it.
        eventFinishsurplus_ = std::max<int64_t>(0, m->getFinishSurplusTime());
        setText(widget("countDown"), clockText(eventFinishsurplus_));
        setActionFaces(std::string(kIcons) + "big_gray.png");
    }
    if (canResetExplore_) {
        setShown(widget("resetTime"), false);
    } else {
        resetSurplus_ = std::max<int64_t>(0, m->getResetSurplusTime());
        setText(widget("resetTime"), MESSAGE_TIPS("EXPLORE_RESET") + clockText(resetSurplus_));
        setShown(widget("resetTime"), true);
    }
}

void exploreScene::setActionFaces(const std::string& face) {
    for (int i = 1; i <= kActions; ++i) setImage(widget("action_" + std::to_string(i)), face);
}

void exploreScene::drawCounts() {
    exploreManager* m = model();
    if (!m) return;
    setText(widget("eventLabel"), std::to_string(m->getEventNum()) + "/" + std::to_string(m->getExploreMaxLib()));
    drawRedDot();
}

void exploreScene::drawRedDot() {
    exploreManager* m = model();
    // The dot points to events the player cannot see, so it needs both a closed library and at
    // least one event.
    setShown(widget("redDot"), !showEventLib_ && m && m->getEventNum() > 0);
}

void exploreScene::drawPoints(int64_t points, int64_t cap) {
    setText(widget("tiliLabel"), std::to_string(points) + "/" + std::to_string(cap));
}

void exploreScene::drawReels() {
    const auto& p = currentMainPlayer();
    setText(widget("qreelLabel"), std::to_string(p ? p->getQReelInfo() : 0));
}

void exploreScene::drawDepth() {
    exploreManager* m = model();
    if (!m) return;
    // Filled cells carry the current level's picture and the rest the level below: at level 3 the
    // filled ones use grid_3.png and the others grid_2.png. The number beside the bar shows the
    // real depth, not the value capped for the bar.
    const DepthBar bar = depthBar(m->getExploreLevel(), m->getExploreDepth());
    setText(widget("deepLabel"), std::to_string(std::max<int64_t>(0, m->getExploreDepth())));
    auto* depth = widget("Depth");
    for (int c = 1; c <= kCells; ++c) {
        auto* cell = widgetIn(depth, "pic_" + std::to_string(c));
        if (!cell) continue;
        if (c <= bar.filled) {
            setImage(cell, iconPath("grid_", bar.level));
            cell->setVisible(true);
        } else if (bar.restShown) {
            setImage(cell, iconPath("grid_", bar.level - 1));
            cell->setVisible(true);
        } else {
            cell->setVisible(false);
        }
    }
}

void exploreScene::setEventLibrary() {
    exploreManager* m = model();
    if (!m) return;
    // Returns to the first page without sliding, which also stops a page slide still in progress.
    showPage(1, false);
    // The manager may hold more events than the layout has slots; the surplus is not drawn. Slots
    // count from 1 and fill from the front.
    const int n = std::min(m->getEventNum(), kSlots);
    for (int k = 1; k <= kSlots; ++k) {
        auto* slot = widget("event_" + std::to_string(k));
        if (!slot) continue;
        if (k > n) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        setEventOne(k);
    }
    // Rounds up to whole pages: if a page held 6 slots, 7 events would give (7 + 5) / 6 = 2. An
    // empty library gives 0, and the left button then does nothing.
    maxState_ = (n + kPageSlots - 1) / kPageSlots;
    // Comes after the slots are drawn, because the flying copy takes its pictures from the
    // finished slot. The mark is cleared even if the slot is out of range, so the effect is not
    // tried again on the next redraw.
    if (m->haveNewEvent()) {
        if (const int slot = m->getNewEventSlot(); slot >= 1 && slot <= n) flyInNewEvent(slot);
        m->setNewEventFalse();
    }
}

void exploreScene::setEventOne(int k) {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(k) : nullptr;
    auto* slot = widget("event_" + std::to_string(k));
    if (!e || !slot) return;
    auto* icon = widgetIn(slot, "eventIcon");
    auto* label = dynamic_cast<fw::ui::Text*>(widgetIn(slot, "desLabel"));
    const db::Row* row = eventRow(e->id);
    if (!row) PLOG_WARN(kTag) << "library slot " << k << " holds unknown event " << e->id;
    // An unknown event draws a neutral slot (the first background, the icon of none, no text) that
    // still takes touches: an award the table lacks must be claimable, or it holds the library.
    setImage(slot, iconPath("small_", row ? row->intOr("floorPic", 1) : 1));
    if (icon) setImage(icon, iconPath("", row ? row->intOr("eventIcon") : 0));
    if (label) {
        std::string text;
        switch (row ? row->intOr("type") : 0) {
            case EM::EVENT_TYPE::RES: text = runTimeText(row->intOr("time")); break;
            case EM::EVENT_TYPE::ROB: text = "Lv" + std::to_string(e->robNum); break;
            case EM::EVENT_TYPE::BOSS: text = "BOSS"; break;
            default: break;
        }
        eng::Color3B colour = kWhite;
        // A started or finished event replaces the text chosen by type with its state; other
        // states keep the type text in white.
        if (e->stat == EM::EVENT_STAT::START) {
            text = MESSAGE_TIPS("EXPLORE_TIPS_GOING");
            colour = kGreen;
        } else if (e->stat == EM::EVENT_STAT::AWARD) {
            text = MESSAGE_TIPS("EXPLORE_TIPS_AWARD");
            colour = kYellow;
        }
        label->setString(text);
        label->setTextColor(colour);
    }
    const std::string gray = std::string(kIcons) + "small_gray.png";
    bool touchable = true;
    // While the manager reports a running event no slot takes touches, and every slot but the
    // first turns grey. Slot 1 is treated as the place of the running or finished event
    // throughout.
    if (m->haveRunningEvent()) {
        if (k != 1) setImage(slot, gray);
        touchable = false;
    } else if (m->haveEventAward() && k != 1) {
        setImage(slot, gray);
        touchable = false;
    }
    if (icon) icon->setEnabled(touchable);
}

void exploreScene::flyInNewEvent(int slot) {
    auto* target = widget("event_" + std::to_string(slot));
    if (!target) return;
    const auto* bg = dynamic_cast<fw::ui::ImageView*>(target);
    const auto* icon = dynamic_cast<fw::ui::Button*>(widgetIn(target, "eventIcon"));
    // A separate copy flies across the screen while the real slot stays hidden, so the slot need
    // not leave its page or the scaled layout.
    auto copy = fw::ui::ImageView::create(bg ? bg->getImage() : std::string());
    copy->setName("flyEvent");
    if (icon) {
        auto face = fw::ui::ImageView::create(icon->getNormalImage());
        const auto s = copy->getContentSize();
        face->setPosition(s.width / 2, s.height / 2);
        copy->addChild(face);
    }
    const auto win = eng::director().getWinSize();
    copy->setPosition(win.width / 2, win.height / 2);
    addChild(copy, kToastZ - 1);
    // The copy is a child of the scene and the slot sits inside the layout, so the slot's position
    // has to be converted before it can serve as the target.
    const eng::Vec2 end = target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition())
                                               : target->getPosition();
    // Four scalings and the move take 0.2 seconds each, so the copy lands and removes itself after
    // 1.0 second.
    copy->runAction(eng::sequence(eng::scaleTo(0.2, 1.5f), eng::scaleTo(0.2, 1.0f, 0.8f), eng::scaleTo(0.2, 1.2f),
                                  eng::scaleTo(0.2, 1.0f), eng::moveTo(0.2, end), eng::removeSelf()));
    target->setVisible(false);
    // Moves the new slot and up to five after it, making a gap that closes as the copy arrives.
    // Hidden slots are skipped, except the new one, which was hidden just above.
    for (int k = slot; k <= std::min(slot + 5, kSlots); ++k) {
        auto* w = widget("event_" + std::to_string(k));
        if (!w || (!w->isVisible() && k != slot)) continue;
        const auto home = slotHome_[static_cast<size_t>(k - 1)];
        // A page shake or an earlier slide may still be running. Stopping it, undoing the rotation
        // and starting from the saved home keeps a slot from staying tilted or drifting.
        w->stopAllActions();
        w->setRotation(0);
        w->setPosition(home.x - kFlyShift, home.y);
        // The slide starts at 0.95 seconds, just before the copy lands, and ends at 1.15. Only
        // then does the new slot appear, after the copy has gone.
        w->runAction(eng::sequence(eng::delayTime(0.95), eng::moveTo(0.2, home), eng::callFunc([w, k, slot] {
                                       if (k == slot) w->setVisible(true);
                                   })));
    }
}

void exploreScene::showPage(int page, bool animate) {
    curLibState_ = std::clamp(page, 1, kPages);
    for (int p = 1; p <= kPages; ++p) {
        auto* sub = widget("subLib_" + std::to_string(p));
        if (!sub) continue;
        // The current page sits at x = 0 and the others one page width apart: with page 2 current,
        // page 1 is at minus one width and page 3 at plus one.
        const eng::Vec2 at{static_cast<float>(p - curLibState_) * kPageWidth, sub->getPositionY()};
        sub->stopAllActions();
        if (animate) sub->runAction(eng::moveTo(0.2, at));
        else sub->setPosition(at);
    }
    if (!animate) return;
    // The slots of the new page shake one after another, 0.1 seconds apart, starting when the 0.2
    // second slide is over. The last rotation returns each to 0.
    for (int i = 0; i < kPageSlots; ++i) {
        auto* w = widget("event_" + std::to_string((curLibState_ - 1) * kPageSlots + i + 1));
        if (!w) continue;
        w->runAction(eng::sequence(eng::delayTime(0.2 + 0.1 * i), eng::rotateTo(0.05, -5), eng::rotateTo(0.05, 4),
                                   eng::rotateTo(0.05, -3), eng::rotateTo(0.05, 2), eng::rotateTo(0.05, -1),
                                   eng::rotateTo(0.05, 0)));
    }
}

void exploreScene::toggleLibrary() {
    auto* bar = widget("eventBar");
    showEventLib_ = !showEventLib_;
    if (bar) {
        bar->stopAllActions();
        // The target is worked out from the saved position, not the current one, so quick repeated
        // presses cannot push the bar further away.
        bar->runAction(eng::moveTo(0.2, {barHome_.x, barHome_.y + (showEventLib_ ? 0 : kBarLift)}));
    }
    setImage(widget("showBtn"), showEventLib_ ? kCollapseFace : kExpandFace);
    drawRedDot();
}

// ---- actions ----

void exploreScene::onAction(int button) {
    if (haveEventRunning_ || button < 1 || button > kActions || actionLocked_[static_cast<size_t>(button - 1)]) return;
    auto* pressed = widget("action_" + std::to_string(button));
    app().playSound(SOUNDS_FX::NORMALBTN);
    exploreType_ = pressed ? std::clamp(pressed->getTag(), 1, 3) : 1;
    // Locked before the checks below, so a refused press also has to wait before that button can
    // bring up its message again. The lock belongs to the place, not to the kind of exploration.
    actionLocked_[static_cast<size_t>(button - 1)] = true;
    scheduleOnce([this, button](double) { actionLocked_[static_cast<size_t>(button - 1)] = false; }, kActionLock);
    exploreManager* m = model();
    const auto& player = currentMainPlayer();
    if (!m || !player) return;
    if (m->isEventLibFull()) {
        showMessageBox(MESSAGE_TIPS("EXPLORE_EVENT_MAX"));
        return;
    }
    if (player->getTsValInfo() <= 0) {
        showMessageBox(MESSAGE_TIPS("EXPLORE_TSVAL_LACK"));
        return;
    }
    // The request goes out at once; the zoom and the button pause that follow do not wait for its
    // answer.
    m->exploreActionReq(exploreType_);
    if (front_ && back_) {
        front_->stopAllActions();
        back_->stopAllActions();
        // A level-up fade may have left the back picture partly transparent, and it has to be
        // solid to show behind the fading front.
        back_->setOpacity(255);
        back_->setVisible(true);
        auto* back = back_;
        // Read from the back picture, which this zoom does not scale. Taking it from a front
        // picture caught in mid-zoom would multiply the enlargement on each quick press.
        const float scale = back_->getScaleX();
        front_->setScale(scale);
        // After the 0.3 second zoom and fade, the zero-length steps put the front picture back at
        // full opacity and normal size before the back one is hidden, so no gap shows between
        // them.
        front_->runAction(eng::sequence(eng::spawn(eng::scaleTo(0.3, 1.3f * scale), eng::fadeOut(0.3)),
                                        eng::scaleTo(0, scale), eng::fadeIn(0), eng::callFunc([back] { back->setVisible(false); })));
    }
    app().playSound(SOUNDS_FX::EXPLOREACT);
    for (int i = 1; i <= kActions; ++i)
        if (i != button) setShown(widget("action_" + std::to_string(i)), false);
    // The pressed button stays visible while the others are away. After a second each gets its own
    // random kind, so two may match; the tag and the text picture are set together because
    // onAction sends the tag.
    scheduleOnce(
        [this](double) {
            for (int i = 1; i <= kActions; ++i) {
                auto* b = widget("action_" + std::to_string(i));
                if (!b) continue;
                const int kind = static_cast<int>(plat::random().range(1, 3));
                b->setTag(kind);
                setImage(widgetIn(b, "textPic"), std::string(kIcons) + "explore_" + std::to_string(kind) + ".png");
                b->setVisible(true);
            }
        },
        1.0);
}

void exploreScene::eventSlotClick(int slot) {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(slot) : nullptr;
    // The upper bound protects the lock array, which has one entry per drawn slot.
    if (!e || slot > kSlots || slotLocked_[static_cast<size_t>(slot - 1)]) return;
    slotLocked_[static_cast<size_t>(slot - 1)] = true;
    scheduleOnce([this, slot](double) { slotLocked_[static_cast<size_t>(slot - 1)] = false; }, kSlotLock);
    // Only the index is kept. The dialog methods fetch the event again and cope with null, since
    // the library can change while a dialog is open.
    curSlotIdx_ = slot;
    switch (e->stat) {
        case EM::EVENT_STAT::NOTSTART:
        // A failed event opens the same dialog as a new one, so it can be started again.
        case EM::EVENT_STAT::FAILURE:
            setShown(widget("maskLayer"), true);
            if (e->sectId != 0) showBossDialog();
            else showRoleDialog();
            break;
        case EM::EVENT_STAT::AWARD:
            // The award is requested straight away without a dialog; the slot lock holds back a
            // second request from a double tap.
            app().playSound(SOUNDS_FX::EXPLOREAWARD);
            m->eventAwardReq(e->svrIdx);
            break;
        // A started event has nothing to open, so its click is ignored.
        default: break;
    }
}

std::string exploreScene::portraitPath() const {
    exploreManager* m = model();
    const int64_t kind = m ? m->getFirstTeamRandomCardId() : 0;
    const db::Row* card = kind ? db::cardDef().row(kind) : nullptr;
    return card ? Common::getHugeIconPathById(card->intOr("icon"), false) : kPortraitFallback;
}

void exploreScene::showRoleDialog() {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(curSlotIdx_) : nullptr;
    if (!e) return;
    // onMaskTap has no branch for this step, so a tap outside the buttons changes nothing in the
    // plain dialog.
    dialogStep_ = ROLE;
    const auto win = eng::director().getWinSize();
    if (auto* role = widget("roleImg")) {
        setImage(role, portraitPath());
        // A slide-out from closeDialog may still be running, and its last steps would hide the
        // portrait that is now coming in.
        role->stopAllActions();
        role->setOpacity(255);
        role->setVisible(true);
        role->setPosition(roleHome_.x - win.width, roleHome_.y);
        role->runAction(eng::moveTo(0.2, roleHome_));
    }
    const db::Row* row = eventRow(e->id);
    setText(widget("roleLabel"), formatText(MESSAGE_TIPS("EXPLORE_OLDEVENT"), {std::string(row ? row->strOr("eventName") : "")}));
    auto* dialog = widget("Dialog");
    setShown(dialog, false);
    setShown(widget("roleAside"), true);
    setShown(widget("bossAside"), false);
    setShown(widget("confirmBtn"), true);
    setShown(widget("cancelBtn"), true);
    // Waits 0.3 seconds so that the text appears after the 0.2 second slide of the portrait.
    if (dialog) dialog->runAction(eng::sequence(eng::delayTime(0.3), eng::show()));
}

void exploreScene::showBossDialog() {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(curSlotIdx_) : nullptr;
    if (!e) return;
    // Starts a three-part conversation: role, boss, role. The first two texts are filled in here,
    // and onMaskTap moves on from one part to the next.
    dialogStep_ = BOSS_ROLE;
    const db::Row* talk = db::seekDialogDef().row(e->sectId);
    const db::Row* sec = db::sectionDef().row(e->sectId);
    // The monster is found through the section row. If either row is missing the fallback portrait
    // is used, and missing talk rows give empty texts.
    const db::Row* boss = sec ? db::monDef().row(sec->intOr("bossid")) : nullptr;
    const auto win = eng::director().getWinSize();
    if (auto* b = widget("bossImg")) {
        setImage(b, boss ? Common::getHugeIconPathById(boss->intOr("icon"), false) : kPortraitFallback);
        b->setVisible(false);
    }
    setText(widget("roleLabel"), std::string(talk ? talk->strOr("roleSay1") : ""));
    setText(widget("bossLabel"), std::string(talk ? talk->strOr("bossSay") : ""));
    setShown(widget("Dialog"), true);
    // The buttons stay hidden until the last part, so the fight cannot be confirmed before the
    // conversation has been tapped through.
    setShown(widget("confirmBtn"), false);
    setShown(widget("cancelBtn"), false);
    setShown(widget("bossAside"), false);
    auto* aside = widget("roleAside");
    setShown(aside, false);
    if (auto* role = widget("roleImg")) {
        setImage(role, portraitPath());
        role->stopAllActions();
        role->setOpacity(255);
        role->setVisible(true);
        role->setPosition(roleHome_.x - win.width, roleHome_.y);
        role->runAction(eng::moveTo(0.3, roleHome_));
    }
    if (aside) aside->runAction(eng::sequence(eng::delayTime(0.3), eng::show()));
}

void exploreScene::onMaskTap() {
    const auto win = eng::director().getWinSize();
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(curSlotIdx_) : nullptr;
    // Each tap moves one step, BOSS_ROLE to BOSS_BOSS to BOSS_DONE; in other steps it does
    // nothing. The step changes before the effects start, so a quick second tap goes on instead of
    // repeating the part.
    if (dialogStep_ == BOSS_ROLE) {
        dialogStep_ = BOSS_BOSS;
        if (auto* role = widget("roleImg")) role->runAction(eng::fadeOut(0.1));
        setShown(widget("roleAside"), false);
        if (auto* b = widget("bossImg")) {
            b->stopAllActions();
            b->setPosition(bossHome_.x + win.width, bossHome_.y);
            b->setVisible(true);
            // The boss waits for the 0.1 second fade of the role and slides for 0.3, so the boss
            // text appears at 0.4.
            b->runAction(eng::sequence(eng::delayTime(0.1), eng::moveTo(0.3, bossHome_)));
        }
        if (auto* aside = widget("bossAside")) aside->runAction(eng::sequence(eng::delayTime(0.4), eng::show()));
    } else if (dialogStep_ == BOSS_BOSS) {
        dialogStep_ = BOSS_DONE;
        setShown(widget("bossImg"), false);
        setShown(widget("bossAside"), false);
        const db::Row* talk = e ? db::seekDialogDef().row(e->sectId) : nullptr;
        setText(widget("roleLabel"), std::string(talk ? talk->strOr("roleSay2") : ""));
        if (auto* role = widget("roleImg")) {
            // A fast tap can arrive while the role is still fading out, and that fade would work
            // against the fade-in started here.
            role->stopAllActions();
            role->runAction(eng::fadeIn(0.1));
        }
        setShown(widget("roleAside"), true);
        setShown(widget("confirmBtn"), true);
        setShown(widget("cancelBtn"), true);
    }
}

void exploreScene::closeDialog() {
    dialogStep_ = NONE;
    setShown(widget("maskLayer"), false);
    if (auto* d = widget("Dialog")) {
        // Cancels the delayed show started by showRoleDialog; otherwise closing within 0.3 seconds
        // would let the dialog appear again on its own.
        d->stopAllActions();
        d->setVisible(false);
    }
    setShown(widget("bossImg"), false);
    if (auto* role = widget("roleImg")) {
        role->stopAllActions();
        const auto win = eng::director().getWinSize();
        const eng::Vec2 home = roleHome_;
        // The portrait leaves to the left, is hidden, and only then moves back home, so the jump
        // is not seen.
        role->runAction(eng::sequence(eng::moveTo(0.3, {home.x - win.width, home.y}), eng::hide(), eng::callFunc([role, home] {
                                          role->setPosition(home);
                                      })));
    }
}

void exploreScene::confirmStart() {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getEvent(curSlotIdx_) : nullptr;
    if (e) {
        const int type = EM::eventType(e->id);
        // The note is written before the request, so that the answer finds it. A boss event
        // without a section, or an event that is neither BOSS nor ROB, clears it and opens no
        // fight view.
        if (type == EM::EVENT_TYPE::BOSS && e->sectId != 0) pending_ = {type, e->sectId};
        else if (type == EM::EVENT_TYPE::ROB) pending_ = {type, 0};
        else pending_ = {};
        m->eventStartReq(e->svrIdx);
    }
    // Runs even when the event has gone from the library, so the mask does not stay over the
    // screen.
    closeDialog();
}

// ---- fights ----

void exploreScene::onLevelSel(const nlohmann::json& event) {
    // The server follows a boss start with a tollgate answer, whichever kind; a refused entry
    // says why and opens nothing.
    const auto& data = plat::jsonObject(event, "data");
    // Other level selections also raise this event; without a waiting boss fight they are ignored.
    if (pending_.type != EM::EVENT_TYPE::BOSS) return;
    // Takes the note and clears it in one step, so a second answer, or one after a refusal, opens
    // nothing.
    const PendingFight fight = std::exchange(pending_, {});
    if (plat::jsonInt(data, "MsgType") == levelManager::EVENT_ENUM::SVR_TG_SECTION_ENTER) {
        // A Succ of 0 means the entry was accepted; other values are shown as an error code.
        // Messages of another type skip this check and go on to open the section.
        if (const int64_t code = plat::jsonInt(plat::jsonObject(data, "Enter"), "Succ"); code != 0) {
            app().showErrorTips(code);
            return;
        }
    }
    const db::Row* sec = db::sectionDef().row(fight.sectId);
    if (!sec) {
        PLOG_WARN(kTag) << "boss section " << fight.sectId << " is not in the section table";
        return;
    }
    app().pushLevelSelScene(static_cast<int>(sec->intOr("chapterid")), static_cast<int>(fight.sectId), 1, 0);
}

void exploreScene::onEnterPvp(const nlohmann::json& event) {
    if (pending_.type != EM::EVENT_TYPE::ROB) return;
    // Cleared before the view is pushed, so a repeated event cannot push a second one. The view
    // gets a null JSON value if the event carries no "spy" entry.
    pending_ = {};
    app().pushPvpAttackView(event.contains("spy") ? event.at("spy") : nlohmann::json());
}

// ---- countdowns ----

void exploreScene::onTick() {
    if (haveEventRunning_) {
        // Subtracts first, so a remaining time of 1 ends the event on this tick and 00:00:00 is
        // not drawn here. A time that was already 0 ends on the first tick.
        if (--eventFinishsurplus_ <= 0) leaveRunning();
        else setText(widget("countDown"), clockText(eventFinishsurplus_));
    }
    if (!canResetExplore_) {
        // Once the wait is over only the scene's flag and text change; onReset asks the manager
        // for its own state when choosing the question.
        if (--resetSurplus_ <= 0) {
            canResetExplore_ = true;
            setShown(widget("resetTime"), false);
        } else {
            setText(widget("resetTime"), MESSAGE_TIPS("EXPLORE_RESET") + clockText(resetSurplus_));
        }
    }
}

void exploreScene::leaveRunning() {
    setShown(widget("Running"), false);
    // Before the first answer shownLevel_ is 0, for which the faces are taken from level 1.
    setActionFaces(iconPath("big_", std::max<int64_t>(shownLevel_, 1)));
    // The manager's flag is cleared too, because setEventOne reads that one when it decides which
    // slots are grey.
    if (exploreManager* m = model()) m->setRunningFlag(false);
    haveEventRunning_ = false;
}

void exploreScene::playLevelUp(int64_t oldLevel) {
    exploreManager* m = model();
    if (!m) return;
    const int64_t level = std::clamp<int64_t>(m->getExploreLevel(), 1, EM::kMaxLevel);
    const std::string bg = EM::getBgByExploreLevel(level);
    auto* back = back_;
    auto* front = front_;
    // The new scenery fades in on the back picture while the front one, still showing the old
    // scenery, fades out over the same second.
    setScenery(back, bg);
    if (back) {
        back->stopAllActions();
        back->setOpacity(0);
        back->setVisible(true);
        back->runAction(eng::fadeIn(1.0));
    }
    const std::string oldFace = iconPath("big_", std::clamp<int64_t>(oldLevel, 1, EM::kMaxLevel));
    // The overlays show the old face and fade away, revealing the new face that onAllInfo sets on
    // the real buttons straight afterwards.
    for (int i = 1; i <= kActions; ++i) {
        auto* overlay = widget("back_" + std::to_string(i));
        if (!overlay) continue;
        setImage(overlay, oldFace);
        overlay->stopAllActions();
        overlay->setOpacity(255);
        overlay->setVisible(true);
        overlay->runAction(eng::sequence(eng::fadeOut(1.0), eng::hide()));
    }
    if (front) {
        front->stopAllActions();
        front->runAction(eng::sequence(eng::fadeOut(1.0), eng::callFunc([front, back, bg] {
                                           // The front picture takes over the new scenery and
                                           // becomes solid before the back one is hidden,
                                           // restoring the usual state in which only the front
                                           // shows.
                                           setScenery(front, bg);
                                           front->setOpacity(255);
                                           setShown(back, false);
                                       })));
    }
    setBgAlready_ = true;
}

// ---- buttons ----

void exploreScene::onSpeedUp() {
    exploreManager* m = model();
    const EM::EventInfo* e = m ? m->getRunningEvent() : nullptr;
    const auto& player = currentMainPlayer();
    if (!e || !player) return;
    const db::Row* row = eventRow(e->id);
    // An event without a table row costs 0 and so passes the check below. Holding exactly the cost
    // is enough.
    const int64_t cost = row ? row->intOr("speedUpUse") : 0;
    if (player->getQReelInfo() < cost) {
        showMessageBox(formatText(MESSAGE_TIPS("EXPLORE_QREEL_LACK"), {cost}));
        return;
    }
    // Copied because the player may take a while to confirm, and the event pointer may no longer
    // be valid by then. The callback fetches the manager again for the same reason.
    const int64_t idx = e->svrIdx;
    showConfirmBox(formatText(MESSAGE_TIPS("EXPLORE_SPEEDUP_EVENT"), {cost}), [this, idx] {
        app().playSound(SOUNDS_FX::EXPLORESPEED);
        if (exploreManager* mm = model()) mm->eventSpeedReq(idx);
    });
}

void exploreScene::onReset() {
    exploreManager* m = model();
    if (haveEventRunning_ || !m) return;
    // The manager's state only decides which question is shown; the same request is sent after
    // either.
    showConfirmBox(MESSAGE_TIPS(m->getResetEnable() ? "EXPLORE_RESET_TIPS" : "EXPLORE_RESET_DIAMOND"), [this] {
        if (exploreManager* mm = model()) mm->resetReq();
    });
}

void exploreScene::confirmPurchase(int64_t price, const std::string& question, std::function<void(exploreManager&)> send) {
    const auto& player = currentMainPlayer();
    if (!player) return;
    // Compares the balance with the price but takes nothing off; a balance equal to the price is
    // enough. The manager is looked up again on confirmation and handed to send, so callers need
    // not capture it.
    if (player->getDiamond() < price) {
        showMessageBox(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
        return;
    }
    showConfirmBox(question, [this, send = std::move(send)] {
        if (exploreManager* mm = model()) send(*mm);
    });
}

void exploreScene::onAddSlot() {
    exploreManager* m = model();
    if (!m) return;
    // The library cannot be extended past the slots the layout can draw, so this is checked before
    // any purchase is offered.
    if (m->getExploreMaxLib() >= kSlots) {
        showMessageBox(MESSAGE_TIPS("EXPLORE_EVENTLIB_MAX"));
        return;
    }
    confirmPurchase(kSlotPrice, MESSAGE_TIPS("EXPLORE_ADD_EVENTLIB"), [](exploreManager& mm) { mm.addMaxSlotReq(); });
}

void exploreScene::buyQuickReel() {
    confirmPurchase(kReelPrice, MESSAGE_TIPS("EXPLORE_ADD_QREEL"), [](exploreManager& mm) { mm.addQreelReq(); });
}

void exploreScene::onAddPoints() {
    // Built on the first press and kept as a child of the scene, which owns it; the member is a
    // plain pointer. Each press calls setDefaultState on the same layer.
    if (!inforBuy_) {
        auto layer = inforBuyLayer::create([this](const std::string& t) { showMessageBox(t); });
        inforBuy_ = layer.get();
        addChild(layer, kBuyZ);
    }
    inforBuy_->setDefaultState();
}

void exploreScene::onVenture() {
    // Also built once and then reused, so later presses only make it visible again.
    if (!venture_) {
        auto layer = ventureLayer::create(this);
        venture_ = layer.get();
        addChild(layer, kVentureZ);
    }
    venture_->setVisible(true);
}

void exploreScene::showAwardTip(int64_t money, int64_t num) {
    exploreui::showAwardTip(widget("awardTips"), widget("awardPic"), widget("awardNum"), money, num);
}

void installExploreSubsystem() {
    // Adds a factory under this name, so the scene is built when the registry calls it and not at
    // start-up. The scene arguments are ignored.
    screens::registerScene("ExploreScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return exploreScene::create(); });
}
