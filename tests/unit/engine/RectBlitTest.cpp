/*
 * Draws the same textured copy twice over equal backdrops, once with SDL's software renderer and
 * once with blitRect, and compares the two surfaces pixel by pixel. draw() does both and returns
 * the counts, so each test is a table of copies and what to expect of them. An accepted copy must
 * match SDL everywhere, and a refused one must leave its target as it was.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "BlitPatterns.h"
#include "engine/RectBlit.h"

using namespace eng;
using blitpatterns::backdrop;
using blitpatterns::texel;

namespace {
// from is in texels of the source, to and clip in pixels of the target; to may reach outside the
// target.
struct Copy {
    const char* name;
    SDL_Rect from, to;
    SDL_Color color;
    SDL_Rect clip = {0, 0, 0, 0};  // w 0: none
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};

constexpr int W = 320, H = 240, TW = 64, TH = 48;

// What SDL_RenderCopy draws over the backdrop, and what blitRect draws (or refuses) over it.
struct Drawn {
    int off = 0, changed = 0;
    bool blitted = false;
};
Drawn draw(const Copy& c) {
    Drawn out;
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, c.format);
    SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, c.format);
    // RGB888 also takes 32 bits a pixel, but its top byte carries nothing. Clearing it in the
    // backdrop keeps it out of the comparisons.
    const uint32_t unused = c.format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0xffffffu;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x] =
                static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x] = backdrop(x, y) & unused;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, TW, TH);
    std::vector<uint32_t> tex(TW * TH);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) tex[y * TW + x] = texel(x, y);
    SDL_UpdateTexture(t, nullptr, tex.data(), TW * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(t, c.color.a);
    if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
    SDL_RenderCopy(r, t, &c.from, &c.to);
    // SDL may queue render commands, so they are flushed before want's pixels are read directly.
    SDL_RenderFlush(r);

    // blitRect always takes a clip, so a copy without one gets the whole target.
    const BlitRect clip = c.clip.w > 0 ? BlitRect{c.clip.x, c.clip.y, c.clip.w, c.clip.h} : BlitRect{0, 0, W, H};
    // SDL gives the pitch in bytes, while the blit counts in 32-bit pixels.
    const BlitPixels target{static_cast<uint32_t*>(got->pixels), got->pitch / 4, W, H,
                            c.format == SDL_PIXELFORMAT_ARGB8888};
    out.blitted = blitRect({tex.data(), TW, TW, TH}, {c.from.x, c.from.y, c.from.w, c.from.h}, target,
                           {c.to.x, c.to.y, c.to.w, c.to.h}, clip, c.color.r, c.color.g, c.color.b, c.color.a);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t a = static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x];
            const uint32_t b = static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x];
            out.off += a != b;
            // For an accepted copy this counts what SDL changed, which shows that the case draws
            // something at all. For a refused one it counts what blitRect touched, which has to be
            // nothing.
            out.changed += out.blitted ? a != (backdrop(x, y) & unused) : b != (backdrop(x, y) & unused);
        }
    // The texture goes before its renderer, and the renderer before the surface it draws into.
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
    return out;
}
}  // namespace

// Faded, tinted and scaled copies, clipped, past the target's edges and from a part of the source
// draw exactly the pixels SDL_RenderCopy draws.
TEST(RectBlit, DrawsWhatSdlsRenderCopyDraws) {
    const SDL_Color white{255, 255, 255, 255}, faded{255, 255, 255, 120}, tint{255, 120, 40, 200},
        tinted{200, 255, 180, 255}, faint{255, 255, 255, 1};
    const SDL_Rect whole{0, 0, TW, TH}, part{8, 4, 40, 30}, odd{3, 5, 17, 13};
    // In the fourth case x runs from -20 to 43 and y from 200 to 247. The clip leaves columns 0 to
    // 39 and rows 200 to 229, so 1200 pixels are drawn, starting at source column 20.
    const Copy cases[] = {
        {"1:1, faded", whole, {10, 10, TW, TH}, faded},
        {"1:1, tinted", whole, {100, 50, TW, TH}, tinted},
        {"1:1, faint", whole, {100, 50, TW, TH}, faint},
        {"1:1, clipped and past the edge", whole, {-20, 200, TW, TH}, tint, {0, 190, 40, 40}},
        {"scaled up", whole, {5, 7, 130, 97}, white},
        {"scaled up, faded", part, {33, 12, 200, 211}, faded},
        {"scaled down, tinted", part, {20, 30, 23, 17}, tint},
        {"scaled over the whole target", odd, {0, 0, W, H}, tint},
        {"scaled within a clip", part, {7, 9, 190, 33}, white, {0, 0, 200, 100}},
        {"scaled past the edges, faded", whole, {-20, -10, 150, 120}, faded},
        {"scaled past the edges, tinted", part, {250, 200, 100, 90}, tint},
        {"scaled past the edges and clipped", odd, {-5, 3, 330, 50}, tint, {30, 20, 250, 190}},
        {"a target without alpha", part, {5, 7, 130, 97}, tint, {0, 0, 0, 0}, SDL_PIXELFORMAT_RGB888},
        {"1:1, a target without alpha", whole, {-9, 70, TW, TH}, faded, {0, 0, 0, 0}, SDL_PIXELFORMAT_RGB888},
    };
    for (const Copy& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = draw(c);
        EXPECT_TRUE(d.blitted);
        EXPECT_EQ(d.off, 0);
        // Two untouched surfaces would match as well, so a minimum of changed pixels is asked for.
        EXPECT_GT(d.changed, 100);
    }
}

// What SDL draws by other rules is refused, with nothing drawn, to be left to it.
TEST(RectBlit, RefusesWhatItCannotMatch) {
    const SDL_Color white{255, 255, 255, 255}, faded{255, 255, 255, 120};
    const SDL_Rect whole{0, 0, TW, TH};
    // The third copy fits the target, ending at (135, 104), but the clip starts at (30, 20) and
    // cuts it. The last one asks for source columns up to 40 + 30 = 70, of which there are 64.
    const Copy cases[] = {
        {"1:1, unmodulated", whole, {10, 10, TW, TH}, white},
        {"scaled past the edge, unmodulated", whole, {-20, -10, 150, 120}, white},
        {"scaled within the target, cut by the clip", whole, {5, 7, 130, 97}, faded, {30, 20, 250, 190}},
        {"beyond the source", {40, 0, 30, TH}, {5, 7, 130, 97}, faded},
    };
    for (const Copy& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = draw(c);
        EXPECT_FALSE(d.blitted);
        // d.off is not checked here, since SDL has drawn its copy and the other surface has stayed
        // bare.
        EXPECT_EQ(d.changed, 0);
    }
}
