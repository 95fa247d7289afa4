/*
 * Holds one card of the player, filled from a server record and joined to its cardDef row. create
 * builds the object and construct fills it; later records go through changeCardData, which updates
 * the same object in place. The remaining methods derive answers from that state: upgrade checks,
 * cure time and price, star-up materials and stunt slots. Role-wide facts such as owned materials,
 * the clock, VIP level and team membership are asked from carddeps when needed.
 */
#include "app/data/playerCard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "app/data/arm.h"
#include "app/data/cardDeps.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace {
// Only warns about an unknown kind and still returns null, so the caller has to supply a
// substitute row.
const db::Row* cardRow(int64_t kind) {
    const db::Row* row = db::cardDef().row(kind);
    if (!row) PLOG_WARN("cards") << "card kind " << kind << " has no cardDef row";
    return row;
}

// The text of a material that is short: name, the role's title, the owned amount, name, name.
std::string materialShortText(int64_t moneyId, int64_t owned) {
    const std::string name(db::moneyName(moneyId).value_or(""));
    return formatText(MESSAGE_TIPS("MATERIAL_NOT_ENOUGH_ERR"), {name, carddeps::roleTitleText(), owned, name, name});
}

// The owned amount when it is below the cost; none counts as no amount.
std::optional<int64_t> shortOf(int64_t moneyId, int64_t cost) {
    // Owning 30 against a cost of 50 gives 30; owning exactly 50 gives nullopt, meaning nothing is
    // short.
    const int64_t owned = carddeps::materialNum(moneyId).value_or(0);
    return owned < cost ? std::optional<int64_t>(owned) : std::nullopt;
}
}  // namespace

playerCard::playerCard(const db::Row* row) : monsterCard(row) {}

// Copied by hand because the arms need a deep copy: with shared arm objects, chgArmData on the
// clone would also alter the original. A field added to the class must be added here too, or
// clones silently lose it.
playerCard::playerCard(const playerCard& other) : monsterCard(other) {
    wId_ = other.wId_;
    teamIndex_ = other.teamIndex_;
    // Empty slots are left out of the copy.
    for (const auto& [slot, a] : other.arms_)
        if (a) arms_[slot] = std::make_shared<arm>(*a);
    armOpenNum_ = other.armOpenNum_;
    lock_ = other.lock_;
    isGuard_ = other.isGuard_;
    matrixsInfo_ = other.matrixsInfo_;
    guards_ = other.guards_;
    abilityInfo_ = other.abilityInfo_;
    strenInfo_ = other.strenInfo_;
    assistFightFlag_ = other.assistFightFlag_;
    evolveLvl_ = other.evolveLvl_;
    evolveExp_ = other.evolveExp_;
    evolveUpgrade_ = other.evolveUpgrade_;
    reborn_ = other.reborn_;
    rebornLvl_ = other.rebornLvl_;
    rebornExp_ = other.rebornExp_;
    rebornTime_ = other.rebornTime_;
    cureEndTime_ = other.cureEndTime_;
    restOfCureTime_ = other.restOfCureTime_;
    starUpStuffList_ = other.starUpStuffList_;
}

playerCard::~playerCard() = default;

// The row passed in serves only until construct runs, which looks the row up again by the record's
// ID.
std::shared_ptr<playerCard> playerCard::create(const db::Row* row, const nlohmann::json& record) {
    std::shared_ptr<playerCard> card(new playerCard(row));
    card->construct(record);
    return card;
}

std::shared_ptr<playerCard> playerCard::fromRecord(const nlohmann::json& record) {
    return create(db::cardDef().row(plat::jsonInt(record, "ID")), record);
}

std::shared_ptr<playerCard> playerCard::clone() const { return std::shared_ptr<playerCard>(new playerCard(*this)); }

// The resets belong here and not in changeCardData, so that refreshing an existing card leaves a
// running cure and its material list alone.
void playerCard::construct(const nlohmann::json& record) {
    changeCardData(record);
    starUpStuffList_.clear();
    cureEndTime_ = 0;  // a new card is never on cure, whatever the record
    restOfCureTime_ = 0;
}

// Brings an existing card up to date with a record. Team index and cure times are not touched.
void playerCard::changeCardData(const nlohmann::json& r) {
    using plat::jsonInt;
    const db::Row* row = cardRow(jsonInt(r, "ID"));
    // Keeps cardInfo_ non-null, which the getters below rely on.
    cardInfo_ = row ? row : &emptyRow();
    exp_ = jsonInt(r, "Exp");
    wId_ = jsonInt(r, "WID");
    id_ = jsonInt(r, "ID");
    maxHp_ = jsonInt(r, "MaxHp");
    lv_ = jsonInt(r, "Lvl");
    const db::Row* lvRow = db::cardlvlDef().row(lv_);
    maxExp_ = lvRow ? lvRow->intOr("maxExp") : 0;
    star_ = cardInfo_->intOr("star");
    armOpenNum_ = jsonInt(r, "MaxArmNum");
    lock_ = jsonInt(r, "Lock") == 1;
    rebornTime_ = jsonInt(r, "RebornTime");
    reborn_ = jsonInt(r, "Reborn");
    rebornLvl_ = jsonInt(r, "RebornLvl");
    rebornExp_ = jsonInt(r, "RebornExp");

    // Must follow the new maxHp_, from which the state is derived. With MaxHp 400 and Hp 150 the
    // card is qingshang; judged against an old maximum of 200 it would read as normal.
    setHp(jsonInt(r, "Hp"));

    // Slots the list does not name keep what they hold.
    for (const auto& entry : plat::jsonArray(r, "Arms")) {
        const auto& rec = plat::jsonObject(entry, "Arm");
        const int64_t idx = jsonInt(entry, "Idx");
        // The largest int is refused as well, since the slot key is the index plus one and would
        // overflow.
        if (idx < 0 || idx >= std::numeric_limits<int>::max()) {
            PLOG_WARN("cards") << "card " << wId_ << ": arm slot index " << idx << " out of range, ignored";
            continue;
        }
        // The record counts slots from 0 and arms_ from 1, so Idx 0 lands under key 1. equipArm
        // and unEquipArm shift in the same way.
        const int slot = static_cast<int>(idx) + 1;
        auto& held = arms_[slot];
        // An arm already held is updated in place, so others sharing the pointer see the new data.
        if (held) held->chgArmData(rec);
        else held = makeArm(rec);
    }

    matrixsInfo_ = plat::jsonArray(r, "Matrixs");
    guards_ = plat::jsonArray(r, "Guards");
    isGuard_ = jsonInt(r, "IsGuard") == 1;

    resetStunts(plat::jsonArray(r, "Ones"));

    const auto& st = plat::jsonObject(r, "Stren");
    // Filled by position, so this list has to match the order of the struct's members: nine values
    // from the record itself, then three levels and three experience values from its Stren object.
    strenInfo_ = {jsonInt(r, "Wuli"),      jsonInt(r, "Zhili"),      jsonInt(r, "Fangyu"),
                  jsonInt(r, "Shanbi"),    jsonInt(r, "Mingzhong"),  jsonInt(r, "Zhancha"),
                  jsonInt(r, "Zhan"),      jsonInt(r, "Xingyun"),    jsonInt(r, "Zhuiji"),
                  jsonInt(st, "WuliLvl"),  jsonInt(st, "ZhiliLvl"),  jsonInt(st, "FangyuLvl"),
                  jsonInt(st, "WuliExp"),  jsonInt(st, "ZhiliExp"),  jsonInt(st, "FangyuExp")};
    assistFightFlag_ = jsonInt(r, "Flag");
    evolveLvl_ = jsonInt(r, "EvolveLvl");
    evolveExp_ = jsonInt(r, "EvolveExp");
    evolveUpgrade_ = jsonInt(r, "EvolveUpgrade");
}

int64_t playerCard::getMaxLvl() const { return cardInfo_->intOr("lvMax"); }
// Reads typeIcon, where the base class reads the row's type.
int64_t playerCard::getType() const { return cardInfo_->intOr("typeIcon"); }
int64_t playerCard::getGroupId() const { return cardInfo_->intOr("groupid"); }
int64_t playerCard::getTiliCost() const { return cardInfo_->intOr("costTili"); }
int64_t playerCard::getAddWuliExp() const { return cardInfo_->intOr("wuliExp"); }
int64_t playerCard::getAddZhiliExp() const { return cardInfo_->intOr("zhiliExp"); }
int64_t playerCard::getAddFnagyuExp() const { return cardInfo_->intOr("fangyuExp"); }
std::string playerCard::getWeaponName() const { return std::string(cardInfo_->strOr("matriname")); }
int64_t playerCard::getWeaponType() const { return cardInfo_->intOr("matrixID"); }
int64_t playerCard::getHakkeroType() const { return cardInfo_->intOr("species"); }
bool playerCard::isEvolve() const { return cardInfo_->intOr("evolveCardId") > 0; }
int64_t playerCard::getEvolveFinalIcconId() const { return cardInfo_->intOr("showId"); }
bool playerCard::isFlyUp() const { return cardInfo_->intOr("RebornId") > 0; }
int64_t playerCard::getFlyUpMinlv() const { return cardInfo_->intOr("RebornMinLvl"); }
int64_t playerCard::getFlyUpStrenMinlv() const { return cardInfo_->intOr("RebornMinStrenLvl"); }
int64_t playerCard::getFlyUpCostId() const { return cardInfo_->intOr("RebornCostId"); }
int64_t playerCard::getFlyUpCostNum() const { return cardInfo_->intOr("RebornCostNum"); }
int64_t playerCard::getFlyUpCostCard() const { return cardInfo_->intOr("RebornCostCard"); }
int64_t playerCard::getFlyUpCostCardNum() const { return cardInfo_->intOr("RebornCostCardNum"); }
int64_t playerCard::getFlyUpRebornId() const { return cardInfo_->intOr("RebornId"); }

// Takes a slot counted from 0 and puts a new arm object there; a pointer to the previous arm keeps
// the old data.
void playerCard::equipArm(int slot, int64_t armId, int64_t wid) {
    arms_[slot + 1] = makeArm({{"ArmID", armId}, {"WID", wid}, {"Star", 0}});
}

void playerCard::unEquipArm(int slot) { arms_.erase(slot + 1); }

// Counts the set bits among the lowest three, so the result is 0 to 3. Flag 5 (binary 101) gives
// 2, and 13 (1101) also gives 2 because the fourth bit is masked off.
int playerCard::getAssistFightNum() const {
    return std::popcount(static_cast<uint64_t>(assistFightFlag_ & 7));
}

// Only the first entry counts; a card without entries has level 0.
int64_t playerCard::getWeaponLevel() const {
    if (matrixsInfo_.empty()) return 0;
    return plat::jsonInt(matrixsInfo_.front(), "Lvl");
}

// Open only at the exact level that belongs to the upgrades already made: level 5 with none, 8
// with one, 10 with two. Level 8 with no upgrade is not open.
bool playerCard::isEvolveOpen() const {
    const auto p = std::pair(evolveLvl_, evolveUpgrade_);
    return p == std::pair<int64_t, int64_t>(5, 0) || p == std::pair<int64_t, int64_t>(8, 1) ||
           p == std::pair<int64_t, int64_t>(10, 2);
}

// The same levels as for evolving, but paired with reborn_ values 1 to 3 instead of 0 to 2.
bool playerCard::isRebornOpen() const {
    const auto p = std::pair(rebornLvl_, reborn_);
    return p == std::pair<int64_t, int64_t>(5, 1) || p == std::pair<int64_t, int64_t>(8, 2) ||
           p == std::pair<int64_t, int64_t>(10, 3);
}

// Returns the text of the first condition that fails, in the order level, assist count, material;
// an empty string means none failed.
std::string playerCard::checkEvolveConditionSatisfaction() const {
    const auto& row = *cardInfo_;
    const int64_t minLv = row.intOr("evolveMinLv");
    if (lv_ < minLv) return formatText(MESSAGE_TIPS("EVOLVE_ERR_LV_LIMIT"), {minLv});
    if (getAssistFightNum() < row.intOr("evolveMinBreakCount")) return MESSAGE_TIPS("EVOLVE_ERR_ASSISTFIGHT");
    const int64_t costId = row.intOr("evolveUpgradeCostID");
    // The material matters only at an open step; at other levels a shortage is not reported.
    if (isEvolveOpen())
        if (auto owned = shortOf(costId, row.intOr("evolveUpgradeCostNum"))) return materialShortText(costId, *owned);
    return "";
}

std::string playerCard::checkFlyUpConditionSatisfaction() const {
    const auto& row = *cardInfo_;
    const int64_t minLv = row.intOr("RebornMinLvl");
    if (lv_ < minLv) return formatText(MESSAGE_TIPS("FLYUP_ERR_LV_LIMIT"), {minLv});
    const int64_t minStren = row.intOr("RebornMinStrenLvl");
    // All three levels must reach the one minimum: with a minimum of 10, levels 12, 10 and 9 fail.
    if (strenInfo_.fangyuLv < minStren || strenInfo_.zhiliLv < minStren || strenInfo_.wuliLv < minStren)
        return formatText(MESSAGE_TIPS("FLYUP_ERR_STRENLV_LIMIT"), {minStren});
    const int64_t costId = row.intOr("RebornCostId");
    // The cost is checked only for a card whose row names a RebornId.
    if (isFlyUp())
        if (auto owned = shortOf(costId, row.intOr("RebornCostNum"))) return materialShortText(costId, *owned);
    return "";
}

// The remainder is a snapshot scaled by 1000: an end time 90 ahead of the server clock stores
// 90000, and nothing here counts it down.
void playerCard::setOnCureEndTime(int64_t t) {
    cureEndTime_ = t;
    restOfCureTime_ = (t - carddeps::svrNow()) * 1000;
}

// Not a pure query: once the end time is reached, it is cleared to 0. The exact end moment already
// counts as cured.
bool playerCard::isOnCure() {
    if (plat::satSub(cureEndTime_, carddeps::svrNow()) <= 0) {
        cureEndTime_ = 0;
        return false;
    }
    return true;
}

// The guard avoids a division by zero. HP above the maximum gives a negative fraction.
double playerCard::missingHpFraction() const {
    if (maxHp_ <= 0) return 0;
    return static_cast<double>(plat::satSub(maxHp_, hp_)) / static_cast<double>(maxHp_);
}

// Level 18 with 5 stars and half the HP missing: 20 cubed / 100 is 80, times 0.5 * 5 / 2.5 = 1,
// plus 8 makes 88; a VIP row with decCureTime 30 brings it to 58. The result never drops below 8,
// whatever the VIP cut or a negative fraction.
double playerCard::getCureCostSec() const {
    const double lv = static_cast<double>(plat::satAdd(lv_, 2));
    double s = lv * lv * lv / 100 * (missingHpFraction() * static_cast<double>(star_) / 2.5) + 8;
    if (const int64_t vip = carddeps::vipLevel(); vip > 0)
        if (const db::Row* row = db::vipDef().row(vip)) s -= static_cast<double>(row->intOr("decCureTime"));
    return std::max(s, 8.0);
}

int64_t playerCard::getCureCostGold() const {
    if (maxHp_ <= 0) return 70;
    // Left to right, as the formula reads: the product first, then the division.
    const int64_t product = plat::satMul(plat::satMul(plat::satAdd(lv_, 20), plat::satAdd(star_, 1)), plat::satSub(maxHp_, hp_));
    // Level 30, 4 stars and 600 of 1000 HP: 50 * 5 * 400 = 100000, divided by 1000 and times 3 is
    // 300, plus 70 gives 370. Full HP costs the base of 70.
    const double v = static_cast<double>(product) / static_cast<double>(maxHp_) * 3 + 70;
    return plat::satCast<int64_t>(std::floor(v));
}

// Asked by wId_, because id_ is the cardDef kind, which several cards can share.
bool playerCard::isInPvpTeam() const { return carddeps::inPvpTeam(wId_); }
bool playerCard::isInBattleAmongTeam() const { return carddeps::inBattleAmongTeam(wId_); }

// Returns a reference to a member that each call rebuilds, so an earlier result changes with the
// next call. It has four entries even when the row names fewer materials; an id of 0 gets a null
// row.
const std::vector<StarUpStuff>& playerCard::getStarUpStuffInfo(const CardList& bagCards) {
    starUpStuffList_.clear();
    for (int i = 1; i <= 4; ++i) {
        const int64_t m = cardInfo_->intOr(db::FieldName::numbered("starUpCardId", i));
        int64_t n = 0;
        // Only free cards count: of the wanted kind, in no team and not on cure. isOnCure may
        // clear an expired end time on the bag's cards as it goes.
        for (const auto& c : bagCards)
            if (c && c->getId() == m && c->getTeamIndex() == 0 && !c->isOnCure()) ++n;
        // When the card's own kind is the material, one copy is set aside for the card itself:
        // three free ones give 2.
        if (id_ == m) --n;
        starUpStuffList_.push_back({m, n, m != 0 ? db::cardDef().row(m) : nullptr});
    }
    return starUpStuffList_;
}

// Replaces the whole stunt state, so a value that is not an array leaves it empty. Slots follow
// list position from 0, and an entry with id 0 still takes its slot. Locks are keyed by stunt id,
// so for a repeated id the last lock value holds.
void playerCard::resetStunts(const nlohmann::json& list) {
    abilityInfo_ = {};
    if (!list.is_array()) return;
    int slot = 0;
    for (const auto& e : list) {
        const int64_t id = plat::jsonInt(e, "ID");
        abilityInfo_.ids[slot++] = id;
        abilityInfo_.isLock[id] = plat::jsonInt(e, "Lock");
    }
}

int64_t playerCard::getAbilitysByIndex(int slot) const {
    auto it = abilityInfo_.ids.find(slot);
    return it != abilityInfo_.ids.end() ? it->second : 0;
}

// Gives -1 for a stunt the card does not have, since 0 is a real slot.
int playerCard::getIndexByStuntId(int64_t id) const {
    for (const auto& [slot, sid] : abilityInfo_.ids)
        if (sid == id) return slot;
    return -1;
}

int playerCard::getStuntNum() const {
    int n = 0;
    // Slots with id 0 hold no stunt and are not counted.
    for (const auto& [slot, sid] : abilityInfo_.ids) n += sid != 0;
    return n;
}

// An unknown id reads as unlocked; only the value 1 means locked.
bool playerCard::isStuntLock(int64_t id) const {
    auto it = abilityInfo_.isLock.find(id);
    return it != abilityInfo_.isLock.end() && it->second == 1;
}

// Counts ids, not slots, so a locked stunt listed twice counts once.
int playerCard::getStuntLockNum() const {
    int n = 0;
    for (const auto& [id, lock] : abilityInfo_.isLock) n += lock == 1;
    return n;
}
