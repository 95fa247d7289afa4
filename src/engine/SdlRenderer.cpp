#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Texture.h"
#include "platform/Log.h"

namespace eng {
namespace {
uint64_t nextSerial = 1;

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
    r->scale_ = r->w_ / 640.0f;
    r->serial_ = nextSerial++;
    r->alive_ = std::make_shared<int>(0);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int w, int h) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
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
    r->scale_ = w / 640.0f;
    r->serial_ = nextSerial++;
    r->alive_ = std::make_shared<int>(0);
    return r;
}

SdlRenderer::~SdlRenderer() {
    alive_.reset();  // uploaded textures go with the renderer
    for (auto* t : targetPool_) SDL_DestroyTexture(t);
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
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.width(), tex.height());
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, tex.pixels().data(), tex.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::weak_ptr<int> alive = alive_;
    tex.setNative(std::shared_ptr<void>(t, [alive](void* p) {
                      if (alive.lock()) SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
                  }),
                  key);
    return t;
}

void SdlRenderer::drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) {
    Texture& shown = grey ? tex.greyCopy() : tex;
    SDL_Texture* t = upload(shown);
    if (!t) return;
    // The grey look applies neither colour nor opacity.
    const SDL_Color c = grey ? SDL_Color{255, 255, 255, 255} : sdlColor(tint);
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    const float u0 = src.minX() / tw, u1 = src.maxX() / tw, v0 = src.minY() / th, v1 = src.maxY() / th;
    const float H = designSize().height;
    auto px = [&](Vec2 p) { return SDL_FPoint{p.x * scale_, (H - p.y) * scale_}; };
    // q: bl, br, tl, tr; the source's top row is v0.
    SDL_Vertex v[4] = {{px(q[0]), c, {u0, v1}}, {px(q[1]), c, {u1, v1}}, {px(q[2]), c, {u0, v0}}, {px(q[3]), c, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

void SdlRenderer::fillQuad(const Quad& q, Color4B color) {
    // Untextured geometry takes the draw blend mode, which a clear leaves at "none".
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const SDL_Color c = sdlColor(color);
    const float H = designSize().height;
    auto px = [&](Vec2 p) { return SDL_FPoint{p.x * scale_, (H - p.y) * scale_}; };
    SDL_Vertex v[4] = {{px(q[0]), c, {0, 0}}, {px(q[1]), c, {0, 0}}, {px(q[2]), c, {0, 0}}, {px(q[3]), c, {0, 0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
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
    TextStyle st;
    st.size = std::min(h * 0.5f, 28.0f);
    st.color = {235, 235, 240};
    const std::string text = initialsOf(name);
    const float tw = fonts().lineWidth(text, "", st.size), th = fonts().lineHeight("", st.size);
    Ptr<Texture> label = fonts().render({text}, st, {std::ceil(tw), std::ceil(th)});
    if (!label || label->isPlaceholder()) return;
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
        return SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w_, h_);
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
    if (!surface_) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        const bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
                        IMG_SavePNG(s, path.c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }
    return IMG_SavePNG(surface_, path.c_str()) == 0;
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
