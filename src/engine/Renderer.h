#pragma once
// What the tree draws through. The SDL renderer puts pixels on a window or an off-screen
// target; the null renderer draws nothing and (optionally) records what would have been drawn.
// Corners are in design space: bottom-left, bottom-right, top-left, top-right.
#include <array>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture;
struct TextStyle;

using Quad = std::array<Vec2, 4>;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Size design, Color4B clear) = 0;
    virtual void endFrame() = 0;
    // `src` in texture pixels, origin top-left. A grey draw uses the texture's grey copy.
    virtual void drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) = 0;
    virtual void fillQuad(const Quad& q, Color4B color) = 0;
    // A missing image: a visible neutral frame with the initials of its name.
    virtual void drawPlaceholder(const Quad& q, const std::string& name, uint8_t opacity) = 0;
    // Clipping to a design-space rectangle (intersected with the current clip).
    virtual void pushClipRect(const Rect& r) = 0;
    virtual void popClipRect() = 0;
    // Stencil clipping: content drawn between beginStencilContent and endStencil shows only where
    // the stencil drawn between beginStencil and beginStencilContent has alpha (or only where it
    // has none when inverted). Renderers that cannot do it draw the content unclipped.
    virtual void beginStencil(bool inverted, float alphaThreshold) = 0;
    virtual void beginStencilContent() = 0;
    virtual void endStencil() = 0;
    // Whether labels need rendered text images (false: headless).
    virtual bool drawsText() const { return false; }
};

}  // namespace eng
