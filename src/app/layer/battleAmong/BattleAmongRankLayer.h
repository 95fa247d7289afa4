/*
 * Declares a layer with two views, a list and a panel above it. The panel is built once in the
 * constructor, then redrawn and shown for each reply about a single player and hidden by a tap.
 */
#pragma once
// The wheel-war rank list and the detail panel of one ranked player's two teams.
#include "app/data/battleAmongManager.h"
#include "app/layer/battleAmong/BattleAmongBaseLayer.h"

class BattleAmongRankLayer : public BattleAmongBaseLayer {
public:
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongRankLayer.json";
    static constexpr const char* kItem = "Json/BattleAmongScene/BattleAmongRankViewItem.json";
    static constexpr const char* kDetail = "Json/BattleAmongScene/BattleAmongRankDetail.json";
    // Bounds the cards drawn per team and matches the widget names ImageCardInfo1 to
    // ImageCardInfo6.
    static constexpr int kSlots = 6;

    static eng::Ptr<BattleAmongRankLayer> create(BattleAmongScene* scene) { return eng::make<BattleAmongRankLayer>(scene); }
    explicit BattleAmongRankLayer(BattleAmongScene* scene);

    void updateInfo();
    void showRankDetail();
    void hideRankDetail();
    fw::ui::Widget* detailPanel() const { return detail_; }

protected:
    void onLayerEnter() override;

private:
    void drawTeam(fw::ui::Widget* panel, const battleAmongManager::CardList& team);
    // Null if its layout did not load; otherwise the panel is held as a child of this layer.
    fw::ui::Widget* detail_ = nullptr;
};
