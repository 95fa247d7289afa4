#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Texture.h"
#include "platform/Log.h"

namespace eng {
namespace {
uint64_t nextSerial = 1;
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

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
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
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
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

Size SdlRenderer::designSize() const { return Director::designSizeForScreen(w_, h_); }

Vec2 SdlRenderer::toDesign(float px, float py) const { return {px / scale_, designSize().height - py / scale_}; }

SdlRenderer::PxRect SdlRenderer::toPixels(const Rect& r) const {
    const float H = designSize().height;
    const int x0 = static_cast<int>(std::floor(r.minX() * scale_)), x1 = static_cast<int>(std::ceil(r.maxX() * scale_));
    const int y0 = static_cast<int>(std::floor((H - r.maxY()) * scale_)),
              y1 = static_cast<int>(std::ceil((H - r.minY()) * scale_));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlRenderer::beginFrame(Size, Color4B clear) {
    if (++frame_ % 30 == 0) purgeScaled();
    clips_.clear();
    stencils_.clear();
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r_);
}

void SdlRenderer::endFrame() {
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
    out = {x0, y0, edge(right) - x0, edge(bottom) - y0, left, top, right, bottom};
    return true;
}

void SdlRenderer::drawGeometry(SDL_Texture* t, const Quad& q, Color4B color, float u0, float v0, float u1, float v1) {
    const SDL_Color c = sdlColor(color);
    const float H = designSize().height;
    auto px = [&](Vec2 p) { return SDL_FPoint{p.x * scale_, (H - p.y) * scale_}; };
    // q: bl, br, tl, tr; the source's top row is v0.
    SDL_Vertex v[4] = {{px(q[0]), c, {u0, v1}}, {px(q[1]), c, {u1, v1}}, {px(q[2]), c, {u0, v0}}, {px(q[3]), c, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

void SdlRenderer::drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) {
    Texture& shown = grey ? tex.greyCopy() : tex;
    SDL_Texture* t = upload(shown);
    if (!t) return;
    // The grey look applies neither colour nor opacity.
    const Color4B c = grey ? Color4B{255, 255, 255, 255} : tint;
    if (c.a == 0) return;
    SDL_Rect s{static_cast<int>(src.minX()), static_cast<int>(src.minY()), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    const bool wholeTexels = s.x == src.minX() && s.y == src.minY() && s.w == src.size.width && s.h == src.size.height;
    PxBox b;
    if (fast_ && wholeTexels && pixelBox(q, b)) {
        if (b.w <= 0 || b.h <= 0) return;
        bool oneToOne = s.w == static_cast<int>(b.w) && s.h == static_cast<int>(b.h);
        const bool wholeImage = s.x == 0 && s.y == 0 && s.w == shown.width() && s.h == shown.height();
        const Ink* inked = static_cast<const Ink*>(SDL_GetTextureUserData(t));
        if (!oneToOne && software_ && insideClip(b)) {
            if (SDL_Texture* copy = scaledCopy(shown, t, s, b, inked)) {
                t = copy;
                s = {0, 0, static_cast<int>(b.w), static_cast<int>(b.h)};
                oneToOne = true;
            }
        }
        // The software renderer's scaled copy can pick texels from beyond the source rectangle, so
        // scaled parts of an image (nine-slice pieces, sheet frames) stay on the triangle path
        // until they are drawn at a steady size. A box cut by the clip stays there too: the
        // triangle path picks the texels of its visible part anew.
        if (oneToOne || wholeImage || !software_) {
            const Ink& ink = *inked;
            SDL_FRect d{b.x, b.y, b.w, b.h};
            if (oneToOne) {
                const int x0 = std::max(s.x, ink.x0), y0 = std::max(s.y, ink.y0);
                const int x1 = std::min(s.x + s.w, ink.x1), y1 = std::min(s.y + s.h, ink.y1);
                if (x1 <= x0 || y1 <= y0) return;
                d = {d.x + static_cast<float>(x0 - s.x), d.y + static_cast<float>(y0 - s.y),
                     static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
                s = {x0, y0, x1 - x0, y1 - y0};
            }
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, c.a);
            SDL_SetTextureBlendMode(t, c.a == 255 && ink.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(r_, t, &s, &d);
            return;
        }
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    drawGeometry(t, q, c, src.minX() / tw, src.minY() / th, src.maxX() / tw, src.maxY() / th);
}

bool SdlRenderer::insideClip(const PxBox& b) const {
    int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
    if (!clips_.empty()) {
        const PxRect& c = clips_.back();
        x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    } else if (SDL_Texture* target = SDL_GetRenderTarget(r_)) {
        SDL_QueryTexture(target, nullptr, nullptr, &x1, &y1);
    }
    return b.x >= static_cast<float>(x0) && b.y >= static_cast<float>(y0) && b.x + b.w <= static_cast<float>(x1) &&
           b.y + b.h <= static_cast<float>(y1);
}

size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<const void*>()(k.tex) ^ (k.revision * 0x9E3779B97F4A7C15ull);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1099511628211ull ^ static_cast<size_t>(v);
    for (float v : {k.left, k.top, k.right, k.bottom}) h = h * 1099511628211ull ^ std::hash<float>()(v);
    return h;
}

size_t SdlRenderer::scaledCopies() const {
    return static_cast<size_t>(std::count_if(scaled_.begin(), scaled_.end(), [](const auto& e) { return e.second.copy; }));
}

void SdlRenderer::dropScaled(std::unordered_map<ScaledKey, Scaled, ScaledHash>::iterator it) {
    if (it->second.copy) {
        SDL_DestroyTexture(it->second.copy);
        scaledArea_ -= static_cast<size_t>(it->first.w) * it->first.h;
    }
    scaled_.erase(it);
}

// Copies not drawn for a few seconds go (their images with them); so do sizes seen only once, as
// those of an animated scale.
void SdlRenderer::purgeScaled() {
    constexpr uint64_t kIdleFrames = 120;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto next = std::next(it);
        if (it->second.lastFrame + kIdleFrames < frame_) dropScaled(it);
        it = next;
    }
}

// The copy is the triangle path's own drawing of the quad moved by whole pixels into a target of
// its box's size, so it holds the pixels the triangle path draws there. Made on the second frame
// (or the second draw) of the same quad within its pixels; the copies together stay within a few
// screens, the least recently drawn going first, never one drawn in this frame.
SDL_Texture* SdlRenderer::scaledCopy(Texture& shown, SDL_Texture* t, const SDL_Rect& s, const PxBox& b,
                                     const Ink*& ink) {
    const int w = static_cast<int>(b.w), h = static_cast<int>(b.h);
    const float l = b.left - b.x + 1, tp = b.top - b.y + 1, r = b.right - b.x + 1, bt = b.bottom - b.y + 1;
    const ScaledKey key{&shown, shown.revision(), s.x, s.y, s.w, s.h, w, h, l, tp, r, bt};
    auto [it, fresh] = scaled_.try_emplace(key);
    Scaled& e = it->second;
    const bool steady = !fresh && e.lastFrame + 1 >= frame_;
    e.lastFrame = frame_;
    if (fresh) {
        e.source = &shown;
        return nullptr;
    }
    if (e.copy) {
        ink = e.ink.get();
        return e.copy;
    }
    if (!steady || e.failed) return nullptr;
    const size_t area = static_cast<size_t>(w) * h, budget = static_cast<size_t>(w_) * h_ * 3;
    if (area > budget) {
        e.failed = true;
        return nullptr;
    }
    while (scaledArea_ + area > budget) {
        auto oldest = scaled_.end();
        for (auto o = scaled_.begin(); o != scaled_.end(); ++o)
            if (o->second.copy && o->second.lastFrame < frame_ &&
                (oldest == scaled_.end() || o->second.lastFrame < oldest->second.lastFrame))
                oldest = o;
        if (oldest == scaled_.end()) return nullptr;  // all drawn in this frame: try again later
        dropScaled(oldest);
    }
    // Drawn blended over transparent black, as the triangle path blends (its texel picks differ
    // from an unblended copy's), then brought back from colour-times-alpha to straight colour. A
    // pixel of margin keeps the edges off negative coordinates, which the software renderer
    // rounds the other way.
    SDL_Texture* canvas = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w + 2, h + 2);
    SDL_Texture* copy = canvas ? SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_STATIC, w, h) : nullptr;
    if (!copy) {
        if (canvas) SDL_DestroyTexture(canvas);
        e.failed = true;
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    clearTarget(canvas);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const float tw = static_cast<float>(shown.width()), th = static_cast<float>(shown.height());
    const float u0 = static_cast<float>(s.x) / tw, v0 = static_cast<float>(s.y) / th;
    const float u1 = static_cast<float>(s.x + s.w) / tw, v1 = static_cast<float>(s.y + s.h) / th;
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex v[4] = {
        {{l, bt}, white, {u0, v1}}, {{r, bt}, white, {u1, v1}}, {{l, tp}, white, {u0, v0}}, {{r, tp}, white, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
    std::vector<uint8_t> px(area * 4);
    const SDL_Rect inner{1, 1, w, h};
    const bool read = SDL_RenderReadPixels(r_, &inner, kTargetFormat, px.data(), w * 4) == 0;
    SDL_SetRenderTarget(r_, previous);
    applyClip();
    SDL_DestroyTexture(canvas);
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
    if (color.a == 0) return;
    PxBox b;
    if (fast_ && pixelBox(q, b)) {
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
        solids_.push_back({rgb, w, h, t, 0});
        it = solids_.end() - 1;
    }
    it->used = ++solidUses_;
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
    const auto a = [&](int v) { return static_cast<uint8_t>(v * opacity / 255); };
    fillQuad(q, {120, 120, 128, a(150)});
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
    drawTexture(*label, Rect(0, 0, lw, lh), lq, {255, 255, 255, opacity}, false);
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
    PxRect p = toPixels(r);
    if (!clips_.empty()) {
        const PxRect& o = clips_.back();
        const int x0 = std::max(p.x, o.x), y0 = std::max(p.y, o.y);
        const int x1 = std::min(p.x + p.w, o.x + o.w), y1 = std::min(p.y + p.h, o.y + o.h);
        p = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(p);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::clearTarget(SDL_Texture* t) {
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderClear(r_);
}

void SdlRenderer::beginStencil(bool inverted, float) {
    StencilLevel lvl;
    lvl.inverted = inverted;
    lvl.previous = SDL_GetRenderTarget(r_);
    lvl.clips = clips_;
    auto take = [&]() -> SDL_Texture* {
        if (!targetPool_.empty()) {
            SDL_Texture* t = targetPool_.back();
            targetPool_.pop_back();
            return t;
        }
        return SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w_, h_);
    };
    lvl.mask = take();
    lvl.content = take();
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
    clearTarget(lvl.mask);
    clips_.clear();
    stencils_.push_back(lvl);
}

void SdlRenderer::beginStencilContent() {
    if (stencils_.empty()) return;
    StencilLevel& lvl = stencils_.back();
    if (!lvl.content) {
        clips_ = lvl.clips;
        applyClip();
        return;
    }
    clearTarget(lvl.content);
    clips_ = lvl.clips;
    applyClip();
}

void SdlRenderer::endStencil() {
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
    const size_t n = static_cast<size_t>(w_) * h_ * 4;
    std::vector<uint8_t> content(n), mask(n);
    SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, content.data(), w_ * 4);
    SDL_SetRenderTarget(r_, lvl.mask);
    SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, mask.data(), w_ * 4);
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
    SDL_UpdateTexture(composed_, nullptr, content.data(), w_ * 4);
    SDL_RenderCopy(r_, composed_, nullptr, nullptr);
}

bool SdlRenderer::savePng(const std::string& path) {
    std::vector<uint8_t> px(static_cast<size_t>(w_) * h_ * 4);
    const int ok = surface_ ? SDL_ConvertPixels(w_, h_, surface_->format->format, surface_->pixels, surface_->pitch,
                                                SDL_PIXELFORMAT_RGBA32, px.data(), w_ * 4)
                            : SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w_ * 4);
    return ok == 0 && writeRgbaPng(path, px.data(), w_, h_, w_ * 4);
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
