#pragma once
// The shared dictionaries: money names and descriptions by money id, and the two tables of
// constants. Each answers nullopt for an id without a row.
#include <cstdint>
#include <optional>
#include <string_view>

namespace db {

// moneyDesc
std::optional<std::string_view> moneyName(int64_t moneyId);
std::optional<std::string_view> moneyItemDesc(int64_t moneyId);

// commDictDef: `val` (a number) or `strValue` (a date-time string; "" when the row is a number).
std::optional<int64_t> dictVal(int64_t id);
std::optional<std::string_view> dictStrValue(int64_t id);

// centerDictDef
std::optional<int64_t> centerVal(int64_t id);

}  // namespace db
