#pragma once
// Number, duration and world-name texts shared by the application object and the drawing helpers.
#include <cstdint>
#include <string>
#include <string_view>

// Below 10000 the value comes back as it was given; from 10000 it is written in thousands ("K")
// and from 1000000 in millions ("M"), the quotient in its shortest form ("12.345K", "1.5M").
// A text that is not a number counts as 0, so it comes back unchanged.
std::string formatNum(double n);
std::string formatNum(int64_t n);
inline std::string formatNum(int n) { return formatNum(static_cast<int64_t>(n)); }
std::string formatNum(std::string_view n);

// "hh:mm:ss"; hours are not capped (360000 gives "100:00:00"). A negative duration reads as 0.
std::string getFormatTime(int64_t seconds);

// The part of a world's name after its first '-', or the whole name when it has none.
std::string shortWorldName(std::string_view name);
