/*
 * Joins two sources into one arm: the stats, name and looks come from its armDef row, the identity
 * and star from a server record. The constructor copies the attributes into a list once, while the
 * getters read the row again through a stored pointer, so the row has to outlive the arm.
 */
#include "app/data/arm.h"

#include <nlohmann/json.hpp>

#include "app/data/db/Tables.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

const ArmAttrField kArmAttrFields[10] = {{"hp", "HP"},      {"phy", "WULI"},       {"sp", "ZHILI"},   {"miss", "SHANBI"},
                                {"des", "FANGYU"}, {"hit", "MINGZHONG"},  {"inv", "ZHENCHA"}, {"cut", "ZHANSHA"},
                                {"luck", "XINGYUN"}, {"chase", "ZHUIJI"}};

const db::Row& emptyRow() {
    // A function-local static lives until the program ends, so an arm can keep its address.
    static const db::Row row;
    return row;
}

arm::arm(const db::Row* row, const nlohmann::json& record) : armDef_(row ? row : &emptyRow()) {
    id_ = plat::jsonInt(record, "ArmID");
    wid_ = plat::jsonInt(record, "WID");
    star_ = armDef_->intOr("star");  // the record's star counts only from the first change
    int type = 1;
    for (const auto& a : kArmAttrFields) {
        const int64_t v = armDef_->intOr(a.field);
        if (v > 0) attrInfo_.push_back({msgText("MESSAGE_CARD_ATTR", a.textKey), v, type});
        // Counts skipped fields too, so the type is the field's place in the table: with only hp
        // and sp above 0 the types are 1 and 3.
        ++type;
    }
}

std::string_view arm::getName() const { return armDef_->strOr("name"); }
int64_t arm::getIconId() const { return armDef_->intOr("icon"); }
int64_t arm::getType() const { return armDef_->intOr("armType"); }
int64_t arm::getColor() const { return armDef_->intOr("color"); }
int64_t arm::getQuality() const { return armDef_->intOr("quality"); }

void arm::chgArmData(const nlohmann::json& record) {
    id_ = plat::jsonInt(record, "ArmID");
    wid_ = plat::jsonInt(record, "WID");
    star_ = plat::jsonInt(record, "Star");
}

int arm::getValidAttrNum() const {
    int n = 0;
    for (const auto& a : attrInfo_) n += a.value > 0;
    return n;
}

std::vector<ArmAttr> arm::getTopThreeAttr() const {
    std::vector<ArmAttr> out;
    // Takes the first three stored entries in table order, whatever their size: hp 5, phy 9, sp 2,
    // luck 50 gives hp, phy and sp.
    for (size_t i = 0; i < attrInfo_.size() && i < 3; ++i)
        if (attrInfo_[i].value > 0) out.push_back(attrInfo_[i]);
    return out;
}

std::shared_ptr<arm> makeArm(const nlohmann::json& record) {
    const int64_t kind = plat::jsonInt(record, "ArmID");
    const db::Row* row = db::armDef().row(kind);
    if (!row) PLOG_WARN("cards") << "arm kind " << kind << " has no armDef row";
    return std::make_shared<arm>(row, record);
}
