#pragma once
// The card of a legion-war defender: a player card read from the defender's short record
// {Id, WID, MaxHp, Lvl, Hp}; everything else keeps the empty values of construction.
#include "app/data/playerCard.h"

class legionCard : public playerCard {
public:
    static std::shared_ptr<legionCard> create(const db::Row* row, const nlohmann::json& record);
    std::shared_ptr<playerCard> clone() const override;
    void changeCardData(const nlohmann::json& record) override;

protected:
    using playerCard::playerCard;
};
