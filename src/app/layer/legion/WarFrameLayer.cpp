/*
 * Drives the war screens from a one-second timer: each tick redraws the countdowns, leaves the
 * screen when the phase demands it, counts towards the next situation request and then calls the
 * subclass hook. The phase and the own situation are read afresh from the manager on each draw, so
 * little is cached here beyond the widgets and the tick count. Subclasses add their listeners to
 * subs_, which is emptied on exit together with the timer. Buying an attack goes through the
 * confirm box and ends in a request, whose answer the subclass has to handle.
 */
#include "app/layer/legion/WarFrameLayer.h"

#include "app/MyApp.h"
#include "app/data/RichTextEx.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/legion/WarHelpLayer.h"
#include "app/layer/legion/WarUi.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Director.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

namespace {
using json = nlohmann::json;
using P = legionMgr::WAR_PHASE;
}  // namespace

WarFrameLayer::WarFrameLayer(const char* name, const char* layout) {
    setName(name);
    root_ = addScaledLayout(layout);
    root_->setTouchEnabled(true);
    // The box is built once, kept hidden above the layout and reused by each purchase; confirm_ is
    // a plain pointer to this child.
    auto box = ConfirmBoxLayer::create();
    confirm_ = box.get();
    addChild(box, 10);
    box->hideConfirmBoxLayer();
    onRelease(widget("addbtn"), SOUNDS_FX::NORMALBTN, [this] { onAddPressed(); });
    // The help goes onto the running scene rather than this layer, so it is not a child of the war
    // screen.
    onRelease(widget("helpBtn"), SOUNDS_FX::NORMALBTN, [] {
        if (auto* running = eng::director().getRunningScene()) running->addChild(WarHelpLayer::create(WarHelpLayer::WAR_HELP), kHelpZ);
    });
    onRelease(widget("rewardBtn"), SOUNDS_FX::NORMALBTN, [this] { openRewards(); });
    onRelease(widget("fightBtn"), SOUNDS_FX::NORMALBTN, [this] { openDetail(2); });
    onRelease(widget("recordBtn"), SOUNDS_FX::NORMALBTN, [this] { openDetail(1); });
    onRelease(widget("rankBtn"), SOUNDS_FX::NORMALBTN, [this] { openDetail(3); });
}

// Returns null when the layout lacks the name, so callers test the result before using it.
fw::ui::Widget* WarFrameLayer::widget(const char* name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

void WarFrameLayer::onEnter() {
    ContentLayer::onEnter();
    if (legionMgr* m = warui::manager()) m->warSituationInfoReq();
    // The zero test prevents a second timer; onExit resets the id so that a later entry can start
    // one again.
    if (timer_ == 0)
        timer_ = schedule([this](double) {
            // The countdown may replace this screen in the middle of the tick, and the reference
            // keeps the object valid for the lines after it.
            eng::Ptr<WarFrameLayer> keep(this);
            setCountDownTime();
            if (++refresh_ > kRefreshTicks) {
                refresh_ = 0;
                if (legionMgr* m = warui::manager()) m->warSituationInfoReq();
            }
            onTick();
        }, 1.0);
}

void WarFrameLayer::onExit() {
    subs_.clear();
    if (timer_) unschedule(timer_);
    timer_ = 0;
    ContentLayer::onExit();
}

void WarFrameLayer::panels(bool on) {
    for (const char* n : {"topPnl", "bottomPnl"})
        if (auto* w = widget(n)) w->setVisible(on);
}

// The top and bottom panels come back through the callback given to the detail screen. It holds a
// reference, so this layer still exists when the callback runs.
void WarFrameLayer::openDetail(int tab) {
    auto* s = warui::scene();
    if (!s) return;
    panels(false);
    eng::Ptr<WarFrameLayer> self(this);
    s->showWarDetailLayer(tab, [self] { self->panels(true); });
}

void WarFrameLayer::openRewards() {
    auto* s = warui::scene();
    if (!s) return;
    panels(false);
    eng::Ptr<WarFrameLayer> self(this);
    s->showWarRewardLayer(0, [self] { self->panels(true); });
}

// A lost city replaces the count with a fixed text and hides the purchase button; otherwise the
// text shows attacks left and the maximum, such as 2 and 5.
void WarFrameLayer::drawAttackCounter() {
    legionMgr* m = warui::manager();
    if (!m) return;
    const json& self = m->getWarSelfInfo();
    const bool lost = plat::jsonInt(self, "IsLost") == 1;
    warui::setText(root_, "attackNumTxt",
                   lost ? MESSAGE_TIPS("WAR_LOST")
                        : formatText(MESSAGE_TIPS("LEGION_PVP_COUNT"), {plat::jsonInt(self, "AttkNum"), plat::jsonInt(self, "AttkMax")}));
    if (auto* add = widget("addbtn")) add->setVisible(!lost);
}

void WarFrameLayer::buyAttack() {
    legionMgr* m = warui::manager();
    if (!m) return;
    if (plat::jsonInt(m->getCurPhaseInfo(), "Type") != P::FIGHTING) {
        warui::toast(MESSAGE_TIPS("WAR_NOT_FIGHT_PHASE"));
        return;
    }
    const json& self = m->getWarSelfInfo();
    if (plat::jsonInt(self, "BuyTime") <= 0) {
        warui::toast(MESSAGE_TIPS("WAR_ADD_COUNT_LIMIT"));
        return;
    }
    const int64_t price = plat::jsonInt(self, "AttkPrice");
    // The price is captured when the box opens, so the player is checked against the amount shown.
    // Player and manager are fetched again on confirmation, since either may be gone by then; with
    // a price of 50, 49 diamonds end in a toast and 50 send the request.
    confirm_->showConfirmMessageBox(formatText(MESSAGE_TIPS("WAR_ADD_COUNT"), {price}), [price] {
        const auto& p = currentMainPlayer();
        legionMgr* lm = warui::manager();
        if (!p || !lm) return;
        if (p->getDiamond() < price) {
            warui::toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
            return;
        }
        lm->warActCountReq();
    }, [this] { confirm_->hideConfirmBoxLayer(); });
}

// Shows the time left until the next phase: NextPhaseTime 1000 at time 940 leaves 60 seconds. Once
// that is negative, the label keeps its last text until new phase data arrives. The day shown is
// DayCount less one, so 3 is drawn as 2.
bool WarFrameLayer::warTime(const json& phase, int64_t now) {
    const int64_t left = plat::satSub(plat::jsonInt(phase, "NextPhaseTime"), now);
    if (left < 0) return true;
    const char* key = plat::jsonInt(phase, "Type") == P::WAITING ? "LEGION_PVP_WAIT_TIME" : "LEGION_PVP_TIME";
    // The rich text label is made on first use and takes the place of the layout's text, whose
    // position is remembered because each new text is placed from it again.
    if (!warTime_) {
        auto label = RichTextEx::create(25);
        label->setName("warTimeLabel");
        if (auto* place = widget("warTimeTxt")) {
            warTimeAt_ = place->getPosition();
            place->setVisible(false);
            if (auto* parent = place->getParent()) parent->addChild(label, 5);
        } else {
            root_->addChild(label, 5);
        }
        warTime_ = label.get();
    }
    warTime_->setVisible(true);
    warTime_->setText(formatText(MESSAGE_TIPS(key), {plat::jsonInt(phase, "DayCount") - 1, warui::clockText(left)}));
    warui::placeLine(warTime_, warTimeAt_, true);
    return true;
}

void WarFrameLayer::freeTime(int64_t now) {
    legionMgr* m = warui::manager();
    auto* free = widget("freeTimeTxt");
    if (!m || !free) return;
    const int64_t left = plat::satSub(plat::jsonInt(m->getWarSelfInfo(), "FreeTime"), now);
    if (left > 0) {
        warui::setText(root_, "freeTimeTxt", warui::clockText(left));
        free->setVisible(true);
        return;
    }
    // Hiding the text right after the request makes this a single request per expiry; later ticks
    // find it hidden and do not ask again.
    if (free->isVisible()) m->warSituationInfoReq();
    free->setVisible(false);
}

void WarFrameLayer::setCountDownTime(bool navigate) {
    legionMgr* m = warui::manager();
    if (!m) return;
    const json& phase = m->getCurPhaseInfo();
    const int64_t type = plat::jsonInt(phase, "Type");
    // Both phases that leave the screen are stopped here while it is being built.
    if ((type < P::WAITING || type == P::ENDING) && !navigate) return;
    // Before the waiting phase there is no war to show, so the phase is asked for again and the
    // legion scene takes over.
    if (type < P::WAITING) {
        m->warPhaseReq();
        if (auto* s = warui::scene()) s->showLegionScene();
        return;
    }
    if (type == P::ENDING) {
        onEnding();
        return;
    }
    const int64_t now = playerdeps::svrNow();
    if (freeTimeFirst()) {
        freeTime(now);
        warTime(phase, now);
    } else {
        warTime(phase, now);
        freeTime(now);
    }
}
