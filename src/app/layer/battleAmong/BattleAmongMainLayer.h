#pragma once
// The wheel-war home screen: the own rank, the vanguard and the middle team as six slots each
// with their level sums, the bonus lines of the active rescue groups, the search button (gated by
// a filled vanguard, then by the weekly fight window) and the ways to the other screens.
#include <array>
#include <cstdint>

#include "app/layer/battleAmong/BattleAmongBaseLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"

class BattleAmongMainLayer : public BattleAmongBaseLayer {
public:
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongMainLayer.json";
    static constexpr const char* kManualLayout = "Json/GameBaseLayer/WeaponPlayLayer.json";
    static constexpr int kSlots = 6;
    static constexpr double kSearchLock = 0.5, kSlotLock = 0.8, kCloseLock = 0.5, kSearchDelay = 10;

    static eng::Ptr<BattleAmongMainLayer> create(BattleAmongScene* scene) { return eng::make<BattleAmongMainLayer>(scene); }
    explicit BattleAmongMainLayer(BattleAmongScene* scene);

    void showTeamList(int index);
    void updateInfo();
    void updateTeamInfo();
    void updateAttrListView();
    void onButtonSelectCard(int slot);
    void onChgTeamCard(const cardSelChoice& choice);
    static int64_t getTeamTotalLv(int team);
    // The weekly fight window at the server's time, in the game's time zone.
    static bool isFightBegin();
    static bool isFightBegin(int64_t svrTime);
    void showManualLayer();
    void onSearchSucc();
    void onSearch();

    int curTeamListID = -1;
    fw::ui::Widget* weaponPlayLayer = nullptr;
    std::array<fw::ui::Widget*, kSlots> slots{};

protected:
    void onLayerEnter() override;
};
