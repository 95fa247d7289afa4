#pragma once
// Every static table the client ships, one X(name) per table.
#define GAME_DB_TABLES(X)                                                                              \
    X(moneyDesc) X(commDictDef) X(centerDictDef)                                                       \
    X(shopDef) X(shopIosDef) X(taskDef) X(signinDef) X(levelupRewardDef) X(CardAwardTimeRewardDef)     \
    X(bossKillRewardDef) X(commRewardDef) X(getAwardDef) X(bctAwardDef)                                \
    X(cardDef) X(cardDetailDef) X(cardlvlDef) X(cardAwardDef) X(cardSpAwardDef) X(cardRelationDef)     \
    X(birthDef) X(cardsearchDef)                                                                       \
    X(monDef) X(skillDef) X(effectDef) X(skillBuffDef) X(armDef) X(skillNameDef) X(armsearchDef)       \
    X(sectionDef) X(tollgateDef) X(cardDrop) X(storyDef) X(namesDef)                                   \
    X(exploreDef) X(seekEventDef) X(seekDialogDef) X(riskcltDef) X(stuffDef) X(buildingDef)            \
    X(buildingForgeDef) X(buildingLineupDef) X(buildingPositionDef) X(riskDef) X(seekActionDef)        \
    X(rolelvlDef) X(vipDef)                                                                            \
    X(webEventChargeDef) X(webEventChargeIosDef) X(webEventTaskDef) X(webEventTimeLimitShopDef)        \
    X(webEventTxtDef) X(regTaskDef) X(regTaskShopDef) X(regTaskShop2Def) X(regChargeDef)               \
    X(timeConsumeAwardDef) X(timeLimitShopDef) X(timeShopDef) X(webEventConsumeShopDef)                \
    X(JjcLvlDef) X(JjcRobotDef) X(JjcShopDef) X(JjcTopDef) X(rescueRelationDef) X(rescuetxt)           \
    X(rescueGroupDef) X(wheelWarMatchDef) X(wheelWarRankAwardDef)                                      \
    X(cardStrenDef) X(cardEvolveLevelDef) X(cardRebornLevelDef) X(cardGuardRelationDef) X(matrixDef)   \
    X(matrixtxt) X(stuntDef) X(stuntNumDef) X(cardGuardDef) X(cardMatrixDef) X(cardGuardSpecialDef)    \
    X(altarLineDef) X(altarTurntableDef) X(altarTurntableDef2) X(altarTopDef) X(altarTopDef2)          \
    X(turntableDef) X(turntableAwardDef)                                                               \
    X(fundRewardDef) X(fundWorldRewardDef) X(monthFundDef)                                             \
    X(clanShopDef) X(clanTimeLimitShopDef) X(clanDailyAwardDef) X(clanLvlDef) X(clanWarAwardDef)       \
    X(clanWarTopAwardDef)
