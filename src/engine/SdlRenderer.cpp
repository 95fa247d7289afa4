#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/RectBlit.h"
#include "engine/Texture.h"
#include "engine/TriangleBlit.h"
#include "platform/Log.h"
#include "platform/Memory.h"

namespace eng {
namespace {
uint64_t nextSerial = 1;
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

SdlRenderer::PxRect meet(const SdlRenderer::PxRect& p, const SdlRenderer::PxRect& o) {
    const int x0 = std::max(p.x, o.x), y0 = std::max(p.y, o.y);
    const int x1 = std::min(p.x + p.w, o.x + o.w), y1 = std::min(p.y + p.h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Content drawn into a transparent target has its colour multiplied by its alpha already.
SDL_BlendMode premultiplied() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
SDL_BlendMode maskKeep(bool inverted) {
    const SDL_BlendFactor f = inverted ? SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA : SDL_BLENDFACTOR_SRC_ALPHA;
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, f, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, f,
                                      SDL_BLENDOPERATION_ADD);
}

// Screenshots are for looking at: zlib's fastest level and one cheap row filter, which together
// take a fraction of the default's time for a file a little larger.
bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int w, int h, int pitch) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        PLOG_ERROR("engine") << "cannot write " << path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) png_write_row(png, rgba + static_cast<ptrdiff_t>(y) * pitch);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    ok = std::fclose(f) == 0 && ok;
    if (!ok) PLOG_ERROR("engine") << "writing " << path << " failed";
    return ok;
}

}  // namespace

// What of an image has ink: opaque images are copied without blending at full opacity, and
// 1:1 copies skip transparent margins (a label's image is mostly empty).
struct SdlRenderer::Ink {
    bool opaque = true;
    int x0, y0, x1, y1;  // the rows and columns with a pixel that is not transparent
};

SdlRenderer::Ink SdlRenderer::inkOf(const uint8_t* px, int w, int h) {
    Ink ink{true, w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * w * 4;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            const uint8_t a = row[x * 4 + 3];
            ink.opaque = ink.opaque && a == 255;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        ink.x0 = std::min(ink.x0, first), ink.x1 = std::max(ink.x1, last + 1);
        ink.y0 = std::min(ink.y0, y), ink.y1 = y + 1;
    }
    return ink;
}

namespace {
std::string initialsOf(const std::string& name) {
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string out;
    for (char c : base) {
        if (c == '.') break;
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (out.size() == 2) break;
    }
    return out.empty() ? "?" : out;
}
}  // namespace

bool SdlRenderer::hasDisplay() {
    // Without a display SDL falls back to drivers that draw nowhere: a window there is never seen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    PLOG_ERROR("engine") << "no display to open a window on (video driver: " << (driver ? driver : "none") << ")";
    return false;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(int w, int h, const std::string& title) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE);
    if (!r->window_) {
        PLOG_ERROR("engine") << "SDL_CreateWindow: " << SDL_GetError();
        return nullptr;
    }
    r->r_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!r->r_) r->r_ = SDL_CreateRenderer(r->window_, -1, 0);
    if (!r->r_) {
        PLOG_ERROR("engine") << "SDL_CreateRenderer: " << SDL_GetError();
        return nullptr;
    }
    SDL_GetRendererOutputSize(r->r_, &r->w_, &r->h_);
    SDL_RendererInfo info;
    r->software_ = SDL_GetRendererInfo(r->r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    r->scale_ = r->w_ / 640.0f;
    r->serial_ = nextSerial++;
    r->alive_ = std::make_shared<int>(0);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int w, int h) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // ARGB8888: the software renderer's fast blend and blit loops write this layout (and the
    // window's XRGB8888), not RGBA32.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
    if (!r->surface_) {
        PLOG_ERROR("engine") << "off-screen surface: " << SDL_GetError();
        return nullptr;
    }
    r->r_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->r_) {
        PLOG_ERROR("engine") << "software renderer: " << SDL_GetError();
        return nullptr;
    }
    r->w_ = w;
    r->h_ = h;
    r->software_ = true;
    r->scale_ = w / 640.0f;
    r->serial_ = nextSerial++;
    r->alive_ = std::make_shared<int>(0);
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Uploaded textures go with the renderer: the images whose only copy they are take it back.
    for (Texture* t : std::exchange(held_, {})) t->keepPixels();
    alive_.reset();
    for (auto* t : targetPool_) SDL_DestroyTexture(t);
    for (const Solid& s : solids_) SDL_DestroyTexture(s.texture);
    for (auto& [key, e] : scaled_)
        if (e.copy) SDL_DestroyTexture(e.copy);
    if (composed_) SDL_DestroyTexture(composed_);
    if (frameTex_) SDL_DestroyTexture(frameTex_);
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

Size SdlRenderer::designSize() const { return Director::designSizeForScreen(w_, h_); }

Vec2 SdlRenderer::toDesign(float px, float py) const {
    if (letterboxed_) {
        px = (px - static_cast<float>(box_.x)) * static_cast<float>(w_) / static_cast<float>(box_.w);
        py = (py - static_cast<float>(box_.y)) * static_cast<float>(h_) / static_cast<float>(box_.h);
    }
    return {px / scale_, designSize().height - py / scale_};
}

SdlRenderer::PxRect SdlRenderer::toPixels(const Rect& r) const {
    const float H = designSize().height;
    const int x0 = static_cast<int>(std::floor(r.minX() * scale_)), x1 = static_cast<int>(std::ceil(r.maxX() * scale_));
    const int y0 = static_cast<int>(std::floor((H - r.maxY()) * scale_)),
              y1 = static_cast<int>(std::ceil((H - r.minY()) * scale_));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlRenderer::beginFrame(Size, Color4B clear) {
    if (++frame_ % 30 == 0) purgeIdle();
    scaledDraws_ = composedPixels_ = 0;
    clips_.clear();
    stencils_.clear();
    // An off-screen surface holds the last frame's pixels until this one; so does a software
    // window's own surface until the window system replaces it (a resize, a new mode: then, or
    // after any window event, the frame is drawn whole).
    recording_ = partial_ && fast() && software_ && (surface_ || window_);
    if (recording_ && window_) {
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (!shown || shown != windowSurface_ || shown->w != w_ || shown->h != h_) previousValid_ = false;
        windowSurface_ = shown;
    }
    if (recording_) {
        if (clear != clear_) previousValid_ = false;
        clear_ = clear;
        calls_.clear();
        recClips_.clear();
        recStencils_.clear();
        openStencils_.clear();
        return;
    }
    previousValid_ = false;
    redrawn_ = static_cast<size_t>(w_) * h_;
    replayed_ = 0;
    SDL_SetRenderTarget(r_, letterboxed_ ? frameTex_ : nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r_);
}

void SdlRenderer::endFrame() {
    if (recording_) {
        recording_ = false;
        replay();
    }
    if (letterboxed_) {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        const SDL_Rect to{box_.x, box_.y, box_.w, box_.h};
        SDL_RenderCopy(r_, frameTex_, nullptr, &to);
    }
    if (shotDone_) {
        auto done = std::move(shotDone_);
        shotDone_ = nullptr;
        done(savePng(shotPath_));
    }
    if (window_) SDL_RenderPresent(r_);
}

void SdlRenderer::saveNextFramePng(std::string path, std::function<void(bool)> done) {
    shotPath_ = std::move(path);
    shotDone_ = std::move(done);
}

SDL_Texture* SdlRenderer::upload(Texture& tex) {
    const uint64_t key = (serial_ << 40) ^ tex.revision();
    if (void* n = tex.native(key)) return static_cast<SDL_Texture*>(n);
    const int w = tex.width(), h = tex.height();
    // A software texture is plain memory that can be read back, so it is the image's one copy.
    SDL_Texture* t = SDL_CreateTexture(r_, kTargetFormat, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    const std::vector<uint8_t>& rgba = tex.pixels();
    // In the target's layout, so that software blits need no conversion.
    void* into = nullptr;
    int pitch = 0;
    if (software_ && SDL_LockTexture(t, nullptr, &into, &pitch) == 0) {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, kTargetFormat, into, pitch);
        SDL_UnlockTexture(t);
    } else {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, kTargetFormat, px.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto ink = std::make_shared<Ink>(inkOf(rgba.data(), w, h));
    SDL_SetTextureUserData(t, ink.get());
    std::weak_ptr<int> alive = alive_;
    Texture* held = software_ && !tex.isPlaceholder() ? &tex : nullptr;
    std::function<std::vector<uint8_t>()> readBack;
    if (held) {
        held_.insert(held);
        readBack = [t, w, h] {
            std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
            void* from = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(t, nullptr, &from, &pitch) == 0) {
                SDL_ConvertPixels(w, h, kTargetFormat, from, pitch, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
                SDL_UnlockTexture(t);
            }
            return out;
        };
    }
    tex.setNative(std::shared_ptr<void>(t,
                                        [this, alive, ink, held](void* p) {
                                            if (!alive.lock()) return;
                                            if (held) held_.erase(held);
                                            SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
                                        }),
                  key, std::move(readBack));
    return t;
}

bool SdlRenderer::pixelBox(const Quad& q, PxBox& out) const {
    const float H = designSize().height;
    const float left = q[0].x * scale_, right = q[1].x * scale_;
    const float bottom = (H - q[0].y) * scale_, top = (H - q[2].y) * scale_;
    constexpr float eps = 1e-3f;
    // Mirrored quads stay on the triangle path: the software renderer's flipped copy samples
    // the source differently.
    if (right < left || bottom < top) return false;
    if (std::abs(q[2].x * scale_ - left) > eps || std::abs(q[3].x * scale_ - right) > eps ||
        std::abs((H - q[1].y) * scale_ - bottom) > eps || std::abs((H - q[3].y) * scale_ - top) > eps)
        return false;
    // The rasteriser draws a pixel when its centre is inside: the same edges, whole pixels. An
    // edge on a pixel centre rounds one way whatever the float noise, so that the slices of a
    // nine-slice box neither overlap nor part.
    const auto edge = [](float v) { return std::ceil(v - 0.5f - 1.0f / 256); };
    const float x0 = edge(left), y0 = edge(top);
    out = {x0, y0, edge(right) - x0, edge(bottom) - y0};
    return true;
}

namespace {
// p: bl, br, tl, tr in pixels; the source's top row is v0.
void geometry(SDL_Renderer* r, SDL_Texture* t, const SDL_FPoint (&p)[4], SDL_Color c, float u0, float v0, float u1,
              float v1) {
    const SDL_Vertex v[4] = {{p[0], c, {u0, v1}}, {p[1], c, {u1, v1}}, {p[2], c, {u0, v0}}, {p[3], c, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r, t, v, 4, idx, 6);
}
}  // namespace

void SdlRenderer::drawGeometry(SDL_Texture* t, const Quad& q, Color4B color, float u0, float v0, float u1, float v1) {
    const float H = designSize().height;
    auto px = [&](Vec2 p) { return SDL_FPoint{p.x * scale_, (H - p.y) * scale_}; };
    geometry(r_, t, {px(q[0]), px(q[1]), px(q[2]), px(q[3])}, sdlColor(color), u0, v0, u1, v1);
}

// The software rasteriser snaps a triangle's corners to its own grid, which does not round as
// pixelBox does: a part drawn by its fractional edges could miss its box's last row or column,
// and the slices of a nine-slice box showed what lies beneath at their seams. Drawn by the box's
// whole-pixel edges, each part fills exactly its box, and the boxes of neighbours abut.
void SdlRenderer::drawBoxGeometry(SDL_Texture* t, const PxBox& b, float dx, float dy, Color4B color, float u0,
                                  float v0, float u1, float v1) {
    const float x0 = b.x + dx, y0 = b.y + dy, x1 = x0 + b.w, y1 = y0 + b.h;
    geometry(r_, t, {{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}}, sdlColor(color), u0, v0, u1, v1);
}

void SdlRenderer::drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) {
    tex.setDrawnFrame(frame_);
    if (!recording_) return drawTextureNow(tex, src, q, tint, grey);
    Call c{Call::Image};
    c.tex = &tex;
    c.revision = tex.revision();
    c.rect = src;
    c.quad = q;
    c.color = tint;
    c.grey = grey;
    recordDraw(std::move(c));
}

void SdlRenderer::drawTextureNow(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) {
    Texture& shown = grey ? tex.greyCopy() : tex;
    SDL_Texture* t = upload(shown);
    if (!t) return;
    // The grey look applies neither colour nor opacity.
    const Color4B c = grey ? Color4B{255, 255, 255, 255} : tint;
    if (c.a == 0) return;
    SDL_Rect s{static_cast<int>(src.minX()), static_cast<int>(src.minY()), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    const bool wholeTexels = s.x == src.minX() && s.y == src.minY() && s.w == src.size.width && s.h == src.size.height;
    PxBox b{};
    // An unrotated quad is drawn on its pixel box's edges by every path, the reference included.
    const bool boxed = pixelBox(q, b);
    if (boxed && (b.w <= 0 || b.h <= 0)) return;  // no pixel's centre inside
    if (boxed && fast() && wholeTexels) {
        bool oneToOne = s.w == static_cast<int>(b.w) && s.h == static_cast<int>(b.h);
        const bool wholeImage = s.x == 0 && s.y == 0 && s.w == shown.width() && s.h == shown.height();
        const Ink* inked = static_cast<const Ink*>(SDL_GetTextureUserData(t));
        if (!oneToOne && software_) {
            if (SDL_Texture* copy = scaledCopy(shown, t, s, b, quadMark(q), inked)) {
                t = copy;
                s = {0, 0, static_cast<int>(b.w), static_cast<int>(b.h)};
                oneToOne = true;
            }
        }
        // The software renderer's scaled copy can pick texels from beyond the source rectangle, so
        // scaled parts of an image (nine-slice pieces, sheet frames) stay on the triangle path
        // until they are drawn at a steady size.
        if (oneToOne || wholeImage || !software_) {
            const Ink& ink = *inked;
            SDL_FRect d{b.x, b.y, b.w, b.h};
            if (oneToOne && !trimToInk(s, d, ink)) return;
            scaledDraws_ += !oneToOne;
            copyRect(t, s, d, c, ink.opaque);
            return;
        }
    }
    // A whole-texel box is drawn on its pixel box's edges, from its scaled copy or not at all from
    // a copy: a copy made where the quad stands would take its fractional edges.
    if (fast() && software_ && !(boxed && wholeTexels)) {
        PxRect at;
        const Ink* ink = nullptr;
        if (SDL_Texture* copy = shapeCopy(shown, t, src, q, at, ink)) {
            SDL_Rect part{0, 0, at.w, at.h};
            SDL_FRect to{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                         static_cast<float>(at.h)};
            if (!trimToInk(part, to, *ink)) return;
            copyRect(copy, part, to, c, ink->opaque);
            return;
        }
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    const float u0 = src.minX() / tw, v0 = src.minY() / th, u1 = src.maxX() / tw, v1 = src.maxY() / th;
    ++scaledDraws_;
    if (boxed) drawBoxGeometry(t, b, 0, 0, c, u0, v0, u1, v1);
    else if (!blitTurned(t, q, c, u0, v0, u1, v1)) drawGeometry(t, q, c, u0, v0, u1, v1);
}

// An image turned to another angle on every frame never gets a kept copy, and SDL's triangle path
// costs ~16 ns a pixel: the same pixels are blitted here into the target's own surface, a
// fraction of that. Quads with sides along the axes SDL draws as rectangle copies: left to it.
bool SdlRenderer::blitTurned(SDL_Texture* t, const Quad& q, Color4B c, float u0, float v0, float u1, float v1) {
    const float H = designSize().height;
    const auto at = [&](Vec2 p, float u, float v) { return BlitVertex{p.x * scale_, (H - p.y) * scale_, u, v}; };
    const BlitVertex v[4] = {at(q[0], u0, v1), at(q[1], u1, v1), at(q[2], u0, v0), at(q[3], u1, v0)};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (v[i].x == v[j].x || v[i].y == v[j].y) return false;
    return blitOwn(t, [&](const BlitPixels& source, const BlitPixels& target, const BlitRect& clip) {
        TriangleBlit blit(source, target, clip, c.r, c.g, c.b, c.a);
        // The quad's two triangles, as drawGeometry indexes them.
        const bool planned = blit.add(v[0], v[1], v[2]) && blit.add(v[1], v[3], v[2]);
        if (planned) blit.draw();
        return planned;
    });
}

// A 1:1 copy's source and target cut to the texels the image inks (false: it inks none there).
bool SdlRenderer::trimToInk(SDL_Rect& s, SDL_FRect& d, const Ink& ink) {
    const int x0 = std::max(s.x, ink.x0), y0 = std::max(s.y, ink.y0);
    const int x1 = std::min(s.x + s.w, ink.x1), y1 = std::min(s.y + s.h, ink.y1);
    if (x1 <= x0 || y1 <= y0) return false;
    d = {d.x + static_cast<float>(x0 - s.x), d.y + static_cast<float>(y0 - s.y), static_cast<float>(x1 - x0),
         static_cast<float>(y1 - y0)};
    s = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A rectangle copy with the draw's tint and opacity; blended unless opaque, by our own blit where
// it matches SDL's pixels.
void SdlRenderer::copyRect(SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, Color4B c, bool opaque) {
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    const bool blended = c.a != 255 || !opaque;
    SDL_SetTextureBlendMode(t, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (blended && blitRect(t, s, d, c)) return;
    SDL_RenderCopyF(r_, t, &s, &d);
}

// A faded, tinted or scaled image costs SDL's generic per-texel loop (~7-12 ns a pixel, more
// where it scales into a scratch image first); the same pixels are blitted here, transparent
// texels skipped. `d` is on whole pixels.
bool SdlRenderer::blitRect(SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, Color4B c) {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    const BlitRect to{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    return blitOwn(t, [&](const BlitPixels& source, const BlitPixels& target, const BlitRect& clip) {
        return eng::blitRect(source, {s.x, s.y, s.w, s.h}, target, to, clip, c.r, c.g, c.b, c.a);
    });
}

bool SdlRenderer::blitOwn(SDL_Texture* t, const OwnBlit& draw) {
    if (!fast() || !software_ || SDL_GetRenderTarget(r_)) return false;
    SDL_Surface* out = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    const Uint32 outFormat = out ? out->format->format : 0;
    if (!out || SDL_MUSTLOCK(out) || (outFormat != kTargetFormat && outFormat != SDL_PIXELFORMAT_RGB888)) return false;
    Uint32 format = 0;
    int tw = 0, th = 0;
    void* px = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(t, &format, nullptr, &tw, &th) != 0 || format != kTargetFormat) return false;
    SDL_RenderFlush(r_);  // what was drawn before lands first
    if (SDL_LockTexture(t, nullptr, &px, &pitch) != 0) return false;
    BlitRect clip{0, 0, out->w, out->h};
    if (SDL_RenderIsClipEnabled(r_)) {
        SDL_Rect r;
        SDL_RenderGetClipRect(r_, &r);
        clip = {r.x, r.y, r.w, r.h};
    }
    const BlitPixels target{static_cast<uint32_t*>(out->pixels), out->pitch / 4, out->w, out->h,
                            outFormat == kTargetFormat};
    const bool drawn = draw({static_cast<uint32_t*>(px), pitch / 4, tw, th}, target, clip);
    SDL_UnlockTexture(t);
    return drawn;
}

// The vertices the triangle path draws `q` with (white: tint and opacity apply to the copy).
void SdlRenderer::shapeVertices(const Texture& shown, const Rect& src, const Quad& q, SDL_Vertex* v) const {
    const float H = designSize().height;
    const float tw = static_cast<float>(shown.width()), th = static_cast<float>(shown.height());
    const float u0 = src.minX() / tw, v0 = src.minY() / th, u1 = src.maxX() / tw, v1 = src.maxY() / th;
    const SDL_Color white{255, 255, 255, 255};
    const auto px = [&](Vec2 p) { return SDL_FPoint{p.x * scale_, (H - p.y) * scale_}; };
    v[0] = {px(q[0]), white, {u0, v1}};
    v[1] = {px(q[1]), white, {u1, v1}};
    v[2] = {px(q[2]), white, {u0, v0}};
    v[3] = {px(q[3]), white, {u1, v0}};
}

// An image that only the triangle path draws (turned, mirrored, a part of texels cut) has the
// same pixels wherever its corners, source and clip stay: those pixels, drawn once where they stand
// into a canvas of the target's size under the same clip, are copied 1:1 on the next frames.
SdlRenderer::ScaledKey SdlRenderer::shapeKey(const Texture& shown, const Rect& src, const Quad& q, PxRect& part) const {
    SDL_Vertex v[4];
    shapeVertices(shown, src, q, v);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    const PxRect clip = clipNow();
    part = {0, 0, 0, 0};
    ScaledKey k{&shown, shown.revision(), clip.x, clip.y, clip.w, clip.h, 0, 0};
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return k;
    const float W = static_cast<float>(w_), Hp = static_cast<float>(h_);
    const int bx0 = static_cast<int>(std::clamp(std::floor(x0) - 1, 0.0f, W));
    const int by0 = static_cast<int>(std::clamp(std::floor(y0) - 1, 0.0f, Hp));
    const int bx1 = static_cast<int>(std::clamp(std::ceil(x1) + 1, 0.0f, W));
    const int by1 = static_cast<int>(std::clamp(std::ceil(y1) + 1, 0.0f, Hp));
    part = meet({bx0, by0, bx1 - bx0, by1 - by0}, clip);
    k.vx = part.x, k.vy = part.y, k.vw = part.w, k.vh = part.h;
    k.shape = {v[0].position.x, v[0].position.y, v[1].position.x, v[1].position.y, v[2].position.x, v[2].position.y,
               v[3].position.x, v[3].position.y, src.minX(), src.minY(), src.size.width, src.size.height};
    return k;
}

SDL_Texture* SdlRenderer::shapeCopy(Texture& shown, SDL_Texture* t, const Rect& src, const Quad& q, PxRect& at,
                                    const Ink*& ink) {
    const ScaledKey key = shapeKey(shown, src, q, at);
    if (at.w <= 0 || at.h <= 0) return nullptr;
    SDL_Vertex v[4];
    shapeVertices(shown, src, q, v);
    const SDL_Rect clip{key.sx, key.sy, key.sw, key.sh}, part{at.x, at.y, at.w, at.h};
    return keptCopy(key, shown, t, v, &clip, part, 0, ink);
}

SdlRenderer::PxRect SdlRenderer::clipNow() const {
    int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
    if (replaying_) {
        // As in a whole frame: the part being redrawn is no clip of the call's own.
        if (replaying_->clipped) {
            const PxRect& c = replaying_->clip;
            x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
        }
    } else if (!clips_.empty()) {
        const PxRect& c = clips_.back();
        x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    } else if (SDL_Texture* target = SDL_GetRenderTarget(r_)) {
        SDL_QueryTexture(target, nullptr, nullptr, &x1, &y1);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::cutByClip(const PxBox& b, PxRect& visible) const {
    const PxRect c = clipNow();
    if (b.x >= static_cast<float>(c.x) && b.y >= static_cast<float>(c.y) && b.x + b.w <= static_cast<float>(c.x + c.w) &&
        b.y + b.h <= static_cast<float>(c.y + c.h))
        return false;
    visible = meet({static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.w), static_cast<int>(b.h)}, c);
    return true;
}

size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<const void*>()(k.tex) ^ (k.revision * 0x9E3779B97F4A7C15ull);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.bx, k.by, k.vx, k.vy, k.vw, k.vh})
        h = h * 1099511628211ull ^ static_cast<size_t>(v);
    for (float v : k.shape) h = h * 1099511628211ull ^ std::hash<float>()(v);
    return h;
}

size_t SdlRenderer::scaledCopies() const {
    return static_cast<size_t>(std::count_if(scaled_.begin(), scaled_.end(), [](const auto& e) { return e.second.copy; }));
}

size_t SdlRenderer::imageBytes() const {
    size_t n = 0;
    for (const Texture* t : held_) n += t->pixelBytes();
    return n;
}

SdlRenderer::KeptBytes SdlRenderer::keptBytes() const {
    KeptBytes k;
    k.copies = scaledCopyBytes();
    for (const Solid& s : solids_) k.solids += static_cast<size_t>(s.w) * s.h * 4;
    const size_t screen = static_cast<size_t>(w_) * h_ * 4;
    k.targets = (targetPool_.size() + (composed_ ? 1 : 0)) * screen;
    return k;
}

void SdlRenderer::dropScaled(std::unordered_map<ScaledKey, Scaled, ScaledHash>::iterator it) {
    if (it->second.copy) {
        SDL_DestroyTexture(it->second.copy);
        scaledArea_ -= it->first.area();
    }
    scaled_.erase(it);
}

// Copies not drawn for a few seconds go (their images with them); so do sizes seen only once, as
// those of an animated scale. So do solid fills and the stencils' canvases nothing drew with for
// as long: a screen keeps what it draws, the next one does not inherit the last one's.
void SdlRenderer::purgeIdle() {
    constexpr uint64_t kIdleFrames = 120;
    const size_t before = keptBytes().total();
    size_t released = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto next = std::next(it);
        if (it->second.lastFrame + kIdleFrames < frame_) dropScaled(it);
        it = next;
    }
    std::erase_if(solids_, [&](const Solid& s) {
        if (s.lastFrame + kIdleFrames >= frame_) return false;
        SDL_DestroyTexture(s.texture);
        return true;
    });
    if (targetsUsed_ + kIdleFrames < frame_) {
        for (SDL_Texture* t : std::exchange(targetPool_, {})) SDL_DestroyTexture(t);
        if (composed_) SDL_DestroyTexture(std::exchange(composed_, nullptr));
    }
    // Images whose pixels only this renderer holds and that nothing asked to draw for longer (a
    // hidden panel's, the last screen's that its layer still holds) go back to their files.
    constexpr uint64_t kUnusedImageFrames = 300;
    std::vector<Texture*> idle;
    for (Texture* t : held_)
        if (t->hasSource() && t->drawnFrame() + kUnusedImageFrames < frame_) idle.push_back(t);
    for (Texture* t : idle) {
        released += t->pixelBytes();
        t->releasePixels();
    }
    // The allocator keeps freed pixels for the next allocation of their size: a screen's worth
    // goes back to the system, as at a scene change.
    if (before - keptBytes().total() + released >= static_cast<size_t>(w_) * h_ * 4) plat::releaseFreeMemory();
}

// A box of a size is copied once it is steady: drawn on the last frame with the same quad, or a
// second box of the key drawn on this one (a list's tiles). An image scaling or moving through
// the pixel size of its box for a frame or two gets no copy it would not draw again.
bool SdlRenderer::Scaled::drawnAgain(uint64_t quad, uint64_t frame) {
    if (quadsFrame != frame) {
        quadsBefore = quadsFrame + 1 == frame ? std::move(quadsNow) : std::vector<uint64_t>{};
        quadsNow.clear();
        quadsFrame = frame;
    }
    const bool again = std::find(quadsBefore.begin(), quadsBefore.end(), quad) != quadsBefore.end() ||
                       std::any_of(quadsNow.begin(), quadsNow.end(), [&](uint64_t q) { return q != quad; });
    constexpr size_t kQuads = 8;
    if (quadsNow.size() < kQuads && std::find(quadsNow.begin(), quadsNow.end(), quad) == quadsNow.end())
        quadsNow.push_back(quad);
    return again;
}

uint64_t SdlRenderer::quadMark(const Quad& q) {
    uint64_t h = 1469598103934665603ull;
    for (const Vec2& p : q)
        for (float f : {p.x, p.y}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    return h | 1;  // never 0, which stands for a key that holds where its box stands
}

// The copy is the triangle path's own drawing of the quad moved by whole pixels into a target of
// its box's size, so it holds the pixels the triangle path draws there: one copy serves every box
// of that size and source, wherever it stands (see keptCopy for when it is made and dropped).
// A box cut by the clip is copied where it stands, its visible part only: the triangle path picks
// the texels of a cut box from its visible part.
SdlRenderer::ScaledKey SdlRenderer::scaledKey(const Texture& shown, const SDL_Rect& s, const PxBox& b,
                                              const PxRect* visible) const {
    ScaledKey k{&shown, shown.revision(), s.x, s.y, s.w, s.h, static_cast<int>(b.w), static_cast<int>(b.h)};
    if (visible) {
        k.bx = static_cast<int>(b.x), k.by = static_cast<int>(b.y);
        k.vx = visible->x, k.vy = visible->y, k.vw = visible->w, k.vh = visible->h;
    }
    return k;
}

SDL_Texture* SdlRenderer::scaledCopy(Texture& shown, SDL_Texture* t, const SDL_Rect& s, PxBox& b, uint64_t quad,
                                     const Ink*& ink) {
    PxRect visible{0, 0, 0, 0};
    const bool cut = cutByClip(b, visible);
    if (cut && (visible.w <= 0 || visible.h <= 0)) return nullptr;
    const ScaledKey key = scaledKey(shown, s, b, cut ? &visible : nullptr);
    // The quad's corners in the canvas: moved into a box-sized one, or where they stand.
    // On the box's whole-pixel edges, as drawn without a copy (see drawBoxGeometry).
    const float l = cut ? b.x : 1, tp = cut ? b.y : 1, r = l + b.w, bt = tp + b.h;
    const float tw = static_cast<float>(shown.width()), th = static_cast<float>(shown.height());
    const float u0 = static_cast<float>(s.x) / tw, v0 = static_cast<float>(s.y) / th;
    const float u1 = static_cast<float>(s.x + s.w) / tw, v1 = static_cast<float>(s.y + s.h) / th;
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex v[4] = {
        {{l, bt}, white, {u0, v1}}, {{r, bt}, white, {u1, v1}}, {{l, tp}, white, {u0, v0}}, {{r, tp}, white, {u1, v0}}};
    const PxRect c = clipNow();
    const SDL_Rect clip{c.x, c.y, c.w, c.h};
    const SDL_Rect part = cut ? SDL_Rect{visible.x, visible.y, visible.w, visible.h} : SDL_Rect{1, 1, key.w, key.h};
    SDL_Texture* copy = keptCopy(key, shown, t, v, cut ? &clip : nullptr, part, quad, ink);
    if (copy && cut)
        b.x = static_cast<float>(visible.x), b.y = static_cast<float>(visible.y), b.w = static_cast<float>(visible.w),
        b.h = static_cast<float>(visible.h);
    return copy;
}

// The copy is the triangle path's own drawing of the quad, into a canvas: box-sized with the quad
// moved by whole pixels (`clip` null), or the target's size with the quad where it stands under
// `clip`; `part` of the canvas is kept. Made on the second frame (or the second draw) of the same
// key; the copies together stay within a few screens, the least recently drawn going first, never
// one drawn in this frame or the last: a screen whose copies cannot all fit keeps those it has
// instead of trading them for the others every frame (and redrawing what traded).
SDL_Texture* SdlRenderer::keptCopy(const ScaledKey& key, Texture& shown, SDL_Texture* t, const SDL_Vertex* v,
                                   const SDL_Rect* clip, const SDL_Rect& part, uint64_t quad, const Ink*& ink) {
    Scaled* kept = nullptr;
    bool steady = false;
    if (probing_) {
        // A look ahead of the frame's drawing, no draw itself: only what the last frame drew counts.
        auto it = scaled_.find(key);
        if (it == scaled_.end()) return nullptr;
        kept = &it->second;
        steady = kept->lastFrame + 1 == frame_;
    } else {
        auto [it, fresh] = scaled_.try_emplace(key);
        kept = &it->second;
        if (fresh) kept->source = &shown;
        steady = !fresh && kept->lastFrame + 1 >= frame_;
    }
    if (quad) steady = kept->drawnAgain(quad, frame_) && steady;
    if (!probing_ || kept->copy || steady) kept->lastFrame = frame_;
    if (!kept->copy && (!steady || kept->failed)) return nullptr;
    Scaled& e = *kept;
    if (e.copy) {
        ink = e.ink.get();
        return e.copy;
    }
    const int w = part.w, h = part.h;
    const size_t area = key.area(), budget = static_cast<size_t>(w_) * h_ * 3;
    if (area > budget) {
        e.failed = true;
        return nullptr;
    }
    while (scaledArea_ + area > budget) {
        auto oldest = scaled_.end();
        for (auto o = scaled_.begin(); o != scaled_.end(); ++o)
            if (o->second.copy && o->second.lastFrame + 1 < frame_ &&
                (oldest == scaled_.end() || o->second.lastFrame < oldest->second.lastFrame))
                oldest = o;
        if (oldest == scaled_.end()) return nullptr;  // all drawn in this frame or the last: try again later
        dropScaled(oldest);
    }
    // Drawn blended over transparent black, as the triangle path blends (its texel picks differ
    // from an unblended copy's), then brought back from colour-times-alpha to straight colour. A
    // pixel of margin keeps the edges off negative coordinates, which the software renderer
    // rounds the other way.
    SDL_Texture* canvas = clip ? takeTarget() : SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w + 2, h + 2);
    const auto release = [&] {
        if (!canvas) return;
        if (clip) targetPool_.push_back(canvas);
        else SDL_DestroyTexture(canvas);
    };
    // Streaming: its pixels can be read by the renderer's own blits.
    SDL_Texture* copy = canvas ? SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (!copy) {
        release();
        e.failed = true;
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    clearTarget(canvas);
    if (clip) SDL_RenderSetClipRect(r_, clip);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const bool read = SDL_RenderReadPixels(r_, &part, kTargetFormat, px.data(), w * 4) == 0;
    SDL_SetRenderTarget(r_, previous);
    applyClip();
    release();
    if (!read) {
        SDL_DestroyTexture(copy);
        e.failed = true;
        return nullptr;
    }
    // Alpha is the fourth byte of ARGB8888 words as of RGBA32 bytes (little-endian).
    for (size_t i = 0; i < px.size(); i += 4) {
        const int a = px[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>(std::min(255, (px[i + k] * 255 + a / 2) / a));
    }
    SDL_UpdateTexture(copy, nullptr, px.data(), w * 4);
    e.ink = std::make_shared<Ink>(inkOf(px.data(), w, h));
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    e.copy = copy;
    scaledArea_ += area;
    ink = e.ink.get();
    return copy;
}

void SdlRenderer::fillQuad(const Quad& q, Color4B color) {
    if (!recording_) return fillQuadNow(q, color);
    Call c{Call::Fill};
    c.quad = q;
    c.color = color;
    recordDraw(std::move(c));
}

void SdlRenderer::fillQuadNow(const Quad& q, Color4B color) {
    if (color.a == 0) return;
    PxBox b;
    if (fast() && pixelBox(q, b)) {
        if (b.w <= 0 || b.h <= 0) return;
        if (color.a < 255 && software_ && !SDL_GetRenderTarget(r_) && blendSolid(b, color)) return;
        SDL_SetRenderDrawBlendMode(r_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, color.r, color.g, color.b, color.a);
        const SDL_FRect d{b.x, b.y, b.w, b.h};
        SDL_RenderFillRectF(r_, &d);
        return;
    }
    // Untextured geometry takes the draw blend mode, which a clear leaves at "none".
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    drawGeometry(nullptr, q, color, 0, 0, 0, 0);
}

// The software renderer blends a translucent fill one pixel at a time through a generic loop, but
// blits an opaque source with a constant alpha several times faster: the fill comes from a
// texture of its colour, kept for the next frames. On the window's own target only, which is
// opaque beneath.
bool SdlRenderer::blendSolid(const PxBox& b, Color4B c) {
    const float x0 = std::max(0.0f, b.x), y0 = std::max(0.0f, b.y);
    const int w = static_cast<int>(std::min(b.x + b.w, static_cast<float>(w_)) - x0);
    const int h = static_cast<int>(std::min(b.y + b.h, static_cast<float>(h_)) - y0);
    if (w <= 0 || h <= 0) return true;
    const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    auto it = std::find_if(solids_.begin(), solids_.end(), [&](const Solid& s) { return s.rgb == rgb; });
    if (it != solids_.end() && (it->w < w || it->h < h)) {
        SDL_DestroyTexture(it->texture);
        solids_.erase(it);
        it = solids_.end();
    }
    if (it == solids_.end()) {
        // Kept: a few screens' worth of pixels, the least recently used going first.
        const auto area = [](const Solid& s) { return static_cast<size_t>(s.w) * s.h; };
        size_t kept = static_cast<size_t>(w) * h;
        for (const Solid& s : solids_) kept += area(s);
        while (!solids_.empty() && kept > static_cast<size_t>(w_) * h_ * 3) {
            auto oldest = std::min_element(solids_.begin(), solids_.end(),
                                           [](const Solid& a, const Solid& z) { return a.used < z.used; });
            kept -= area(*oldest);
            SDL_DestroyTexture(oldest->texture);
            solids_.erase(oldest);
        }
        SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return false;
        const std::vector<uint32_t> px(static_cast<size_t>(w) * h, rgb);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        solids_.push_back({rgb, w, h, t, 0, frame_});
        it = solids_.end() - 1;
    }
    it->used = ++solidUses_;
    it->lastFrame = frame_;
    SDL_SetTextureAlphaMod(it->texture, c.a);
    const SDL_Rect src{0, 0, w, h};
    const SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), w, h};
    SDL_RenderCopy(r_, it->texture, &src, &dst);
    return true;
}

// Rendered once per text and size (a screen of missing art would otherwise lay its initials out
// through the font service every frame); a handful of sizes and names is all a screen shows.
Texture* SdlRenderer::initialsLabel(const std::string& text, float size) {
    if (initialsFonts_ != &fonts()) {
        initials_.clear();
        initialsFonts_ = &fonts();
    }
    auto it = std::find_if(initials_.begin(), initials_.end(),
                           [&](const Initials& i) { return i.size == size && i.text == text; });
    if (it == initials_.end()) {
        constexpr size_t kKept = 64;
        if (initials_.size() >= kKept) initials_.erase(initials_.begin());
        TextStyle st;
        st.size = size;
        st.color = {235, 235, 240};
        const float tw = fonts().lineWidth(text, "", size), th = fonts().lineHeight("", size);
        Ptr<Texture> label = fonts().render({text}, st, {std::ceil(tw), std::ceil(th)});
        initials_.push_back({text, size, label && !label->isPlaceholder() ? label : nullptr});
        it = initials_.end() - 1;
    }
    return it->label.get();
}

void SdlRenderer::drawPlaceholder(const Quad& q, const std::string& name, uint8_t opacity) {
    if (!recording_) return drawPlaceholderNow(q, name, opacity);
    Call c{Call::Placeholder};
    c.quad = q;
    c.name = name;
    c.color = {255, 255, 255, opacity};
    recordDraw(std::move(c));
}

void SdlRenderer::drawPlaceholderNow(const Quad& q, const std::string& name, uint8_t opacity) {
    const auto a = [&](int v) { return static_cast<uint8_t>(v * opacity / 255); };
    fillQuadNow(q, {120, 120, 128, a(150)});
    // A frame one design unit wide along each edge.
    const float H = designSize().height;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, 230, 230, 235, a(220));
    SDL_FPoint pts[5];
    const Vec2 order[5] = {q[0], q[1], q[3], q[2], q[0]};
    for (int i = 0; i < 5; ++i) pts[i] = {order[i].x * scale_, (H - order[i].y) * scale_};
    SDL_RenderDrawLinesF(r_, pts, 5);
    // The initials, when the box is big enough to read them.
    const float w = (q[1] - q[0]).length(), h = (q[2] - q[0]).length();
    if (w < 16 || h < 16) return;
    Texture* label = initialsLabel(initialsOf(name), std::min(h * 0.5f, 28.0f));
    if (!label) return;
    const Vec2 mid = (q[0] + q[3]) * 0.5f;
    const float lw = static_cast<float>(label->width()), lh = static_cast<float>(label->height());
    const Quad lq{mid + Vec2(-lw / 2, -lh / 2), mid + Vec2(lw / 2, -lh / 2), mid + Vec2(-lw / 2, lh / 2),
                  mid + Vec2(lw / 2, lh / 2)};
    drawTextureNow(*label, Rect(0, 0, lw, lh), lq, {255, 255, 255, opacity}, false);
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    const PxRect& c = clips_.back();
    SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(r_, &r);
}

void SdlRenderer::pushClipRect(const Rect& r) {
    if (!recording_) return pushClipRectNow(r);
    Call c{Call::PushClip};
    c.rect = r;
    record(std::move(c));
    const PxRect p = recClips_.empty() ? toPixels(r) : meet(toPixels(r), recClips_.back());
    calls_.back().box = p;
    recClips_.push_back(p);
}

void SdlRenderer::pushClipRectNow(const Rect& r) {
    const PxRect p = clips_.empty() ? toPixels(r) : meet(toPixels(r), clips_.back());
    clips_.push_back(p);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (!recording_) return popClipRectNow();
    record(Call{Call::PopClip});
    if (!recClips_.empty()) recClips_.pop_back();
}

void SdlRenderer::popClipRectNow() {
    if (clips_.size() > clipBase_) clips_.pop_back();
    applyClip();
}

void SdlRenderer::clearTarget(SDL_Texture* t, const PxRect* part) {
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r_, nullptr);
    if (!part) {
        SDL_RenderClear(r_);
        return;
    }
    const SDL_Rect d{part->x, part->y, part->w, part->h};
    SDL_RenderFillRect(r_, &d);
}

void SdlRenderer::beginStencil(bool inverted, float threshold) {
    if (!recording_) return beginStencilNow(inverted, threshold);
    Call c{Call::StencilBegin};
    c.inverted = inverted;
    c.rect.origin.x = threshold;
    record(std::move(c));
    openStencils_.push_back(calls_.size() - 1);
    recStencils_.push_back(recClips_);
    recClips_.clear();
}

void SdlRenderer::beginStencilContent() {
    if (!recording_) return beginStencilContentNow();
    record(Call{Call::StencilContent});
    if (!recStencils_.empty()) recClips_ = recStencils_.back();
}

void SdlRenderer::endStencil() {
    if (!recording_) return endStencilNow();
    record(Call{Call::StencilEnd});
    if (!recStencils_.empty()) {
        recClips_ = recStencils_.back();
        recStencils_.pop_back();
    }
    if (!openStencils_.empty()) {
        calls_[openStencils_.back()].end = calls_.size() - 1;
        openStencils_.pop_back();
    }
}

SDL_Texture* SdlRenderer::takeTarget() {
    targetsUsed_ = frame_;
    if (!targetPool_.empty()) {
        SDL_Texture* t = targetPool_.back();
        targetPool_.pop_back();
        return t;
    }
    return SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w_, h_);
}

void SdlRenderer::beginStencilNow(bool inverted, float) {
    StencilLevel lvl;
    lvl.inverted = inverted;
    lvl.previous = SDL_GetRenderTarget(r_);
    lvl.clips = clips_;
    lvl.mask = takeTarget();
    lvl.content = takeTarget();
    if (!lvl.mask || !lvl.content) {
        // No targets: the stencil is skipped and the content drawn as it is.
        if (!stencilWarned_) PLOG_WARN("engine") << "stencil clipping unavailable; drawing unclipped";
        stencilWarned_ = true;
        if (lvl.mask) targetPool_.push_back(lvl.mask);
        if (lvl.content) targetPool_.push_back(lvl.content);
        lvl.mask = lvl.content = nullptr;
        stencils_.push_back(lvl);
        SDL_Rect none{0, 0, 0, 0};
        SDL_RenderSetClipRect(r_, &none);  // the stencil itself draws nothing
        return;
    }
    // Blending on the GPU when the renderer has custom blend modes; else composed on the CPU.
    lvl.cpu = SDL_SetTextureBlendMode(lvl.mask, maskKeep(inverted)) != 0 ||
              SDL_SetTextureBlendMode(lvl.content, premultiplied()) != 0;
    lvl.part = {0, 0, w_, h_};
    if (lvl.cpu && replaying_) lvl.part = meet(replaying_->box, clips_.empty() ? lvl.part : clips_.back());
    clearTarget(lvl.mask, lvl.cpu ? &lvl.part : nullptr);
    clips_.clear();
    stencils_.push_back(lvl);
}

void SdlRenderer::beginStencilContentNow() {
    if (stencils_.empty()) return;
    StencilLevel& lvl = stencils_.back();
    if (!lvl.content) {
        clips_ = lvl.clips;
        applyClip();
        return;
    }
    clearTarget(lvl.content, lvl.cpu ? &lvl.part : nullptr);
    clips_ = lvl.clips;
    applyClip();
}

void SdlRenderer::endStencilNow() {
    if (stencils_.empty()) return;
    StencilLevel lvl = stencils_.back();
    stencils_.pop_back();
    clips_ = lvl.clips;
    if (!lvl.content) {
        applyClip();
        return;
    }
    // Keep the content where the mask says, then lay it over what was below.
    SDL_RenderSetClipRect(r_, nullptr);
    if (lvl.cpu) {
        composeOnCpu(lvl);
    } else {
        SDL_RenderCopy(r_, lvl.mask, nullptr, nullptr);
        SDL_SetRenderTarget(r_, lvl.previous);
        applyClip();
        SDL_RenderCopy(r_, lvl.content, nullptr, nullptr);
    }
    targetPool_.push_back(lvl.mask);
    targetPool_.push_back(lvl.content);
}

void SdlRenderer::composeOnCpu(const StencilLevel& lvl) {
    const PxRect& p = lvl.part;
    SDL_SetRenderTarget(r_, lvl.previous);
    applyClip();
    if (p.w <= 0 || p.h <= 0) return;
    composedPixels_ += static_cast<size_t>(p.w) * p.h;
    SDL_SetRenderTarget(r_, lvl.content);
    const SDL_Rect at{p.x, p.y, p.w, p.h};
    const size_t n = static_cast<size_t>(p.w) * p.h * 4;
    std::vector<uint8_t> content(n), mask(n);
    SDL_RenderReadPixels(r_, &at, SDL_PIXELFORMAT_RGBA32, content.data(), p.w * 4);
    SDL_SetRenderTarget(r_, lvl.mask);
    SDL_RenderReadPixels(r_, &at, SDL_PIXELFORMAT_RGBA32, mask.data(), p.w * 4);
    // Content drawn over transparent black holds colour times alpha: back to straight alpha.
    for (size_t i = 0; i < n; i += 4) {
        const int m = lvl.inverted ? 255 - mask[i + 3] : mask[i + 3];
        const int a = content[i + 3];
        if (a == 0 || m == 0) {
            content[i + 3] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) content[i + k] = static_cast<uint8_t>(std::min(255, content[i + k] * 255 / a));
        content[i + 3] = static_cast<uint8_t>(a * m / 255);
    }
    if (!composed_) {
        composed_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w_, h_);
        if (composed_) SDL_SetTextureBlendMode(composed_, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(r_, lvl.previous);
    applyClip();
    if (!composed_) return;
    SDL_UpdateTexture(composed_, &at, content.data(), p.w * 4);
    SDL_RenderCopy(r_, composed_, &at, &at);
}

// Redrawing what changed. A frame's calls are kept; the next frame's are compared with them in
// order (alike at the start, alike at the end, and call by call between when the counts match).
// Every pixel outside the boxes of the calls that differ sees the same calls as before and keeps
// its value; inside, the part is cleared and every call touching it drawn again under its clip.
// 1:1 copies and rectangle fills draw the same pixels whatever the clip; a call whose pixels
// depend on the clip is never cut by the part: the part grows to hold it whole.
namespace {
bool touches(const SdlRenderer::PxRect& a, const SdlRenderer::PxRect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}
bool holds(const SdlRenderer::PxRect& outer, const SdlRenderer::PxRect& in) {
    return in.w <= 0 || in.h <= 0 ||
           (in.x >= outer.x && in.y >= outer.y && in.x + in.w <= outer.x + outer.w && in.y + in.h <= outer.y + outer.h);
}
void grow(SdlRenderer::PxRect& into, const SdlRenderer::PxRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (into.w <= 0 || into.h <= 0) {
        into = r;
        return;
    }
    const int x0 = std::min(into.x, r.x), y0 = std::min(into.y, r.y);
    const int x1 = std::max(into.x + into.w, r.x + r.w), y1 = std::max(into.y + into.h, r.y + r.h);
    into = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

bool SdlRenderer::Call::same(const Call& o) const {
    return kind == o.kind && grey == o.grey && inverted == o.inverted && clipped == o.clipped && copied == o.copied &&
           tex.get() == o.tex.get() &&
           revision == o.revision && rect == o.rect && quad == o.quad && color == o.color && name == o.name &&
           (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
}

void SdlRenderer::record(Call c) {
    c.clipped = !recClips_.empty();
    if (c.clipped) c.clip = recClips_.back();
    calls_.push_back(std::move(c));
}

void SdlRenderer::recordDraw(Call c) {
    const float H = designSize().height;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& p : c.quad) {
        const float x = p.x * scale_, y = (H - p.y) * scale_;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // A pixel of margin for edge rounding; a missing image's initials may be wider than its box.
    const float mx = c.kind == Call::Placeholder ? 1 + 32 * scale_ : 1;
    const float W = static_cast<float>(w_), Hp = static_cast<float>(h_);
    PxRect box{0, 0, w_, h_};
    if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
        const int bx0 = static_cast<int>(std::clamp(std::floor(x0 - mx), 0.0f, W));
        const int by0 = static_cast<int>(std::clamp(std::floor(y0 - 1), 0.0f, Hp));
        const int bx1 = static_cast<int>(std::clamp(std::ceil(x1 + mx), 0.0f, W));
        const int by1 = static_cast<int>(std::clamp(std::ceil(y1 + 1), 0.0f, Hp));
        box = {bx0, by0, bx1 - bx0, by1 - by0};
    }
    record(std::move(c));
    Call& r = calls_.back();
    r.box = r.clipped ? meet(box, r.clip) : box;
}

// Which calls depend on the clip they are drawn under, and which draw nothing a later opaque call
// does not cover (those are dropped: a layer opened over the whole window leaves the screen
// beneath undrawn, its kept copies unmade and its changes unseen); false when the stencils do not
// pair up.
bool SdlRenderer::classify() {
    const size_t n = calls_.size();
    // Stencil depth of each call (the stencil's own calls included) and each group's first call.
    std::vector<uint32_t> depth(n, 0);
    std::vector<size_t> beginOf(n, n);
    bool paired = openStencils_.empty();
    for (size_t i = 0, d = 0; i < n; ++i) {
        if (calls_[i].kind == Call::StencilBegin) {
            ++d;
            const size_t e = calls_[i].end;
            if (e <= i || e >= n) paired = false;
            else beginOf[e] = i;
        }
        depth[i] = static_cast<uint32_t>(d);
        if (calls_[i].kind == Call::StencilEnd && d > 0) --d;
    }
    // A stencil is drawn whole or not at all, over the box of everything inside it.
    if (paired)
        for (size_t i = n; i-- > 0;) {
            if (calls_[i].kind != Call::StencilBegin) continue;
            const size_t e = calls_[i].end;
            PxRect u{0, 0, 0, 0};
            for (size_t k = i + 1; k < e; ++k) grow(u, calls_[k].box);
            for (size_t k = i; k <= e; ++k) calls_[k].box = u;
        }
    std::vector<PxRect> covers;  // what later calls paint opaquely, outside stencils
    std::vector<bool> hidden(n, false);
    // A stencil without content composes nothing.
    if (paired)
        for (size_t i = 0; i < n; ++i) {
            if (calls_[i].kind != Call::StencilBegin) continue;
            const size_t e = calls_[i].end;
            size_t k = i + 1;
            while (k < e && !(depth[k] == depth[i] && calls_[k].kind == Call::StencilContent)) ++k;
            if (std::none_of(calls_.begin() + static_cast<ptrdiff_t>(k), calls_.begin() + static_cast<ptrdiff_t>(e),
                             [](const Call& c) { return c.draws(); }))
                for (size_t j = i; j <= e; ++j) hidden[j] = true;
        }
    const auto covered = [&](const PxRect& box) {
        return std::any_of(covers.begin(), covers.end(), [&](const PxRect& c) { return holds(c, box); });
    };
    // Later calls first, so that what is seen has the first claim on the copies' budget.
    for (size_t i = n; i-- > 0;) {
        Call& c = calls_[i];
        if (hidden[i]) continue;
        if (paired && depth[i] == 0 && c.draws() && covered(c.box)) {
            hidden[i] = true;
            continue;
        }
        if (paired && depth[i] == 1 && c.kind == Call::StencilEnd && beginOf[i] < i && covered(c.box)) {
            for (size_t k = beginOf[i]; k <= i; ++k) hidden[k] = true;
            i = beginOf[i];
            continue;
        }
        PxBox b;
        std::optional<PxRect> cover;
        if (c.kind == Call::Fill) {
            const bool boxed = pixelBox(c.quad, b);
            c.fragile = !boxed;
            if (boxed && c.color.a == 255) cover = b.rect();
        }
        if (c.kind == Call::Placeholder) c.fragile = true;
        if (c.kind == Call::Image) classifyImage(c, cover);
        if (depth[i] > 0) c.fragile = true;
        if (cover && depth[i] == 0 && paired) {
            replaying_ = &c;
            addCover(covers, meet(*cover, clipNow()));
            replaying_ = nullptr;
        }
    }
    if (!paired) return false;
    // The calls left, each stencil's closing call where it now stands.
    std::vector<size_t> at(n, 0);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        at[i] = kept;
        if (hidden[i]) continue;
        if (kept != i) calls_[kept] = std::move(calls_[i]);
        ++kept;
    }
    calls_.erase(calls_.begin() + static_cast<ptrdiff_t>(kept), calls_.end());
    for (Call& c : calls_)
        if (c.kind == Call::StencilBegin) c.end = at[c.end];
    return true;
}

// Whether an image draws from a kept copy (made here for what was drawn alike on the last frame,
// whether this frame redraws it or not, so that a steady screen has its copies before anything on
// it changes), whether its pixels depend on its clip, and the box it paints opaquely, if any.
void SdlRenderer::classifyImage(Call& c, std::optional<PxRect>& cover) {
    Texture& shown = c.grey ? c.tex->greyCopy() : *c.tex;
    SDL_Texture* t = upload(shown);
    if ((!c.grey && c.color.a == 0) || !t) return;  // draws nothing
    const SDL_Rect s{static_cast<int>(c.rect.minX()), static_cast<int>(c.rect.minY()),
                     static_cast<int>(c.rect.size.width), static_cast<int>(c.rect.size.height)};
    const bool wholeTexels =
        s.x == c.rect.minX() && s.y == c.rect.minY() && s.w == c.rect.size.width && s.h == c.rect.size.height;
    replaying_ = &c;
    probing_ = true;
    const Ink* ink = nullptr;
    PxBox b;
    if (!wholeTexels || !pixelBox(c.quad, b)) {
        PxRect at;
        c.copied = shapeCopy(shown, t, c.rect, c.quad, at, ink) != nullptr;
        c.fragile = !c.copied && at.w > 0 && at.h > 0;
    } else if (b.w > 0 && b.h > 0) {
        ink = static_cast<const Ink*>(SDL_GetTextureUserData(t));
        if (s.w != static_cast<int>(b.w) || s.h != static_cast<int>(b.h)) {
            PxRect visible{0, 0, 0, 0};
            const bool hidden = cutByClip(b, visible) && (visible.w <= 0 || visible.h <= 0);
            PxBox drawn = b;
            const Ink* copyInk = nullptr;
            c.copied = !hidden && scaledCopy(shown, t, s, drawn, quadMark(c.quad), copyInk) != nullptr;
            c.fragile = !hidden && !c.copied;
            if (c.copied) ink = copyInk;
        }
        // 1:1, from its copy or by the triangle path on the box's whole-pixel edges, an opaque
        // image at full opacity paints every pixel of its box.
        if (!c.grey && c.color.a == 255 && ink && ink->opaque)
            cover = b.rect();
    }
    probing_ = false;
    replaying_ = nullptr;
}

// Covers that line up (the slices of a nine-slice box, rows of tiles) become one, so that what
// lies under all of them is seen as covered.
void SdlRenderer::addCover(std::vector<PxRect>& covers, PxRect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool again = true; again;) {
        again = false;
        for (size_t k = 0; k < covers.size(); ++k) {
            const PxRect& o = covers[k];
            const bool rows = o.y == r.y && o.h == r.h && o.x <= r.x + r.w && r.x <= o.x + o.w;
            const bool columns = o.x == r.x && o.w == r.w && o.y <= r.y + r.h && r.y <= o.y + o.h;
            if (holds(r, o) || holds(o, r) || rows || columns) {
                grow(r, o);
                covers.erase(covers.begin() + static_cast<ptrdiff_t>(k));
                again = true;
                break;
            }
        }
    }
    constexpr size_t kMaxCovers = 32;
    if (covers.size() >= kMaxCovers) {
        const auto area = [](const PxRect& p) { return static_cast<size_t>(p.w) * p.h; };
        auto smallest = std::min_element(covers.begin(), covers.end(),
                                         [&](const PxRect& a, const PxRect& z) { return area(a) < area(z); });
        if (area(*smallest) >= area(r)) return;
        covers.erase(smallest);
    }
    covers.push_back(r);
}

void SdlRenderer::replay() {
    replayed_ = 0;
    const PxRect screen{0, 0, w_, h_};
    const bool paired = classify();
    bool whole = !paired || !previousValid_;
    std::vector<PxRect> parts;
    if (!whole) {
        const auto alike = [](const Call& a, const Call& b) { return a.same(b); };
        const size_t n = calls_.size(), o = previous_.size();
        size_t head = 0, tail = 0;
        while (head < n && head < o && alike(calls_[head], previous_[head])) ++head;
        while (tail < n - head && tail < o - head && alike(calls_[n - 1 - tail], previous_[o - 1 - tail])) ++tail;
        const auto changed = [&](const Call& c) {
            if (c.box.w > 0 && c.box.h > 0) parts.push_back(c.box);
        };
        if (n == o) {
            for (size_t i = head; i < n - tail; ++i)
                if (!alike(calls_[i], previous_[i])) {
                    changed(calls_[i]);
                    changed(previous_[i]);
                }
        } else {
            for (size_t i = head; i < n - tail; ++i) changed(calls_[i]);
            for (size_t i = head; i < o - tail; ++i) changed(previous_[i]);
        }
        // Parts that overlap become one where their common box costs little more than both drawn
        // (a part's calls cost something of their own); else each is drawn, what they share
        // twice: things moving across one another would redraw the empty space between them.
        // Past a bound, the pairs that cost least extra merge (far past it, all: a list scrolling
        // changes much of the screen anyway). A part grows to hold each clip-dependent call it
        // touches.
        constexpr size_t kMaxParts = 32;
        constexpr int64_t kPartCost = 8192;  // pixels
        const auto area = [](const PxRect& r) { return static_cast<int64_t>(r.w) * r.h; };
        const auto extra = [&](const PxRect& a, const PxRect& b) {
            PxRect u = a;
            grow(u, b);
            return area(u) - area(a) - area(b);
        };
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size();)
                    if (holds(parts[i], parts[j]) || (touches(parts[i], parts[j]) && extra(parts[i], parts[j]) <= kPartCost)) {
                        grow(parts[i], parts[j]);
                        parts.erase(parts.begin() + static_cast<ptrdiff_t>(j));
                        again = true;
                    } else {
                        ++j;
                    }
            if (parts.size() > 2 * kMaxParts) {
                for (size_t i = 1; i < parts.size(); ++i) grow(parts[0], parts[i]);
                parts.resize(1);
            }
            while (parts.size() > kMaxParts) {
                size_t bi = 0, bj = 1;
                for (size_t i = 0; i < parts.size(); ++i)
                    for (size_t j = i + 1; j < parts.size(); ++j)
                        if (extra(parts[i], parts[j]) < extra(parts[bi], parts[bj])) bi = i, bj = j;
                grow(parts[bi], parts[bj]);
                parts.erase(parts.begin() + static_cast<ptrdiff_t>(bj));
                again = true;
            }
            // The parts it touches become one: drawn once (the triangle path is the dearest).
            for (const Call& c : calls_) {
                if (!c.fragile) continue;
                PxRect* into = nullptr;
                for (size_t k = 0; k < parts.size();) {
                    if (!touches(c.box, parts[k])) {
                        ++k;
                    } else if (!into) {
                        into = &parts[k++];
                        if (!holds(*into, c.box)) grow(*into, c.box), again = true;
                    } else {
                        grow(*into, parts[k]);
                        parts.erase(parts.begin() + static_cast<ptrdiff_t>(k));
                        again = true;
                    }
                }
            }
        }
        size_t drawn = 0;
        for (PxRect& part : parts) {
            part = meet(part, screen);
            drawn += static_cast<size_t>(part.w) * part.h;
        }
        // Most of the target: drawn whole, the same work without the bookkeeping.
        whole = drawn * 10 > static_cast<size_t>(w_) * h_ * 6;
    }
    if (whole) parts.assign(1, screen);
    SDL_SetRenderTarget(r_, nullptr);
    redrawn_ = 0;
    for (const PxRect& part : parts) {
        if (part.w <= 0 || part.h <= 0) continue;
        redrawn_ += static_cast<size_t>(part.w) * part.h;
        stencils_.clear();
        clips_.assign(1, part);
        clipBase_ = 1;
        applyClip();
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
        const SDL_Rect d{part.x, part.y, part.w, part.h};
        SDL_RenderFillRect(r_, &d);
        for (size_t i = 0; i < calls_.size(); ++i) {
            const Call& c = calls_[i];
            if (c.kind == Call::StencilBegin && !touches(c.box, part)) {
                i = c.end;
                continue;
            }
            if (c.draws() && !touches(c.box, part)) continue;
            replayed_ += c.draws();
            replayCall(c);
        }
    }
    replaying_ = nullptr;
    clips_.clear();
    clipBase_ = 0;
    stencils_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    previous_.swap(calls_);
    calls_.clear();
    previousValid_ = true;
}

void SdlRenderer::replayCall(const Call& c) {
    replaying_ = &c;
    switch (c.kind) {
        case Call::Image: drawTextureNow(*c.tex, c.rect, c.quad, c.color, c.grey); break;
        case Call::Fill: fillQuadNow(c.quad, c.color); break;
        case Call::Placeholder: drawPlaceholderNow(c.quad, c.name, c.color.a); break;
        case Call::PushClip: pushClipRectNow(c.rect); break;
        case Call::PopClip: popClipRectNow(); break;
        case Call::StencilBegin: beginStencilNow(c.inverted, c.rect.origin.x); break;
        case Call::StencilContent: beginStencilContentNow(); break;
        case Call::StencilEnd: endStencilNow(); break;
    }
    replaying_ = nullptr;
}

bool SdlRenderer::savePng(const std::string& path) {
    int w = w_, h = h_;
    if (letterboxed_) SDL_GetRendererOutputSize(r_, &w, &h);  // the window as shown, bars included
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const int ok = surface_ ? SDL_ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch,
                                                SDL_PIXELFORMAT_RGBA32, px.data(), w * 4)
                            : SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return ok == 0 && writeRgbaPng(path, px.data(), w, h, w * 4);
}

void SdlRenderer::resizeWindow(int w, int h) {
    if (window_) SDL_SetWindowSize(window_, w, h);
}

// The frame keeps the size the window opened with. A window the player resized shows it whole,
// scaled to fit and centred between bars: it is drawn into a texture of its own size by the
// reference paths (the fast ones write the window's pixels directly) and scaled once, so no
// seam opens between the pieces of a scaled image; the mouse maps back through the same box.
void SdlRenderer::fitWindow() {
    int w = 0, h = 0;
    if (!window_ || SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    letterboxed_ = w != w_ || h != h_;
    previousValid_ = false;
    if (!letterboxed_) return;
    if (!frameTex_) {
        frameTex_ = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!frameTex_) {
            PLOG_ERROR("engine") << "no texture to scale the frame into the resized window: " << SDL_GetError();
            letterboxed_ = false;
            return;
        }
        SDL_SetTextureScaleMode(frameTex_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);
    }
    const double scale = std::min(static_cast<double>(w) / w_, static_cast<double>(h) / h_);
    const int bw = std::max(1, static_cast<int>(std::lround(w_ * scale)));
    const int bh = std::max(1, static_cast<int>(std::lround(h_ * scale)));
    box_ = {(w - bw) / 2, (h - bh) / 2, bw, bh};
}

void SdlRenderer::pumpEvents(Director& d) {
    InputDispatcher& in = d.input();
    if (window_ && in.wantsText() != textOn_) {
        textOn_ = in.wantsText();
        if (textOn_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: d.end(); break;
            case SDL_WINDOWEVENT:
                previousValid_ = false;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitWindow();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    in.touchBegan(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) in.touchMoved(0, toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    in.touchEnded(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) in.keyPressed(Key::Back);
                else if (e.key.keysym.sym == SDLK_MENU) in.keyPressed(Key::Menu);
                else if (e.key.keysym.sym == SDLK_BACKSPACE) in.textBackspace();
                break;
            case SDL_TEXTINPUT: in.textInput(e.text.text); break;
            default: break;
        }
    }
}

}  // namespace eng
