#pragma once
// 64-bit arithmetic on outside values (server numbers, file fields) that stops at the type's
// limits instead of overflowing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace plat {

inline int64_t satAdd(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t satSub(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t satMul(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// A floating value as the arithmetic type T, stopping at T's limits: for an integer type NaN
// gives 0 and the fraction goes; a float keeps NaN and infinities.
template <class T>
T satCast(double v) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(v)) return static_cast<T>(std::clamp(v, static_cast<double>(L::lowest()), static_cast<double>(L::max())));
        return static_cast<T>(v);
    } else {
        if (std::isnan(v)) return 0;
        if (v <= static_cast<double>(L::min())) return L::min();
        if (v >= static_cast<double>(L::max())) return L::max();  // max as a double rounds up, if at all
        return static_cast<T>(v);
    }
}

// A 64-bit value as the narrower integer type I, stopping at its limits.
template <class I>
I satNarrow(int64_t v) {
    using L = std::numeric_limits<I>;
    if (v < static_cast<int64_t>(L::min())) return L::min();
    if (v > static_cast<int64_t>(L::max())) return L::max();
    return static_cast<I>(v);
}

}  // namespace plat
