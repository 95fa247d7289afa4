#pragma once
// The SDL renderer: a window (desktop) or an off-screen surface (PNG screenshots). The design
// is 640 wide and scaled to the target's pixel width; its height follows the target's aspect.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace eng {

class Director;
class FontService;

class SdlRenderer final : public Renderer {
public:
    // Whether SDL's video, once initialised, shows windows to anyone: false (logged) for the
    // drivers SDL falls back to without a display (off-screen, dummy), whose windows nobody sees.
    static bool hasDisplay();
    // nullptr (logged) when SDL cannot give one. SDL video must be initialised for a window.
    static std::unique_ptr<SdlRenderer> createWindow(int pxWidth, int pxHeight, const std::string& title);
    static std::unique_ptr<SdlRenderer> createOffscreen(int pxWidth, int pxHeight);
    ~SdlRenderer() override;

    Size designSize() const;
    Vec2 toDesign(float px, float py) const;
    // Writes what the last frame drew. Off-screen targets only.
    bool savePng(const std::string& path);
    // Writes the next frame as drawn, before it is shown (a window's shown pixels cannot be read
    // back), then tells `done` whether it could.
    void saveNextFramePng(std::string path, std::function<void(bool)> done);
    // Off: every quad goes through the triangle path (SDL_RenderGeometry), the reference whose
    // pixels the fast paths for unrotated quads match.
    void setFastPaths(bool on) { fast_ = on; }
    // Software targets: how many scaled copies of images are kept (for the tests).
    size_t scaledCopies() const;
    // Feeds the window's events to the director: mouse as touch 0, Escape / AC Back as the back
    // key, text input to the focused receiver, closing ends the director.
    void pumpEvents(Director& d);

    void beginFrame(Size design, Color4B clear) override;
    void endFrame() override;
    void drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) override;
    void fillQuad(const Quad& q, Color4B color) override;
    void drawPlaceholder(const Quad& q, const std::string& name, uint8_t opacity) override;
    void pushClipRect(const Rect& r) override;
    void popClipRect() override;
    void beginStencil(bool inverted, float alphaThreshold) override;
    void beginStencilContent() override;
    void endStencil() override;
    bool drawsText() const override { return true; }

private:
    SdlRenderer() = default;
    SDL_Texture* upload(Texture& tex);
    void applyClip();
    void clearTarget(SDL_Texture* t);
    struct PxRect { int x, y, w, h; };
    PxRect toPixels(const Rect& r) const;
    // An unrotated, unskewed quad as the pixels the triangle path would cover.
    struct PxBox {
        float x, y, w, h;
        float left, top, right, bottom;  // the quad's own edges, in pixels
    };
    bool pixelBox(const Quad& q, PxBox& out) const;
    void drawGeometry(SDL_Texture* t, const Quad& q, Color4B c, float u0, float v0, float u1, float v1);
    bool blendSolid(const PxBox& b, Color4B c);
    struct Ink;
    static Ink inkOf(const uint8_t* rgba, int w, int h);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    int w_ = 0, h_ = 0;
    float scale_ = 1;
    uint64_t serial_ = 0;
    std::shared_ptr<int> alive_;
    std::unordered_set<Texture*> held_;  // images whose pixels only this renderer's textures hold
    std::vector<PxRect> clips_;
    struct StencilLevel {
        SDL_Texture* mask = nullptr;
        SDL_Texture* content = nullptr;
        SDL_Texture* previous = nullptr;
        bool inverted = false, cpu = false;
        std::vector<PxRect> clips;
    };
    void composeOnCpu(const StencilLevel& lvl);
    SDL_Texture* composed_ = nullptr;
    std::vector<StencilLevel> stencils_;
    std::vector<SDL_Texture*> targetPool_;
    bool fast_ = true;
    bool software_ = false;
    struct Solid {
        uint32_t rgb;
        int w, h;
        SDL_Texture* texture;
        uint64_t used;
    };
    std::vector<Solid> solids_;
    uint64_t solidUses_ = 0;
    // A part of an image drawn at the same pixel size frame after frame, scaled once: the software
    // renderer then copies it 1:1 instead of scaling (and blending) it texel by texel every frame.
    struct ScaledKey {
        const Texture* tex;
        uint64_t revision;
        int sx, sy, sw, sh, w, h;
        float left, top, right, bottom;  // the quad's edges within the box
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        Ptr<Texture> source;  // keeps the key's address from being reused
        SDL_Texture* copy = nullptr;
        std::shared_ptr<Ink> ink;
        uint64_t lastFrame = 0;
        bool failed = false;
    };
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    size_t scaledArea_ = 0;
    uint64_t frame_ = 0;
    SDL_Texture* scaledCopy(Texture& shown, SDL_Texture* t, const SDL_Rect& s, const PxBox& b, const Ink*& ink);
    bool insideClip(const PxBox& b) const;
    void dropScaled(std::unordered_map<ScaledKey, Scaled, ScaledHash>::iterator it);
    void purgeScaled();
    // A missing image's initials, rendered once per text and size.
    struct Initials {
        std::string text;
        float size;
        Ptr<Texture> label;
    };
    std::vector<Initials> initials_;
    Texture* initialsLabel(const std::string& text, float size);
    const FontService* initialsFonts_ = nullptr;
    bool stencilWarned_ = false;
    bool mouseDown_ = false;
    bool textOn_ = false;
    std::string shotPath_;
    std::function<void(bool)> shotDone_;
};

// The TrueType font service (SDL_ttf). Fonts not found through the search path fall back to
// the system CJK font. Installs itself with setFontService.
void installTrueTypeFonts();

}  // namespace eng
