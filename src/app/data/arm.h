#pragma once
// One piece of equipment: its armDef row, its record (kind, instance id, star) and the attributes
// it adds, read once from the row.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Row;
}

struct ArmAttr {
    std::string name;
    int64_t value = 0;
    int attrtype = 0;  // 1 to 10
    bool operator==(const ArmAttr&) const = default;
};

// The attribute fields of an armDef row and their MESSAGE_CARD_ATTR keys, by attrtype 1 to 10.
struct ArmAttrField {
    const char* field;
    const char* textKey;
};
extern const ArmAttrField kArmAttrFields[10];

class arm {
public:
    // A null row (a kind the table lacks) reads as an empty row.
    arm(const db::Row* row, const nlohmann::json& record);

    std::string_view getName() const;
    int64_t getId() const { return id_; }
    int64_t getIconId() const;
    int64_t getWid() const { return wid_; }
    int64_t getStar() const { return star_; }
    int64_t getType() const;  // armType: 0 weapon, 1 armour, 2 pendant, 3 horse
    int64_t getColor() const;
    int64_t getQuality() const;
    const db::Row& getArmDef() const { return *armDef_; }

    // Kind, instance and star from a new record; the row and the attributes stay.
    void chgArmData(const nlohmann::json& record);

    const std::vector<ArmAttr>& getTotalAttrInfo() const { return attrInfo_; }
    int getValidAttrNum() const;
    std::vector<ArmAttr> getTopThreeAttr() const;

private:
    const db::Row* armDef_;
    int64_t id_ = 0;
    int64_t wid_ = 0;
    int64_t star_ = 0;
    std::vector<ArmAttr> attrInfo_;
};

// A new arm from the armDef row of the record's ArmID.
std::shared_ptr<arm> makeArm(const nlohmann::json& record);
// The shared empty row that stands in for a missing one.
const db::Row& emptyRow();
