#pragma once
// Field names of table rows, interned once so that a row compares small integers instead of
// strings. Names are part of the data and kept exactly as spelled ("rewardTpye", "RewardID").
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

class FieldName {
public:
    FieldName(const char* name) : FieldName(std::string_view(name)) {}
    FieldName(const std::string& name) : FieldName(std::string_view(name)) {}
    FieldName(std::string_view name);

    // stem + n, the member n of a numbered family: numbered("rewardType", 2) is "rewardType2".
    static FieldName numbered(std::string_view stem, int64_t n);
    // prefix + n + infix + k, as in "Lv2costId1".
    static FieldName numbered(std::string_view prefix, int64_t n, std::string_view infix, int64_t k);

    static FieldName fromId(uint32_t id) { return FieldName(id); }
    uint32_t id() const { return id_; }
    std::string_view str() const;
    bool operator==(const FieldName& o) const { return id_ == o.id_; }

private:
    explicit FieldName(uint32_t id) : id_(id) {}
    uint32_t id_;
};

}  // namespace db
