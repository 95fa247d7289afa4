#include "app/data/db/Row.h"

#include <algorithm>

#include "platform/Log.h"

namespace db {

const Row::Entry* Row::entry(uint32_t field) const {
    auto it = std::lower_bound(fields_.begin(), fields_.end(), field,
                               [](const Entry& e, uint32_t f) { return e.field < f; });
    return it != fields_.end() && it->field == field ? &*it : nullptr;
}

const Value* Row::find(FieldName f) const {
    const Entry* e = entry(f.id());
    return e ? &e->value : nullptr;
}

std::optional<int64_t> Row::getInt(FieldName f) const {
    const Value* v = find(f);
    if (!v) return std::nullopt;
    if (const auto* i = std::get_if<int64_t>(v)) return *i;
    return std::nullopt;
}

int64_t Row::intOr(FieldName f, int64_t fallback) const { return getInt(f).value_or(fallback); }

std::optional<std::string_view> Row::getString(FieldName f) const {
    const Value* v = find(f);
    if (!v) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(v)) return std::string_view(*s);
    return std::nullopt;
}

std::string_view Row::strOr(FieldName f, std::string_view fallback) const {
    return getString(f).value_or(fallback);
}

bool Row::isRuntime(FieldName f) const {
    const Entry* e = entry(f.id());
    return e && e->runtime;
}

bool Row::setRuntime(FieldName f, Value v) {
    auto it = std::lower_bound(fields_.begin(), fields_.end(), f.id(),
                               [](const Entry& e, uint32_t id) { return e.field < id; });
    if (it != fields_.end() && it->field == f.id()) {
        if (!it->runtime) {
            PLOG_ERROR("db") << "refused to overwrite design field " << f.str() << " of row " << key_;
            return false;
        }
        it->value = std::move(v);
        return true;
    }
    fields_.insert(it, Entry{f.id(), true, std::move(v)});
    return true;
}

void Row::addDesignField(FieldName f, Value v) { fields_.push_back(Entry{f.id(), false, std::move(v)}); }

void Row::seal() {
    std::sort(fields_.begin(), fields_.end(), [](const Entry& a, const Entry& b) { return a.field < b.field; });
    fields_.shrink_to_fit();
}

}  // namespace db
