/*
 * Draws an image as up to nine pieces, so that its borders keep their size while the middle fills
 * the node's box. Both factories set the frame first and the insets after it. Setting a frame
 * resets the content size to the image's, so a preferred size has to be set afterwards. Drawing
 * cuts image and box by the same insets and pairs the pieces.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

namespace eng {

Scale9Sprite::Scale9Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, Rect insets) {
    auto s = make<Scale9Sprite>();
    s->imageName_ = file;
    s->setSpriteFrame(SpriteFrame::ofTexture(textureCache().addImage(file)));
    s->insets_ = insets;
    return s;
}

Ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, Rect insets) {
    auto s = make<Scale9Sprite>();
    s->imageName_ = name;
    SpriteFrame* f = spriteFrameCache().getSpriteFrameByName(name);
    // An unknown name still gets a frame, whose 64 by 64 rectangle becomes the content size.
    s->setSpriteFrame(f ? Ptr<SpriteFrame>(f)
                        : make<SpriteFrame>(name, make<Texture>(name, 0, 0, std::vector<uint8_t>{}), Rect(0, 0, 64, 64)));
    s->insets_ = insets;
    return s;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->rect().size);
}

void Scale9Sprite::draw(Renderer& r, const DrawState& s) {
    if (!frame_) return;
    const Size box = getContentSize();
    Texture& tex = *frame_->texture();
    if (tex.isPlaceholder()) {
        r.drawPlaceholder(quadOf(s.transform, Rect(0, 0, box.width, box.height)), imageName_, s.opacity);
        return;
    }
    const Rect fr = frame_->rect();
    const float W = fr.size.width, H = fr.size.height;
    Rect in = insets_;
    // One side at zero or below discards the insets on both axes.
    if (in.size.width <= 0 || in.size.height <= 0) in = Rect(W / 3, H / 3, W / 3, H / 3);
    // Source cuts (top-down) and destination cuts (bottom-up); borders shrink when the box is
    // smaller than both borders together.
    const float sx[4] = {0, in.minX(), in.maxX(), W}, sy[4] = {0, in.minY(), in.maxY(), H};
    const float left = sx[1], right = W - sx[2], top = sy[1], bottom = H - sy[2];
    // Borders of 20 and 20 in a box 30 wide give 0.75: each is drawn 15 wide and the middle
    // column, left with no width, is skipped below.
    const float kx = left + right > box.width && left + right > 0 ? box.width / (left + right) : 1;
    const float ky = top + bottom > box.height && top + bottom > 0 ? box.height / (top + bottom) : 1;
    const float dx[4] = {0, left * kx, box.width - right * kx, box.width};
    const float dy[4] = {box.height, box.height - top * ky, bottom * ky, 0};  // dy[i] is the top edge of row i
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            const float dw = dx[col + 1] - dx[col], dh = dy[row] - dy[row + 1];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Source cuts are relative to the frame, so its origin in the texture is added.
            drawImageRect(r, s, tex, Rect(fr.minX() + sx[col], fr.minY() + sy[row], sw, sh),
                          Rect(dx[col], dy[row + 1], dw, dh), isGrey());
        }
    }
}

}  // namespace eng
