/*
 * Keeps a row's design fields in a packed list sorted by field id and its run-time fields in a
 * small separate list, created at the first write. Loading adds the fields and then seals the row;
 * lookups need that order, because they search the design fields by halves. A read tries the
 * design fields first and then the run-time ones.
 */
#include "app/data/db/Row.h"

#include <algorithm>

#include "platform/Log.h"

namespace db {

// The run-time list is held by unique_ptr, so it is cloned here: the two rows then change
// independently.
Row::Row(const Row& o)
    : key_(o.key_), fields_(o.fields_), text_(o.text_),
      runtime_(o.runtime_ ? std::make_unique<std::vector<Runtime>>(*o.runtime_) : nullptr) {}

Row& Row::operator=(const Row& o) {
    // Copies first and then moves the copy in, so a copy that throws leaves this row as it was.
    if (this != &o) *this = Row(o);
    return *this;
}

const Row::Entry* Row::entry(uint32_t field) const {
    auto it = std::lower_bound(fields_.begin(), fields_.end(), field,
                               [](const Entry& e, uint32_t f) { return e.field < f; });
    return it != fields_.end() && it->field == field ? &*it : nullptr;
}

const Row::Runtime* Row::runtimeEntry(uint32_t field) const {
    if (!runtime_) return nullptr;
    for (const auto& e : *runtime_)
        if (e.field == field) return &e;
    return nullptr;
}

Value Row::valueOf(const Entry& e) const {
    if (e.size == kNumber) return e.value;
    return std::string(text_, static_cast<size_t>(e.value), e.size);
}

std::optional<int64_t> Row::getInt(FieldName f) const {
    // A design field settles the answer: if it is text, the result is nullopt without a look at
    // the run-time list.
    if (const Entry* e = entry(f.id())) return e->size == kNumber ? std::optional(e->value) : std::nullopt;
    if (const Runtime* r = runtimeEntry(f.id()))
        if (const auto* i = std::get_if<int64_t>(&r->value)) return *i;
    return std::nullopt;
}

int64_t Row::intOr(FieldName f, int64_t fallback) const { return getInt(f).value_or(fallback); }

std::optional<std::string_view> Row::getString(FieldName f) const {
    if (const Entry* e = entry(f.id())) {
        if (e->size == kNumber) return std::nullopt;
        // For text, value is the offset into the row's shared string and size the length.
        return std::string_view(text_).substr(static_cast<size_t>(e->value), e->size);
    }
    if (const Runtime* r = runtimeEntry(f.id()))
        if (const auto* s = std::get_if<std::string>(&r->value)) return std::string_view(*s);
    return std::nullopt;
}

std::string_view Row::strOr(FieldName f, std::string_view fallback) const {
    return getString(f).value_or(fallback);
}

bool Row::setRuntime(FieldName f, Value v) {
    if (entry(f.id())) {
        PLOG_ERROR("db") << "refused to overwrite design field " << f.str() << " of row " << key_;
        return false;
    }
    if (runtime_)
        for (auto& e : *runtime_)
            if (e.field == f.id()) {
                // The new value may be of the other type, since the whole variant is replaced.
                e.value = std::move(v);
                return true;
            }
    if (!runtime_) runtime_ = std::make_unique<std::vector<Runtime>>();
    runtime_->push_back(Runtime{f.id(), std::move(v)});
    return true;
}

void Row::addDesignField(FieldName f, Value v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        fields_.push_back(Entry{f.id(), kNumber, *i});
        return;
    }
    const std::string& s = std::get<std::string>(v);
    // The offset is taken before the text is appended: "ab" and then "cde" are stored as offsets 0
    // and 2 with lengths 2 and 3.
    fields_.push_back(Entry{f.id(), static_cast<uint32_t>(s.size()), static_cast<int64_t>(text_.size())});
    text_ += s;
}

void Row::seal() {
    // The sort is stable and entry() finds the first match, so a field added twice reads as its
    // first value.
    std::stable_sort(fields_.begin(), fields_.end(), [](const Entry& a, const Entry& b) { return a.field < b.field; });
    fields_.shrink_to_fit();
    text_.shrink_to_fit();
}

}  // namespace db
