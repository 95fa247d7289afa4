/*
 * Plays back a fight of several rounds from records parsed in the constructor. onViewEnter places
 * both teams, startStep loads the skill effects of all rounds, and the inherited state machine
 * then takes each round from scouting to its finish. There checkGame fires "result" while rounds
 * remain, which leads through the loser's exit and showEntrance back to "scout", or "end" after
 * the last round. fightRound counts from 1 and selects the record current() returns, so showExeunt
 * has to judge the old round before showEntrance raises the number.
 */
#include "app/views/battleAmongAtkView.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/battleAmongManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/baseRoleLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "engine/Actions.h"
#include "framework/ui/Widget.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "battleAmongAtkView";
fightView::Look wheelLook() { return {"bg/heiye/9.png", "bg/baitian/9.png", 0, pvpAtkView::kEnemyLayout}; }
using TEAM_INDEX = battleAmongManager::TEAM_INDEX;
}  // namespace

battleAmongAtkView::battleAmongAtkView() : pvpAtkView("BattleAmongAttackView", 0, wheelLook()) {
    battleAmongManager* m = manager();
    // An empty array stands in when there is no player or manager; the loop then adds no rounds
    // and onViewEnter leaves the view.
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& info = m ? m->getFightInfo() : none;
    if (info.is_array())
        for (const auto& round : info) {
            Round r;
            r.fight = FightRecord::fromJson(plat::jsonObject(round, "fight"));
            r.star = r.fight.Star;
            r.spy = static_cast<int>(plat::jsonInt(round, "spy"));
            rounds_.push_back(std::move(r));
        }
    // The base was built with spy 0 because the records are read only in this body; the first
    // round's value replaces it here.
    if (!rounds_.empty()) setSpy(rounds_.front().spy);
}

battleAmongManager* battleAmongAtkView::manager() const {
    auto player = currentMainPlayer();
    return player ? player->getBattleAmongManager() : nullptr;
}

// Rounds are numbered from 1, so round 1 reads rounds_[0]; 0, negative numbers and numbers past
// the last round give 0.
int battleAmongAtkView::roundStar(int round) const {
    return round >= 1 && static_cast<size_t>(round) <= rounds_.size() ? rounds_[static_cast<size_t>(round) - 1].star : 0;
}

int battleAmongAtkView::roundSpy(int round) const {
    return round >= 1 && static_cast<size_t>(round) <= rounds_.size() ? rounds_[static_cast<size_t>(round) - 1].spy : 0;
}

// These edges close the loop between rounds: finish, result, exeunt, entrance and back to scout.
// "end" is accepted from each state listed, but STATE_END is not among them, so this table gives a
// second "end" nowhere to go.
std::vector<fw::StateMachine::Transition> battleAmongAtkView::modeTransitions() const {
    return {{"scout", {"STATE_ENTRANCE"}, "STATE_SCOUT"},
            {"result", {"STATE_FINISH"}, "STATE_RESULT"},
            {"exeunt", {"STATE_RESULT"}, "STATE_EXEUNT"},
            {"entrance", {"STATE_EXEUNT"}, "STATE_ENTRANCE"},
            {"end",
             {"none", "STATE_START", "STATE_SCOUT", "STATE_PLOT", "STATE_PHY", "STATE_PHYAGAIN", "STATE_CATCH",
              "STATE_FINISH", "STATE_RESULT", "STATE_EXEUNT", "STATE_ENTRANCE"},
             "STATE_END"}};
}

void battleAmongAtkView::onViewEnter() {
    // initTeamUI takes rounds_.front() and current() indexes rounds_, so both need at least one
    // round.
    if (rounds_.empty()) {
        // Nothing to place or replay: say so and leave.
        failAndLeave(std::nullopt);
        return;
    }
    initTeamUI();
}

// Both slots are still 0 here, so team 0 of each side comes on with the HP of the first round.
void battleAmongAtkView::initTeamUI() {
    resetTeamPlayer(ownSlot_, rounds_.front().fight.SelfInfo);
    resetEnemyTeamPlayer(enemySlot_, rounds_.front().fight.EnemyInfo);
}

void battleAmongAtkView::resetTeamPlayer(int team, const std::vector<CardHp>& selfInfo) {
    battleAmongManager* m = manager();
    placeSide(true, m ? m->getTeamInfo(team) : battleAmongManager::CardList{}, selfInfo);
}

void battleAmongAtkView::resetEnemyTeamPlayer(int team, const std::vector<CardHp>& enemyInfo) {
    battleAmongManager* m = manager();
    placeSide(false, m ? m->getEnemyTeamInfo(team) : battleAmongManager::CardList{}, enemyInfo);
}

// The side's six positions emptied, then its team's cards placed at their own HP and then the
// HP of the first entry of their kind.
void battleAmongAtkView::placeSide(bool own, std::vector<std::shared_ptr<playerCard>> cards, const std::vector<CardHp>& info) {
    // Own cards take positions 1 to 6 and enemy cards 7 to 12: the third enemy card (i = 2) stands
    // on 9 with svrIndex 2. cardView returns the first view it finds for an index, so the old
    // views must go before new ones take their places.
    const int first = own ? 1 : 7;
    for (int i = 0; i < 6; ++i)
        if (auto* v = cardView(first + i)) dropCardView(v);
    // A seventh own card would otherwise land on position 7, which belongs to the enemy.
    if (cards.size() > 6) cards.resize(6);
    const auto team = hold(std::move(cards), own);
    for (size_t i = 0; i < team.size(); ++i) {
        AtkCardView* v = placeCard(team[i], first + static_cast<int>(i), static_cast<int>(i));
        if (!v) continue;
        // Set first so that a card without an entry in info still shows a value.
        v->setHp(team[i]->getHp(), team[i]->getMaxHp());
        auto it = std::find_if(info.begin(), info.end(), [v](const CardHp& e) { return e.Id == v->getId(); });
        if (it != info.end())
            v->setHp(it->Hp, it->MaxHp);
        else if (!own)
            PLOG_WARN(kTag) << "enemy kind " << v->getId() << " has no HP in the round; shown at its own maximum";
    }
}

void battleAmongAtkView::startStep() {
    if (rounds_.empty()) return;
    playLayoutAnimation("showMainTeamLayout", guarded([this] {
        if (fightRound == 1)
            initData();
        else
            onEvent("scout");
    }));
}

// Every round's records filed at once; the first round's go to the queues now.
void battleAmongAtkView::initData() {
    // The effects of all rounds are loaded in one go before the first scouting, so showEntrance
    // only refiles records and does not wait for a load.
    std::vector<int64_t> ids;
    for (const auto& r : rounds_) {
        const auto more = effectIdsOf(r.fight.Hurt);
        ids.insert(ids.end(), more.begin(), more.end());
    }
    refile(current().fight.Hurt);
    effects_.loadSkillEffect(ids, guarded([this] { onEvent("scout"); }));
}

// No formation step and no request: the enemy's entering team comes on, then the stratagem round.
void battleAmongAtkView::formationStep() {
    // enterSide starts as ENEMY_TEAM, so the first round plays this too. After an own team's
    // entrance the enemy is already on the board and the animation is skipped.
    if (enterSide == ENEMY_TEAM)
        playLayoutAnimation("showEnemyLayout", guarded([this] { onEvent("plot"); }));
    else
        onEvent("plot");
}

// With three rounds, fightRound 1 and 2 give "result" and 3 gives "end".
void battleAmongAtkView::checkGame() { onEvent(isAllGameOver() ? "end" : "result"); }

void battleAmongAtkView::onModeEvent(const std::string& event) {
    if (event == "result")
        showRoundResult(true);
    else if (event == "exeunt")
        showExeunt();
    else if (event == "entrance")
        showEntrance();
    else if (event == "end")
        showRoundResult(false);
}

void battleAmongAtkView::showRoundResult(bool selfClosing) {
    star = current().star;
    const nlohmann::json info = {{"isPvp", true}, {"star", star}};
    effects_.loadResultEffect(guarded([this, info, selfClosing] {
        // Left empty for the last round, so closing that panel starts no further step here.
        std::function<void()> closed;
        if (selfClosing)
            closed = guarded([this] {
                // resultPanel_ does not own the panel, so it is cleared on closing and
                // resultPanel() no longer hands it out.
                resultPanel_ = nullptr;
                after(kResultWait, [this] {
                    effects_.removeEffect(atkEffect::eff("result"));
                    onEvent("exeunt");
                });
            });
        auto rank = eng::make<missionFiniRankLayer>(info, layout_.get(), closed);
        addChild(rank.get(), 100);
        resultPanel_ = rank.get();
    }));
}

void battleAmongAtkView::showExeunt() {
    // A star value above 3 means the own side lost: 4 sends the own team out, 3 sends the enemy
    // out. current() is still the finished round here.
    const bool ownLost = current().star > 3;
    std::vector<AtkCardView*> stay;
    if (ownLost) {
        enterSide = SELF_TEAM;
        ownSlot_ = TEAM_INDEX::MIDDLE;
        stay = monsterCards();
    } else {
        enterSide = ENEMY_TEAM;
        enemySlot_ = TEAM_INDEX::MIDDLE;
        stay = playerLayers();
    }
    // The lists hold AtkCardView pointers; the lookup by index gives the baseRoleLayer on which
    // backToPlotFight is called.
    for (AtkCardView* v : stay)
        if (auto* view = cardView(v->getIndex())) view->backToPlotFight();
    playLayoutAnimation(ownLost ? "MainTeamOut" : "EnemyTeamOut", guarded([this] { onEvent("entrance"); }));
}

void battleAmongAtkView::showEntrance() {
    // Raised before current() is read, so everything below works on the new round.
    ++fightRound;
    const Round& r = current();
    // Only the entering side is placed again; the views of the side that stayed are left as they
    // are.
    if (enterSide == SELF_TEAM)
        resetTeamPlayer(ownSlot_, r.fight.SelfInfo);
    else
        resetEnemyTeamPlayer(enemySlot_, r.fight.EnemyInfo);
    refile(r.fight.Hurt);
    setSpy(r.spy);
    // The last round's chase left the day behind; the next round starts at night again.
    if (auto* day = dayBackground()) {
        day->stopAllActions();
        day->runAction(eng::fadeOut(0.5));
    }
    const eng::Size win = eng::director().getWinSize();
    auto banner = eng::Sprite::create(enterSide == SELF_TEAM ? kOwnBanner : kEnemyBanner);
    banner->setPosition(win.width / 2, win.height / 2);
    banner->setScale(0);
    addChild(banner.get(), 2);
    banner->runAction(eng::sequence(eng::scaleTo(0.5, 0.4f), eng::scaleTo(0.5, 0.8f), eng::scaleTo(0.5, 1.f),
                                    eng::delayTime(1.5), eng::fadeOut(0.5), eng::removeSelf()));
    const bool own = enterSide == SELF_TEAM;
    // Matches the banner's length: three scalings of 0.5 s, 1.5 s of rest and 0.5 s of fading make
    // 3.5 s. An own team then plays its layout animation here, while an enemy team's waits for
    // formationStep.
    after(3.5, [this, own] {
        if (own)
            playLayoutAnimation("showMainTeamLayout", guarded([this] { onEvent("scout"); }));
        else
            onEvent("scout");
    });
}

// The factory ignores its arguments because the constructor fetches the rounds from the manager
// itself, so they must be there before the view is opened.
void installBattleAmongFightView() {
    screens::registerView("BattleAmongAttackView",
                          [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<battleAmongAtkView>(); });
}
