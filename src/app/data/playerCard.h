#pragma once
// One owned card, read from the server's card record: strengthened attributes, arms by slot,
// stunts, the divine-weapon board and guards, evolve and fly-up progress with their rules, and
// the cure time and cost. Built in two steps (construct, then read the record) so that a derived
// card's own reading of the record is the one that runs.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/data/monsterCard.h"

class arm;

struct CardStrenInfo {
    int64_t wuli = 0, zhili = 0, fangyu = 0, shanbi = 0, mingzhong = 0, zhencha = 0, zhansha = 0, xingyun = 0,
            zhuiji = 0;
    int64_t wuliLv = 0, zhiliLv = 0, fangyuLv = 0;
    int64_t wuliExp = 0, zhiliExp = 0, fangyuExp = 0;
};

struct CardAbilityInfo {
    std::map<int, int64_t> ids;        // slot (from 0) -> stunt id
    std::map<int64_t, int64_t> isLock;  // stunt id -> lock value (1 locked)
};

struct CardEvolveInfo {
    int64_t lv = 0, exp = 0, upgrate = 0;
};

struct CardRebornInfo {
    int64_t lv = 0, exp = 0, RebornNum = 0;
};

struct StarUpStuff {
    int64_t stuffId = 0;
    int64_t num = 0;
    const db::Row* stuffOneDef = nullptr;  // the cardDef row of stuffId; none for 0
};

class playerCard : public monsterCard {
public:
    using CardList = std::vector<std::shared_ptr<playerCard>>;

    // A card of the cardDef row (replaced by the row of the record's ID) and a card record.
    static std::shared_ptr<playerCard> create(const db::Row* row, const nlohmann::json& record);
    // The cardDef row of the record's ID.
    static std::shared_ptr<playerCard> fromRecord(const nlohmann::json& record);
    ~playerCard() override;

    // A card of its own: the same values, arms and records, nothing shared.
    virtual std::shared_ptr<playerCard> clone() const;
    // Reads a record into this card (the card bag calls it for a changed card).
    virtual void changeCardData(const nlohmann::json& record);

    int64_t getWid() const { return wId_; }
    int64_t getExp() const { return exp_; }
    int64_t getMaxExp() const { return maxExp_; }
    int64_t getMaxLvl() const;
    int64_t getType() const override;  // typeIcon
    int64_t getGroupId() const;
    int64_t getTiliCost() const;
    int64_t getTeamIndex() const { return teamIndex_; }
    void setTeamIndex(int64_t i) { teamIndex_ = i; }

    // Slot (from 1) -> arm.
    const std::map<int, std::shared_ptr<arm>>& getArm() const { return arms_; }
    int64_t getArmOpenSlotNum() const { return armOpenNum_; }
    void equipArm(int slot, int64_t armId, int64_t wid);  // slot from 0
    void unEquipArm(int slot);

    const CardStrenInfo& getStrenInfo() const { return strenInfo_; }
    int64_t getWuli() const { return strenInfo_.wuli; }
    int64_t getZhili() const { return strenInfo_.zhili; }
    int64_t getFangyu() const { return strenInfo_.fangyu; }
    int64_t getShanbi() const { return strenInfo_.shanbi; }
    int64_t getMingzhong() const { return strenInfo_.mingzhong; }
    int64_t getZhencha() const { return strenInfo_.zhencha; }
    int64_t getSpy() const { return strenInfo_.zhencha; }
    int64_t getZhansha() const { return strenInfo_.zhansha; }
    int64_t getXingyun() const { return strenInfo_.xingyun; }
    int64_t getZhuiji() const { return strenInfo_.zhuiji; }
    int64_t getWuliLv() const { return strenInfo_.wuliLv; }
    int64_t getZhiliLv() const { return strenInfo_.zhiliLv; }
    int64_t getFangyuLv() const { return strenInfo_.fangyuLv; }
    int64_t getAddWuliExp() const;
    int64_t getAddZhiliExp() const;
    int64_t getAddFnagyuExp() const;

    bool getisLock() const { return lock_; }
    void setLock(bool on) { lock_ = on; }
    bool getIsGuard() const { return isGuard_; }
    int64_t getAssistFightFlag() const { return assistFightFlag_; }
    int getAssistFightNum() const;
    const nlohmann::json& getMatrixsInfo() const { return matrixsInfo_; }
    const nlohmann::json& getGuards() const { return guards_; }
    int64_t getWeaponLevel() const;
    std::string getWeaponName() const;
    int64_t getWeaponType() const;
    int64_t getHakkeroType() const;

    CardEvolveInfo getEvolveInfo() const { return {evolveLvl_, evolveExp_, evolveUpgrade_}; }
    bool isEvolve() const;
    int64_t getEvolveFinalIcconId() const;
    bool isEvolveOpen() const;
    bool isRebornOpen() const;
    bool isFlyUpOpen() const { return evolveUpgrade_ == 2; }
    bool isFlyUp() const;
    // "" when allowed, else the text of the first condition that fails.
    std::string checkEvolveConditionSatisfaction() const;
    std::string checkFlyUpConditionSatisfaction() const;

    CardRebornInfo getRebornInfo() const { return {rebornLvl_, rebornExp_, reborn_}; }
    int64_t getReborn() const { return reborn_; }
    int64_t getRebornLvl() const { return rebornLvl_; }
    int64_t getRebornExp() const { return rebornExp_; }
    int64_t getRebornTime() const { return rebornTime_; }
    int64_t getFlyUpMinlv() const;
    int64_t getFlyUpStrenMinlv() const;
    int64_t getFlyUpCostId() const;
    int64_t getFlyUpCostNum() const;
    int64_t getFlyUpCostCard() const;
    int64_t getFlyUpCostCardNum() const;
    int64_t getFlyUpRebornId() const;

    // Cure, against the server time now.
    void setOnCureEndTime(int64_t t);
    int64_t getCureEndTime() const { return cureEndTime_; }
    // Clears an elapsed cure end.
    bool isOnCure();
    double getCureCostSec() const;
    int64_t getCureCostGold() const;
    void setRestOfTime(int64_t ms) { restOfCureTime_ = ms; }
    int64_t getRestOfTime() const { return restOfCureTime_; }

    bool isInPvpTeam() const;
    bool isInBattleAmongTeam() const;

    // The four star-up materials with the counts that bagCards can give.
    const std::vector<StarUpStuff>& getStarUpStuffInfo(const CardList& bagCards);

    void resetStunts(const nlohmann::json& list);
    int64_t getAbilitysByIndex(int slot) const;
    const std::map<int, int64_t>& getStuntIdLists() const { return abilityInfo_.ids; }
    int getIndexByStuntId(int64_t id) const;
    int getStuntNum() const;
    bool isStuntExist(int64_t id) const { return getIndexByStuntId(id) >= 0; }
    bool isStuntLock(int64_t id) const;
    int getStuntLockNum() const;

protected:
    explicit playerCard(const db::Row* row);
    playerCard(const playerCard& other);
    // The second step of construction: reads the record through the (derived) reading.
    void construct(const nlohmann::json& record);
    // The fraction of HP missing, 0 without a maximum.
    double missingHpFraction() const;

    int64_t wId_ = 0;
    int64_t teamIndex_ = 0;
    std::map<int, std::shared_ptr<arm>> arms_;
    int64_t armOpenNum_ = 0;
    bool lock_ = false;
    bool isGuard_ = false;
    nlohmann::json matrixsInfo_ = nlohmann::json::array();
    nlohmann::json guards_ = nlohmann::json::array();
    CardAbilityInfo abilityInfo_;
    CardStrenInfo strenInfo_;
    int64_t assistFightFlag_ = 0;
    int64_t evolveLvl_ = 0, evolveExp_ = 0, evolveUpgrade_ = 0;
    int64_t reborn_ = 0, rebornLvl_ = 0, rebornExp_ = 0, rebornTime_ = 0;
    int64_t cureEndTime_ = 0;
    int64_t restOfCureTime_ = 0;
    std::vector<StarUpStuff> starUpStuffList_;
};
