#pragma once
// What every fuzz target shares: logging off (a bad input is expected to log), the input as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace fuzz {

inline void quiet() {
    static const bool once = [] {
        plat::setLogLevel(plat::LogLevel::Off);
        return true;
    }();
    (void)once;
}

inline std::string_view text(const uint8_t* data, size_t size) {
    quiet();
    return {reinterpret_cast<const char*>(data), size};
}

// A broken property of an accepted input is a finding like a crash.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace fuzz
