#pragma once
// The new-role layer's rules that need no screen: the random-name seed and draw, the camp of a
// page, and the toast of a refused name.
#include <cstdint>
#include <functional>
#include <string>

namespace newrole {

inline constexpr int PAGE_COUNT = 3;
// Page 1..3 → camp 2..4.
inline int campOfPage(int page) { return page + 1; }

// The seed: the decimal digits of (nowSeconds + clickTimes) reversed, first seven of them.
uint64_t nameSeed(int64_t nowSeconds, int64_t clickTimes);

// Surname from rows 1..496 (field "x"), given name from rows 1..rowCount (field "m").
inline constexpr int SURNAME_ROWS = 496;
std::string drawName(uint64_t seed, int64_t rowCount, const std::function<std::string(int64_t row)>& surname,
                     const std::function<std::string(int64_t row)>& givenName);

// A name drawn from the name table with the seed of (nowSeconds, clickTimes).
std::string randomNameFromTable(int64_t nowSeconds, int64_t clickTimes);

// The MESSAGE_TIPS key of a refused name's toast; nullptr for codes without one.
const char* nameErrorKey(int64_t succ);

// The most characters the name field takes (it holds valid UTF-8 only).
inline constexpr size_t NAME_MAX_CHARS = 16;

}  // namespace newrole
