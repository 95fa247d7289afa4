/*
 * Replays a recorded fight by filing its hit records into queues per phase and letting the events
 * of a state machine decide which queue is played. enterFight builds the own side and runs the
 * scouting, and the fight then waits until fileAnswer has filed the records, loaded their effects
 * and built the enemy side. Card views play the attacks and report each end by an event; the end
 * handlers drop the finished record, let pending armour breaks play and come back for the next
 * one. An emptied queue fires the event of the next step. Timers and completions carry the flow
 * between steps, and exitFight cuts both off.
 */
#include "app/views/baseAtkView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/data/mainPlayerDeps.h"
#include "app/data/reconnectManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Scheduler.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "fight";

// Any code other than PLAYER_SIDE counts as the enemy, so sameSide treats two different enemy
// codes as one side.
bool ownSide(int side) { return side == PLAYER_SIDE; }
bool sameSide(int a, int b) { return ownSide(a) == ownSide(b); }
// CATCH2 records share the CATCH queue, so both kinds play in the order they were filed.
int queuePhase(int phase) { return phase == FIGHT_PHASE::CATCH2 ? FIGHT_PHASE::CATCH : phase; }

// Slots are logged from 1, so server slot 0 appears as attacker 1.
void logRecord(const HurtRecord& r) {
    plat::LogLine line(plat::LogLevel::Debug, kTag);
    line << "side " << r.AttkSide << " attacker " << r.Attkidx + 1 << " skill " << r.SkillID << ":";
    for (const auto& t : r.List) line << " [" << t.Idx + 1 << " buff " << t.BuffID << " hp " << t.Hp << "]";
}
}  // namespace

int64_t AtkCardView::getId() const { return getCard() ? getCard()->getId() : 0; }

// A view without a card is never dead, so it keeps its side from counting as fallen in isGameOver.
bool AtkCardView::isDead() const { return getCard() && getCard()->getState() == "dead"; }

baseAtkView::baseAtkView(AtkEffects& effects, AtkCutIns& cutIns, AtkStage& stage, int spy)
    : effects_(effects), cutIns_(cutIns), stage_(stage), spy_(spy) {
    // Indexing creates the empty queues. queueOf only looks phases up, so a phase missing from
    // this list is unknown and fileRecords drops its records.
    for (int p : {FIGHT_PHASE::PLOT, FIGHT_PHASE::PHY, FIGHT_PHASE::PHYAGAIN, FIGHT_PHASE::CATCH}) attackResult_[p];
    fsm_.setTag(kTag);
}

baseAtkView::~baseAtkView() {
    // Timer callbacks and the resend closure can hold this view's raw pointer, so they are also
    // stopped here, for a view destroyed without exitFight.
    eng::scheduler().unscheduleTarget(this);
    if (auto* r = currentReconnectManager()) r->stopCustomReconnect(this);
}

// The view is the timer's target, which is what lets unscheduleTarget(this) cancel it. The
// callback itself makes no check that the view still exists.
void baseAtkView::after(double seconds, std::function<void()> fn) {
    eng::scheduler().scheduleOnce([fn = std::move(fn)](double) { fn(); }, seconds, this);
}

// The wrapper holds only a weak reference to alive_, which expires when exitFight resets it or the
// view is destroyed. A completion arriving later then does nothing instead of using a dead
// pointer. An empty fn is accepted.
std::function<void()> baseAtkView::guarded(std::function<void()> fn) {
    return [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
        if (alive.lock() && fn) fn();
    };
}

// Runs from enterFight and not from the constructor, because hasChaseChoice and modeTransitions
// are virtual and a base constructor would not reach a mode's overrides.
void baseAtkView::initStateMachine() {
    using T = fw::StateMachine::Transition;
    std::vector<T> t = {
        {"start", {"none"}, "STATE_START"},
        {"scout", {"STATE_START"}, "STATE_SCOUT"},
        {"plot", {"STATE_SCOUT"}, "STATE_PLOT"},
        {"phy", {"STATE_PLOT"}, "STATE_PHY"},
        {"phyagain", {"STATE_PHY"}, "STATE_PHYAGAIN"},
    };
    // With the choice, "catch" is listed only from STATE_CATCHSELECT, so such a mode's chaseStep
    // has to fire "catchselect"; the default, which fires "catch" from STATE_PHYAGAIN, has no
    // built-in transition here.
    if (hasChaseChoice()) {
        t.push_back({"catchselect", {"STATE_PHYAGAIN"}, "STATE_CATCHSELECT"});
        t.push_back({"catch", {"STATE_CATCHSELECT"}, "STATE_CATCH"});
        t.push_back({"finish", {"STATE_PLOT", "STATE_PHY", "STATE_PHYAGAIN", "STATE_CATCHSELECT", "STATE_CATCH"},
                     "STATE_FINISH"});
    } else {
        t.push_back({"catch", {"STATE_PHYAGAIN"}, "STATE_CATCH"});
        t.push_back({"finish", {"STATE_PLOT", "STATE_PHY", "STATE_PHYAGAIN", "STATE_CATCH"}, "STATE_FINISH"});
    }
    // A mode's own event names end up in onModeEvent. A mode transition that reuses a built-in
    // name such as "phy" runs the built-in step instead.
    for (auto& extra : modeTransitions()) t.push_back(std::move(extra));
    fsm_.setup("none", std::move(t), [this](const std::string& ev, const std::string&, const std::string&) {
        onStateEntered(ev);
    });
}

bool baseAtkView::onEvent(const std::string& event) {
    // Refuses every event after exit, so a late step cannot restart the replay.
    if (exited_) return false;
    return fsm_.doEvent(event);
}

// Steps are chosen by event name, not by the state reached. A step may fire the next event before
// it returns: an empty stratagem queue fires "phy" or "finish" from inside the "plot" step.
void baseAtkView::onStateEntered(const std::string& event) {
    if (event == "start") {
        startStep();
    } else if (event == "scout") {
        searchEnemy();
    } else if (event == "plot") {
        startPlot();
    } else if (event == "phy") {
        showPhyLayout();
    } else if (event == "phyagain") {
        startAttack(FIGHT_PHASE::PHYAGAIN);
    } else if (event == "catchselect") {
        showCatchLayout();
    } else if (event == "catch") {
        catchStep();
    } else if (event == "finish") {
        finishStep();
    } else {
        onModeEvent(event);
    }
}

void baseAtkView::startStep() {
    stage_.playLayoutAnimation("showMainTeamLayout", guarded([this] { onEvent("scout"); }));
}

void baseAtkView::enterFight() {
    initStateMachine();
    // The own views must exist before "start", whose layout animation shows them and whose
    // completion leads on to scouting.
    buildSide(ownTeam(), true);
    onEvent("start");
    playFightMusic();
}

void baseAtkView::exitFight() {
    if (exited_) return;
    // Set before the teardown so that anything it triggers is already refused by onEvent, and a
    // second call returns at once.
    exited_ = true;
    eng::scheduler().unscheduleTarget(this);
    if (auto* r = currentReconnectManager()) r->stopCustomReconnect(this);
    viewSubs_.clear();
    // Expires every guarded completion still held by the effect player, the cut-ins or the stage.
    alive_.reset();
    effects_.removeAllEffect();
    cutIns_.releaseCache();
}

// Card i (from 0) of a side stands on board index i + 1 (own) or i + 7 (enemy), server slot i, at
// its card's own HP until the record gives the fight's.
void baseAtkView::buildSide(const std::vector<BattleCard*>& team, bool own) {
    // A null entry still uses up its position: for {A, null, B}, B gets slot 2 and board index 3
    // on the own side or 9 on the enemy's. Entries past the sixth are ignored.
    for (size_t i = 0; i < team.size() && i < 6; ++i) {
        BattleCard* card = team[i];
        if (!card) continue;
        AtkCardView* v = createCardView(card, static_cast<int>(i) + (own ? 1 : 7), static_cast<int>(i));
        if (!v) continue;
        addView(v, own);
        // An enemy card has no HP of its own before the record's: a 0 here would make it leave.
        if (own) v->setHp(card->getHp(), card->getMaxHp());
    }
}

void baseAtkView::addView(AtkCardView* view, bool own) {
    (own ? playerLayers_ : monsterCards_).push_back(view);
    // Subscriptions are kept per view so that removeCardView can drop those of one card alone.
    auto& subs = viewSubs_[view];
    subs.push_back(view->events().addEventListener(AtkCardView::ONPLOTHITEND,
                                                   [this](const fw::EventRecord& e) { endPlot(e); }));
    subs.push_back(view->events().addEventListener(AtkCardView::ONPHYHITEND,
                                                   [this](const fw::EventRecord& e) { endPhy(e); }));
}

// Indices 1 to 6 are the own side, higher ones the enemy's. Unlike buildSide it sets no HP, so the
// mode has to. Returns null when there is no card or no view was made.
AtkCardView* baseAtkView::placeCard(BattleCard* card, int index, int svrIndex) {
    if (!card) return nullptr;
    AtkCardView* v = createCardView(card, index, svrIndex);
    if (!v) return nullptr;
    addView(v, index <= 6);
    // Own and enemy views alike keep the order of their board positions.
    auto& side = index <= 6 ? playerLayers_ : monsterCards_;
    std::stable_sort(side.begin(), side.end(), [](AtkCardView* a, AtkCardView* b) { return a->getIndex() < b->getIndex(); });
    return v;
}

// Takes the view off the board without deleting it and leaves its records queued. A melee record
// whose attacker slot is empty when its turn comes is skipped by startAttack.
void baseAtkView::removeCardView(AtkCardView* view) {
    for (auto* side : {&playerLayers_, &monsterCards_}) side->erase(std::remove(side->begin(), side->end(), view), side->end());
    viewSubs_.erase(view);
    plotsInFlight_.erase(view);
}

// --- scouting ---------------------------------------------------------------------------------

void baseAtkView::searchEnemy() {
    // The timers below are all set now and count from this moment; they are not chained, so moving
    // one does not shift the others. Each reads spy_ when it fires, so a setSpy during scouting
    // changes the steps still to come.
    effects_.loadScoutEffect();
    stage_.playSound("music/spybegin.mp3");
    after(kSpotlightAt, [this] {
        effects_.loadScoutResultEffect(spy_);
        stage_.startSpotlight();
    });
    after(kScoutResultAt, [this] {
        // Only 1 counts as a success; any other value plays the failure.
        if (spy_ == 1)
            effects_.playScoutSucc();
        else
            effects_.playScoutFail();
        stage_.endSpotlight(spy_);
    });
    after(kSpyBuffAt, [this] {
        stage_.removeSpotlight();
        int order = 1;
        for (AtkCardView* v : playerLayers_) v->addSpyBuff(spy_, order++);
        stage_.showSpyBanner(spy_);
    });
    // The base goes no further on its own. The state stays STATE_SCOUT until the enemy's layout
    // animation, reached through fileAnswer, fires "plot".
    after(kFormationAt, [this] { formationStep(); });
}

// --- filing -----------------------------------------------------------------------------------

void baseAtkView::stopResend() {
    if (auto* r = currentReconnectManager()) r->stopCustomReconnect(this);
}

// Returns null for a phase without a queue, which callers must check.
std::deque<baseAtkView::Queued>* baseAtkView::queueOf(int phase) {
    auto it = attackResult_.find(queuePhase(phase));
    return it == attackResult_.end() ? nullptr : &it->second;
}

std::vector<HurtRecord> baseAtkView::queue(int phase) const {
    std::vector<HurtRecord> out;
    auto it = attackResult_.find(queuePhase(phase));
    if (it != attackResult_.end())
        for (const auto& q : it->second) out.push_back(q.record);
    return out;
}

SkillInfo baseAtkView::skillOf(const HurtRecord& r) {
    // A skill the cut-in player does not know yields a default SkillInfo, so its timing and effect
    // id are the struct's defaults and the replay goes on.
    if (auto s = cutIns_.getSkillInfo(r.SkillID, r.SkillLvl)) return *s;
    return {};
}

// Appends behind whatever is queued. Ids keep rising and are not reset by refile, so a timer set
// for an old record can never hit a new one. Effect ids are collected only for records that were
// filed.
void baseAtkView::fileRecords(const std::vector<HurtRecord>& records, std::vector<int64_t>& effectIds) {
    for (const auto& r : records) {
        auto* q = queueOf(r.Phase);
        if (!q) {
            PLOG_WARN(kTag) << "record of unknown phase " << r.Phase << " ignored";
            continue;
        }
        q->push_back({nextId_++, r});
        effectIds.push_back(skillOf(r).effectid);
    }
}

// The record keys its HP by card kind (a team holds one card of a kind): each own entry, in order,
// goes to the first own card of its kind; every enemy card takes the first entry of its kind.
void baseAtkView::applyOwnHp(const std::vector<CardHp>& info, const std::vector<AtkCardView*>& views) {
    // Several entries of one kind all land on the same first card, the last one winning. A card
    // without an entry keeps the HP from buildSide.
    for (const auto& e : info) {
        auto it = std::find_if(views.begin(), views.end(), [&](AtkCardView* v) { return v->getId() == e.Id; });
        if (it != views.end()) (*it)->setHp(e.Hp, e.MaxHp);
    }
}

void baseAtkView::applyEnemyHp(const std::vector<CardHp>& info, const std::vector<AtkCardView*>& views) {
    for (AtkCardView* v : views) {
        auto it = std::find_if(info.begin(), info.end(), [&](const CardHp& e) { return e.Id == v->getId(); });
        if (it != info.end()) v->setHp(it->Hp, it->MaxHp);
    }
}

void baseAtkView::refile(const std::vector<HurtRecord>& records) {
    for (auto& [phase, q] : attackResult_) q.clear();
    // The ids in flight name records just removed, so an attack end that still arrives must not be
    // matched to them.
    plotsInFlight_.clear();
    std::vector<int64_t> ignored;
    fileRecords(records, ignored);
}

std::vector<int64_t> baseAtkView::effectIdsOf(const std::vector<HurtRecord>& records) {
    std::vector<int64_t> out;
    for (const auto& r : records) out.push_back(skillOf(r).effectid);
    return out;
}

// Stopping the resend is left to the caller. Own HP is applied at once because those views exist;
// enemy HP waits for showMonsterCards. The closure takes its own copy of the record, since loading
// may finish after the caller's is gone.
void baseAtkView::fileAnswer(const FightRecord& record) {
    std::vector<int64_t> effectIds;
    fileRecords(record.Hurt, effectIds);
    applyOwnHp(record.SelfInfo, playerLayers_);
    effects_.loadSkillEffect(effectIds, guarded([this, record] { showMonsterCards(record); }));
}

void baseAtkView::fileMore(const std::vector<HurtRecord>& records, std::function<void()> then) {
    std::vector<int64_t> effectIds;
    fileRecords(records, effectIds);
    effects_.loadSkillEffect(effectIds, guarded(std::move(then)));
}

void baseAtkView::showMonsterCards(const FightRecord& record) {
    buildSide(enemyTeam(), false);
    applyEnemyHp(record.EnemyInfo, monsterCards_);
    for (AtkCardView* v : monsterCards_) {
        const bool listed = std::any_of(record.EnemyInfo.begin(), record.EnemyInfo.end(),
                                        [v](const CardHp& e) { return e.Id == v->getId(); });
        // buildSide gives enemy cards no HP, so one the record does not list is filled here,
        // before "plot" can start any attack.
        if (listed || !v->getCard()) continue;
        PLOG_WARN(kTag) << "enemy kind " << v->getId() << " has no HP in the record; shown at its own maximum";
        v->setHp(v->getCard()->getMaxHp(), v->getCard()->getMaxHp());
    }
    stage_.playLayoutAnimation("showEnemyLayout", guarded([this] { onEvent("plot"); }));
}

void baseAtkView::sendFightRequest(int msgType, const nlohmann::json& body) {
    playerdeps::send(msgType, body);
    startResend([msgType, body] { playerdeps::send(msgType, body); });
}

void baseAtkView::startResend(std::function<void()> resend) {
    // Without a reconnect manager nothing is repeated and only the first send goes out. The
    // connection is tested at each tick, so a tick while offline is skipped and the next one tries
    // again.
    if (auto* r = currentReconnectManager())
        r->addCustomReconnect(this, kResendSeconds, [resend = std::move(resend)] {
            if (net().getIsConnected()) resend();
        });
}

// --- board ------------------------------------------------------------------------------------

AtkCardView* baseAtkView::findBySide(bool own, int slot) const {
    // Slots repeat across the sides, so a slot means nothing without its side: slot 2 is board
    // index 3 for the own team and 9 for the enemy.
    for (AtkCardView* v : own ? playerLayers_ : monsterCards_)
        if (v->getSvrIndex() == slot) return v;
    return nullptr;
}

AtkCardView* baseAtkView::findPlayerBySvrIndex(int slot) const { return findBySide(true, slot); }
AtkCardView* baseAtkView::findMonsterBySvrIndex(int slot) const { return findBySide(false, slot); }

// Board indices are unique over both sides, so unlike a slot lookup this needs no side.
AtkCardView* baseAtkView::byIndex(int index) const {
    for (const auto* list : {&playerLayers_, &monsterCards_})
        for (AtkCardView* v : *list)
            if (v->getIndex() == index) return v;
    return nullptr;
}

// An empty side counts as fallen, since all_of is true for an empty list. The answer is therefore
// meaningful only once both sides are built.
bool baseAtkView::isGameOver() const {
    auto fallen = [](const std::vector<AtkCardView*>& side) {
        return std::all_of(side.begin(), side.end(), [](AtkCardView* v) { return v->isDead(); });
    };
    return fallen(playerLayers_) || fallen(monsterCards_);
}

// Sorts a record's entries into hits and buffs. A hit keeps its place in the full List, so for
// hit, buff, hit the hits carry 1 and 3; skipped entries do not shift the numbers either.
bool baseAtkView::split(const HurtRecord& r, std::vector<HitEntry>& hits, std::vector<BuffEntry>& buffs) const {
    for (size_t i = 0; i < r.List.size(); ++i) {
        const HurtTarget& t = r.List[i];
        AtkCardView* target = findBySide(t.targetsOwn(r.AttkSide), t.Idx);
        if (!target) {
            PLOG_WARN(kTag) << "entry " << i + 1 << " of a phase " << r.Phase << " record names empty slot " << t.Idx
                            << "; skipped";
            continue;
        }
        if (t.AttkType == ATTK_TYPE::BUFF)
            buffs.push_back({target, t.BuffID, t.Hp});
        else
            hits.push_back({target, static_cast<int>(i) + 1});
    }
    return true;
}

// --- stratagem round --------------------------------------------------------------------------

void baseAtkView::startPlot() {
    // Each call plays the turn of one side, that of the front record, and the call after its
    // armour breaks plays the other's. A fallen side is looked for only once the queue is empty.
    auto& q = attackResult_[FIGHT_PHASE::PLOT];
    if (q.empty()) {
        onEvent(isGameOver() ? "finish" : "phy");
        return;
    }
    const int acting = q.front().record.AttkSide;
    // In milliseconds. Records of the other side also advance the clock: with own 1000, enemy 800,
    // own, the own attacks start at 0.3 s and at 0.3 + 1.0 + 0.8 = 2.1 s, and the enemy's waits
    // for its own turn.
    double t = kPlotStartMs;
    for (const auto& item : q) {
        if (sameSide(item.record.AttkSide, acting)) {
            // The timer keeps the id, not a position, because attacks that end earlier erase
            // entries and shift the queue.
            const uint64_t id = item.id;
            after(t / 1000.0, [this, id] { doPlot(id); });
        }
        const SkillInfo s = skillOf(item.record);
        t += static_cast<double>(s.plottime + s.combSkillTime);
    }
}

void baseAtkView::doPlot(uint64_t id) {
    auto& q = attackResult_[FIGHT_PHASE::PLOT];
    auto it = std::find_if(q.begin(), q.end(), [id](const Queued& e) { return e.id == id; });
    // The record was removed or refiled before its timer fired.
    if (it == q.end()) return;
    // A copy, because the entry may be erased below or by an end event while the attack still uses
    // it.
    const HurtRecord record = it->record;
    logRecord(record);
    AtkCardView* attacker = findBySide(ownSide(record.AttkSide), record.Attkidx);
    if (!attacker) {
        PLOG_WARN(kTag) << "stratagem record names empty attacker slot " << record.Attkidx << "; skipped";
        // No view will report an end for this record, so it is removed here and the side checked;
        // otherwise the round would wait for it forever.
        q.erase(it);
        sidePlotDone(record.AttkSide);
        return;
    }
    std::vector<HitEntry> hits;
    std::vector<BuffEntry> buffs;
    split(record, hits, buffs);
    // Noted before the attack starts, so that an end event sent during the call already finds it.
    plotsInFlight_[attacker].push_back(id);
    attacker->attack_Plot(record, skillOf(record), hits, buffs);
}

// The event names a card and a side but no record, so the card's oldest running attack is taken as
// the finished one: with ids 4 and 7 in flight, the first end removes 4 and the second 7.
void baseAtkView::endPlot(const fw::EventRecord& event) {
    if (fsm_.current() != "STATE_PLOT") {
        PLOG_WARN(kTag) << "stratagem end outside the stratagem round ignored";
        return;
    }
    AtkCardView* view = byIndex(static_cast<int>(plat::jsonInt(event, "index")));
    auto& q = attackResult_[FIGHT_PHASE::PLOT];
    auto fl = plotsInFlight_.find(view);
    if (!view || fl == plotsInFlight_.end() || fl->second.empty()) {
        PLOG_WARN(kTag) << "stratagem end of a card with no attack running ignored";
        return;
    }
    const uint64_t id = fl->second.front();
    fl->second.pop_front();
    q.erase(std::remove_if(q.begin(), q.end(), [id](const Queued& e) { return e.id == id; }), q.end());
    sidePlotDone(static_cast<int>(plat::jsonInt(event, "atkSide")));
}

// While records of this side remain, their own timers or end events carry the round on; only the
// removal of the last one moves it forward.
void baseAtkView::sidePlotDone(int side) {
    const auto& q = attackResult_[FIGHT_PHASE::PLOT];
    const bool left = std::any_of(q.begin(), q.end(), [side](const Queued& e) { return sameSide(e.record.AttkSide, side); });
    if (!left) showPoyi(FIGHT_PHASE::PLOT);
}

// --- armour breaks ----------------------------------------------------------------------------

void baseAtkView::showPoyi(int phase) {
    // Cards with no HP left get no armour-break cut-in, even if their view is flagged.
    std::vector<AtkCardView*> broken;
    for (const auto* list : {&playerLayers_, &monsterCards_})
        for (AtkCardView* v : *list)
            if (v->isPoyi() && v->getCard() && v->getCard()->getHp() > 0) broken.push_back(v);
    if (broken.empty()) {
        afterPoyi(phase);
        return;
    }
    // Only the last cut-in resumes the fight, and the flag lets it do so once; a second call would
    // start the next attack twice. With three broken cards the cut-ins start at 0, 4 and 8 s and
    // the fight goes on when the third completes.
    auto fired = std::make_shared<bool>(false);
    for (size_t k = 0; k < broken.size(); ++k) {
        AtkCardView* v = broken[k];
        // Cleared before the cut-in plays, so the next pass does not show the same break again.
        v->resetPoyi();
        const bool heavy = v->getCard()->getState() == "zhongshang";
        std::function<void()> done;
        if (k + 1 == broken.size())
            done = guarded([this, phase, fired] {
                if (*fired) return;
                *fired = true;
                afterPoyi(phase);
            });
        else
            done = [] {};
        // The timer holds the view pointer, so a card waiting for its cut-in must stay alive until
        // then.
        after(static_cast<double>(k) * kPoyiSpacing, [this, v, heavy, done] {
            if (heavy)
                cutIns_.playHeavyPoyiEfect(v, done);
            else
                cutIns_.playPoyiEffect(v, done);
        });
    }
}

void baseAtkView::afterPoyi(int phase) {
    if (phase == FIGHT_PHASE::PLOT)
        startPlot();
    else
        startAttack(phase);
}

// --- melee and chase --------------------------------------------------------------------------

void baseAtkView::showPhyLayout() {
    stage_.playSound("music/phybegin.mp3");
    effects_.loadBairenEffect();
    for (const auto* list : {&playerLayers_, &monsterCards_})
        for (AtkCardView* v : *list) v->readyPhyFight();
    after(kPhyStartDelay, [this] { startAttack(FIGHT_PHASE::PHY); });
}

// Melee records run strictly one at a time: endPhy drops the head, and the armour breaks lead back
// here for the next.
void baseAtkView::startAttack(int phase) {
    auto* q = queueOf(phase);
    if (!q) return;
    // A record without an attacker would never report an end and would block the queue, so such
    // heads are dropped until a playable one or none is left.
    while (!q->empty()) {
        const HurtRecord& head = q->front().record;
        if (findBySide(ownSide(head.AttkSide), head.Attkidx)) break;
        PLOG_WARN(kTag) << "phase " << phase << " record names empty attacker slot " << head.Attkidx << "; skipped";
        q->pop_front();
    }
    if (q->empty()) {
        // Checked only when the queue is empty, so the phase's remaining records still play after
        // a side has fallen.
        if (isGameOver())
            onEvent("finish");
        else if (phase == FIGHT_PHASE::PHY)
            onEvent("phyagain");
        else if (phase == FIGHT_PHASE::PHYAGAIN)
            chaseStep();
        else
            onEvent("finish");
        return;
    }
    const HurtRecord& head = q->front().record;
    if (head.hasCut()) {
        AtkCardView* attacker = findBySide(ownSide(head.AttkSide), head.Attkidx);
        const int64_t icon = attacker->getCard() ? attacker->getCard()->getIconId() : 0;
        // doPhy reads the head again after the cut-in instead of relying on what was seen here.
        cutIns_.playPerfectAtk(attacker->getId(), icon, guarded([this, phase] { doPhy(phase, true); }));
    } else {
        doPhy(phase, false);
    }
}

void baseAtkView::doPhy(int phase, bool isCut) {
    auto* q = queueOf(phase);
    if (!q || q->empty()) return;
    // The record stays at the head until endPhy, but the view works from a copy, as an end event
    // sent during the attack pops the original.
    const HurtRecord record = q->front().record;
    logRecord(record);
    AtkCardView* attacker = findBySide(ownSide(record.AttkSide), record.Attkidx);
    if (!attacker) return;
    std::vector<HitEntry> hits;
    std::vector<BuffEntry> buffs;
    split(record, hits, buffs);
    // The view gets the queue's phase, so a CATCH2 record is played as CATCH.
    attacker->attack_Phy(record, skillOf(record), hits, queuePhase(phase), buffs, isCut);
}

void baseAtkView::endPhy(const fw::EventRecord& event) {
    const int phase = static_cast<int>(plat::jsonInt(event, "attackType"));
    auto* q = queueOf(phase);
    // PLOT has a queue too, so it is excluded by name; otherwise a stray melee end could drop a
    // stratagem record.
    if (!q || phase == FIGHT_PHASE::PLOT || q->empty()) {
        PLOG_WARN(kTag) << "melee end of phase " << phase << " with no record running ignored";
        return;
    }
    // Only one melee attack runs at a time, so the head is the record that just ended.
    q->pop_front();
    showPoyi(queuePhase(phase));
}
