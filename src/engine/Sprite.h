#pragma once
// An image on screen: a whole file or a frame of a sprite sheet. A missing image or frame shows
// a visible placeholder of the same node size (64 x 64 unless given a size).
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    static Ptr<Sprite> create(const std::string& file = "");
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& frame);
    static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    Sprite();

    void setTexture(const std::string& file);
    // A frame from the cache; an unknown name makes the sprite a placeholder named after it.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const { return frame_ ? frame_->texture() : nullptr; }
    // The file or frame name the sprite shows (also when it is missing).
    const std::string& getImageName() const { return imageName_; }
    bool isPlaceholder() const { return !frame_ || frame_->texture()->isPlaceholder(); }

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& r, const DrawState& s) override;

private:
    Ptr<SpriteFrame> frame_;
    std::string imageName_;
    bool flipX_ = false, flipY_ = false;
};

// Draws the part `src` (texture pixels) of `tex` over `dst` (node space) with the node's look.
void drawImageRect(Renderer& r, const DrawState& s, Texture& tex, const Rect& src, const Rect& dst, bool grey,
                   bool rotated = false);
// The quad of a node-space rectangle in design space.
Quad quadOf(const Affine& t, const Rect& dst);
Color4B tintOf(const DrawState& s);

}  // namespace eng
