#pragma once
// The wheel-war record screen: the own fights as lines of rich text made from the record
// templates, scrolled to the last one. Other players' names are escaped before they join the
// markup, so a name shows as it was typed.
#include <string>

#include "app/data/battleAmongManager.h"
#include "app/layer/battleAmong/BattleAmongBaseLayer.h"

class BattleAmongRecordLayer : public BattleAmongBaseLayer {
public:
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongRecordLayer.json";
    static constexpr const char* kItem = "Json/BattleAmongScene/BattleAmongRecordViewItem.json";
    static constexpr float kFontSize = 20;
    static constexpr double kScrollSeconds = 0.3;

    static eng::Ptr<BattleAmongRecordLayer> create(BattleAmongScene* scene) { return eng::make<BattleAmongRecordLayer>(scene); }
    explicit BattleAmongRecordLayer(BattleAmongScene* scene);

    void updateInfo();
    // The markup of one record: its side's and result's templates filled with month, day, hour and
    // minute of the fight (game time zone), the rank, the legion part and the name.
    static std::string recordText(const battleAmongManager::RecordEntry& record);

protected:
    void onLayerEnter() override;
};
