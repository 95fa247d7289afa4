#pragma once
// The 25 feature managers of the role object, created at its first accepted login answer in this
// order. A slot whose manager is not built yet stays empty; its getter answers null.
#include <memory>

#include "app/data/chainManagers.h"

class mainPlayer;

class mainPlayerManagers {
public:
    explicit mainPlayerManagers(mainPlayer& owner);

    std::unique_ptr<::cardManager> cardManager;            // 1
    // 2 levelManager, 3 armManager: not built yet
    std::unique_ptr<::missionManager> missionManager;      // 4
    std::unique_ptr<::pvpManager> pvpManager;              // 5
    // 6 commentManager, 7 exploreManager, 8 forgeMgr: not built yet
    std::unique_ptr<::signInData> signInData;              // 9
    std::unique_ptr<::lvGiftData> lvUpGiftData;            // 10
    std::unique_ptr<::monthCardData> monthCardData;        // 11
    std::unique_ptr<::giftDataManager> giftDataManager;    // 12
    std::unique_ptr<::shopData> shopData;                  // 13
    // 14 regTaskMgr, 15 fundMgr, 16 monthFundData, 17 doubleElevenMgr, 18 WebEventData: not built yet
    std::unique_ptr<::legionMgr> legionMgr;                // 19
    // 20 wheelSurfData, 21 recruitData, 22 NewMonthCardData, 23 DimensionAltarData: not built yet
    std::unique_ptr<::MailMgr> MailMgr;                    // 24
    // 25 battleAmongManager: not built yet
};
