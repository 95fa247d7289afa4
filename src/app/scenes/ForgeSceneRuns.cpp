// The forge screen's runs: make, recast and fuse, their gate and turntable animation, and the
// reveals. Every sequence runs on the "Center" widget, so it ends with the scene.
#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/ForgeMgr.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/scenes/ForgeScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace {
constexpr float kRevealScale = 0.47f, kGainRise = 160, kTakeRise = 150;
constexpr double kFloat = 0.3;
// Adding 0.5 makes the cast round to the nearest whole number: a floating-point quotient of
// 19.9999 gives 20 polls, where plain truncation would give 19.
constexpr int kMaxPolls = static_cast<int>(forgeScene::kAnswerWait / forgeScene::kAnswerPoll + 0.5);

// A missing widget or one that is not a Text fails the cast and is skipped, so callers can pass
// the result of a lookup unchecked.
void setText(fw::ui::Widget* w, const std::string& t) {
    if (auto* x = dynamic_cast<fw::ui::Text*>(w)) x->setString(t);
}

// Null while there is no current player, so callers test the result before use.
armManager* bag() {
    auto player = currentMainPlayer();
    return player ? player->getArmManager() : nullptr;
}
}  // namespace

void forgeScene::playStartAni() {
    if (!startAni_) return;
    startAni_->setVisible(true);
    startAni_->getAnimation().play("duanzaokaishi", 0);
}

// x[0] is the target of the left half and x[1] of the right; each half keeps its own height.
// Earlier actions are stopped first, otherwise a move still under way would pull against the new
// one.
void forgeScene::moveGate(const float (&x)[2], double d) {
    for (auto [name, to] : {std::pair{"leftPic", x[0]}, {"rightPic", x[1]}})
        if (auto* half = widget(name)) {
            half->stopAllActions();
            half->runAction(eng::moveTo(d, {to, half->getPositionY()}));
        }
}

// Both states mirror around the screen edges. With an inset of 80 in a window 1000 wide, in puts
// the buttons at x 80 and 920, out at -80 and 1080.
void forgeScene::slideButtons(bool in, double d) {
    const float width = eng::director().getWinSize().width;
    for (auto [name, x] : {std::pair{"recastBtn", in ? kButtonInset : -kButtonInset},
                           {"getBtn", in ? width - kButtonInset : width + kButtonInset}})
        if (auto* b = widget(name)) {
            b->stopAllActions();
            b->runAction(eng::moveTo(d, {x, b->getPositionY()}));
        }
}

// The widget is made visible for both directions, because the fades change only its opacity and a
// hidden widget would show neither.
void forgeScene::fadeBlue(bool in, double d) {
    if (auto* blue = widget("blueEff")) {
        blue->stopAllActions();
        blue->setVisible(true);
        blue->runAction(in ? eng::fadeIn(d) : eng::fadeOut(d));
    }
}

// Undoes the hiding done by speedUp(). The outcome states call it before they move the gate, which
// would otherwise open unseen.
void forgeScene::showGateParts() {
    for (const char* name : {"leftPic", "rightPic", "stuffbg"})
        if (auto* w = widget(name)) w->setVisible(true);
}

// The start states fade the blue effect out and close the gate; the outcome states bring both
// back. The callers' waits before slowDown() repeat the longest duration used here, 0.35 for a
// failed forge and 0.25 for a success, so a changed duration has to be changed there as well.
void forgeScene::playAniByState(int state) {
    switch (state) {
        case FORGEARM:
        case FUSEARM:
            fadeBlue(false, 0.35);
            moveGate(kGateClose, 0.3);
            break;
        // A success stops the gate at its middle position and brings in the recast and take
        // buttons. GETARM or RECASTARM later slides them out again.
        case FORGESUCC:
            showGateParts();
            moveGate(kGateMiddle, 0.2);
            fadeBlue(true, 0.25);
            if (auto* info = widget("armInfo")) info->runAction(eng::fadeIn(0.25));
            slideButtons(true, 0.25);
            break;
        case FORGEFAIL:
        case FUSESUCC:
        case FUSEFAIL:
            showGateParts();
            fadeBlue(true, 0.35);
            moveGate(kGateOpen, 0.3);
            break;
        case RECASTARM:
            fadeBlue(false, 0.25);
            moveGate(kGateClose, 0.2);
            slideButtons(false, 0.2);
            break;
        case RECASTFAIL:
            showGateParts();
            fadeBlue(true, 0.25);
            moveGate(kGateOpen, 0.2);
            break;
        case GETARM:
            slideButtons(false, 0.2);
            moveGate(kGateOpen, 0.2);
            break;
        default: PLOG_WARN("forge") << "no animation state " << state; break;
    }
}

// Switches from the idle look to the working look: the slow turn stops, the gate parts vanish
// behind the forging animation at double speed, and the fast turn begins. startRun() calls it
// right after its clear step.
void forgeScene::speedUp() {
    if (auto* turn = widget("turnPic")) turn->stopAllActions();
    if (root_) fw::ui::stopTimeline(root_, "SlowRotate");
    for (const char* name : {"leftPic", "rightPic", "stuffbg"})
        if (auto* w = widget(name)) w->setVisible(false);
    if (forgeAni_) {
        forgeAni_->getAnimation().setSpeedScale(2);
        forgeAni_->getAnimation().play("duanzao", 0);
    }
    if (root_) fw::ui::playTimeline(root_, "FastRotate");
    auto sparks = eng::ParticleSystem::create(kParticle);
    sparks->setName("huiju");
    sparks->setPosition(forgeAni_ ? forgeAni_->getPosition() : eng::Vec2{});
    // The sparks live for kRevealWait, the same pause startRun() makes before it first looks for
    // the answer, so they are gone about when a reveal can begin.
    sparks->runAction(eng::sequence(eng::delayTime(kRevealWait), eng::removeSelf()));
    addChild(sparks, kParticleZ);
}

void forgeScene::slowDown() {
    if (auto* turn = widget("turnPic")) turn->stopAllActions();
    if (!root_) return;
    fw::ui::stopTimeline(root_, "FastRotate");
    // The turntable keeps turning: the slow turn starts again at each end.
    fw::ui::playTimeline(root_, "SlowRotate", [this] { slowDown(); });
}

// Looks for the answer to run seq and, while there is none, schedules itself again after
// kAnswerPoll. A check that belongs to an earlier run no longer matches runSeq_ and ends silently,
// so it can neither reveal nor fail the current one.
void forgeScene::awaitAnswer(int64_t seq, int failState, std::function<void()> answered) {
    if (seq != runSeq_ || !mgr_) return;
    // Tested before the poll limit, so an answer that came in during the last wait still counts.
    if (mgr_->isAnswered(seq)) {
        polls_ = 0;
        answered();
        return;
    }
    // Only the first miss starts the fast turn again; repeating it at each poll would restart it
    // from the beginning.
    if (polls_ == 0 && root_) fw::ui::playTimeline(root_, "FastRotate");  // still at work
    // With a limit of 3 there are three waits and four checks: polls_ goes 0, 1, 2, 3, and the
    // check that finds 3 without an answer gives up.
    if (polls_ >= kMaxPolls) {
        polls_ = 0;
        noAnswer(seq, failState);
        return;
    }
    polls_ += 1;
    center_->runAction(eng::sequence(eng::delayTime(kAnswerPoll), eng::callFunc([this, seq, failState, answered] {
        awaitAnswer(seq, failState, answered);
    })));
}

// Closes an unanswered run as a failure. The request is abandoned first, then the failure
// animation of the run's own kind plays and endRun() finishes as for a refused one.
void forgeScene::noAnswer(int64_t seq, int failState) {
    mgr_->abandon(seq);
    PLOG_WARN("forge") << "the forge run got no answer in time; the state is read again";
    toast(MESSAGE_TIPS("FORGE_NO_ANSWER"));
    playAniByState(failState);
    center_->runAction(eng::sequence(eng::delayTime(0.35), eng::callFunc([this] { slowDown(); })));
    if (resultItem_) {
        resultItem_->removeFromParent();
        // The field is a plain pointer to a child of the plate, so it must be cleared with the
        // removal; forgeSucc() would otherwise call into a node that may be gone.
        resultItem_ = nullptr;
    }
    if (layer == FUSE) setArmList();
    endRun();
}

// Shared end of failed, unanswered and fused runs. forgeSucc() does not call it, since its reveal
// stays up until the player takes the arm or recasts it.
void forgeScene::endRun() {
    refreshCounts();
    setIdleState();
}

// With no material or a full bag the player gets a message and nothing is sent. Past these checks
// the run is marked as processing before the request goes out.
void forgeScene::forgeArm() {
    if (!mgr_) return;
    if (mgr_->getStuffNum() == 0) return toast(MESSAGE_TIPS("FORGE_STUFF_EMPTY"));
    if (auto* b = bag(); b && b->getArmCount() >= b->getMaxSlot()) return toast(msgText("LOTTERY_MSG", "SLOT_NOT_ENOUGH"));
    processing = true;
    // Cleared before the request, so that the reveal cannot read the outcome of an earlier run.
    mgr_->resetForgeResult();
    startRun(mgr_->onForgeReq(), FORGEARM, kClearDelay, [this] { mgr_->removeAllUseStuff(); }, FORGEFAIL,
             [this] { showForgeResult(); });
}

// The common course of make, recast and fuse: the closing animation at once, the clear step and
// speedUp() after clearAfter, and the first look for the answer kRevealWait later. Even an
// immediate answer is therefore shown no sooner than clearAfter + kRevealWait.
void forgeScene::startRun(int64_t seq, int state, double clearAfter, std::function<void()> clear, int failState,
                          std::function<void()> reveal) {
    runSeq_ = seq;
    // A superseded run leaves awaitAnswer() without resetting the count, so each run starts it
    // afresh; otherwise it would give up too early.
    polls_ = 0;
    playStartAni();
    playAniByState(state);
    app().playSound(SOUNDS_FX::FORGESTART);
    center_->runAction(eng::sequence(eng::delayTime(clearAfter), eng::callFunc([this, clear] {
                                         clear();
                                         speedUp();
                                     }),
                                     eng::delayTime(kRevealWait), eng::callFunc([this, seq, failState, reveal] {
                                         awaitAnswer(seq, failState, reveal);
                                     })));
}

void forgeScene::showForgeResult() {
    // Refreshed here because the success path does not reach endRun(), which does it for the other
    // outcomes.
    refreshCounts();
    if (mgr_->forgeResult.succ)
        forgeSucc();
    else
        forgeFail();
}

// All slots are hidden first, so nothing of the arm shown before remains and a null arm leaves the
// panel empty. Attributes of value 0 take no slot: values 5, 0, 7 fill attr_1 and attr_2. Those
// beyond kAttrSlots are dropped.
void forgeScene::fillArmAttrs(const arm* a) {
    for (int k = 1; k <= kAttrSlots; ++k)
        if (auto* slot = widget("attr_" + std::to_string(k))) slot->setVisible(false);
    if (!a) return;
    int k = 1;
    for (const auto& attr : a->getTotalAttrInfo()) {
        if (attr.value == 0) continue;
        if (k > kAttrSlots) break;
        // The number advances even if the layout lacks that slot; the attribute is then left out
        // and the next one keeps its own place.
        auto* slot = widget("attr_" + std::to_string(k++));
        if (!slot) continue;
        slot->setVisible(true);
        setText(fw::ui::seekWidget(slot, "name"), msgText("ARM_ATTR", attr.attrtype));
        setText(fw::ui::seekWidget(slot, "num"), "+" + std::to_string(attr.value));
    }
}

// The reveal for both a made and a recast arm. It puts the icon in the middle of the plate, fills
// the info panel and sets revealShown_, which recastArm() requires and which getArm() or
// recastArm() takes back.
void forgeScene::forgeSucc() {
    revealShown_ = true;
    const auto result = mgr_->forgeResult;
    const db::Row* row = db::armDef().row(result.id);
    if (resultItem_) resultItem_->removeFromParent();
    auto item = forgeArmIcon(row);
    item->setScale(kRevealScale);
    const auto s = plate_ ? plate_->getContentSize() : eng::Size{};
    item->setPosition(s.width / 2, s.height / 2);
    resultItem_ = item.get();
    if (plate_) plate_->addChild(item);
    if (auto* info = widget("armInfo")) {
        info->setVisible(true);
        // Starts transparent so that the fade-in of FORGESUCC has something to bring up.
        info->setOpacity(0);
        auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(info, "name"));
        if (name) {
            // An id without a table row gives an empty name, and one without a colour gives white.
            name->setString(row ? std::string(row->strOr("name")) : std::string());
            name->setTextColor(armManager::getArmColorById(result.id).value_or(eng::Color3B{255, 255, 255}));
        }
    }
    // The server pushes the new arm before its answer; one that is not in the bag yet gets its
    // attributes when its push arrives.
    armListener_ = {};
    // Zero means that no arm is awaited. getArm() and recastArm() set it too, so a late push does
    // not fill the panel of a reveal that is over.
    shownWid_ = 0;
    auto* b = bag();
    auto held = b ? b->getArmByWid(result.wid) : nullptr;
    fillArmAttrs(held.get());
    if (!held && b) {
        shownWid_ = result.wid;
        armListener_ = b->addEventListener(EVENT_CODE::CHGARM, [this](const nlohmann::json& e) {
            // The object test has to come before value(), which throws on any other kind of JSON.
            if (shownWid_ == 0 || !e.is_object() || e.value("wid", int64_t{0}) != shownWid_) return;
            auto* bg = bag();
            if (auto a = bg ? bg->getArmByWid(shownWid_) : nullptr) {
                // Cleared once the arm is found, so later changes in the bag do not fill the panel
                // again.
                shownWid_ = 0;
                fillArmAttrs(a.get());
            }
        });
    }
    playAniByState(FORGESUCC);
    center_->runAction(eng::sequence(eng::delayTime(0.25), eng::callFunc([this] { slowDown(); })));
}

void forgeScene::forgeFail() {
    toast(MESSAGE_TIPS("FORGE_FAIL"));
    playAniByState(FORGEFAIL);
    // Only the return to the slow turn waits for the 0.35 s animation; endRun() below runs at
    // once.
    center_->runAction(eng::sequence(eng::delayTime(0.35), eng::callFunc([this] { slowDown(); })));
    endRun();
}

// Ends the reveal without sending a request: the buttons leave, the gate opens, and the icon rises
// while it fades.
void forgeScene::getArm() {
    revealShown_ = false;
    shownWid_ = 0;
    playAniByState(GETARM);
    slowDown();
    if (resultItem_) {
        resultItem_->runAction(eng::sequence(eng::spawn(eng::moveBy(kFloat, {0, kTakeRise}), eng::fadeOut(kFloat)),
                                             eng::delayTime(kFloat), eng::removeSelf()));
        // The icon removes itself after 0.6 s, 0.3 for the float and 0.3 of delay. Letting go of
        // it now keeps a new run from touching it meanwhile.
        resultItem_ = nullptr;
    }
}

// Checks the balance for the price in the shown arm's row, 0 if there is no row, and then only
// asks; recastArm() runs when the player confirms.
void forgeScene::recastVerify() {
    const db::Row* row = db::armDef().row(mgr_->forgeResult.id);
    const int64_t price = row ? row->intOr("recastMoneyNum") : 0;
    auto player = currentMainPlayer();
    if (!player || player->getDiamond() < price) return toast(MESSAGE_TIPS("RECAST_DIAMOND"));
    if (confirmBox_->isShown()) return;
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("RECAST_USE_DIAMOND"), {price}), [this] { recastArm(); });
}

// Called from the confirm box, so the reveal may have ended since the question was put. Clearing
// revealShown_ also makes a second call do nothing.
void forgeScene::recastArm() {
    if (!revealShown_ || !mgr_) return;
    revealShown_ = false;
    shownWid_ = 0;
    // The call names no arm, so the request goes out while forgeResult still holds the shown one,
    // and the reset follows. forgeArm() does these two steps the other way round.
    const int64_t seq = mgr_->onRecastReq();
    mgr_->resetForgeResult();
    startRun(seq, RECASTARM, kRecastClearDelay,
             [this] {
                 if (resultItem_) resultItem_->removeFromParent();
                 resultItem_ = nullptr;
             },
             RECASTFAIL, [this] { showRecastResult(); });
}

void forgeScene::showRecastResult() {
    refreshCounts();
    if (mgr_->forgeResult.succ)
        forgeSucc();
    else
        recastFail();
}

void forgeScene::recastFail() {
    toast(MESSAGE_TIPS("RECAST_FAIL"));
    playAniByState(RECASTFAIL);
    center_->runAction(eng::sequence(eng::delayTime(0.25), eng::callFunc([this] { slowDown(); })));
    endRun();
}

void forgeScene::fuseArm() {
    if (!mgr_) return;
    if (mgr_->getArmNum() == 0) return toast(MESSAGE_TIPS("FUSE_ARM_EMPTY"));
    // Taken before the request, because getNewStuff() finds the gains by comparing the stock after
    // the run with this copy.
    snapshot_ = getAllStuffInfo();
    processing = true;
    mgr_->resetFuseResult();
    startRun(mgr_->onFuseReq(), FUSEARM, kClearDelay, [this] { mgr_->removeAllFuseArm(); }, FUSEFAIL,
             [this] { showFuseResult(); });
}

void forgeScene::showFuseResult() {
    if (mgr_->fuseResult)
        fuseSucc();
    else
        fuseFail();
    mgr_->resetFuseResult();
}

// Builds one icon for each material whose count differs from the snapshot. Position pos is index
// pos - 1 in both arrays and also the row number in the material table.
void forgeScene::getNewStuff() {
    for (auto* g : gains_) g->removeFromParent();
    gains_.clear();
    const auto now = getAllStuffInfo();
    std::vector<std::pair<int, int64_t>> diffs;
    for (int pos = 1; pos <= kCapacity; ++pos) {
        const int64_t d = plat::satSub(now[static_cast<size_t>(pos - 1)], snapshot_[static_cast<size_t>(pos - 1)]);
        if (d != 0) diffs.emplace_back(pos, d);
    }
    if (!plate_) return;
    const auto s = plate_->getContentSize();
    const float k = static_cast<float>(diffs.size());
    for (size_t j = 1; j <= diffs.size(); ++j) {
        const auto [pos, d] = diffs[j - 1];
        const db::Row* stuff = db::stuffDef().row(pos);
        auto icon = fw::ui::ImageView::create(Common::getMoneyIconByType(stuff ? stuff->intOr("id") : 0));
        icon->setName("gain");
        // Lets the number below the icon fade with it when fuseSucc() fades the icon.
        icon->setCascadeOpacityEnabled(true);
        auto label = eng::Label::create("x" + std::to_string(d), TTF_FILE::FZY4, 18);
        label->setName("num");
        label->setPosition(icon->getContentSize().width / 2, -10);
        icon->addChild(label);
        // Centres the row with 40 between neighbours: three icons stand at -40, 0 and +40 from the
        // middle of the plate, a single one exactly on it.
        icon->setPosition(s.width / 2 - (k - 1) * 20 + 40 * static_cast<float>(j - 1), s.height / 2);
        gains_.push_back(icon.get());
        plate_->addChild(icon, 2);
    }
}

// The icons float up one after another once the gate is open. With three, they start 0.3, 0.6 and
// 0.9 s after that moment and the last ends at 1.2 s, which is the (k + 1) * kFloat waited before
// they are removed and the run ends.
void forgeScene::fuseSucc() {
    setArmList();
    getNewStuff();
    playAniByState(FUSESUCC);
    const double k = static_cast<double>(gains_.size());
    center_->runAction(eng::sequence(eng::delayTime(0.35), eng::callFunc([this] {
                                         slowDown();
                                         for (size_t j = 1; j <= gains_.size(); ++j)
                                             gains_[j - 1]->runAction(eng::sequence(
                                                 eng::delayTime(kFloat * static_cast<double>(j)),
                                                 eng::spawn(eng::moveBy(kFloat, {0, kGainRise}), eng::fadeOut(kFloat))));
                                     }),
                                     eng::delayTime((k + 1) * kFloat), eng::callFunc([this] {
                                         for (auto* g : gains_) g->removeFromParent();
                                         gains_.clear();
                                         endRun();
                                     })));
}

void forgeScene::fuseFail() {
    setArmList();
    toast(MESSAGE_TIPS("FUSE_FAIL"));
    playAniByState(FUSEFAIL);
    center_->runAction(eng::sequence(eng::delayTime(0.35), eng::callFunc([this] { slowDown(); })));
    endRun();
}
