/*
 * Turns numbers, durations and world names into display text; the formatNum overloads share
 * shorten(), each passing the text to return for small values.
 */
#include "app/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "message.h"

namespace {

// `original` is what a value below 10000 comes back as.
std::string shorten(double v, std::string original) {
    // Millions are tested first, so 1500000 gives "1.5M" and not "1500K". Negative values pass
    // neither test and stay unshortened.
    if (v >= 1000000) return shortestNumber(v / 1000000) + "M";
    if (v >= 10000) return shortestNumber(v / 1000) + "K";
    return original;
}

}  // namespace

std::string formatNum(double n) { return shorten(n, shortestNumber(n)); }
std::string formatNum(int64_t n) { return shorten(static_cast<double>(n), std::to_string(n)); }

std::string formatNum(std::string_view n) {
    std::string text(n);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text left over after the number, as in "12abc", makes it count as 0.
    const bool isNumber = !text.empty() && end && *end == '\0' && std::isfinite(v);
    return shorten(isNumber ? v : 0.0, text);
}

std::string getFormatTime(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // 3725 seconds gives 1, 62 % 60 = 2 and 5: "01:02:05".
    return formatText("%02d:%02d:%02d", {seconds / 3600, (seconds / 60) % 60, seconds % 60});
}

std::string shortWorldName(std::string_view name) {
    const auto dash = name.find('-');
    return std::string(dash == std::string_view::npos ? name : name.substr(dash + 1));
}
