/*
 * Fills a card from a JSON record and its cardDef row: create builds a new one through construct,
 * and changeCardData switches an existing card to the record's kind and values.
 */
#include "app/data/legionCard.h"

#include "app/data/arm.h"
#include "app/data/db/Tables.h"
#include "platform/Json.h"
#include "platform/Log.h"

std::shared_ptr<legionCard> legionCard::create(const db::Row* row, const nlohmann::json& record) {
    std::shared_ptr<legionCard> card(new legionCard(row));
    card->construct(record);
    return card;
}

std::shared_ptr<playerCard> legionCard::clone() const { return std::shared_ptr<legionCard>(new legionCard(*this)); }

void legionCard::changeCardData(const nlohmann::json& r) {
    const int64_t kind = plat::jsonInt(r, "Id");
    const db::Row* row = db::cardDef().row(kind);
    if (!row) PLOG_WARN("cards") << "defender card kind " << kind << " has no cardDef row";
    // An unknown kind gets the empty row instead of null, so the star lookup below still has a row
    // to read.
    cardInfo_ = row ? row : &emptyRow();
    wId_ = plat::jsonInt(r, "WID");
    id_ = kind;
    maxHp_ = plat::jsonInt(r, "MaxHp");
    lv_ = plat::jsonInt(r, "Lvl");
    star_ = cardInfo_->intOr("star");
    setHp(plat::jsonInt(r, "Hp"));
}
