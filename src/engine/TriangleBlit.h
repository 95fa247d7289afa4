#pragma once
// Textured triangles drawn into 32-bit pixels as SDL's software renderer draws them through
// SDL_RenderGeometry, only faster: SDL tests every pixel of a triangle's bounding box against its
// three edges, then divides twice and blends through a generic loop for each pixel inside. Here
// each row's span is solved once, texels are stepped without a division, and transparent texels
// are skipped. The pixels are the same: corners truncated to whole pixels, a pixel drawn when
// its centre is inside (top-left rule), the texel its centre's barycentric weights pick by the
// same integer arithmetic, then colour and opacity modulated and blended with straight alpha.
#include <cstdint>

namespace eng {

struct BlitVertex {
    float x, y;  // in pixels
    float u, v;  // in 0..1 of the source
};

// ARGB8888 words (alpha: whether the top byte is alpha or unused).
struct BlitPixels {
    uint32_t* px;
    int pitch;  // in words
    int w, h;
    bool alpha = true;
};

struct BlitRect {
    int x, y, w, h;
    // The part both share (empty: no width or no height).
    BlitRect meet(const BlitRect& o) const {
        if (w <= 0 || h <= 0 || o.w <= 0 || o.h <= 0) return {0, 0, 0, 0};
        const int x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const int x1 = x + w < o.x + o.w ? x + w : o.x + o.w, y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
};

// The triangles of one draw, planned before anything is drawn: a draw this blit cannot match (a
// vertex far off, sums SDL's 32-bit arithmetic would overflow, a source coordinate outside the
// image) is refused as a whole and left to SDL.
class TriangleBlit {
public:
    TriangleBlit(const BlitPixels& source, BlitPixels target, BlitRect clip, uint8_t r, uint8_t g, uint8_t b,
                 uint8_t a);
    bool add(const BlitVertex& v0, const BlitVertex& v1, const BlitVertex& v2);
    void draw() const;

private:
    struct Plan {
        BlitRect box;  // the bounding box within the target and clip
        int64_t area;
        int64_t row[3], stepX[3], stepY[3];
        int bias[3];
        int64_t s20x, s21x, s20y, s21y, s2xArea, s2yArea;
    };
    void drawOne(const Plan& p) const;
    BlitPixels src_, dst_;
    BlitRect clip_;
    uint32_t mr_, mg_, mb_, ma_;
    Plan plans_[2]{};
    int count_ = 0;
};

}  // namespace eng
