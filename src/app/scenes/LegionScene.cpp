/*
 * Runs the legion's home map, whose buildings are buttons that open one content screen at a time
 * above it. curlayerName_ names the screen last asked for and outLayer_ is the one on stage; the
 * two differ while an old screen plays its leave action, and open() and showLegionScene() keep
 * them in order. Overlays such as the war details are added on top without touching either. While
 * the scene is entered, manager events drive messages, rewards and returns to the map, and a
 * one-second tick asks for new war phases and rolls the marquee.
 */
#include "app/scenes/LegionScene.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/legion/LegionHallLayer.h"
#include "app/layer/legion/LegionSignUpLayer.h"
#include "app/layer/legion/LegionWarDetailLayer.h"
#include "app/layer/legion/LegionWarLayer.h"
#include "app/layer/legion/WarCityLayer.h"
#include "app/layer/legion/WarRewardLayer.h"
#include "app/layer/legion/WarRewardView.h"
#include "app/layer/legion/armyShopLayer.h"
#include "app/layer/legion/donationLayer.h"
#include "app/layer/legion/enlistLayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"
#include "sdk/VoiceService.h"

namespace {
using json = nlohmann::json;
}  // namespace

legionScene::legionScene() {
    setName("LegionScene");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto bar = MainMenuLayer::create();
    uiToolBar = bar.get();
    addChild(bar, kToolBarZ);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kToastZ);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, kConfirmZ);
    confirm->hideConfirmBoxLayer();

    // If the layout cannot be read, navigation_ stays null, button() finds nothing, and the wiring
    // below is skipped.
    if (auto nav = app().loadCCSJsonFile(kLayout)) {
        navigation_ = nav.get();
        addChild(nav, 0);
    } else {
        PLOG_ERROR("legion") << "cannot read " << kLayout;
    }
    // Hidden until a war reward event lets rewardButtonRule() decide.
    if (auto* b = button("warRewardBtn")) b->setVisible(false);
    wireBuilding("boardRoomBtn", [this] { showHallLayer(); });
    wireBuilding("hallBuildBtn", [this] { showWarView(); });
    wireBuilding("shopBuildBtn", [this] { showLegionShop(); });
    wireBuilding("wishBuildBtn", [this] { showDonationLayer(); });
    wireBuilding("warRewardBtn", [this] { showWarRewardView(); });
    if (auto* welfare = button("welfareBtn")) {
        welfare->setBright(false);
        welfare->setTouchEnabled(false);
    }
    // The debug chat input of development builds is left out: no build carries a cheat channel.
    if (legionMgr* m = manager()) {
        // A player without a legion goes straight to the enlist screen. For the others the war
        // phase is requested now, because showWarView() and the tick do nothing without that
        // record.
        if (m->getLegionId() == 0) showEnlistLayer();
        else m->warPhaseReq();
    }
}

legionScene::~legionScene() = default;

legionMgr* legionScene::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

fw::ui::Widget* legionScene::button(const char* name) const { return navigation_ ? fw::ui::seekWidget(navigation_, name) : nullptr; }

// One lock serves all the buildings: after a click on any of them, further clicks are ignored for
// kClickLock, so two quick taps cannot open two screens.
void legionScene::wireBuilding(const char* name, std::function<void()> action) {
    auto* w = button(name);
    if (!w) return;
    w->addClickEventListener([this, action = std::move(action)](fw::ui::Widget*) {
        if (clicking) return;
        clicking = true;
        eng::Ptr<legionScene> self(this);
        scheduleOnce([self](double) { self->clicking = false; }, kClickLock);
        action();
    });
}

void legionScene::showMsgBox(const std::string& text) {
    if (msgBox) msgBox->showText(text);
}

void legionScene::showConfirmBox(const std::string& text, std::function<void()> confirm) {
    // A question asked while the box is up is dropped, and its confirm action never runs.
    if (!confirmBox || confirmBox->isShown()) return;
    confirmBox->showConfirmMessageBox(text, std::move(confirm));
}

// Puts a screen on stage, at once if none is there, otherwise after the current one has left. The
// caller must have stored name in curlayerName_ beforehand, because the delayed part compares the
// two.
void legionScene::open(const std::string& name, eng::Ptr<ContentLayer> layer) {
    if (!layer) return;
    if (!outLayer_) {
        outLayer_ = layer.get();
        addChild(layer, kContentZ);
        return;
    }
    eng::Ptr<legionScene> self(this);
    eng::Ptr<ContentLayer> leaving(outLayer_);
    // The new layer has no parent until the old one has left; the copy captured here is what keeps
    // it alive.
    outLayer_->onLeaveAction([self, leaving, layer, name] {
        leaving->removeFromParent();
        // A later request has replaced this one meanwhile: only the last one shows.
        if (self->curlayerName_ != name) {
            // Cleared only if it still points to the layer that left, since another callback may
            // already have put a newer one there.
            if (self->outLayer_ == leaving.get()) self->outLayer_ = nullptr;
            return;
        }
        self->outLayer_ = layer.get();
        self->addChild(layer, kContentZ);
    });
}

void legionScene::openByName(const std::string& name, const SceneArgs& args) {
    // The name alone decides, so asking for the open screen with different arguments changes
    // nothing.
    if (name == curlayerName_) return;
    curlayerName_ = name;
    open(name, screens::makeLayer(name, args));
}

// Like the openers below, this stores the name before calling open(). The test against it keeps a
// repeated request from making the same screen twice.
void legionScene::showEnlistLayer() {
    if (curlayerName_ == "enlistLayer") return;
    curlayerName_ = "enlistLayer";
    open(curlayerName_, enlistLayer::create());
}

void legionScene::showHallLayer() {
    if (curlayerName_ == "LegionHallLayer") return;
    curlayerName_ = "LegionHallLayer";
    open(curlayerName_, LegionHallLayer::create());
}

void legionScene::showDonationLayer() {
    if (curlayerName_ == "donationLayer") return;
    curlayerName_ = "donationLayer";
    open(curlayerName_, donationLayer::create());
}

void legionScene::showLegionShop() {
    if (curlayerName_ == "armyShopLayer") return;
    curlayerName_ = "armyShopLayer";
    open(curlayerName_, armyShopLayer::create());
}
void legionScene::showWarSignUpLayer() {
    if (curlayerName_ == "LegionSignUpLayer") return;
    curlayerName_ = "LegionSignUpLayer";
    open(curlayerName_, LegionSignUpLayer::create());
}

void legionScene::showWarMapLayer() {
    if (curlayerName_ == "LegionWarLayer") return;
    curlayerName_ = "LegionWarLayer";
    open(curlayerName_, LegionWarLayer::create());
}

// With a city screen already up, a call for another town is ignored, since the name is the same.
void legionScene::showWarCityLayer(int town) {
    if (curlayerName_ == "WarCityLayer") return;
    curlayerName_ = "WarCityLayer";
    open(curlayerName_, WarCityLayer::create(town));
}

void legionScene::showWarDetailLayer(int tab, std::function<void()> onClose) {
    addChild(LegionWarDetailLayer::create(tab, std::move(onClose)), kOverlayZ);
}

void legionScene::showWarRewardLayer(int tab, std::function<void()> onClose) {
    // Any tab other than LEGION opens the personal one.
    addChild(WarRewardLayer::create(tab == WarRewardLayer::LEGION ? tab : WarRewardLayer::PERSON, std::move(onClose)), kOverlayZ);
}

void legionScene::showWarRewardView() {
    legionMgr* m = manager();
    if (!m || plat::jsonInt(m->getWarRewardInfo(), "CanTopAward") != 1) return;
    addChild(WarRewardView::create(), kRewardViewZ);
}

// Returns to the bare map. With the name cleared, a screen that open() is still holding back finds
// a different name and is not added.
void legionScene::showLegionScene() {
    if (!outLayer_) {
        curlayerName_.clear();
        return;
    }
    eng::Ptr<legionScene> self(this);
    eng::Ptr<ContentLayer> leaving(outLayer_);
    // The name goes at once, so that the same building opens its screen again right away.
    curlayerName_.clear();
    outLayer_->onLeaveAction([self, leaving] {
        leaving->removeFromParent();
        if (self->outLayer_ == leaving.get()) self->outLayer_ = nullptr;
    });
}

// Picks the war screen from the phase record: sign-up or details before the war and at its end,
// the war map for those who joined, a message for the rest. Without a record nothing opens.
void legionScene::showWarView() {
    legionMgr* m = manager();
    if (!m) return;
    const json& phase = m->getCurPhaseInfo();
    if (!phase.is_object() || !phase.contains("Type")) return;
    using P = legionMgr::WAR_PHASE;
    const int64_t type = plat::jsonInt(phase, "Type"), next = plat::jsonInt(phase, "NextPhase");
    const int64_t now = playerdeps::svrNow();
    // The comparisons rely on the order of WAR_PHASE. A record of a phase before WAITING counts
    // only until its NextPhaseTime: with an end of 100 and a clock of 105, next decides, and if
    // that is WAITING or later the player goes on to the HasJoin test.
    if ((type < P::WAITING && plat::jsonInt(phase, "NextPhaseTime") > now) || next < P::WAITING || type == P::ENDING) {
        const int64_t pos = plat::jsonInt(phase, "SelfPos");
        // Only the president or vice president of a sub card gets the detail layer, and only
        // before WAITING; everyone else here gets the sign-up screen.
        if (type < P::WAITING && m->isSubCard() && (pos == legionMgr::POSITION::PRESIDENT || pos == legionMgr::POSITION::VICE_PRESIDENT))
            showWarDetailLayer(2);
        else
            showWarSignUpLayer();
    } else if (plat::jsonInt(phase, "HasJoin") == 1) {
        showWarMapLayer();
    } else {
        showMsgBox(MESSAGE_TIPS("WAR_NOT_JOIN"));
    }
}

// Called once a second while the scene is entered. It asks for a new phase record when the current
// one has run out and decides when the marquee rolls.
void legionScene::countDownTimeFunc() {
    legionMgr* m = manager();
    if (!m || m->getLegionId() == 0) return;
    const json& phase = m->getCurPhaseInfo();
    if (!phase.is_object() || !phase.contains("NextPhaseTime")) return;
    // The retry wait is for a record that still shows a past time: a new record's end is asked
    // for at its first tick, however soon it comes (the waiting phase lasts seconds).
    const int64_t end = plat::jsonInt(phase, "NextPhaseTime");
    if (end != refreshedFor_) tickRefresh_ = 0;
    // Zero means free to ask. A request sets it to 1 and each tick adds one, so with a limit of 5
    // the fifth tick after it reaches 6, falls back to 0 and asks again in that same tick.
    if (tickRefresh_ > 0 && ++tickRefresh_ > kPhaseRetryTicks) tickRefresh_ = 0;
    if (plat::satSub(end, playerdeps::svrNow()) < 0 && tickRefresh_ == 0) {
        tickRefresh_ = 1;
        refreshedFor_ = end;
        m->warPhaseReq();
    }
    // Counts on while a screen covers the map, so the marquee can roll at the first tick after a
    // return. During sign-up, preparation or fighting the very first roll does not wait for the
    // count.
    ++tickBroadcast_;
    using P = legionMgr::WAR_PHASE;
    const int64_t type = plat::jsonInt(phase, "Type");
    const bool warTime = type == P::SIGNUP || type == P::PREPARE || type == P::FIGHTING;
    if (curlayerName_.empty() && (tickBroadcast_ > kMarqueeTicks || (!broadcastView_ && warTime))) {
        tickBroadcast_ = 0;
        rollWarMarquee();
    }
}

// The view is made on the first roll and kept; later rolls only play the next message on it.
void legionScene::rollWarMarquee() {
    if (!broadcastView_) {
        // Right under the role summary, where the scene's screens begin lower down; the pages
        // that fill the screen from there (pickers, the rank reward view) hide it.
        auto view = BroadcastLayer::create(kMarqueeBelowTop);
        view->hideUnderSiblingsAt(kFullPageZ);
        broadcastView_ = view.get();
        addChild(view, kMarqueeZ);
    }
    ++marqueeRolls_;
    broadcastView_->playWarMsg();
}

// Handles three changes: the player's own admission, a change of any member, and a removal.
// Additions of other members are ignored here.
void legionScene::onMemberChg(const json& e) {
    legionMgr* m = manager();
    if (!m) return;
    const int64_t type = plat::jsonInt(e, "chgType");
    const json& member = plat::jsonObject(e, "data");
    using C = legionMgr::CHG_TYPE;
    if (type == C::ADD && legionMgr::isMyOwn(member)) {
        showMsgBox(MESSAGE_TIPS("LEGION_JOIN_SUCC"));
        // Admission closes the enlist screen, and the phase is requested because the constructor
        // skipped that for a player without a legion.
        showLegionScene();
        m->warPhaseReq();
    } else if (type == C::CHG) {
        showMsgBox(MESSAGE_TIPS("LEGOIN_POS_CHG"));
        m->queryLegionByID(m->getLegionId());
    } else if (type == C::TICK) {
        if (legionMgr::isMyOwn(member)) {
            // The text names who was put out; here that is the player.
            const auto& p = currentMainPlayer();
            showMsgBox(formatText(MESSAGE_TIPS("LEGION_KICKOUT"), {p ? p->getName() : std::string()}));
            m->setLegionEmpty();
            // The move to the main screen waits for kKickedHome, which leaves the message up in
            // the meantime.
            scheduleOnce([](double) { app().enterMainLayer(); }, kKickedHome);
        } else {
            showMsgBox(MESSAGE_TIPS("REQ_LETEST_INFO"));
            m->queryLegionByID(m->getLegionId());
        }
    }
}

// The button shows and pulses only if a top reward can be claimed, none is listed as claimed, and
// LastTop is above 0. Events can repeat, so the old pulse is stopped before a new one starts.
void legionScene::rewardButtonRule() {
    legionMgr* m = manager();
    auto* b = button("warRewardBtn");
    if (!m || !b) return;
    const json& r = m->getWarRewardInfo();
    const json& done = plat::jsonArray(r, "TopAwarded");
    b->setVisible(true);
    b->stopAllActions();
    if (plat::jsonInt(r, "CanTopAward") == 1 && done.empty() && plat::jsonInt(r, "LastTop") > 0) {
        b->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(25.0 / 30, 1.0f), eng::scaleTo(25.0 / 30, 1.1f))));
    } else {
        // The pulse may have been stopped at any size up to 1.1, so the scale is put back for the
        // next showing.
        b->setScale(1.0f);
        b->setVisible(false);
    }
}

// Shows the rewards of one table row 0.3 s apart: three start at 0, 0.3 and 0.6, and the
// president's extra one follows at 0.9. An unknown id shows nothing.
void legionScene::rewardAnimation(const char* table, int64_t id) {
    const auto* row = db::table(table).row(id);
    if (!row) return;
    // The member rewards only: the leader's is added below for the president alone.
    const auto rewards = db::rewardList(*row, db::kRewardTriples);
    double delay = 0;
    for (const auto& r : rewards) {
        Common::showReward(r, delay);
        delay += 0.3;
    }
    legionMgr* m = manager();
    const int64_t leader = row->intOr("leaderRewardType");
    if (m && leader != 0 && m->getSelfDuties() == legionMgr::POSITION::PRESIDENT)
        Common::showReward({leader, row->intOr("leaderRewardId"), row->intOr("leaderRewardNum")}, delay);
}

// Type 1 only updates the reward button, type 2 only plays the war reward, and type 3 does both
// with the top reward table. Other types are ignored.
void legionScene::onWarReward(const json& e) {
    const json& data = plat::jsonObject(e, "data");
    const int64_t type = plat::jsonInt(data, "Type");
    if (type == 1) rewardButtonRule();
    else if (type == 2) rewardAnimation("clanWarAwardDef", plat::jsonInt(data, "ID"));
    else if (type == 3) {
        rewardButtonRule();
        rewardAnimation("clanWarTopAwardDef", plat::jsonInt(data, "ID"));
    }
}

void legionScene::onEnter() {
    eng::Scene::onEnter();
    // Back from a fight view after the legion was left or lost meanwhile: nothing here any more.
    if (legionMgr* m = manager(); m && m->getLegionId() == 0 && curlayerName_ != "enlistLayer") {
        // Scheduled rather than called directly, so the scene change does not happen inside
        // onEnter(). The return leaves out the subscriptions and timers, which onExit() copes with
        // because their ids are still 0.
        scheduleOnce([](double) { app().enterMainLayer(); }, 0);
        return;
    }
    if (legionMgr* m = manager()) {
        subs_.add(m->addEventListener(legionMgr::CREATE_LEGION, [this](const json&) {
            showLegionScene();
            if (legionMgr* lm = manager()) lm->warPhaseReq();
            showMsgBox(MESSAGE_TIPS("CREATE_LEGION_SUCC"));
        }));
        subs_.add(m->addEventListener(legionMgr::LEGION_MEMBERCHG, [this](const json& e) { onMemberChg(e); }));
        subs_.add(m->addEventListener(legionMgr::WAR_REWARD, [this](const json& e) { onWarReward(e); }));
        // Voice messages only where the voice service can serve them (never on the desktop);
        // its completions come in through the poll.
        const bool voice = sdk::voiceService().applyMessageKey();
        m->setVoiceEnable(voice);
        if (voice && voiceTimer_ == 0) voiceTimer_ = schedule([](double dt) { sdk::voiceService().poll(dt); }, kVoicePoll);
    }
    app().getLayerManager().setStateClear();
    // The id doubles as a running flag, so entering again cannot start a second tick that would
    // halve all the waits counted in ticks.
    if (tickTimer_ == 0) tickTimer_ = schedule([this](double) { countDownTimeFunc(); }, 1.0);
}

// Undoes what onEnter() set up. The ids go back to 0, without which the next entry would take the
// timers for running and not start them.
void legionScene::onExit() {
    subs_.clear();
    if (voiceTimer_ != 0) {
        unschedule(voiceTimer_);
        voiceTimer_ = 0;
    }
    if (tickTimer_ != 0) {
        unschedule(tickTimer_);
        tickTimer_ = 0;
    }
    eng::Scene::onExit();
}

void installLegionSubsystem() {
    screens::registerScene("LegionScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return legionScene::create(); });
}
