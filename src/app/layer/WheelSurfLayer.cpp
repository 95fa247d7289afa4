/*
 * Runs the lucky wheel from the press of a spin button to the prize popup. A press goes through
 * wheelSurfButtonCallback, which locks the screen, sends the request and takes the price from the
 * local diamond count. The answer arrives in onTurnTable, which starts one moving highlight per
 * prize; the last highlight to run unlocks the screen and opens the result. Refusals and overdue
 * answers go through releasePress instead, which undoes the lock and the payment. sendNet_ marks a
 * press still waiting for its answer, and sps_ holds the highlights on the wheel.
 */
#include "app/layer/WheelSurfLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/TextFormat.h"
#include "app/data/Common.h"
#include "app/data/WheelSurfData.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/WheelBoxLayer.h"
#include "app/layer/WheelRewardLayer.h"
#include "app/layerManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {

void setText(fw::ui::Widget* w, const std::string& s) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}

void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}

void setShown(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}

// The centre of a node in its parent's space.
eng::Vec2 centreOf(const eng::Node* n) {
    const auto p = n->getPosition();
    const auto s = n->getContentSize();
    const auto a = n->getAnchorPoint();
    // A node at (100, 50) sized 80 by 80 with anchor (0, 0) has its centre at (140, 90); with
    // anchor (0.5, 0.5) it is the position itself.
    return {p.x + s.width * (0.5f - a.x), p.y + s.height * (0.5f - a.y)};
}

void toast(const std::string& text) {
    if (auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene())) home->showMessageBox(text);
    else app().showMsgTips(text);
}

}  // namespace

WheelSurfLayer::WheelSurfLayer() {
    setName("WheelSurfLayer");
    setContentSize(eng::director().getWinSize());
    uiWidget = addLayout(kLayout);
    // An empty widget stands in for a layout that did not load, so later lookups and the timeline
    // still have a root to work on.
    if (!uiWidget) {
        auto empty = fw::ui::Widget::create();
        uiWidget = empty.get();
        addChild(empty);
    }
    auto confirm = ConfirmBoxLayer::create();
    confirmBox_ = confirm.get();
    addChild(confirm, kConfirmZ);
    confirm->hideConfirmBoxLayer();

    wheelPanel_ = find("wheelPanel");
    auto* m = model();
    for (int i = 1; i <= kCells; ++i) {
        auto* c = cell(i);
        if (!c) continue;
        const auto* row = m ? m->getWheelSurfInfo().row(i) : nullptr;
        // A cell with no row in the wheel's table gets a default reward. The tap below captures
        // this value, so the detail shows what was drawn here.
        const auto reward = row ? db::rewardSlot(*row, db::kSingleReward).value_or(db::RewardItem{}) : db::RewardItem{};
        Common::setGoodItem(c, reward);
        c->setTouchEnabled(true);
        onRelease(c, SOUNDS_FX::NORMALBTN, [this, reward] {
            addChild(itemDetailLayer::create(static_cast<int>(reward.rewardType), reward.rewardId, reward.rewardNum), kDetailZ);
        });
    }
    setText(find("oneCostTxt"), std::to_string(onePrice()));
    setText(find("fiveCostTxt"), std::to_string(fivePrice()));
    setText(find("resetDescTxt"), MESSAGE_TIPS("WHEEL_TIME_RESET"));
    setText(find("freeDescTxt"), MESSAGE_TIPS("WHEEL_TIME_FREE"));
    setText(find("freeTxt"), MESSAGE_TIPS("WHEEL_FREE_TXT"));
    onRelease(find("closeButton"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    onRelease(find("oneButton"), SOUNDS_FX::NORMALBTN, [this] {
        auto* mm = model();
        // A free turn costs nothing and so skips the question. The state is read at the press,
        // because the countdown may have ended since the layer opened.
        if (mm && mm->isFreeAvailable()) {
            wheelSurfButtonCallback(ONE);
            return;
        }
        confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("WHEEL_COST_DIAMOND"), {onePrice(), 1}),
                                           [this] { wheelSurfButtonCallback(ONE); });
    });
    onRelease(find("fiveButton"), SOUNDS_FX::NORMALBTN, [this] {
        confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("WHEEL_COST_DIAMOND"), {fivePrice(), 5}),
                                           [this] { wheelSurfButtonCallback(FIVE); });
    });
    if (auto* up = find("upPanel"))
        for (int i = 1; i <= kBoxes; ++i)
            if (auto* panel = fw::ui::seekWidget(up, "boxPanel_" + std::to_string(i)))
                onRelease(fw::ui::seekWidget(panel, "boxBtn"), SOUNDS_FX::NORMALBTN, [this, i] { openBox(i); });
    // Draws what the model already holds; the answer to the query sent in onEnter refreshes it
    // later.
    refresh();
    fw::ui::playTimeline(uiWidget, "UIAniIn", [] {});
}

WheelSurfLayer::~WheelSurfLayer() = default;

int WheelSurfLayer::frameState() const { return layerManager::STATE::WHEELSURF; }

void WheelSurfLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

void WheelSurfLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model()) {
        // Subscribed before the query is sent, so that its answer finds a listener. An event
        // without data is passed on as an empty object.
        model_.add(m->addEventListener(EVENT_CODE::TURN_TABLE, [this](const fw::EventRecord& e) {
            onTurnTable(e.contains("data") ? e["data"] : nlohmann::json::object());
        }));
        m->turnTableQueryReq();
    }
    // Once a second, so the countdown text moves and the free label appears without any message
    // from the server.
    freeTimer_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { refreshFree(); }, 1.0, false, this));
}

// The blocker hangs on the running scene and not on this layer, so it would stay behind and go on
// swallowing touches if it were not removed here. The timers are stopped because their callbacks
// use this.
void WheelSurfLayer::onExit() {
    model_.clear();
    freeTimer_.reset();
    unlockTimer_.reset();
    if (blocker_) blocker_->removeFromParent();
    blocker_.reset();
    ContentLayer::onExit();
}

fw::ui::Widget* WheelSurfLayer::find(const std::string& name) const { return app().findWidget(uiWidget, name, kLayout); }

fw::ui::Widget* WheelSurfLayer::cell(int i) const {
    return wheelPanel_ ? fw::ui::seekWidget(wheelPanel_, "rewardPanel_" + std::to_string(i)) : nullptr;
}

WheelSurfData* WheelSurfLayer::model() {
    const auto& p = currentMainPlayer();
    return p ? p->getWheelSurfData() : nullptr;
}

int64_t WheelSurfLayer::onePrice() { return db::dictVal(96).value_or(0); }
int64_t WheelSurfLayer::fivePrice() { return db::dictVal(97).value_or(0); }

// Maps a spin count to the bar, where each threshold owns an equal segment and sits at its middle,
// however uneven the counts are. With thresholds 10, 30, 60 and a count of 20, a segment is 20
// wide: threshold 10 puts pos at 10, half the way to 30 adds 10, and 20 of 60 gives 33. The
// thresholds must be in ascending order, since the last one is taken as the largest.
int WheelSurfLayer::progressPercent(int64_t count, const std::vector<int64_t>& times) {
    if (times.empty() || times.back() <= 0) return 0;
    const double max = static_cast<double>(times.back()), c = static_cast<double>(count);
    const size_t n = times.size();
    const double seg = max / static_cast<double>(n);
    double pos = 0, prev = 0;
    for (size_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(times[i - 1]);
        if (t <= c) {
            pos = (static_cast<double>(i) - 0.5) * seg;
            prev = t;
            continue;
        }
        // The divisor is above zero for counts from 0 up: t is greater than c here, and prev is at
        // most c.
        double grow = (c - prev) / (t - prev) * seg;
        // The way from the bar's start to the first threshold is half a segment long, so growth
        // there is halved; the last span uses the same half rate.
        if (i == 1 || i == n) grow /= 2;
        pos += grow;
        break;
    }
    return static_cast<int>(std::floor(pos / max * 100));
}

// Gives the wait before each step, steps + 1 values in all, so that step k reads index k. The
// first is 0, then the waits shrink from 0.45 by 0.05 a step until they are no longer above 0.1,
// are set to exactly 0.1, and grow by 0.01 a step until they reach about 0.5. The wheel thus
// speeds up quickly and slows down gently.
std::vector<double> WheelSurfLayer::stepDelays(int steps) {
    std::vector<double> out{0.0};
    double delay = 0.5;
    bool speedingUp = true;
    for (int k = 1; k <= steps; ++k) {
        if (speedingUp) {
            if (delay > 0.1) {
                delay -= 0.05;
            } else {
                delay = 0.1;
                speedingUp = false;
            }
        } else if (delay < 0.5) {
            delay += 0.01;
        }
        out.push_back(delay);
    }
    return out;
}

// The highlight changes its picture as it moves, so each step asks for the one that belongs to the
// cell. Cells 1, 4, 7 and 10 fall under the default.
const char* WheelSurfLayer::frameImage(int cell) {
    switch (cell) {
        case 2: case 3: case 8: case 9: return "Json/WheelSurf/jiangpin3.png";
        case 5: case 6: case 11: case 12: return "Json/WheelSurf/jiangpin2.png";
        default: return "Json/WheelSurf/jiangpin1.png";
    }
}

void WheelSurfLayer::refresh() {
    auto* m = model();
    if (!m) return;
    const int64_t count = m->getCurTimes();
    setText(find("weekTimesTxt"), std::to_string(count));
    refreshFree();
    std::vector<int64_t> times;
    for (int i = 1; i <= kBoxes; ++i) {
        const int64_t need = m->getRewardBoxTimesById(i);
        // Boxes without a definition are left out, so they take no segment of the progress bar.
        if (m->getBoxAwardDef().has(i)) times.push_back(need);
        const bool claimed = m->isBoxRewarded(i);
        if (auto* prog = find("progPanel"))
            setImage(fw::ui::seekWidget(prog, "lockImage_" + std::to_string(i)),
                     count < need ? "Json/WheelSurf/bisuo.png"
                                  : claimed ? "Json/WheelSurf/kaisuodian.png" : "Json/WheelSurf/kaisuodianlv.png");
        auto* up = find("upPanel");
        auto* panel = up ? fw::ui::seekWidget(up, "boxPanel_" + std::to_string(i)) : nullptr;
        if (!panel) continue;
        const std::string number = std::to_string(i);
        if (auto* btn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(panel, "boxBtn")))
            btn->loadTextureNormal(formatText(claimed ? "Json/WheelSurf/box%s_o.png" : "Json/WheelSurf/box%s.png", {number}));
        setImage(fw::ui::seekWidget(panel, "boxBgImg"),
                 claimed ? "Json/WheelSurf/baoxiangkuang.png" : "Json/WheelSurf/baoxiangkuangkeling.png");
    }
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(find("progressBar")))
        bar->setPercent(static_cast<float>(progressPercent(count, times)));
}

void WheelSurfLayer::refreshFree() {
    auto* m = model();
    // A countdown means the free turn is still to come, so the time and the price show; no value
    // swaps them for the free label.
    const auto left = m ? m->getFreeCountDown() : std::nullopt;
    setShown(find("freeTimeTxt"), left.has_value());
    if (left) setText(find("freeTimeTxt"), *left);
    setShown(find("freeDescTxt"), left.has_value());
    setShown(find("freeTxt"), !left);
    setShown(find("oneCostTxt"), left.has_value());
    setShown(find("oneCostImg"), left.has_value());
}

// Begins the wait for an answer. Disabling the two buttons is not enough, since the boxes, the
// cells and the close button would still react, so a layer over the whole scene takes the touches
// too.
void WheelSurfLayer::lock() {
    for (const char* name : {"oneButton", "fiveButton"})
        if (auto* b = find(name)) b->setEnabled(false);
    sendNet_ = true;
    // An existing blocker is kept, so a repeated lock does not stack a second one that unlock
    // would lose track of.
    if (!blocker_) {
        auto layer = eng::Layer::create();
        layer->setName("WheelTouchBlocker");
        layer->setContentSize(eng::director().getWinSize());
        layer->setTouchEnabled(true);
        layer->setSwallowTouches(true);
        layer->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
        if (auto* scene = eng::director().getRunningScene()) scene->addChild(layer, kBlockerZ);
        blocker_ = layer;
    }
    // An answer that has not come by now may never come: the press ends as a refused one does
    // (a late success still runs its spin).
    unlockTimer_ = eng::ScopedTimer(eng::scheduler().scheduleOnce([this](double) {
        if (sendNet_) releasePress();
    }, kUnlockSeconds, this));
}

// Restores the buttons and removes the blocker, nothing more. sendNet_, the timer and the menu
// flag are the callers' business, because a press can end in several ways.
void WheelSurfLayer::unlock() {
    for (const char* name : {"oneButton", "fiveButton"})
        if (auto* b = find(name)) b->setEnabled(true);
    if (blocker_) blocker_->removeFromParent();
    blocker_.reset();
}

void WheelSurfLayer::wheelSurfButtonCallback(int kind) {
    // Highlights still on the wheel mean an earlier spin is not finished; openResult empties the
    // list.
    if (!sps_.empty()) return;
    auto* m = model();
    const auto& p = currentMainPlayer();
    if (!m || !p) return;
    lock();
    const int64_t price = priceOf(kind);
    if (kind == ONE && m->isFreeAvailable()) {
        m->turnTableFreeRewardReq();
        takenDiamonds_ = 0;
    } else if (p->getDiamond() >= price) {
        if (kind == FIVE) m->turnTableMoreReq();
        else m->turnTableOneReq();
        // Taken at once so the player sees the price leave before the answer. The amount and the
        // server's count stamp are stored so that releasePress can tell whether to give it back.
        p->addTempDiamond(-price);
        takenDiamonds_ = price;
        countsAtPress_ = p->serverDiamondCounts();
    } else {
        // Nothing was sent or taken and the menu flag is not set yet, so only the lock is undone.
        sendNet_ = false;
        unlockTimer_.reset();
        unlock();
        toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
        return;
    }
    // Held from here until the prize popup closes or the press ends without one.
    p->setMenuUpdateVariable(true);
}

void WheelSurfLayer::onTurnTable(const nlohmann::json& res) {
    const int64_t type = plat::jsonInt(res, "Type");
    const bool spin = type == WheelSurfData::FREE || type == WheelSurfData::ONE || type == WheelSurfData::FIVE;
    if (plat::jsonInt(res, "Succ") != 0) {
        // A refusal that comes after the timer has already released the press finds sendNet_
        // false, so it is not released twice.
        if (spin && sendNet_) releasePress();
        return;
    }
    auto* m = model();
    if (!m) return;
    const auto ids = WheelSurfData::idList(res, "Ids");
    if (type == WheelSurfData::AWARD) {
        if (const auto box = m->getCurBoxRewardId(WheelSurfData::idList(res, "Awardeds"))) {
            const auto rewards = m->getBoxRewardInfoById(*box);
            for (size_t i = 0; i < rewards.size(); ++i) Common::showReward(rewards[i], static_cast<double>(i) * kRewardGap);
        }
    } else if (type == WheelSurfData::FREE || type == WheelSurfData::ONE) {
        if (ids.empty()) endWithoutPrize();
        else spinTo(ids.front(), true, ONE);
    } else if (type == WheelSurfData::FIVE) {
        // At most five ids are played. With three ids the highlights start one, two and three gaps
        // from now, and the third carries the last flag.
        const size_t n = std::min<size_t>(ids.size(), 5);
        if (n == 0) endWithoutPrize();
        // The last entry there is ends the press, so that a short answer still unlocks.
        for (size_t i = 0; i < n; ++i) {
            const int64_t id = ids[i];
            const bool last = i + 1 == n;
            runAction(eng::sequence(eng::delayTime(kFiveGap * static_cast<double>(i + 1)),
                                    eng::callFunc([this, id, last] { spinTo(id, last, FIVE); })));
        }
    }
    // The payment is final once the spin succeeds, so nothing is left for a later release to
    // return.
    if (spin) takenDiamonds_ = 0;
    // The unlock timer may still be running; with this false its callback does nothing, and the
    // highlight's end does the unlocking.
    sendNet_ = false;
    refresh();
}

// Ends a press that brought no spin. If 100 diamonds were taken when the server had sent 4 counts,
// they come back while that number is still 4, but not at 5. Clearing the amount afterwards keeps
// a second call from paying again.
void WheelSurfLayer::releasePress() {
    sendNet_ = false;
    unlockTimer_.reset();
    unlock();
    const auto& p = currentMainPlayer();
    if (!p) return;
    // The diamonds come back unless the server has sent its count since the press: then the
    // stored count is the server's already.
    if (takenDiamonds_ && p->serverDiamondCounts() == countsAtPress_) p->addTempDiamond(takenDiamonds_);
    takenDiamonds_ = 0;
    p->setMenuUpdateVariable(false);
}

// For a successful answer with no ids: the screen is freed without a popup, and the price is not
// returned, because the spin itself was accepted.
void WheelSurfLayer::endWithoutPrize() {
    unlockTimer_.reset();
    unlock();
    if (const auto& p = currentMainPlayer()) p->setMenuUpdateVariable(false);
}

// Builds the whole run as one action sequence: a wait and a move for each step, then a pause, a
// blink and a second pause. kind is passed through to the popup, which offers the same spin again.
void WheelSurfLayer::spinTo(int64_t id, bool last, int kind) {
    auto* start = cell(1);
    if (id < 1 || id > kCells || !start || !wheelPanel_) {
        // No cell to land on: the run that would have ended the press ends it now.
        if (last) scheduleOnce([this, kind](double) { unlock(); openResult(kind); }, 0);
        return;
    }
    auto sprite = eng::Sprite::create(kHighlight);
    sprite->setName("wheelHighlight");
    sprite->setPosition(centreOf(start));
    eng::Sprite* raw = sprite.get();
    wheelPanel_->addChild(sprite, kHighlightZ);
    // The panel owns the sprite and this list only points to it, so an entry must go when its
    // sprite is removed, as openResult does.
    sps_.push_back(raw);
    const int steps = kTurnSteps + static_cast<int>(id);
    const auto delays = stepDelays(steps);
    std::vector<eng::ActionPtr> run;
    // Counts from 0 to steps inclusive, which matches the steps + 1 delays. A higher id makes the
    // run that many steps longer.
    for (int k = 0; k <= steps; ++k) {
        run.push_back(eng::delayTime(delays[static_cast<size_t>(k)]));
        run.push_back(eng::callFunc([this, raw, k] {
            const int c = cellOfStep(k);
            if (auto* target = cell(c)) raw->setPosition(centreOf(target));
            raw->setTexture(frameImage(c));
        }));
    }
    run.push_back(eng::delayTime(kLandWait));
    run.push_back(eng::blink(kBlinkSeconds, kBlinks));
    run.push_back(eng::delayTime(kAfterBlink));
    if (last)
        run.push_back(eng::callFunc([this, kind] {
            // The popup removes the highlights, this one too: not from inside its own run.
            scheduleOnce([this, kind](double) {
                unlock();
                openResult(kind);
            }, 0);
        }));
    raw->runAction(eng::sequenceOf(std::move(run)));
}

void WheelSurfLayer::openResult(int kind) {
    // All highlights go together, so after a five-spin the earlier ones stay on their cells until
    // the last has landed. Emptying the list is also what lets the popup's button start a new
    // spin.
    for (auto* s : sps_) s->removeFromParent();
    sps_.clear();
    auto popup = WheelRewardLayer::create(kind);
    popup->setWheelSurfButtonCallback([this](int k) { wheelSurfButtonCallback(k); });
    addChild(popup, kPopupZ);
}

void WheelSurfLayer::openBox(int box) {
    auto popup = WheelBoxLayer::create(box);
    // A spin from the box popup is a single one and skips the confirm box, unlike a paid press of
    // the main button.
    popup->setWheelSurfButtonCallback([this] { wheelSurfButtonCallback(ONE); });
    addChild(popup, kPopupZ);
}

// Registers the layer by name, so the screen registry can create it; the scene arguments are not
// used.
void installWheelSurfSubsystem() {
    screens::registerLayer("WheelSurfLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return WheelSurfLayer::create(); });
}
