/*
 * Draws a rectangle of pixels over a target with nearest-neighbour scaling, an optional colour
 * modulation and blending. blitRect takes on only some cases and returns false, with nothing
 * drawn, for the rest, which the caller must handle. For an accepted case it picks one of four
 * drawRows variants, so the modulation and alpha choices are made at compile time and not per
 * pixel.
 */
#include "engine/RectBlit.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/BlitBlend.h"

namespace eng {
namespace {
constexpr int kFar = 1 << 14;  // SDL's steps are source sizes shifted by 16 bits in 32

// The source index of the `i`th of `n` target pixels showing `m` texels.
struct Nearest {
    // Source texels per target pixel in 16.16 fixed point. at starts half a step in, to sample
    // pixel centres: 2 texels on 4 pixels give 0, 0, 1, 1, and 4 on 2 give 1, 3.
    uint32_t inc;
    Nearest(int m, int n) : inc((static_cast<uint32_t>(m) << 16) / static_cast<uint32_t>(n)) {}
    int at(int i) const { return static_cast<int>((inc / 2 + static_cast<uint64_t>(i) * inc) >> 16); }
};

// Needs a shown that is not empty and lies inside both to and the target, since cols.front() and
// the pixel addresses rely on it.
template <bool Modulate, bool TargetAlpha>
void drawRows(const BlitPixels& src, const BlitRect& from, const BlitPixels& dst, const BlitRect& to,
              const BlitRect& shown, const uint32_t (&mod)[4]) {
    const Nearest nx(from.w, to.w), ny(from.h, to.h);
    // Each column's texel within the source row's texels it shows, and those texels modulated
    // and premultiplied once a source row (an image scaled up shows each of them many times).
    thread_local std::vector<int> cols;
    thread_local std::vector<uint32_t> row;
    // The buffers live on per thread to reuse their memory; every entry used is rewritten in each
    // call.
    cols.resize(static_cast<size_t>(shown.w));
    // Counted from the edge of to and not of shown, so a clipped image keeps the texels it would
    // show unclipped.
    for (int x = 0; x < shown.w; ++x) cols[static_cast<size_t>(x)] = nx.at(shown.x - to.x + x);
    // Indices never decrease from left to right, so the first and last bound the texels needed.
    const int first = cols.front(), count = cols.back() - first + 1;
    for (int& c : cols) c -= first;
    row.resize(static_cast<size_t>(count));
    int rowOf = -1;
    for (int y = 0; y < shown.h; ++y) {
        const int sy = ny.at(shown.y - to.y + y);
        if (sy != rowOf) {
            rowOf = sy;
            // Pitch counts pixels, not bytes, as px points to 32-bit values.
            const uint32_t* in = src.px + static_cast<std::ptrdiff_t>(from.y + sy) * src.pitch + from.x + first;
            for (int i = 0; i < count; ++i)
                row[static_cast<size_t>(i)] = blit::premultiplied<Modulate>(in[i], mod[0], mod[1], mod[2], mod[3]);
        }
        uint32_t* out = dst.px + static_cast<std::ptrdiff_t>(shown.y + y) * dst.pitch + shown.x;
        for (int x = 0; x < shown.w; ++x)
            blit::over<TargetAlpha>(out[x], row[static_cast<size_t>(cols[static_cast<size_t>(x)])]);
    }
}
}  // namespace

bool blitRect(const BlitPixels& src, const BlitRect& from, const BlitPixels& dst, const BlitRect& to,
              const BlitRect& clip, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0 || from.x < 0 || from.y < 0 ||
        from.x + from.w > src.w || from.y + from.h > src.h || from.w >= kFar || from.h >= kFar || to.w >= kFar ||
        to.h >= kFar || std::abs(to.x) >= kFar || std::abs(to.y) >= kFar)
        return false;
    // The AND is 255 only when all four bytes are 255, that is, when modulation would change
    // nothing.
    const bool modulate = (r & g & b & a) != 255;
    const bool scaled = from.w != to.w || from.h != to.h;
    const BlitRect onTarget = to.meet({0, 0, dst.w, dst.h});
    const bool within = onTarget.w == to.w && onTarget.h == to.h;
    // Without modulation, only a scaled image lying wholly on the target is drawn here.
    if (!modulate && !(scaled && within)) return false;
    const BlitRect shown = onTarget.meet(clip);
    // A scaled image that fits the target but is cut by the clip is declined, modulated or not.
    if (scaled && within && (shown.w != to.w || shown.h != to.h)) return false;
    // Nothing visible counts as done, and drawRows is spared an empty area.
    if (shown.w <= 0 || shown.h <= 0) return true;
    const uint32_t mod[4] = {r, g, b, a};
    if (modulate && dst.alpha) drawRows<true, true>(src, from, dst, to, shown, mod);
    else if (modulate) drawRows<true, false>(src, from, dst, to, shown, mod);
    else if (dst.alpha) drawRows<false, true>(src, from, dst, to, shown, mod);
    else drawRows<false, false>(src, from, dst, to, shown, mod);
    return true;
}

}  // namespace eng
