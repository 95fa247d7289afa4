#include "engine/TriangleBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/BlitBlend.h"

namespace eng {
namespace {
// Corners are kept in half pixels, so that pixel centres lie on the grid.
struct Point {
    int64_t x, y;
};

// Corners farther out than this, or sums past 32 bits, are where SDL's own integer arithmetic
// could wrap: such draws stay with SDL, whatever it draws there.
constexpr float kFar = 4096;
constexpr int64_t kInt32 = 0x7fffffff;

int64_t cross(const Point& a, const Point& b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Pixel centres on a top or left edge are inside, those on the others outside.
bool topLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return q - (n % d != 0 && n < 0);
}

// n / d and n % d kept as a quotient and a remainder in [0, d) while n grows by a constant.
struct Stepper {
    int64_t q, r, dq, dr, d;
    Stepper(int64_t n, int64_t step, int64_t den) : q(floorDiv(n, den)), r(n - q * den), dq(floorDiv(step, den)),
                                                    dr(step - dq * den), d(den) {}
    void next() {
        q += dq, r += dr;
        if (r >= d) r -= d, ++q;
    }
};

template <bool Modulate, bool TargetAlpha>
void drawRows(const BlitPixels& src, const BlitPixels& dst, const BlitRect& box, const int64_t (&row)[3],
              const int64_t (&stepX)[3], const int64_t (&stepY)[3], const int (&bias)[3], int64_t area,
              const int64_t (&tex)[6], const uint32_t (&mod)[4]) {
    int64_t w[3] = {row[0], row[1], row[2]};
    uint32_t* out = dst.px + static_cast<std::ptrdiff_t>(box.y) * dst.pitch + box.x;
    const int64_t texStepX = stepX[0] * tex[0] + stepX[1] * tex[1];
    const int64_t texStepY = stepX[0] * tex[2] + stepX[1] * tex[3];
    for (int y = 0; y < box.h; ++y, out += dst.pitch) {
        // The pixels whose centres every edge keeps: w + bias + stepX * x >= 0 for each edge.
        int64_t lo = 0, hi = box.w - 1;
        for (int e = 0; e < 3; ++e) {
            const int64_t c = w[e] + bias[e];
            if (stepX[e] > 0) lo = std::max(lo, -floorDiv(c, stepX[e]));
            else if (stepX[e] < 0) hi = std::min(hi, floorDiv(c, -stepX[e]));
            else if (c < 0) hi = -1;
        }
        if (lo <= hi) {
            const int64_t w0 = w[0] + lo * stepX[0], w1 = w[1] + lo * stepX[1];
            // Inside, the weights are at least 0 and add up to the area: the texel is a mean of
            // the corners' texels, within the source.
            Stepper sx(w0 * tex[0] + w1 * tex[1] + tex[4], texStepX, area);
            Stepper sy(w0 * tex[2] + w1 * tex[3] + tex[5], texStepY, area);
            for (int64_t x = lo; x <= hi; ++x) {
                const uint32_t s = src.px[sy.q * src.pitch + sx.q];
                blit::blend<Modulate, TargetAlpha>(out[x], s, mod[0], mod[1], mod[2], mod[3]);
                sx.next();
                sy.next();
            }
        }
        for (int e = 0; e < 3; ++e) w[e] += stepY[e];
    }
}
}  // namespace

TriangleBlit::TriangleBlit(const BlitPixels& source, BlitPixels target, BlitRect clip, uint8_t r, uint8_t g,
                           uint8_t b, uint8_t a)
    : src_(source), dst_(target), clip_(clip), mr_(r), mg_(g), mb_(b), ma_(a) {}

bool TriangleBlit::add(const BlitVertex& v0, const BlitVertex& v1, const BlitVertex& v2) {
    if (count_ == 2) return false;
    const BlitVertex* v[3] = {&v0, &v1, &v2};
    Point d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        const BlitVertex& p = *v[i];
        if (!(std::abs(p.x) < kFar && std::abs(p.y) < kFar && p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1))
            return false;
        // As SDL queues a vertex: truncated to whole pixels, the texel coordinate too.
        d[i] = {int64_t{static_cast<int>(p.x)} * 2, int64_t{static_cast<int>(p.y)} * 2};
        s[i] = {static_cast<int>(p.u * static_cast<float>(src_.w)), static_cast<int>(p.v * static_cast<float>(src_.h))};
    }
    const int64_t signedArea = cross(d[0], d[1], d[2].x, d[2].y);
    if (signedArea == 0) return true;  // nothing to draw
    // The texel coordinates reach their largest value included: the largest steps one back.
    const auto pullIn = [&](int64_t Point::* c) {
        const int64_t lo = std::min({s[0].*c, s[1].*c, s[2].*c}), hi = std::max({s[0].*c, s[1].*c, s[2].*c});
        if (hi > lo)
            for (Point& p : s)
                if (p.*c == hi) --(p.*c);
    };
    pullIn(&Point::x);
    pullIn(&Point::y);
    const int64_t area = std::abs(signedArea);
    int64_t far = 1;
    for (const Point& p : s) {
        if (p.x < 0 || p.y < 0 || p.x >= src_.w || p.y >= src_.h) return false;
        far = std::max({far, p.x, p.y});
    }
    if (area > kInt32 / far) return false;

    Plan& pl = plans_[count_];
    const int64_t x0 = std::min({d[0].x, d[1].x, d[2].x}), x1 = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t y0 = std::min({d[0].y, d[1].y, d[2].y}), y1 = std::max({d[0].y, d[1].y, d[2].y});
    const BlitRect bounds{static_cast<int>(x0 / 2), static_cast<int>(y0 / 2), static_cast<int>((x1 - x0) / 2),
                          static_cast<int>((y1 - y0) / 2)};
    pl.box = bounds.meet({0, 0, dst_.w, dst_.h}).meet(clip_);
    if (pl.box.w <= 0 || pl.box.h <= 0) return true;
    const int64_t sign = signedArea > 0 ? 1 : -1;
    pl.area = area;
    pl.stepX[0] = sign * (d[1].y - d[2].y) * 2, pl.stepX[1] = sign * (d[2].y - d[0].y) * 2,
    pl.stepX[2] = sign * (d[0].y - d[1].y) * 2;
    pl.stepY[0] = sign * (d[2].x - d[1].x) * 2, pl.stepY[1] = sign * (d[0].x - d[2].x) * 2,
    pl.stepY[2] = sign * (d[1].x - d[0].x) * 2;
    // The first pixel's centre.
    const int64_t cx = int64_t{pl.box.x} * 2 + 1, cy = int64_t{pl.box.y} * 2 + 1;
    pl.row[0] = sign * cross(d[1], d[2], cx, cy), pl.row[1] = sign * cross(d[2], d[0], cx, cy),
    pl.row[2] = sign * cross(d[0], d[1], cx, cy);
    const bool clockwise = signedArea > 0;
    pl.bias[0] = topLeft(d[1], d[2], clockwise) ? 0 : -1;
    pl.bias[1] = topLeft(d[2], d[0], clockwise) ? 0 : -1;
    pl.bias[2] = topLeft(d[0], d[1], clockwise) ? 0 : -1;
    pl.s20x = s[0].x - s[2].x, pl.s21x = s[1].x - s[2].x;
    pl.s20y = s[0].y - s[2].y, pl.s21y = s[1].y - s[2].y;
    pl.s2xArea = s[2].x * area, pl.s2yArea = s[2].y * area;
    ++count_;
    return true;
}

void TriangleBlit::drawOne(const Plan& p) const {
    const int64_t tex[6] = {p.s20x, p.s21x, p.s20y, p.s21y, p.s2xArea, p.s2yArea};
    const uint32_t mod[4] = {mr_, mg_, mb_, ma_};
    const bool modulate = (mr_ & mg_ & mb_ & ma_) != 255;
    const auto rows = [&](auto fn) { fn(src_, dst_, p.box, p.row, p.stepX, p.stepY, p.bias, p.area, tex, mod); };
    if (modulate && dst_.alpha) rows(drawRows<true, true>);
    else if (modulate) rows(drawRows<true, false>);
    else if (dst_.alpha) rows(drawRows<false, true>);
    else rows(drawRows<false, false>);
}

void TriangleBlit::draw() const {
    for (int i = 0; i < count_; ++i) drawOne(plans_[i]);
}

}  // namespace eng
