#pragma once
// The headless renderer: no pixels. Counts draws and, when asked, records each one so tests can
// see what a frame would show.
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace eng {

struct DrawRecord {
    enum Kind { Image, Fill, Placeholder };
    Kind kind;
    std::string name;  // texture or placeholder name
    Quad quad;
    Color4B color;
    bool grey = false;
    int clipDepth = 0;
    bool operator==(const DrawRecord&) const = default;
};

class NullRenderer final : public Renderer {
public:
    void setRecording(bool on) { recording_ = on; }
    const std::vector<DrawRecord>& records() const { return records_; }
    size_t drawCount() const { return draws_; }
    uint64_t frameCount() const { return frames_; }

    void beginFrame(Size, Color4B) override;
    void endFrame() override { ++frames_; }
    void drawTexture(Texture& tex, const Rect& src, const Quad& q, Color4B tint, bool grey) override;
    void fillQuad(const Quad& q, Color4B color) override;
    void drawPlaceholder(const Quad& q, const std::string& name, uint8_t opacity) override;
    void pushClipRect(const Rect&) override { ++clip_; }
    void popClipRect() override { --clip_; }
    void beginStencil(bool, float) override { ++clip_; }
    void beginStencilContent() override {}
    void endStencil() override { --clip_; }

private:
    bool recording_ = false;
    std::vector<DrawRecord> records_;
    size_t draws_ = 0;
    uint64_t frames_ = 0;
    int clip_ = 0;
};

}  // namespace eng
