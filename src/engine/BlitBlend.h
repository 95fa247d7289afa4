#pragma once
// The per-pixel steps shared by the blits that stand in for SDL's software paths: straight alpha
// over the target, in SDL's order of integer steps (modulate, multiply the colour by its alpha,
// then add the target's share), each division by 255 truncated as SDL's.
#include <cstdint>

namespace eng::blit {

// A texel modulated and multiplied by its alpha: the alpha in the top byte, the colour below it
// (0: transparent, it changes nothing).
template <bool Modulate>
inline uint32_t premultiplied(uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    uint32_t sa = s >> 24;
    if (Modulate) sa = sa * ma / 255;
    if (sa == 0) return 0;
    uint32_t sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
    if (Modulate) sr = sr * mr / 255, sg = sg * mg / 255, sb = sb * mb / 255;
    if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
    return sa << 24 | sr << 16 | sg << 8 | sb;
}

// x / 255 in each of two 16-bit lanes holding at most 255 * 255 ((x + 1 + x / 256) / 256 is
// exact there, and no lane carries into the other).
inline uint32_t div255Lanes(uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// A premultiplied texel over the target: its colour plus (255 - alpha) / 255 of the target's, two
// channels at a time (the sums stay within a byte). A target without alpha has its unused byte
// written as 0, as SDL writes it, also where the texel is transparent.
template <bool TargetAlpha>
inline void over(uint32_t& d, uint32_t p) {
    if (p == 0) {
        if (!TargetAlpha) d &= 0xffffffu;
        return;
    }
    const uint32_t keep = 255 - (p >> 24);
    const uint32_t rb = div255Lanes((d & 0x00ff00ffu) * keep), ag = div255Lanes(((d >> 8) & 0x00ff00ffu) * keep);
    const uint32_t out = p + (ag << 8 | rb);
    d = TargetAlpha ? out : out & 0xffffffu;
}

template <bool Modulate, bool TargetAlpha>
inline void blend(uint32_t& d, uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    over<TargetAlpha>(d, premultiplied<Modulate>(s, mr, mg, mb, ma));
}

}  // namespace eng::blit
