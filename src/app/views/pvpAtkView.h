#pragma once
// The arena fight view: replays one arena fight (or an exploration robbery) from the line-up
// answer, with copies of the arena attack team, its own formation chooser, an automatic night
// chase and the grade screen as its ending. Pushed as "PvpAttackView"; it has no back key.
#include <cstdint>
#include <memory>
#include <vector>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/views/fightView.h"
#include "framework/EventComponent.h"

class pvpChooseLayout;
class pvpManager;
class playerCard;

class pvpAtkView : public fightView {
public:
    static constexpr const char* kEnemyLayout = "Json/cardTemplate/PvpEnemy.json";
    static constexpr double kDayWait = 3.0, kDayFade = 1.0;
    // A failed answer's error text stays this long before the view leaves.
    static constexpr double kFailureExitSeconds = 2.0;

    explicit pvpAtkView(int spy);
    ~pvpAtkView() override;

    void onEnter() override;
    void onExit() override;

    virtual void reqLineUp(int formation);
    void onPvpFightRes(const nlohmann::json& answer);
    int star = 0;
    pvpChooseLayout* chooser() const { return chooser_; }

protected:
    pvpAtkView(const std::string& name, int spy, const Look& look);
    // The mode's own entry (its answer's listener) before the fight starts, and its exit.
    virtual void onViewEnter();
    virtual void onViewExit();
    // The answer to the view's own line-up: the resend stops; a fight that failed leaves, one
    // that succeeded is filed and the enemy comes on.
    void onFightAnswer(const nlohmann::json& fight);
    // A failure the view cannot go on from: the error text of the code (a general one for a
    // code without text, none when another has shown it), then back.
    void failAndLeave(std::optional<int64_t> errorCode, bool textShown = false);
    void showChooseLayout();
    bool waitingForAnswer() const { return awaiting_; }
    void answered() { awaiting_ = false; }
    void sentLineUp() { awaiting_ = true; }

    std::vector<BattleCard*> ownTeam() override;
    std::vector<BattleCard*> enemyTeam() override;
    void playFightMusic() override;
    void formationStep() override;
    void catchStep() override { startNightCatch(); }
    void finishStep() override { showResult(); }
    std::unique_ptr<baseRoleLayer> makeEnemyView(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index,
                                                 int svrIndex) override;
    // The cards the own and the enemy side are built from, kept alive for the views.
    std::vector<BattleCard*> hold(std::vector<std::shared_ptr<playerCard>> cards, bool own);
    void startNightCatch();
    void showResult();
    // The chooser's tap or time limit chose; subclasses watch the choice.
    virtual void onChosen(int formation) { reqLineUp(formation); }

    pvpChooseLayout* chooser_ = nullptr;
    std::vector<std::unique_ptr<fightCard>> ownCards_, enemyCards_;

private:
    pvpManager* manager() const;
    fw::Subscription answerSub_;
    bool entered_ = false;
    bool awaiting_ = false;
    bool leaving_ = false;
};

// Registers the arena fight view under "PvpAttackView".
void installPvpFightView();
