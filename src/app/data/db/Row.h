#pragma once
// One row of a static table: a flat record of named whole numbers and UTF-8 strings. A field
// that the row lacks is absent, which is distinct from 0 and "".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/data/db/FieldName.h"

namespace db {

using Value = std::variant<int64_t, std::string>;

class Row {
public:
    explicit Row(int64_t key = 0) : key_(key) {}
    Row(const Row& o);
    Row& operator=(const Row& o);
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;

    int64_t key() const { return key_; }

    bool has(FieldName f) const { return entry(f.id()) || runtimeEntry(f.id()); }
    // Absent, or not a number: nullopt.
    std::optional<int64_t> getInt(FieldName f) const;
    int64_t intOr(FieldName f, int64_t fallback = 0) const;
    // Absent, or not a string: nullopt. The view lives as long as the row.
    std::optional<std::string_view> getString(FieldName f) const;
    std::string_view strOr(FieldName f, std::string_view fallback = {}) const;

    size_t fieldCount() const { return fields_.size() + (runtime_ ? runtime_->size() : 0); }
    // The design fields, then the run-time ones.
    template <class Fn>
    void forEachField(Fn&& fn) const {
        for (const auto& e : fields_) fn(FieldName::fromId(e.field), valueOf(e));
        if (runtime_)
            for (const auto& e : *runtime_) fn(FieldName::fromId(e.field), e.value);
    }

    // Run-time state that a manager keeps in its own table's rows; every reader of the row sees
    // it. A design field is never overwritten: false (and a log line) if `f` is one.
    bool setRuntime(FieldName f, Value v);
    bool setRuntime(FieldName f, int64_t v) { return setRuntime(f, Value(v)); }
    bool isRuntime(FieldName f) const { return runtimeEntry(f.id()) != nullptr; }

    // Loading only: fields added in any order, then sealed once.
    void addDesignField(FieldName f, Value v);
    void seal();

private:
    // Tables hold tens of thousands of fields: a design field is 16 bytes, its text kept with the
    // row's other texts in one string.
    static constexpr uint32_t kNumber = UINT32_MAX;
    struct Entry {
        uint32_t field;
        uint32_t size;  // of the text; kNumber: `value` is the number, else the text's offset
        int64_t value;
    };
    struct Runtime {
        uint32_t field;
        Value value;
    };
    const Entry* entry(uint32_t field) const;
    const Runtime* runtimeEntry(uint32_t field) const;
    Value valueOf(const Entry& e) const;

    int64_t key_;
    std::vector<Entry> fields_;  // sorted by field id once sealed
    std::string text_;
    std::unique_ptr<std::vector<Runtime>> runtime_;
};

}  // namespace db
