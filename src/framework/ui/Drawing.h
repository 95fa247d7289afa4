#pragma once
// Drawing pieces the widgets share: an image slot (a file or sprite-sheet frame, stretched or
// nine-sliced into a rectangle, or the engine's placeholder when the art is missing) and the
// default looks drawn where no art exists.
#include <array>
#include <string>

#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace fw::ui {

class ImageSlot {
public:
    ImageSlot();
    ImageSlot(const ImageSlot&) = delete;
    ImageSlot& operator=(const ImageSlot&) = delete;
    // Same image and slicing, own renderer.
    void copyFrom(const ImageSlot& o) {
        load(o.path_);
        insets_ = o.insets_;
        scale9_ = o.scale9_;
    }
    // A sprite-sheet frame of that name when one is cached, else the image file. "" clears.
    void load(const std::string& path);
    const std::string& path() const { return path_; }
    bool isSet() const { return !path_.empty(); }
    bool isMissing() const { return isSet() && sprite_->isPlaceholder(); }
    // The image's own size; zero when unset or missing.
    eng::Size naturalSize() const;

    // Insets left, top, right, bottom in image pixels; all zero with slicing on: a third each way.
    void setCapInsets(const std::array<float, 4>& insets) { insets_ = insets; }
    const std::array<float, 4>& capInsets() const { return insets_; }
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }

    // Draws into `dst` (node space of `s`). A missing image draws the placeholder.
    void draw(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& dst, bool grey) const;
    // The left (or right) `fraction` of the image over the same part of `dst`.
    void drawPart(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& dst, float fraction, bool fromRight,
                  bool grey) const;

    eng::Sprite& sprite() { return *sprite_; }

private:
    std::string path_;
    eng::Ptr<eng::Sprite> sprite_;
    mutable eng::Ptr<eng::Scale9Sprite> nine_;  // made on first sliced draw
    std::array<float, 4> insets_{};
    bool scale9_ = false;
};

// Colour with the node's displayed opacity applied.
eng::Color4B withOpacity(eng::Color4B c, const eng::DrawState& s);
void fillRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, eng::Color4B c);
// A box with rounded corners (the default button face).
void fillRoundedRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, float radius, eng::Color4B c);
// A frame of the given line width inside `rect`.
void strokeRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, float width, eng::Color4B c);

}  // namespace fw::ui
