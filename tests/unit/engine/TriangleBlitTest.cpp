/*
 * Checks that TriangleBlit gives the same pixels as SDL's software renderer, and that it turns
 * down triangles outside its limits. The first test fills two surfaces alike, sends the same four
 * vertices through SDL_RenderGeometry into one and through add and draw into the other, then
 * counts the pixels that differ. The second test needs no SDL surface: it looks only at what add
 * returns.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "BlitPatterns.h"
#include "engine/TriangleBlit.h"

using namespace eng;
using blitpatterns::backdrop;
using blitpatterns::texel;

namespace {
// One row of the case table. Rows are filled by position, so a new field belongs at the end with a
// default, or the shorter rows stop meaning what they say.
struct Turned {
    const char* name;
    float degrees, scale, cx, cy;
    SDL_Color color;
    SDL_Rect clip;  // w 0: none
    SDL_FRect part = {0, 0, 1, 1};  // of the source, in 0..1
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    bool mirrored = false;  // its corners wound the other way
};

// The quad's corners (bl, br, tl, tr) as the renderer passes them, turned about (cx, cy).
void corners(const Turned& c, int tw, int th, SDL_Vertex (&v)[4]) {
    // The part scales the size along with the texture coordinates: a 64x48 source with part 0.5 by
    // 0.625 at scale 2 gives a quad of 64x60. A negative width swaps left and right corners while
    // their coordinates stay, which reverses the winding.
    const float w = tw * c.part.w * c.scale * (c.mirrored ? -1 : 1), h = th * c.part.h * c.scale;
    // With y pointing down, a positive angle turns clockwise on screen.
    const float rad = c.degrees * static_cast<float>(M_PI) / 180, cs = std::cos(rad), sn = std::sin(rad);
    const float off[4][2] = {{-w / 2, h / 2}, {w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}};
    const float u0 = c.part.x, v0 = c.part.y, u1 = c.part.x + c.part.w, v1 = c.part.y + c.part.h;
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    for (int i = 0; i < 4; ++i)
        v[i] = {{c.cx + off[i][0] * cs - off[i][1] * sn, c.cy + off[i][0] * sn + off[i][1] * cs}, c.color,
                {uv[i][0], uv[i][1]}};
}
}  // namespace

// Turned quads at many angles, tinted, translucent, clipped, partly off the target and from a
// part of their source draw exactly the pixels SDL's software triangle path draws.
TEST(TriangleBlit, DrawsWhatSdlsTrianglePathDraws) {
    const SDL_Color white{255, 255, 255, 255}, tint{255, 120, 40, 200};
    std::vector<Turned> cases = {
        {"one to one", 30, 1, 160, 120, white, {0, 0, 0, 0}},
        {"tinted and translucent", 71.3f, 1, 150.4f, 130.7f, tint, {0, 0, 0, 0}},
        {"faded only", 200, 1.37f, 170, 110, {255, 255, 255, 60}, {0, 0, 0, 0}},
        {"clipped", 45, 2.2f, 160, 120, white, {90, 40, 101, 93}},
        {"partly off the target", 333, 1.8f, 12.6f, 225.2f, tint, {0, 0, 0, 0}},
        {"off on every side", 100, 6, 160, 120, white, {0, 0, 0, 0}},
        {"far off, wholly", 15, 1, -300, -200, white, {0, 0, 0, 0}},
        {"shrunk", 123, 0.41f, 80.3f, 60.9f, white, {0, 0, 0, 0}},
        {"part of the source", 250, 2, 160, 120, tint, {0, 0, 0, 0}, {0.25f, 0.125f, 0.5f, 0.625f}},
        {"a target without alpha", 17, 1.5f, 160, 120, tint, {30, 20, 200, 150}, {0, 0, 1, 1},
         SDL_PIXELFORMAT_RGB888},
        {"mirrored", 40, 1.2f, 150, 110, tint, {0, 0, 0, 0}, {0, 0, 1, 1}, SDL_PIXELFORMAT_ARGB8888, true},
    };
    // 31 angles, from 0.5 to 351.5, about a centre that lies off the pixel grid.
    for (float deg = 0.5f; deg < 360; deg += 11.7f)
        cases.push_back({"sweep", deg, 1.3f, 161.3f, 119.6f, {200, 255, 180, 230}, {0, 0, 0, 0}});
    constexpr int W = 320, H = 240, TW = 64, TH = 48;
    for (const Turned& c : cases) {
        // The sweep cases share one name, so the angle is what tells them apart in a failure.
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.degrees));
        SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, c.format);
        SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, c.format);
        ASSERT_TRUE(want && got);
        // Both targets start from the same backdrop, since blending mixes in what is already
        // there. SDL's pitch is in bytes, hence the division by 4.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x] =
                    static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x] = backdrop(x, y);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, TW, TH);
        ASSERT_TRUE(r && t);
        std::vector<uint32_t> tex(TW * TH);
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x) tex[y * TW + x] = texel(x, y);
        SDL_UpdateTexture(t, nullptr, tex.data(), TW * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Vertex v[4];
        corners(c, TW, TH, v);
        if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
        // Two triangles sharing the br-tl diagonal. The add calls below must keep this order of
        // corners to compare like with like.
        static const int idx[6] = {0, 1, 2, 1, 3, 2};
        ASSERT_EQ(SDL_RenderGeometry(r, t, v, 4, idx, 6), 0);
        // SDL may queue draws, so the pixels of want are read only after a flush.
        SDL_RenderFlush(r);

        const BlitRect clip = c.clip.w > 0 ? BlitRect{c.clip.x, c.clip.y, c.clip.w, c.clip.h} : BlitRect{0, 0, W, H};
        // Pitches here count pixels, not bytes. The last field of the target tells whether it has
        // alpha.
        TriangleBlit blit({tex.data(), TW, TW, TH}, {static_cast<uint32_t*>(got->pixels), got->pitch / 4, W, H,
                                                     c.format == SDL_PIXELFORMAT_ARGB8888},
                          clip, c.color.r, c.color.g, c.color.b, c.color.a);
        const auto bv = [](const SDL_Vertex& p) {
            return BlitVertex{p.position.x, p.position.y, p.tex_coord.x, p.tex_coord.y};
        };
        ASSERT_TRUE(blit.add(bv(v[0]), bv(v[1]), bv(v[2])) && blit.add(bv(v[1]), bv(v[3]), bv(v[2])));
        blit.draw();
        // Whole 32-bit words are compared, so the top byte must agree too. The second count keeps
        // a case from passing because neither side drew anything.
        int off = 0, changed = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t a = static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x];
                const uint32_t b = static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x];
                off += a != b;
                changed += a != backdrop(x, y);
            }
        EXPECT_EQ(off, 0);
        // The unscaled quad reaches 40 pixels from its centre at (-300, -200), so it touches
        // nothing. The exemption goes by name and must follow a renamed case.
        if (std::string(c.name) != "far off, wholly") {
            EXPECT_GT(changed, 100);
        }
        // Destroying a renderer destroys its textures as well, so the texture goes first; want
        // must outlive the renderer drawing into it.
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
    }
}

// Draws it cannot match (or that would read beyond the source) are refused, to be left to SDL.
TEST(TriangleBlit, RefusesWhatItCannotMatch) {
    std::vector<uint32_t> tex(16 * 16, 0xff00ff00u), px(64 * 64, 0);
    const BlitPixels src{tex.data(), 16, 16, 16}, dst{px.data(), 64, 64, 64};
    const BlitVertex inside[3] = {{4, 4, 0, 0}, {60, 10, 1, 0}, {10, 60, 0, 1}};
    struct Case {
        const char* name;
        BlitVertex bad;
    };
    // Each vertex breaks one limit: 1.5 across 16 texels, for instance, is column 24.
    const Case cases[] = {{"far off", {1e6f, 4, 1, 1}},
                          {"not a number", {NAN, 4, 1, 1}},
                          {"source beyond its edge", {60, 60, 1.5f, 1}},
                          {"negative source", {60, 60, -0.1f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleBlit blit(src, dst, {0, 0, 64, 64}, 255, 255, 255, 255);
        // The good triangle shares two corners with the refused one, which pins the refusal on the
        // third.
        EXPECT_TRUE(blit.add(inside[0], inside[1], inside[2]));
        EXPECT_FALSE(blit.add(inside[0], inside[1], c.bad));
    }
    // A source wide enough that SDL's 32-bit sums would wrap.
    std::vector<uint32_t> wide(4000 * 2, 0xffffffffu);
    // The coordinates stay within 0..1, so only size is at stake: twice the area is 6000 * 6000 -
    // 100 * 100 = 35,990,000, and times 4000 texels that is about 1.4e11, far over 2^31.
    TriangleBlit big({wide.data(), 4000, 4000, 2}, dst, {0, 0, 64, 64}, 255, 255, 255, 255);
    EXPECT_FALSE(big.add({-3000, -3000, 0, 0}, {3000, -2900, 1, 0}, {-2900, 3000, 0, 1}));
}
