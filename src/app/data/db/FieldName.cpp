/*
 * Gives each distinct field name an id, which is its position in one shared list that only grows.
 * Equal names therefore get equal ids, and an id leads straight back to its text.
 */
#include "app/data/db/FieldName.h"

#include <deque>
#include <unordered_map>

namespace db {
namespace {
struct Interner {
    std::deque<std::string> names;  // deque: views into it stay valid as it grows
    std::unordered_map<std::string_view, uint32_t> ids;
};
Interner& interner() {
    static Interner in;
    return in;
}
}  // namespace

FieldName::FieldName(std::string_view name) {
    auto& in = interner();
    if (auto it = in.ids.find(name); it != in.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<uint32_t>(in.names.size());
    in.names.emplace_back(name);
    // The map's key must view the stored copy: the caller's text may be gone after this call.
    in.ids.emplace(in.names.back(), id_);
}

FieldName FieldName::numbered(std::string_view stem, int64_t n) {
    std::string s(stem);
    s += std::to_string(n);
    return FieldName(std::string_view(s));
}

FieldName FieldName::numbered(std::string_view prefix, int64_t n, std::string_view infix, int64_t k) {
    std::string s(prefix);
    s += std::to_string(n);
    s += infix;
    s += std::to_string(k);
    return FieldName(std::string_view(s));
}

std::string_view FieldName::str() const { return interner().names[id_]; }

}  // namespace db
