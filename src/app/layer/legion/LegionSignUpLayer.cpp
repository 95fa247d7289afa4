/*
 * Shows the sign-up panel of the legion war and turns a press on its one button into a join
 * request, a card choice, a jump to the defence page or a refusal. Static rules map the phase
 * record to a press result, a countdown text and a picture, and the instance methods apply them to
 * the widgets. The phase is read afresh from legionMgr on each use, so the layer keeps almost no
 * war state of its own. Redraws come from the constructor, from war team events and from a
 * one-second timer that runs between onEnter and onExit.
 */
#include "app/layer/legion/LegionSignUpLayer.h"

#include "app/MyApp.h"
#include "app/data/RichTextEx.h"
#include "app/data/cardManager.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/layer/legion/FightCardSelLayer.h"
#include "app/layer/legion/WarHelpLayer.h"
#include "app/layer/legion/WarUi.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace {
using json = nlohmann::json;
using P = legionMgr::WAR_PHASE;

bool isOfficer(const json& phase) {
    const int64_t pos = plat::jsonInt(phase, "SelfPos");
    return pos == legionMgr::POSITION::PRESIDENT || pos == legionMgr::POSITION::VICE_PRESIDENT;
}
}  // namespace

// The phase is tested first, so an invalid or ending war wins over whatever the legion has done.
// After that, a joined legion with a card in gives DEFENCE_TAB to an officer and HAS_JOIN to a
// member; joined without a card gives PICK_CARD to both. A legion that has not joined gives
// CONFIRM_JOIN to an officer and POSITION_LIMIT to a member.
LegionSignUpLayer::Press LegionSignUpLayer::pressRule(const json& phase, bool subCard) {
    const int64_t type = plat::jsonInt(phase, "Type");
    if (type == P::INVAILD) return Press::PHASE_INVAILD;
    if (type == P::ENDING) return Press::ENDING;
    const bool joined = plat::jsonInt(phase, "HasJoin") == 1;
    if (joined && subCard) return isOfficer(phase) ? Press::DEFENCE_TAB : Press::HAS_JOIN;
    if (joined) return Press::PICK_CARD;
    return isOfficer(phase) ? Press::CONFIRM_JOIN : Press::POSITION_LIMIT;
}

// Returns nothing once the time has passed, which setCountDownTime takes as the end of the phase;
// exactly 0 seconds left still yields a clock.
std::optional<std::string> LegionSignUpLayer::timeText(int64_t nextPhaseTime, int64_t now) {
    const int64_t left = plat::satSub(nextPhaseTime, now);
    if (left < 0) return std::nullopt;
    // The division drops the remainder: 86399 s left gives 23 and shows a clock, 86400 s gives 24
    // and shows the date instead.
    if (left / 3600 < 24) return warui::clockText(left);
    const std::tm tm = warui::localTime(nextPhaseTime);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return formatText(MESSAGE_TIPS("WAR_OPEN_TIME_FORMAT"), {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
}

// A null result tells setState to hide the panel. That happens in the invalid phase, and in the
// ending phase for a legion that joined; one that did not join keeps kStateNone there.
const char* LegionSignUpLayer::statePicture(const json& phase, bool subCard) {
    const int64_t type = plat::jsonInt(phase, "Type");
    if (type == P::INVAILD) return nullptr;
    if (plat::jsonInt(phase, "HasJoin") == 1) {
        if (type == P::ENDING) return nullptr;
        return subCard ? kStateCard : kStateJoined;
    }
    return kStateNone;
}

LegionSignUpLayer::LegionSignUpLayer() {
    setName("LegionSignUpLayer");
    root_ = addScaledLayout(kLayout);
    root_->setTouchEnabled(true);  // swallows the buildings' touches
    auto box = ConfirmBoxLayer::create();
    // confirm_ is a plain pointer; the box lives on as a child of this layer and stays hidden
    // until signUpWar shows it.
    confirm_ = box.get();
    addChild(box, 10);
    box->hideConfirmBoxLayer();
    warui::setText(root_, "titleTxt", MESSAGE_TIPS("LEGION_APPLY_TITLE"));
    warui::setText(root_, "DCDescTxt", MESSAGE_TIPS("LEGION_WAR_TIME_DESC"));
    if (auto* btn = widget("applyBtn")) {
        btn->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The button is dead for 1 s after a press, so a quick double tap runs signUpWar once.
            // The extra reference keeps the button valid for the delayed re-enable.
            w->setTouchEnabled(false);
            eng::Ptr<fw::ui::Widget> keep(w);
            w->scheduleOnce([keep](double) { keep->setTouchEnabled(true); }, 1.0);
            signUpWar();
        });
    }
    onRelease(widget("Panel"), SOUNDS_FX::CLOSEBTN, [] { app().enterLegionScene(); });
    onRelease(widget("helpBtn"), SOUNDS_FX::NORMALBTN, [] {
        if (auto* running = eng::director().getRunningScene()) running->addChild(WarHelpLayer::create(WarHelpLayer::SIGNUP_HELP), kHelpZ);
    });
    refreshUI();
}

fw::ui::Widget* LegionSignUpLayer::widget(const char* name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

void LegionSignUpLayer::onEnter() {
    ContentLayer::onEnter();
    legionMgr* m = warui::manager();
    if (m) {
        // The listener captures this, so it is bound to the time on stage: added here and dropped
        // by onExit.
        subs_.add(m->addEventListener(legionMgr::WAR_TEAM_CHG, [this](const json& e) { onWarTeamRsp(e); }));
        if (m->isJoinWar()) m->warDefendInfoReq();
    }
    if (auto* pop = widget("popPanel")) {
        // The panel stays hidden for 0.2 s, then appears at 0.3 of its size and grows to full size
        // in 0.3 s.
        pop->setVisible(false);
        pop->setScale(0.3f);
        pop->runAction(eng::sequence(eng::delayTime(0.2), eng::show(), eng::scaleTo(0.3, 1.0f)));
    }
    // A zero timer_ means none is running, so a repeated onEnter cannot start a second one.
    if (timer_ == 0)
        timer_ = schedule([this](double) {
            legionMgr* lm = warui::manager();
            const int64_t type = lm ? plat::jsonInt(lm->getCurPhaseInfo(), "Type") : 0;
            // rememberedPhase_ is set only when a countdown has run out. If sign-up expires, ticks
            // go on until the manager reports another type, and then the button, picture and count
            // are redrawn together; otherwise a tick updates just the countdown.
            if (rememberedPhase_ && type != *rememberedPhase_) {
                rememberedPhase_.reset();
                refreshUI();
            } else {
                setCountDownTime();
            }
        }, 1.0);
}

void LegionSignUpLayer::onExit() {
    subs_.clear();
    if (timer_) unschedule(timer_);
    // Without this reset the next onEnter would take the timer as still running and the countdown
    // would stand still.
    timer_ = 0;
    ContentLayer::onExit();
}

void LegionSignUpLayer::refreshUI() {
    setBtnImg();
    setState();
    setCountDownTime();
    setJoinLegionsTxt();
}

void LegionSignUpLayer::setBtnImg() {
    legionMgr* m = warui::manager();
    auto* btn = dynamic_cast<fw::ui::Button*>(widget("applyBtn"));
    if (!m || !btn) return;
    const int64_t type = plat::jsonInt(m->getCurPhaseInfo(), "Type");
    const char* img = type == P::PREPARE || type == P::ENDING ? kBtnPrepare : kBtnOther;
    btn->loadTextures(img, img);
}

void LegionSignUpLayer::breathe(bool on) {
    auto* btn = widget("applyBtn");
    breathing_ = on;
    if (!btn) return;
    // setState calls this on each redraw, so the old loop is stopped first or the loops would pile
    // up. The scale is reset because the stop can fall in the middle of a breath.
    btn->stopAllActions();
    btn->setScale(1.0f);
    if (on)
        btn->runAction(eng::repeatForever(
            eng::sequence(eng::scaleTo(0.5, 0.9f), eng::scaleTo(0.5, 1.0f), eng::scaleTo(0.5, 1.1f), eng::scaleTo(0.5, 1.0f))));
}

void LegionSignUpLayer::setState() {
    legionMgr* m = warui::manager();
    if (!m) return;
    const json& phase = m->getCurPhaseInfo();
    const bool sub = m->isSubCard();
    const char* picture = statePicture(phase, sub);
    if (auto* panel = widget("applyPnl")) panel->setVisible(picture != nullptr);
    if (!picture) return;
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(widget("stateImg"))) img->loadTexture(picture);
    // This compares pointers, not text; it works because statePicture returns the constant itself.
    // The button breathes until the legion's card is in.
    breathe(picture != kStateCard);
}

// Besides writing the text, this notices the end of a phase and hands a joined legion over to the
// war map.
void LegionSignUpLayer::setCountDownTime() {
    legionMgr* m = warui::manager();
    if (!m) return;
    const json& phase = m->getCurPhaseInfo();
    const int64_t type = plat::jsonInt(phase, "Type");
    const char* key = nullptr;
    switch (type) {
        case P::INVAILD: key = "LEGION_WAR_TIME_OPNE"; break;
        case P::SIGNUP: key = "LEGION_WAR_TIME_SIGNUP"; break;
        case P::PREPARE: key = "LEGION_WAR_TIME_DESC"; break;
        case P::ENDING: key = "LEGION_WAR_ENDING"; break;
        // In the remaining phases a joined legion leaves for the map before any text is touched.
        // One that has not joined keeps the last description, as key stays null, and still gets
        // its countdown.
        default:
            if (plat::jsonInt(phase, "HasJoin") == 1) {
                if (auto* s = warui::scene()) s->showWarMapLayer();
                return;
            }
    }
    if (key) warui::setText(root_, "DCDescTxt", MESSAGE_TIPS(key));
    const auto text = timeText(plat::jsonInt(phase, "NextPhaseTime"), playerdeps::svrNow());
    // The last time text stays on screen while the timer waits for the manager to move to another
    // phase.
    if (!text) {
        rememberedPhase_ = type;
        return;
    }
    warui::setText(root_, "DCTimeTxt", *text);
}

void LegionSignUpLayer::setJoinLegionsTxt() {
    legionMgr* m = warui::manager();
    auto* place = widget("applyNumTxt");
    auto* pop = widget("popPanel");
    if (!m || !place) return;
    const json& phase = m->getCurPhaseInfo();
    // The rich label is built once and reused. It takes the place of applyNumTxt, which is hidden
    // but still supplies the position, and it sits in popPanel when there is one so that it scales
    // along with it.
    if (!joinLabel_) {
        auto label = RichTextEx::create(24);
        label->setName("joinLegionsTxt");
        joinLabel_ = label.get();
        (pop ? pop : root_)->addChild(label, 5);
        place->setVisible(false);
    }
    joinLabel_->setVisible(plat::jsonInt(phase, "Type") != P::INVAILD);
    joinLabel_->setText(formatText(MESSAGE_TIPS("LEGION_PVP_NUM"), {plat::jsonInt(phase, "JoinTotal")}));
    warui::placeLine(joinLabel_, place->getPosition());
}

void LegionSignUpLayer::signUpWar() {
    legionMgr* m = warui::manager();
    if (!m) return;
    // The rule runs at press time, so a phase that changed since the last redraw is already
    // respected.
    switch (pressRule(m->getCurPhaseInfo(), m->isSubCard())) {
        case Press::PHASE_INVAILD: warui::toast(MESSAGE_TIPS("WAR_PHASE_INVAILD")); break;
        case Press::ENDING: warui::toast(MESSAGE_TIPS("WAR_ENDING_PHASE")); break;
        case Press::DEFENCE_TAB:
            if (auto* s = warui::scene()) s->showWarDetailLayer(2, {});
            break;
        case Press::HAS_JOIN: warui::toast(MESSAGE_TIPS("WAR_HAS_JOIN")); break;
        case Press::PICK_CARD: {
            // The picker hangs on the running scene, not on this layer, and may outlast it; the
            // counted reference keeps the layer alive for the callback.
            eng::Ptr<LegionSignUpLayer> self(this);
            auto picker = FightCardSelLayer::create([self](const cardSelChoice& c) { self->onCardSelCallBack(c); });
            if (auto* running = eng::director().getRunningScene()) running->addChild(picker, kPickerZ);
            break;
        }
        case Press::CONFIRM_JOIN:
            if (confirm_)
                confirm_->showConfirmMessageBox(MESSAGE_TIPS("JOIN_WAR_TIPS"), [] {
                    if (legionMgr* lm = warui::manager()) lm->warJoinReq();
                });
            break;
        case Press::POSITION_LIMIT: warui::toast(MESSAGE_TIPS("WAR_POSITION_LIMIT")); break;
    }
}

void LegionSignUpLayer::onCardSelCallBack(const cardSelChoice& choice) {
    const auto& p = currentMainPlayer();
    legionMgr* m = warui::manager();
    if (!p || !m || !p->getCardManager()) return;
    // The picker's choice serves only to find the card again; the ids sent come from the card now
    // in the bag.
    auto card = p->getCardManager()->getCardByWid(choice.pkgWid);
    // A card that left the bag while the picker was open is not sent.
    if (!card) {
        PLOG_WARN("legion") << "war card " << choice.pkgWid << " is not in the bag any more";
        return;
    }
    m->warSubCardReq(card->getWid(), card->getId());
}

void LegionSignUpLayer::onWarTeamRsp(const json& event) {
    legionMgr* m = warui::manager();
    if (!m) return;
    const int64_t type = plat::jsonInt(plat::jsonObject(event, "data"), "Type");
    if (type == legionMgr::WAR_TYPE::JOIN) {
        // The flag goes in before refreshUI, which draws from the manager's state.
        m->setHasJoinWar(true);
        refreshUI();
        warui::toast(MESSAGE_TIPS("WAR_JOIN_SUCC"));
    } else if (type == legionMgr::WAR_TYPE::TEAM_INFO) {
        refreshUI();
    } else if (type == legionMgr::WAR_TYPE::TEAM_CHG) {
        const json& phase = m->getCurPhaseInfo();
        // The comparison relies on the numeric order of WAR_PHASE. Up to WAITING an officer is
        // taken to the legion scene with the detail layer opened on it, in that order; everyone
        // else just asks for the defence data again.
        if (plat::jsonInt(phase, "Type") <= P::WAITING && isOfficer(phase)) {
            if (auto* s = warui::scene()) {
                s->showLegionScene();
                s->showWarDetailLayer(2, {});
            }
        } else {
            m->warDefendInfoReq();
        }
    }
}
