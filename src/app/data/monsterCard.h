#pragma once
// An enemy card of a campaign stage, and the base of every card object: its static row, the
// maximum and current HP and the HP state that the fight views show and the replays write.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Saturate.h"

namespace db {
class Row;
}

namespace CARD_STATE {
inline constexpr std::string_view NORMAL = "normal";
inline constexpr std::string_view QINGSHANG = "qingshang";    // light wound: a quarter up to below half
inline constexpr std::string_view ZHONGSHANG = "zhongshang";  // heavy wound: above 0, below a quarter
inline constexpr std::string_view DEAD = "dead";
}  // namespace CARD_STATE

class monsterCard {
public:
    // A monDef row at a level; a null row reads as an empty row.
    static std::shared_ptr<monsterCard> create(const db::Row* row, int64_t level);
    monsterCard(const db::Row* row, int64_t level);
    virtual ~monsterCard();

    int64_t getId() const { return id_; }
    int64_t getIconId() const;
    std::string_view getName() const;
    int64_t getQuality() const;
    int64_t getBorder() const;
    int64_t getGrade() const;
    int64_t getCareer() const;
    virtual int64_t getType() const;  // the row's type
    int64_t getStar() const { return star_; }
    int64_t getLv() const { return lv_; }
    int64_t getPhyNum() const;
    int64_t getPlotNum() const;
    int64_t getDefenceNum() const;
    static constexpr int64_t getMaxStar() { return 5; }
    const db::Row& getCardInfo() const { return *cardInfo_; }

    int64_t getHp() const { return hp_; }
    int64_t getMaxHp() const { return maxHp_; }
    std::string_view getState() const { return state_; }
    void setHp(int64_t hp) { setAtkStateHp(hp, maxHp_); }
    // HP and state against a maximum of the fight's own; maxHp stays.
    void setAtkStateHp(int64_t hp, int64_t atkMaxHp);
    // Below half of maxHp: the views show the broken-armour picture.
    bool isPoYi() const { return plat::satMul(2, hp_) < maxHp_; }
    void recordHp() { nowHp_ = hp_; }
    void resumeHp() { setHp(nowHp_); }

    // The state of h HP against a maximum m. Only h <= 0 is dead, also when m is not above 0.
    static std::string_view stateOf(int64_t h, int64_t m);

protected:
    explicit monsterCard(const db::Row* row);
    monsterCard(const monsterCard&) = default;
    monsterCard& operator=(const monsterCard&) = delete;

    const db::Row* cardInfo_;
    int64_t id_ = 0;
    int64_t maxHp_ = 0;
    int64_t hp_ = 0;
    std::string_view state_ = CARD_STATE::NORMAL;
    int64_t star_ = 0;
    int64_t lv_ = 0, exp_ = 0, maxExp_ = 0;
    int64_t nowHp_ = 0;
};
