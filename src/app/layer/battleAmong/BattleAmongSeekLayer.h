#pragma once
// The wheel-war opponent screen: both sides' teams (vanguard or middle per side), ranks, total
// levels, the opponent's legion and name, the attacks and the buys left; attacks the opponent,
// buys one more attack, and edits the own slots as the home screen does. A fight answer opens the
// wheel-war fight view and sends the scene back to the home screen.
#include <array>
#include <cstdint>

#include "app/layer/battleAmong/BattleAmongBaseLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"

class BattleAmongSeekLayer : public BattleAmongBaseLayer {
public:
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongSeekLayer.json";
    static constexpr const char* kTeamItem = "Json/BattleAmongScene/BattleAmongSeekTeamItem.json";
    static constexpr int SELF_TEAM = 1, ENEMY_TEAM = 2;
    static constexpr int kSlots = 6;
    static constexpr int64_t kPriceRow = 143, kBuyLimitRow = 144;
    static constexpr double kAttackLock = 0.5, kSlotLock = 0.8;
    static constexpr float kEnemyPanelY = 329;

    static eng::Ptr<BattleAmongSeekLayer> create(BattleAmongScene* scene) { return eng::make<BattleAmongSeekLayer>(scene); }
    explicit BattleAmongSeekLayer(BattleAmongScene* scene);

    void showTeamList(int index, int camp);
    void updateTeamListInfo(int camp);
    void refreshInfo();
    void updateInfo() { refreshInfo(); }
    void updateCountBuy();
    void onFightRes();
    void onAttack();
    void onExtraBuy();
    void onChgTeamCard(const cardSelChoice& choice);

    int curTeamListID(int camp) const { return camp == SELF_TEAM ? selfTeam_ : enemyTeam_; }
    fw::ui::Widget* panel(int camp) const { return camp == SELF_TEAM ? selfPanel_ : enemyPanel_; }

protected:
    void onLayerEnter() override;

private:
    fw::ui::Widget* slot(int camp, int n) const;
    int selfTeam_ = -1, enemyTeam_ = -1;
    fw::ui::Widget* selfPanel_ = nullptr;
    fw::ui::Widget* enemyPanel_ = nullptr;
};
