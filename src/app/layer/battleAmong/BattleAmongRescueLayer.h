#pragma once
// The wheel-war rescue groups: each group's name, its bonus texts (green when active) and its
// members, in colour when activated, grey and tappable when not. A tap on a card member opens the
// rescue picker; a tap on a money member checks the balance and asks before paying.
#include <cstdint>

#include "app/layer/battleAmong/BattleAmongBaseLayer.h"

namespace db {
class Row;
}

class BattleAmongRescueLayer : public BattleAmongBaseLayer {
public:
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongRescueLayer.json";
    static constexpr const char* kGroupItem = "Json/BattleAmongScene/BattleAmongRescueViewItem.json";
    static constexpr const char* kMemberItem = "Json/BattleAmongScene/BattleAmongRescueDetailItem.json";
    static constexpr float kTapSlackX = 30, kTapSlackY = 70;
    enum RescueType { CARD = 1, ARM = 2, MONEY = 3 };

    static eng::Ptr<BattleAmongRescueLayer> create(BattleAmongScene* scene) { return eng::make<BattleAmongRescueLayer>(scene); }
    explicit BattleAmongRescueLayer(BattleAmongScene* scene);

    void updateInfo();
    // The activation a tap on that relation starts.
    void onRelationTap(const db::Row& relation);
    // True when the role holds at least `amount` of that money (unchecked ids pass); else the toast.
    bool checkMoney(int64_t moneyId, int64_t amount);

protected:
    void onLayerEnter() override;

private:
    eng::Ptr<fw::ui::Widget> memberCell(const db::Row& relation, bool active);
};
