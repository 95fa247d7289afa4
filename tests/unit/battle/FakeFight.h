/*
 * Drives a battle view through a whole fight without drawing anything, by replacing its
 * collaborators with fakes that write timestamped lines to one shared Log. The view under test
 * asks TestView for teams and card views, and FakeView applies a record's HP losses to the cards
 * before it sends the end event the fight waits for. Each delay goes through later() onto the
 * engine scheduler, so nothing moves until the test steps its loop. The loop, the log and the
 * fakes must outlive the callbacks still queued on them.
 */
#pragma once
// A headless fight: fake cards, card views that keep the real timing of their attacks, and
// recording effect, cut-in and stage players, on the manual clock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/views/baseAtkView.h"
#include "engine/Scheduler.h"
#include "support/ManualLoop.h"

namespace fight {

// The fakes hold this by reference, so their lines form one sequence in the order of events, and a
// test can compare times across them.
struct Log {
    explicit Log(support::ManualLoop* l) : loop(l) {}
    support::ManualLoop* loop;
    std::vector<std::pair<double, std::string>> lines;
    void add(std::string s) { lines.emplace_back(loop->clock().monotonic(), std::move(s)); }
    // Time of the first line equal to s, -1 when none.
    double at(const std::string& s) const {
        for (const auto& [t, l] : lines)
            if (l == s) return t;
        return -1;
    }
    // Counts whole lines only: "plot 1" does not count "plot 10" or "plotend 1".
    int count(const std::string& s) const {
        int n = 0;
        for (const auto& [t, l] : lines) n += l == s;
        return n;
    }
};

// The scheduler passes a time to its callback, which the wrapper drops. The function is moved into
// the wrapper and so lives until it fires; what it captures by pointer has to live as long.
inline void later(double s, std::function<void()> fn) {
    eng::scheduler().scheduleOnce([fn = std::move(fn)](double) { fn(); }, s);
}

struct FakeCard : BattleCard {
    int64_t id, hp, maxHp;
    FakeCard(int64_t id_, int64_t hp_, int64_t max_) : id(id_), hp(hp_), maxHp(max_) {}
    int64_t getId() const override { return id; }
    int64_t getIconId() const override { return id; }
    int64_t getHp() const override { return hp; }
    int64_t getMaxHp() const override { return maxHp; }
    // Multiplies instead of dividing, so odd maxima are not rounded. Of 1000, 500 is "normal", 499
    // and 250 are "qingshang", 249 is "zhongshang"; 0 is caught first as "dead".
    std::string getState() const override {
        if (hp <= 0) return "dead";
        if (hp * 2 >= maxHp) return "normal";
        if (hp * 4 >= maxHp) return "qingshang";
        return "zhongshang";
    }
    // A hit may exceed the HP left, so negative values are stored as 0.
    void setAtkStateHp(int64_t h, int64_t m) override {
        hp = h < 0 ? 0 : h;
        maxHp = m;
    }
};

// Plays its attacks with the card views' timing: the hits' HP at hitTime, the end event at
// hitTime + 1.5 s (stratagem) or + 0.35 s (melee), both after combSkillTime.
struct FakeView : AtkCardView {
    FakeCard* card;
    int index, slot;
    Log& log;
    // Stays 0 until a setHp call brings a maximum, and no crossing is flagged before that.
    int64_t atkMax = 0;
    bool poyi = false;
    int setHps = 0;
    fw::EventComponent ev;
    // The stratagem's delayed hits keep a weak pointer to this token and are skipped once the view
    // is gone.
    std::shared_ptr<char> alive = std::make_shared<char>();
    FakeView(FakeCard* c, int i, int s, Log& l) : card(c), index(i), slot(s), log(l) {}
    BattleCard* getCard() const override { return card; }
    int getIndex() const override { return index; }
    int getSvrIndex() const override { return slot; }
    void setHp(int64_t hp, std::optional<int64_t> max) override {
        ++setHps;
        if (max) atkMax = *max;
        // The old HP must be read before the card is written, as the flag compares both sides of
        // the change. With a maximum of 100, 60 to 40 sets it, 40 to 30 clears it, and 60 to 0
        // leaves it unset.
        const int64_t before = card->hp;
        poyi = before * 2 >= atkMax && hp > 0 && hp * 2 < atkMax;
        card->setAtkStateHp(hp, atkMax);
    }
    bool isPoyi() const override { return poyi; }
    void resetPoyi() override { poyi = false; }
    void readyPhyFight() override { log.add("ready " + std::to_string(index)); }
    void addSpyBuff(int spy, int order) override { log.add("spybuff " + std::to_string(order) + " " + std::to_string(spy)); }
    void hits(const HurtRecord& r, const std::vector<HitEntry>& hitList, const std::vector<BuffEntry>& buffs) {
        // idx counts from 1, hence the - 1. The HP is read again for each hit, so two hits of 30
        // and 20 on a card with 100 leave 70 and then 50.
        for (const auto& h : hitList) h.card->setHp(h.card->getCard()->getHp() - r.List[h.idx - 1].Hp);
        for (const auto& b : buffs)
            if (b.buffid != 0 && b.hpDec != 0) b.list->setHp(b.list->getCard()->getHp() - b.hpDec);
    }
    void attack_Plot(const HurtRecord& r, const SkillInfo& s, const std::vector<HitEntry>& h,
                     const std::vector<BuffEntry>& b) override {
        // Milliseconds become seconds, with 1000.0 to keep the fraction. With 200 and 1000 the
        // start is logged at 0.2 s, the hits land at 1.2 s and the end event goes out at 2.7 s.
        const double wait = s.combSkillTime / 1000.0, hit = s.hitTime / 1000.0;
        later(wait, [this] { log.add("plot " + std::to_string(index)); });
        // The record and both lists are copied because the caller's references may be gone when
        // this fires.
        later(wait + hit, [this, r, h, b, a = std::weak_ptr<char>(alive)] {
            if (a.lock()) hits(r, h, b);
        });
        later(wait + hit + 1.5, [this, side = r.AttkSide] {
            log.add("plotend " + std::to_string(index));
            ev.dispatchEvent({{"name", ONPLOTHITEND}, {"index", index}, {"atkSide", side}});
        });
    }
    void attack_Phy(const HurtRecord& r, const SkillInfo& s, const std::vector<HitEntry>& h, int phase,
                    const std::vector<BuffEntry>& b, bool isCut) override {
        const double wait = s.combSkillTime / 1000.0, hit = s.hitTime / 1000.0;
        // Logged at once, not after the wait. Card 3 cutting in phase 4 gives "phy 3 cut p4".
        log.add("phy " + std::to_string(index) + (isCut ? " cut" : "") + " p" + std::to_string(phase));
        later(wait + hit, [this, r, h, b] { hits(r, h, b); });
        // The phase goes back as attackType, which lets the listener tell which melee phase has
        // ended.
        later(wait + hit + 0.35, [this, phase] {
            ev.dispatchEvent({{"name", ONPHYHITEND}, {"index", index}, {"attackType", phase}});
        });
    }
    fw::EventComponent& events() override { return ev; }
};

struct FakeCutIns : AtkCutIns {
    Log& log;
    std::map<int64_t, SkillInfo> skills;
    // Tests can change these lengths before the fight starts.
    double poyiSeconds = 3.0, perfectSeconds = 2.0;
    explicit FakeCutIns(Log& l) : log(l) {}
    std::optional<SkillInfo> getSkillInfo(int64_t id, int64_t lv) override {
        // Id and level share one key: skill 30001 at level 1 is stored under 300011. Levels must
        // stay between 0 and 9, or two skills could meet on one key.
        auto it = skills.find(id * 10 + lv);
        if (it == skills.end()) return std::nullopt;
        return it->second;
    }
    void playPerfectAtk(int64_t, int64_t, std::function<void()> done) override {
        log.add("perfect");
        later(perfectSeconds, std::move(done));
    }
    // Serves both the light and the heavy variant, told apart by kind. The closing line is logged
    // before done runs, so it stands ahead of whatever done logs.
    void poyi(AtkCardView* v, const char* kind, std::function<void()> done) {
        log.add(std::string(kind) + " " + std::to_string(v->getIndex()));
        later(poyiSeconds, [this, v, done = std::move(done)] {
            log.add("poyidone " + std::to_string(v->getIndex()));
            done();
        });
    }
    void playPoyiEffect(AtkCardView* v, std::function<void()> done) override { poyi(v, "light", std::move(done)); }
    void playHeavyPoyiEfect(AtkCardView* v, std::function<void()> done) override { poyi(v, "heavy", std::move(done)); }
    void releaseCache() override { log.add("releaseCache"); }
};

struct FakeEffects : AtkEffects {
    Log& log;
    explicit FakeEffects(Log& l) : log(l) {}
    void loadScoutEffect() override { log.add("scout"); }
    void loadScoutResultEffect(int) override {}
    void playScoutSucc() override { log.add("scoutsucc"); }
    void playScoutFail() override { log.add("scoutfail"); }
    void loadBairenEffect() override { log.add("bairen"); }
    void loadSkillEffect(const std::vector<int64_t>& ids, std::function<void()> done) override {
        // Logs the number of ids as passed, repeats included. The callback comes later and never
        // from inside the call.
        log.add("preload " + std::to_string(ids.size()));
        later(0.03, std::move(done));
    }
    void loadCampEffect(std::function<void()> done) override { later(0.01, std::move(done)); }
    void loadChaseEffect(std::function<void()> done) override { later(0.01, std::move(done)); }
    void playChase() override { log.add("chase"); }
    void loadResultEffect(std::function<void()> done) override { later(0.01, std::move(done)); }
    void loadAtKSceneEffect(int64_t) override {}
    void removeAllEffect() override { log.add("removeAllEffect"); }
};

struct FakeStage : AtkStage {
    Log& log;
    explicit FakeStage(Log& l) : log(l) {}
    void playLayoutAnimation(const std::string& name, std::function<void()> done) override {
        log.add(name);
        later(0.5, std::move(done));
    }
    void playSound(const std::string& p) override { log.add(p); }
    void startSpotlight() override { log.add("spotlight"); }
    void endSpotlight(int) override {}
    void removeSpotlight() override {}
    void showSpyBanner(int spy) override { log.add("banner " + std::to_string(spy)); }
};

// A mode with fixed teams: formation step and finish logged; the chase automatic.
struct TestView : baseAtkView {
    Log& log;
    std::vector<std::unique_ptr<FakeCard>> own, enemy;
    std::vector<std::unique_ptr<FakeView>> views;
    TestView(FakeEffects& e, FakeCutIns& c, FakeStage& s, Log& l, int spy) : baseAtkView(e, c, s, spy), log(l) {}
    // The fight is left here, while the cards and views still exist; the members are destroyed
    // after this body and before the base class.
    ~TestView() override { exitFight(); }
    std::vector<BattleCard*> ownTeam() override { return raw(own); }
    std::vector<BattleCard*> enemyTeam() override { return raw(enemy); }
    void formationStep() override { log.add("formation"); }
    void finishStep() override { log.add("finish"); }
    AtkCardView* createCardView(BattleCard* card, int index, int slot) override {
        // The cast holds because both teams consist of FakeCards. Each view has its own
        // allocation, so the pointer returned stays valid when the vector grows.
        views.push_back(std::make_unique<FakeView>(static_cast<FakeCard*>(card), index, slot, log));
        return views.back().get();
    }
    FakeView* view(int index) {
        // Views are never removed from the list, so if an index was filled twice this finds the
        // earlier one.
        for (auto& v : views)
            if (v->index == index) return v.get();
        return nullptr;
    }
    static std::vector<BattleCard*> raw(const std::vector<std::unique_ptr<FakeCard>>& cs) {
        std::vector<BattleCard*> out;
        for (auto& c : cs) out.push_back(c.get());
        return out;
    }
};

// Builds record JSON tersely: hit(slot, hp), buff(side, slot, id, hp).
inline nlohmann::json hit(int idx, int64_t hp, int type = 1) {
    return {{"AttkType", type}, {"Side", 0}, {"Idx", idx}, {"BuffID", 0}, {"Hp", hp}};
}
// AttkType 99 sets buff entries apart from hits, and the side is given because a buff can fall on
// either team.
inline nlohmann::json buff(int side, int idx, int64_t id, int64_t hp) {
    return {{"AttkType", 99}, {"Side", side}, {"Idx", idx}, {"BuffID", id}, {"Hp", hp}};
}
inline nlohmann::json rec(int phase, int side, int attacker, int skill, nlohmann::json list) {
    return {{"Phase", phase}, {"AttkSide", side}, {"Attkidx", attacker}, {"SkillID", skill}, {"SkillLvl", 1},
            {"List", std::move(list)}};
}

}  // namespace fight
