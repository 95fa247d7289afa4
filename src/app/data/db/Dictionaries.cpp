/*
 * Reads single cells of the dictionary tables through two helpers, one for text and one for
 * numbers. A missing row, a missing field and a field of the other type all give nullopt alike.
 */
#include "app/data/db/Dictionaries.h"

#include "app/data/db/Tables.h"

namespace db {
namespace {
// The view points into the table's row and copies nothing.
std::optional<std::string_view> text(Table& t, int64_t key, const char* field) {
    const Row* r = t.row(key);
    return r ? r->getString(field) : std::nullopt;
}
std::optional<int64_t> number(Table& t, int64_t key, const char* field) {
    const Row* r = t.row(key);
    return r ? r->getInt(field) : std::nullopt;
}
}  // namespace

std::optional<std::string_view> moneyName(int64_t moneyId) { return text(moneyDesc(), moneyId, "name"); }
std::optional<std::string_view> moneyItemDesc(int64_t moneyId) { return text(moneyDesc(), moneyId, "itemDesc"); }
std::optional<int64_t> dictVal(int64_t id) { return number(commDictDef(), id, "val"); }
std::optional<std::string_view> dictStrValue(int64_t id) { return text(commDictDef(), id, "strValue"); }
std::optional<int64_t> centerVal(int64_t id) { return number(centerDictDef(), id, "val"); }

}  // namespace db
