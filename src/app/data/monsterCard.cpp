/*
 * Joins a static card row to the changing HP of one card. The getters read through cardInfo_
 * without a check, because the constructors replace a null row with the empty one. HP changes go
 * through setAtkStateHp, which keeps the number and the wound state in step.
 */
#include "app/data/monsterCard.h"

#include "app/data/arm.h"
#include "app/data/db/Row.h"
#include "app/data/db/TableKeys.h"
#include "platform/Saturate.h"

monsterCard::monsterCard(const db::Row* row) : cardInfo_(row ? row : &emptyRow()) {
    id_ = cardInfo_->intOr("id");
    star_ = cardInfo_->intOr("star");
}

// Sets the maximum only; current HP waits for a later setHp or setAtkStateHp.
monsterCard::monsterCard(const db::Row* row, int64_t level) : monsterCard(row) {
    maxHp_ = db::monsterMaxHp(cardInfo_->intOr("hp"), cardInfo_->intOr("hpXiu"), level);
}

monsterCard::~monsterCard() = default;

std::shared_ptr<monsterCard> monsterCard::create(const db::Row* row, int64_t level) {
    return std::make_shared<monsterCard>(row, level);
}

int64_t monsterCard::getIconId() const { return cardInfo_->intOr("icon"); }
std::string_view monsterCard::getName() const { return cardInfo_->strOr("name"); }
int64_t monsterCard::getQuality() const { return cardInfo_->intOr("quality"); }
int64_t monsterCard::getBorder() const { return cardInfo_->intOr("border"); }
int64_t monsterCard::getGrade() const { return cardInfo_->intOr("grade"); }
int64_t monsterCard::getCareer() const { return cardInfo_->intOr("career"); }
int64_t monsterCard::getType() const { return cardInfo_->intOr("type"); }
int64_t monsterCard::getPhyNum() const { return cardInfo_->intOr("phy"); }
int64_t monsterCard::getPlotNum() const { return cardInfo_->intOr("sp"); }
int64_t monsterCard::getDefenceNum() const { return cardInfo_->intOr("des"); }

// With m at 100, 50 HP and more is normal, 49 down to 25 is qingshang and 24 down to 1 is
// zhongshang. Multiplying h avoids the rounding of a division, and saturation keeps huge values
// from overflowing.
std::string_view monsterCard::stateOf(int64_t h, int64_t m) {
    if (h <= 0) return CARD_STATE::DEAD;
    if (plat::satMul(2, h) >= m) return CARD_STATE::NORMAL;
    if (plat::satMul(4, h) >= m) return CARD_STATE::QINGSHANG;
    return CARD_STATE::ZHONGSHANG;
}

void monsterCard::setAtkStateHp(int64_t hp, int64_t atkMaxHp) {
    const int64_t h = hp < 0 ? 0 : hp;
    state_ = stateOf(h, atkMaxHp);
    hp_ = h;
}
