/*
 * Runs one legion-war fight on top of the arena view. ownTeam and enemyTeam supply the cards,
 * formationStep opens the formation choice or skips it, and reqLineUp sends the formation and sets
 * up its resend. Two subscriptions made on entry bring the replies: WAR_FIGHT hands the fight on
 * to the arena view, a refused line-up leaves. The own cards are objects shared with the bag, so
 * the HP changed for the war has to be undone on the way out.
 */
#include "app/views/legionAtkView.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/cardManager.h"
#include "app/data/chainManagers.h"
#include "app/data/legionCard.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/timeManager.h"
#include "app/layer/pvpChooseLayout.h"
#include "app/net/msgManager.h"
#include "app/data/mainPlayerDeps.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "legionAtkView";
fightView::Look legionLook() { return {"bg/heiye/11.png", "bg/baitian/11.png", 0, pvpAtkView::kEnemyLayout}; }
int64_t curSvrTime() {
    const timeManager* t = currentTimeManager();
    return t ? t->getCurSvrTime() : 0;
}
}  // namespace

legionAtkView::legionAtkView(int spy) : pvpAtkView("LegionAttackView", spy, legionLook()) {
    if (legionMgr* m = manager()) teamIdx = static_cast<int>(m->getFightTeamIdx());
}

legionAtkView::~legionAtkView() {
    // Covers a view destroyed without onViewExit; after a normal exit fighters_ is already empty
    // and this does nothing.
    resumeOwnHp();
    exitFight();
}

legionMgr* legionAtkView::manager() const {
    auto player = currentMainPlayer();
    return player ? player->getLegionMgr() : nullptr;
}

// The answer comes as the manager's WAR_FIGHT; a refused one the manager only shows, so the view
// also hears the line-up answer itself to stop its resend and leave.
void legionAtkView::onViewEnter() {
    if (legionMgr* m = manager())
        warFightSub_ = m->addEventListener(legionMgr::WAR_FIGHT,
                                           [this](const fw::EventRecord& e) { onWarFight(plat::jsonObject(e, "data")); });
    else
        PLOG_WARN(kTag) << "no legion manager; the fight hears no answers";
    lineUpSub_ = playerdeps::onAnswer(MSG_TYPE::CLAN_WAR_RSP, [this](const nlohmann::json& answer) { onLineUpRes(answer); });
}

// Own HP back first, then the time limit and the view's own listeners (never the manager's others).
void legionAtkView::onViewExit() {
    resumeOwnHp();
    timetickHandler_.reset();
    warFightSub_.reset();
    lineUpSub_.reset();
}

void legionAtkView::resumeOwnHp() {
    for (const auto& c : fighters_) c->resumeHp();
    // Emptying the list keeps a second call from restoring the same cards again.
    fighters_.clear();
}

std::vector<BattleCard*> legionAtkView::ownTeam() {
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    fighters_ = bag ? bag->getTeamByIndex(teamIdx) : std::vector<std::shared_ptr<playerCard>>{};
    for (const auto& c : fighters_) {
        // The real HP must be recorded before setHp overwrites it, or resumeHp could only return
        // full HP.
        c->recordHp();
        c->setHp(c->getMaxHp());  // the war is fought at full HP
    }
    return hold(fighters_, true);
}

std::vector<BattleCard*> legionAtkView::enemyTeam() {
    std::vector<std::shared_ptr<playerCard>> cards;
    if (legionMgr* m = manager())
        for (const auto& c : m->getEnemyTeam()) cards.push_back(c);
    return hold(std::move(cards), false);
}

void legionAtkView::formationStep() {
    // With two player layers or fewer no choice is offered: formation 0 goes out at once and no
    // time limit starts.
    if (playerLayers().size() <= 2) {
        reqLineUp(0);
        return;
    }
    // The clock starts only once the effects are loaded and the chooser is up, so loading takes
    // nothing from the player's time.
    effects_.loadCampEffect(guarded([this] {
        showChooseLayout();
        startTimeLimit();
    }));
}

void legionAtkView::startTimeLimit() {
    // Set ahead of the active check, so a repeated call restarts the limit on the timer already
    // running.
    shownAt_ = curSvrTime();
    if (timetickHandler_.active()) return;
    timetickHandler_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { tick(); }, kTickSeconds));
}

// A press counts from its release, before its formation goes out.
void legionAtkView::tick() {
    const bool chose = chosen_ || (chooser_ && chooser_->selCamp());
    // Shown at 1000, a tick at 1009 still waits and one at 1010 calls timeOut. A choice made
    // earlier skips the wait and just ends the timer.
    if (!chose && curSvrTime() - shownAt_ < kChooseSeconds) return;
    if (!chose && chooser_) chooser_->timeOut();
    timetickHandler_.reset();
}

void legionAtkView::onChosen(int formation) {
    chosen_ = true;
    reqLineUp(formation);
}

void legionAtkView::reqLineUp(int formation) {
    chosen_ = true;
    legionMgr* m = manager();
    if (!m) {
        PLOG_WARN(kTag) << "no legion manager; the line-up is not sent";
        return;
    }
    sentLineUp();
    m->selectLineUp(formation);
    // Captures only the formation and looks the manager up at each resend, so no manager pointer
    // is kept between sends.
    startResend([formation] {
        auto player = currentMainPlayer();
        if (legionMgr* lm = player ? player->getLegionMgr() : nullptr) lm->selectLineUp(formation);
    });
}

void legionAtkView::onLineUpRes(const nlohmann::json& answer) {
    // A success is left to onWarFight; only a refusal of the line-up goes further.
    if (plat::jsonInt(answer, "Type") != legionMgr::WAR_TYPE::LINEUP || plat::jsonInt(answer, "Succ") == 0) return;
    if (!waitingForAnswer()) return;
    answered();
    stopResend();
    failAndLeave(plat::jsonInt(answer, "Succ"), true);  // the manager has shown its error text
}

void legionAtkView::onWarFight(const nlohmann::json& answer) {
    // Resends can bring more than one answer; one that comes while the view is not waiting is
    // dropped.
    if (plat::jsonInt(answer, "Type") != legionMgr::WAR_TYPE::LINEUP || !waitingForAnswer()) return;
    onFightAnswer(plat::jsonObject(answer, "Fight"));
}

void installLegionFightView() {
    screens::registerView("LegionAttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        const auto spy = sceneArg<nlohmann::json>(a, 0);
        return eng::make<legionAtkView>(spy.is_number_integer() ? spy.get<int>() : 0);
    });
}
