#pragma once
// Source and target pixels for the tests that hold the renderer's own blits against SDL's.
#include <cstdint>

namespace blitpatterns {

// Every texel differs from its neighbours; a quarter of them are transparent, a quarter translucent.
inline uint32_t texel(int x, int y) {
    const uint32_t a = (x + 2 * y) % 4 == 0 ? 0 : (x * 7 + y) % 3 == 0 ? 90 + (x + y) % 100 : 255;
    return a << 24 | static_cast<uint32_t>(x * 37 % 256) << 16 | static_cast<uint32_t>(y * 53 % 256) << 8 |
           static_cast<uint32_t>((x ^ y) * 11 % 256);
}
inline uint32_t backdrop(int x, int y) {
    return static_cast<uint32_t>(120 + (x * y) % 136) << 24 | static_cast<uint32_t>(x % 256) << 16 |
           static_cast<uint32_t>(y % 256) << 8 | static_cast<uint32_t>((x + y) % 256);
}

}  // namespace blitpatterns
