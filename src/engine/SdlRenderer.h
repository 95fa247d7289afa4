#pragma once
// The SDL renderer: a window (desktop) or an off-screen surface (PNG screenshots). The design
// is 640 wide and scaled to the target's pixel width; its height follows the target's aspect.
#include <functional>
#include <memory>
#include <optional>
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
struct SDL_Vertex;
struct SDL_FRect;

namespace eng {

class Director;
class FontService;
struct BlitPixels;
struct BlitRect;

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
    // Writes what the last frame drew (a resized window: the whole window, bars included).
    bool savePng(const std::string& path);
    // Writes the next frame as drawn, before it is shown (a window's shown pixels cannot be read
    // back), then tells `done` whether it could.
    void saveNextFramePng(std::string path, std::function<void(bool)> done);
    // Off: every quad goes through the triangle path (SDL_RenderGeometry), the reference whose
    // pixels the fast paths for unrotated quads match.
    void setFastPaths(bool on) { fast_ = on; }
    // Software targets: how many scaled copies of images are kept (for the tests).
    size_t scaledCopies() const;
    // Bytes of pixels those copies hold (at most three targets' worth).
    size_t scaledCopyBytes() const { return scaledArea_ * 4; }
    // Bytes of pixels the renderer keeps for later frames besides the images' own textures.
    struct KeptBytes {
        size_t copies = 0, solids = 0, targets = 0;  // scaled copies, solid fills, stencil canvases
        size_t total() const { return copies + solids + targets; }
    };
    KeptBytes keptBytes() const;
    // Bytes of the images whose pixels only this renderer's textures hold (software targets).
    size_t imageBytes() const;
    // Off-screen software targets keep the last frame's pixels and redraw only the part that a
    // changed draw touches (on by default with the fast paths). Off: every frame drawn whole.
    void setPartialRedraw(bool on) { partial_ = on; }
    // Pixels the last frame drew: the whole target, the changed part only, or none.
    size_t redrawnPixels() const { return redrawn_; }
    // The draws the last frame replayed (those that touch the redrawn part).
    size_t redrawnDraws() const { return replayed_; }
    // Images the last frame drew scaled or through the triangle path rather than copied 1:1, and
    // pixels its stencils composed on the CPU (software targets).
    size_t scaledDraws() const { return scaledDraws_; }
    size_t composedPixels() const { return composedPixels_; }
    struct PxRect { int x, y, w, h; };
    // Feeds the window's events to the director: mouse as touch 0, Escape / AC Back as the back
    // key, text input to the focused receiver, closing ends the director.
    void pumpEvents(Director& d);
    SDL_Window* window() const { return window_; }  // nullptr off-screen
    // As the player's drag of its border would (the frame follows at the next events).
    void resizeWindow(int w, int h);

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
    void drawTextureNow(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey);
    void fillQuadNow(const Quad& q, Color4B color);
    void drawPlaceholderNow(const Quad& q, const std::string& name, uint8_t opacity);
    void pushClipRectNow(const Rect& r);
    void popClipRectNow();
    void beginStencilNow(bool inverted, float alphaThreshold);
    void beginStencilContentNow();
    void endStencilNow();
    SDL_Texture* upload(Texture& tex);
    void applyClip();
    // Clears `t` to transparent black; within `part` only when given.
    void clearTarget(SDL_Texture* t, const PxRect* part = nullptr);
    PxRect toPixels(const Rect& r) const;
    // An unrotated, unskewed quad as the pixels the triangle path would cover.
    struct PxBox {
        float x, y, w, h;  // whole pixels
        PxRect rect() const {
            return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
        }
    };
    bool pixelBox(const Quad& q, PxBox& out) const;
    void drawGeometry(SDL_Texture* t, const Quad& q, Color4B c, float u0, float v0, float u1, float v1);
    // The quad of a pixel box on the box's whole-pixel edges, moved by (dx, dy).
    void drawBoxGeometry(SDL_Texture* t, const PxBox& b, float dx, float dy, Color4B c, float u0, float v0, float u1,
                         float v1);
    bool blendSolid(const PxBox& b, Color4B c);
    bool blitTurned(SDL_Texture* t, const Quad& q, Color4B c, float u0, float v0, float u1, float v1);
    bool blitRect(SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, Color4B c);
    void copyRect(SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, Color4B c, bool opaque);
    // Runs `draw` on the texture's pixels and the target's own surface within the clip: false
    // (nothing drawn) where the target or texture cannot be written so, or `draw` refuses.
    using OwnBlit = std::function<bool(const BlitPixels& source, const BlitPixels& target, const BlitRect& clip)>;
    bool blitOwn(SDL_Texture* t, const OwnBlit& draw);
    struct Ink;
    static Ink inkOf(const uint8_t* rgba, int w, int h);
    static bool trimToInk(SDL_Rect& s, SDL_FRect& d, const Ink& ink);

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
        // The pixels the stencil can change: the box of what it holds within the clip when
        // replayed (the composition's cost follows it, not the target's size), else the target.
        PxRect part{0, 0, 0, 0};
    };
    void composeOnCpu(const StencilLevel& lvl);
    SDL_Texture* composed_ = nullptr;
    std::vector<StencilLevel> stencils_;
    std::vector<SDL_Texture*> targetPool_;
    uint64_t targetsUsed_ = 0;  // the frame that last took one
    bool fast_ = true;
    bool letterboxed_ = false;  // the window no longer has the frame's size
    SDL_Texture* frameTex_ = nullptr;  // what a letterboxed frame is drawn into
    PxRect box_{0, 0, 0, 0};        // where the window shows it
    bool fast() const { return fast_ && !letterboxed_; }
    void fitWindow();
    bool software_ = false;
    struct Solid {
        uint32_t rgb;
        int w, h;
        SDL_Texture* texture;
        uint64_t used;
        uint64_t lastFrame;
    };
    std::vector<Solid> solids_;
    uint64_t solidUses_ = 0;
    // A part of an image drawn at the same pixel size frame after frame, scaled once: the software
    // renderer then copies it 1:1 instead of scaling (and blending) it texel by texel every frame.
    struct ScaledKey {
        const Texture* tex;
        uint64_t revision;
        // Drawn on whole-pixel edges, a box's pixels depend on its size only, not where it stands.
        int sx, sy, sw, sh, w, h;
        // A box cut by the clip: where it stands and its visible part (else all 0).
        int bx = 0, by = 0, vx = 0, vy = 0, vw = 0, vh = 0;
        // An image only the triangle path draws: its corners in pixels and its source (the clip in
        // sx, sy, sw, sh and the kept part in vx, vy, vw, vh); all 0 otherwise.
        std::array<float, 12> shape{};
        bool operator==(const ScaledKey&) const = default;
        size_t area() const { return static_cast<size_t>(vw > 0 ? vw : w) * (vw > 0 ? vh : h); }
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
        // Marks of the quads its boxes were drawn with on the last frame and on this one.
        std::vector<uint64_t> quadsBefore, quadsNow;
        uint64_t quadsFrame = 0;
        bool drawnAgain(uint64_t quad, uint64_t frame);
    };
    static uint64_t quadMark(const Quad& q);
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    size_t scaledArea_ = 0;
    uint64_t frame_ = 0;
    // Narrows `b` to where the copy is drawn.
    SDL_Texture* scaledCopy(Texture& shown, SDL_Texture* t, const SDL_Rect& s, PxBox& b, uint64_t quad, const Ink*& ink);
    // The clip in effect (the target's box without one); whether it cuts `b`, and what it leaves.
    PxRect clipNow() const;
    bool cutByClip(const PxBox& b, PxRect& visible) const;
    ScaledKey scaledKey(const Texture& shown, const SDL_Rect& s, const PxBox& b, const PxRect* visible) const;
    SDL_Texture* takeTarget();
    void shapeVertices(const Texture& shown, const Rect& src, const Quad& q, SDL_Vertex* v) const;
    ScaledKey shapeKey(const Texture& shown, const Rect& src, const Quad& q, PxRect& part) const;
    SDL_Texture* shapeCopy(Texture& shown, SDL_Texture* t, const Rect& src, const Quad& q, PxRect& at, const Ink*& ink);
    // `quad`: the mark of the quad drawn (0: the key holds where its box stands).
    SDL_Texture* keptCopy(const ScaledKey& key, Texture& shown, SDL_Texture* t, const SDL_Vertex* v,
                          const SDL_Rect* clip, const SDL_Rect& part, uint64_t quad, const Ink*& ink);

    // A frame's calls, kept so that the next frame can tell what changed. `box`: the pixels a
    // call may change (within its clip); `clip`: its clip as drawn in a whole frame.
    struct Call {
        enum Kind : uint8_t { Image, Fill, Placeholder, PushClip, PopClip, StencilBegin, StencilContent, StencilEnd };
        Kind kind;
        explicit Call(Kind k) : kind(k) {}
        bool grey = false, inverted = false;
        bool clipped = false;
        // Its pixels depend on the clip it is drawn under (the triangle path, scaled blits,
        // lines, stencils): redrawn whole or not at all.
        bool fragile = false;
        // Drawn from a kept copy: a call that gets (or loses) one is drawn anew, as a whole frame
        // would draw it.
        bool copied = false;
        Ptr<Texture> tex;
        uint64_t revision = 0;
        Rect rect;  // an image's source; a clip's rectangle
        Quad quad{};
        Color4B color;
        std::string name;
        PxRect clip{0, 0, 0, 0}, box{0, 0, 0, 0};
        size_t end = 0;  // a stencil's closing call
        bool same(const Call& o) const;
        bool draws() const { return kind == Image || kind == Fill || kind == Placeholder; }
    };
    void record(Call c);
    void recordDraw(Call c);
    bool classify();
    void classifyImage(Call& c, std::optional<PxRect>& cover);
    static void addCover(std::vector<PxRect>& covers, PxRect r);
    void replay();
    void replayCall(const Call& c);
    bool partial_ = true, recording_ = false;
    SDL_Surface* windowSurface_ = nullptr;  // the surface a software window drew its last frame into
    std::vector<Call> calls_, previous_;
    std::vector<PxRect> recClips_;
    std::vector<std::vector<PxRect>> recStencils_;
    std::vector<size_t> openStencils_;
    Color4B clear_;
    bool previousValid_ = false;
    // While replaying: the clip of the call being drawn as in a whole frame, and the number of
    // clips below the stack that a replay put there.
    const Call* replaying_ = nullptr;
    bool probing_ = false;  // looking for copies ahead of a replay
    size_t clipBase_ = 0;
    size_t redrawn_ = 0, replayed_ = 0, scaledDraws_ = 0, composedPixels_ = 0;
    void dropScaled(std::unordered_map<ScaledKey, Scaled, ScaledHash>::iterator it);
    void purgeIdle();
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
