/*
 * Runs an arena fight from one server answer. Entering subscribes to the arena answers and then
 * starts the base fight, whose formation step sends a line-up, either at once or after the
 * chooser. The answer passes through onPvpFightRes to onFightAnswer, which files the fight record
 * with the base class or hands the error code to failAndLeave. awaiting_ is raised when a line-up
 * is sent and lowered by the fight answer, so a fight nobody waits for is ignored.
 */
#include "app/views/pvpAtkView.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/pvpManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/baseRoleLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/layer/pvpChooseLayout.h"
#include "app/net/msgManager.h"
#include "app/data/mainPlayerDeps.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "pvpAtkView";
fightView::Look arenaLook() { return {"bg/heiye/9.png", "bg/baitian/9.png", 0, pvpAtkView::kEnemyLayout}; }
}  // namespace

pvpAtkView::pvpAtkView(int spy) : pvpAtkView("PvpAttackView", spy, arenaLook()) {}

pvpAtkView::pvpAtkView(const std::string& name, int spy, const Look& look) : fightView(name, spy, look) {}

pvpAtkView::~pvpAtkView() { exitFight(); }

pvpManager* pvpAtkView::manager() const {
    auto player = currentMainPlayer();
    return player ? player->getPvpManager() : nullptr;
}

void pvpAtkView::onEnter() {
    fightView::onEnter();
    // entered_ is not reset on exit, so a later onEnter reaches only the base class and cannot
    // start the fight a second time.
    if (entered_) return;
    entered_ = true;
    onViewEnter();
    enterFight();
}

void pvpAtkView::onExit() {
    onViewExit();
    exitFight();
    fightView::onExit();
}

// Its own registration only: the arena manager keeps hearing the answers.
void pvpAtkView::onViewEnter() {
    answerSub_ = playerdeps::onAnswer(MSG_TYPE::JJC_RES, [this](const nlohmann::json& answer) { onPvpFightRes(answer); });
}

void pvpAtkView::onViewExit() { answerSub_.reset(); }

// The returned pointers belong to ownCards_ or enemyCards_: another call for the same side
// destroys the cards handed out before, so the views built on them must be gone by then. Null
// cards are skipped, so the result can be shorter than the input.
std::vector<BattleCard*> pvpAtkView::hold(std::vector<std::shared_ptr<playerCard>> cards, bool own) {
    auto& kept = own ? ownCards_ : enemyCards_;
    kept.clear();
    std::vector<BattleCard*> out;
    for (auto& c : cards) {
        if (!c) continue;
        kept.push_back(std::make_unique<fightCard>(std::move(c)));
        out.push_back(kept.back().get());
    }
    return out;
}

std::vector<BattleCard*> pvpAtkView::ownTeam() {
    pvpManager* m = manager();
    return hold(m ? m->getAtkTeam() : std::vector<std::shared_ptr<playerCard>>{}, true);
}

std::vector<BattleCard*> pvpAtkView::enemyTeam() {
    pvpManager* m = manager();
    return hold(m ? m->getEnemyDefTeamPlayer() : std::vector<std::shared_ptr<playerCard>>{}, false);
}

void pvpAtkView::playFightMusic() { app().playMusic(SOUNDS_FX::PVPBGM, true); }

std::unique_ptr<baseRoleLayer> pvpAtkView::makeEnemyView(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index,
                                                         int svrIndex) {
    auto v = std::make_unique<monsterLayer>(std::move(widget), card, index, svrIndex, &cutInPlayer(), &effects_, true);
    v->setPvpMonsterBorder(card->getQuality());
    v->setPvpMonsterGrade(card->getGrade());
    return v;
}

void pvpAtkView::formationStep() {
    // With one or two fighters formation 0 goes out at once; from three on the player chooses.
    if (playerLayers().size() <= 2) {
        reqLineUp(0);
        return;
    }
    effects_.loadCampEffect(guarded([this] { showChooseLayout(); }));
}

void pvpAtkView::showChooseLayout() {
    auto chooser = eng::make<pvpChooseLayout>(&effects_, [this](int formation) { onChosen(formation); });
    addChild(chooser.get(), 5);
    chooser_ = chooser.get();
    chooser_->show();
}

void pvpAtkView::reqLineUp(int formation) {
    auto req = getMsgInfo(MSG_TYPE::JJC_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = pvpManager::CLT_MSG_TYPE::CLT_JJC_LINEUP;
    req["Lineup"] = {{"Lineup", formation}};
    // awaiting_ goes up before the request leaves, so that even an answer arriving during the send
    // passes the check in onPvpFightRes.
    sentLineUp();
    sendFightRequest(MSG_TYPE::JJC_REQ, req);
}

void pvpAtkView::onPvpFightRes(const nlohmann::json& answer) {
    // Any arena answer shows the line-up got through, so the resend stops; only the fight answer
    // ends the wait.
    stopResend();
    // A second fight answer, for instance to a resent line-up, finds awaiting_ already lowered and
    // is dropped, so one fight is not filed twice.
    if (plat::jsonInt(answer, "MsgType") != pvpManager::PVP_MSG_TYPE::PVP_FIGHT || !waitingForAnswer()) return;
    onFightAnswer(plat::jsonObject(answer, "Fight"));
}

void pvpAtkView::onFightAnswer(const nlohmann::json& fight) {
    answered();
    stopResend();
    const int64_t succ = plat::jsonInt(fight, "Succ");
    // Succ holds an error code despite its name: 0 goes on to the replay, any other value ends the
    // view.
    if (succ != 0) {
        failAndLeave(succ);
        return;
    }
    star = static_cast<int>(plat::jsonInt(fight, "Star"));
    fileAnswer(FightRecord::fromJson(fight));
}

void pvpAtkView::failAndLeave(std::optional<int64_t> errorCode, bool textShown) {
    if (leaving_) return;
    leaving_ = true;
    PLOG_WARN(kTag) << "fight cannot go on" << (errorCode ? " (answer code " + std::to_string(*errorCode) + ")" : std::string())
                    << "; leaving the fight";
    // GAME_ERR takes an int, so the range is checked before the cast; otherwise a code such as
    // 4294967297 could wrap to 1 and show the text of another error.
    const bool hasText = errorCode && *errorCode >= INT32_MIN && *errorCode <= INT32_MAX &&
                         GAME_ERR(static_cast<int>(*errorCode)) && *GAME_ERR(static_cast<int>(*errorCode));
    if (hasText && !textShown)
        app().showErrorTips(*errorCode);
    else if (!textShown)
        app().showMsgTips(MESSAGE_TIPS("FIGHT_DATA_ERROR"));
    after(kFailureExitSeconds, [] { app().popView(); });
}

void pvpAtkView::startNightCatch() {
    effects_.loadChaseEffect(guarded([this] { effects_.playChase(); }));
    if (auto* day = dayBackground()) day->runAction(eng::sequence(eng::delayTime(kDayWait), eng::fadeIn(kDayFade)));
    // The attack starts 3 + 1 = 4 s from now, when the day background has faded in; it does not
    // wait for the chase effect to load.
    after(kDayWait + kDayFade, [this] { startAttack(FIGHT_PHASE::CATCH); });
}

void pvpAtkView::showResult() {
    const nlohmann::json info = {{"isPvp", true}, {"star", star}};
    effects_.loadResultEffect(guarded([this, info] {
        auto rank = eng::make<missionFiniRankLayer>(info, layout_.get());
        addChild(rank.get(), 100);
    }));
}

void installPvpFightView() {
    screens::registerView("PvpAttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        const auto spy = sceneArg<nlohmann::json>(a, 0);
        return eng::make<pvpAtkView>(spy.is_number_integer() ? spy.get<int>() : 0);
    });
}
