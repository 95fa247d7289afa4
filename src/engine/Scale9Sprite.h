#pragma once
// A nine-slice image: the corners keep their size, the edges stretch along one axis and the
// centre both ways, to fill the node's content size (the preferred size).
#include <string>

#include "engine/Sprite.h"

namespace eng {

class Scale9Sprite : public Node {
public:
    // `capInsets`: the stretched centre in image pixels (origin top-left); empty: the middle third.
    static Ptr<Scale9Sprite> create(const std::string& file, Rect capInsets = {});
    static Ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& frame, Rect capInsets = {});
    Scale9Sprite();

    void setCapInsets(Rect r) { insets_ = r; }
    Rect getCapInsets() const { return insets_; }
    void setPreferredSize(Size s) { setContentSize(s); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return frame_ ? frame_->rect().size : Size(); }
    const std::string& getImageName() const { return imageName_; }
    bool isPlaceholder() const { return !frame_ || frame_->texture()->isPlaceholder(); }
    void setSpriteFrame(SpriteFrame* frame);

    void draw(Renderer& r, const DrawState& s) override;

private:
    Ptr<SpriteFrame> frame_;
    std::string imageName_;
    Rect insets_;
};

}  // namespace eng
