#pragma once
// The replay engine every fight view follows: the phase queues, the board of twelve positions,
// the state machine and the timing of scouting, the stratagem round, the two melee rounds, the
// chase and the armour breaks. It decides nothing about the fight; every hit comes from the
// record. It draws nothing itself either: card views, the effect and cut-in players and the
// view's own stage sit behind the small interfaces below, so a replay also runs headless.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/data/FightRecord.h"
#include "framework/EventComponent.h"
#include "framework/StateMachine.h"

// What a fight needs of a card object (own or enemy).
class BattleCard {
public:
    virtual ~BattleCard() = default;
    virtual int64_t getId() const = 0;
    virtual int64_t getIconId() const = 0;
    virtual int64_t getHp() const = 0;
    virtual int64_t getMaxHp() const = 0;
    // "normal", "qingshang", "zhongshang" or "dead".
    virtual std::string getState() const = 0;
    // Sets the HP and the state by its share of the fight maximum.
    virtual void setAtkStateHp(int64_t hp, int64_t maxHp) = 0;
    // The look of its card view.
    virtual int64_t getGroupId() const { return getId(); }
    virtual int64_t getQuality() const { return 1; }
    virtual int64_t getBorder() const { return 0; }
    virtual int64_t getGrade() const { return 1; }
    virtual int64_t getCareer() const { return 1; }
    virtual std::string getName() const { return {}; }
    // Below half of its own maximum HP.
    bool isPoYi() const { return 2 * getHp() < getMaxHp(); }
};

class AtkCardView;

struct HitEntry {
    AtkCardView* card = nullptr;
    int idx = 0;  // 1-based place of the entry in the record's List
};

struct BuffEntry {
    AtkCardView* list = nullptr;  // the target
    int64_t buffid = 0;
    int64_t hpDec = 0;
};

// What the engine needs of a card view. A view dispatches ONPLOTHITEND ("onPlotHitEnd", fields
// `index` = its board index, `atkSide`) once per stratagem attack and ONPHYHITEND
// ("onPhyHitEnd", `index`, `attackType` = the phase) once per melee attack.
class AtkCardView {
public:
    static constexpr const char* ONPLOTHITEND = "onPlotHitEnd";
    static constexpr const char* ONPHYHITEND = "onPhyHitEnd";

    virtual ~AtkCardView() = default;
    virtual BattleCard* getCard() const = 0;
    virtual int getIndex() const = 0;
    virtual int getSvrIndex() const = 0;
    virtual void setHp(int64_t hp, std::optional<int64_t> maxHp = std::nullopt) = 0;
    virtual bool isPoyi() const = 0;
    virtual void resetPoyi() = 0;
    virtual void readyPhyFight() = 0;
    virtual void addSpyBuff(int spy, int order) = 0;
    virtual void attack_Plot(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList,
                             const std::vector<BuffEntry>& buffList) = 0;
    virtual void attack_Phy(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList,
                            int phase, const std::vector<BuffEntry>& buffList, bool isCut) = 0;
    virtual fw::EventComponent& events() = 0;
    virtual void playPoYiVoice() {}

    int64_t getId() const;
    bool isDead() const;
};

// The cut-in player (skillLayer) as the engine uses it. Each completion is called once.
class AtkCutIns {
public:
    virtual ~AtkCutIns() = default;
    virtual std::optional<SkillInfo> getSkillInfo(int64_t skillId, int64_t level) = 0;
    virtual void playPerfectAtk(int64_t cardId, int64_t iconId, std::function<void()> done) = 0;
    virtual void playPoyiEffect(AtkCardView* view, std::function<void()> done) = 0;
    virtual void playHeavyPoyiEfect(AtkCardView* view, std::function<void()> done) = 0;
    virtual void releaseCache() = 0;
};

// The effect player (atkEffect) as the engine uses it. Each completion is called once.
class AtkEffects {
public:
    virtual ~AtkEffects() = default;
    virtual void loadScoutEffect() = 0;
    virtual void loadScoutResultEffect(int spy) = 0;
    virtual void playScoutSucc() = 0;
    virtual void playScoutFail() = 0;
    virtual void loadBairenEffect() = 0;
    virtual void loadSkillEffect(const std::vector<int64_t>& effectIds, std::function<void()> done) = 0;
    virtual void loadCampEffect(std::function<void()> done) = 0;
    virtual void loadChaseEffect(std::function<void()> done) = 0;
    virtual void playChase() = 0;
    virtual void loadResultEffect(std::function<void()> done) = 0;
    virtual void loadAtKSceneEffect(int64_t backgroundId) = 0;
    virtual void removeAllEffect() = 0;
};

// The fight view's own drawing: the battle layout's animations, the scouting spotlight and
// banner, and its sounds.
class AtkStage {
public:
    virtual ~AtkStage() = default;
    virtual void playLayoutAnimation(const std::string& name, std::function<void()> done) = 0;
    virtual void playSound(const std::string& path) = 0;
    virtual void startSpotlight() = 0;           // the circle's grow and its three curves (3.2 s)
    virtual void endSpotlight(int spy) = 0;      // widens (spy 1) or shrinks, 0.5 s
    virtual void removeSpotlight() = 0;
    virtual void showSpyBanner(int spy) = 0;     // the 1.5 s banner with its sound
};

class baseAtkView {
public:
    static constexpr double kResendSeconds = 5.0;
    // Scouting timeline, seconds after "scout".
    static constexpr double kSpotlightAt = 2.0;
    static constexpr double kScoutResultAt = 5.2;  // + 0.2 grow + 3 × 1 s curves
    static constexpr double kSpyBuffAt = 6.2;
    static constexpr double kFormationAt = 7.7;
    static constexpr double kPlotStartMs = 300;
    static constexpr double kPhyStartDelay = 2.0;
    static constexpr double kPoyiSpacing = 4.0;

    baseAtkView(AtkEffects& effects, AtkCutIns& cutIns, AtkStage& stage, int spy);
    virtual ~baseAtkView();
    baseAtkView(const baseAtkView&) = delete;
    baseAtkView& operator=(const baseAtkView&) = delete;

    // Entry: the own card views, then "start" (Algorithms of entry). The mode subscribes to its
    // answer before calling this.
    void enterFight();
    // Exit: effects unloaded, cut-in images released, the resend slot and every timer stopped.
    void exitFight();

    bool onEvent(const std::string& event);
    const std::string& state() const { return fsm_.current(); }

    // The mode's answer (the shared part): resend stopped first, records filed, own HP applied,
    // effects preloaded, the enemy built, then "plot".
    void stopResend();
    void fileAnswer(const FightRecord& record);
    // Further records (the campaign's chase answer): filed, preloaded, then `then`.
    void fileMore(const std::vector<HurtRecord>& records, std::function<void()> then);

    // Sends a fight request and resends it every 5 s while the session is connected, until an
    // answer arrives (stopResend) or the view exits. One slot per view.
    void sendFightRequest(int msgType, const nlohmann::json& body);
    // The resend slot alone: `resend` runs every 5 s while the session is connected.
    void startResend(std::function<void()> resend);

    // Steps (public for the realisations and tests).
    void startPlot();
    void showPoyi(int phase);
    void showPhyLayout();
    void startAttack(int phase);
    bool isGameOver() const;
    AtkCardView* findPlayerBySvrIndex(int slot) const;
    AtkCardView* findMonsterBySvrIndex(int slot) const;

    std::vector<HurtRecord> queue(int phase) const;  // a copy, for the views and tests
    const std::vector<AtkCardView*>& playerLayers() const { return playerLayers_; }
    const std::vector<AtkCardView*>& monsterCards() const { return monsterCards_; }
    int spy() const { return spy_; }

protected:
    // Mode hooks.
    virtual std::vector<BattleCard*> ownTeam() = 0;                                       // 1
    virtual void playFightMusic() {}                                                      // 2
    virtual void formationStep() = 0;                                                     // 3
    virtual std::vector<BattleCard*> enemyTeam() = 0;                                     // 4
    virtual void chaseStep() { onEvent("catch"); }                                        // 5
    virtual void finishStep() = 0;                                                        // 6
    // The campaign's STATE_CATCHSELECT between the second melee round and the chase.
    virtual bool hasChaseChoice() const { return false; }
    virtual void showCatchLayout() {}
    // Further states of a mode (the wheel war's rounds) and the steps their events start.
    virtual std::vector<fw::StateMachine::Transition> modeTransitions() const { return {}; }
    virtual void onModeEvent(const std::string&) {}
    // "start": the battle layout shows the own team, then "scout".
    virtual void startStep();
    // "catch": the chase records (the automatic chases play their night first).
    virtual void catchStep() { startAttack(FIGHT_PHASE::CATCH); }
    // Makes a card view for board index 1-12 and puts it on its board position; owned by the view.
    virtual AtkCardView* createCardView(BattleCard* card, int index, int svrIndex) = 0;

    AtkEffects& effects_;
    AtkCutIns& cutIns_;
    AtkStage& stage_;

    // Runs fn after `seconds` unless the view has exited.
    void after(double seconds, std::function<void()> fn);
    // A card view put on the board, or taken off it, by the mode itself.
    AtkCardView* placeCard(BattleCard* card, int index, int svrIndex);
    void removeCardView(AtkCardView* view);
    // The scout result of the coming scouting (the wheel war's rounds each have their own).
    void setSpy(int spy) { spy_ = spy; }
    // The queues emptied and filled anew from these records, without loading their effects.
    void refile(const std::vector<HurtRecord>& records);
    // The effect ids of these records' skills, repeats kept.
    std::vector<int64_t> effectIdsOf(const std::vector<HurtRecord>& records);
    bool exited() const { return exited_; }
    // Wraps a completion so that it does nothing once the view has gone.
    std::function<void()> guarded(std::function<void()> fn);

private:
    struct Queued {
        uint64_t id;
        HurtRecord record;
    };
    void initStateMachine();
    void onStateEntered(const std::string& event);
    void searchEnemy();
    void buildSide(const std::vector<BattleCard*>& team, bool own);
    void addView(AtkCardView* view, bool own);
    void fileRecords(const std::vector<HurtRecord>& records, std::vector<int64_t>& effectIds);
    void showMonsterCards(const FightRecord& record);
    void doPlot(uint64_t id);
    void endPlot(const fw::EventRecord& event);
    void doPhy(int phase, bool isCut);
    void endPhy(const fw::EventRecord& event);
    void afterPoyi(int phase);
    bool split(const HurtRecord& record, std::vector<HitEntry>& hits, std::vector<BuffEntry>& buffs) const;
    void sidePlotDone(int side);
    AtkCardView* findBySide(bool own, int slot) const;
    AtkCardView* byIndex(int index) const;
    std::deque<Queued>* queueOf(int phase);
    SkillInfo skillOf(const HurtRecord& r);
    static void applyOwnHp(const std::vector<CardHp>& info, const std::vector<AtkCardView*>& views);
    static void applyEnemyHp(const std::vector<CardHp>& info, const std::vector<AtkCardView*>& views);

    fw::StateMachine fsm_;
    int spy_;
    uint64_t nextId_ = 1;
    std::map<int, std::deque<Queued>> attackResult_;
    std::vector<AtkCardView*> playerLayers_, monsterCards_;
    std::map<const AtkCardView*, std::deque<uint64_t>> plotsInFlight_;
    std::map<const AtkCardView*, std::vector<fw::Subscription>> viewSubs_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    bool exited_ = false;
};
