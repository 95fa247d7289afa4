/*
 * Works out where a sprite's picture lands and hands the renderer a textured quad. The setters
 * leave a frame, its name and a node size behind; draw fits the trimmed frame into that size,
 * applies flips and sheet rotation, and passes on tint and grey. Without a frame it draws nothing,
 * and a placeholder texture goes to drawPlaceholder instead.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "platform/Log.h"

namespace eng {

// Corner order is (min x, min y), (max x, min y), (min x, max y), (max x, max y); the index swaps
// for flips and rotation depend on it.
Quad quadOf(const Affine& t, const Rect& d) {
    return {t.apply({d.minX(), d.minY()}), t.apply({d.maxX(), d.minY()}), t.apply({d.minX(), d.maxY()}),
            t.apply({d.maxX(), d.maxY()})};
}

Color4B tintOf(const DrawState& s) { return Color4B(s.color, s.opacity); }

void drawImageRect(Renderer& r, const DrawState& s, Texture& tex, const Rect& src, const Rect& dst, bool grey,
                   bool rotated) {
    Quad q = quadOf(s.transform, dst);
    if (tex.isPlaceholder()) {
        r.drawPlaceholder(q, tex.name(), s.opacity);
        return;
    }
    if (rotated) q = {q[1], q[3], q[0], q[2]};  // the sheet holds the frame turned clockwise
    r.drawTexture(tex, src, q, tintOf(s), grey);
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = make<Sprite>();
    if (!file.empty()) s->setTexture(file);
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    imageName_ = file;
    frame_ = SpriteFrame::ofTexture(textureCache().addImage(file));
    setContentSize(frame_->originalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = spriteFrameCache().getSpriteFrameByName(name)) {
        setSpriteFrame(f);
        return;
    }
    PLOG_WARN("engine") << "sprite frame missing: " << name;
    imageName_ = name;
    // A 0 x 0 texture without pixels is a placeholder; the 64 x 64 rect only sets the node size if
    // it has none yet.
    frame_ = make<SpriteFrame>(name, make<Texture>(name, 0, 0, std::vector<uint8_t>{}), Rect(0, 0, 64, 64));
    if (getContentSize() == Size()) setContentSize(frame_->originalSize());
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    imageName_ = frame->name();
    setContentSize(frame->originalSize());
}

void Sprite::draw(Renderer& r, const DrawState& s) {
    if (!frame_) return;
    const Size size = getContentSize();
    Texture& tex = *frame_->texture();
    if (tex.isPlaceholder()) {
        r.drawPlaceholder(quadOf(s.transform, Rect(0, 0, size.width, size.height)), imageName_, s.opacity);
        return;
    }
    // The trimmed rect sits inside the original box, moved by the frame's offset; scaled when the
    // node was given another size.
    const Rect& fr = frame_->rect();
    const Size orig = frame_->originalSize();
    const float kx = orig.width > 0 ? size.width / orig.width : 1, ky = orig.height > 0 ? size.height / orig.height : 1;
    const float w = fr.size.width, h = fr.size.height;
    // A 60 wide frame cut from 100 with offset 5 starts at (100 - 60) / 2 + 5 = 25.
    const float x = (orig.width - w) / 2 + frame_->offset().x, y = (orig.height - h) / 2 + frame_->offset().y;
    Rect dst(x * kx, y * ky, w * kx, h * ky);
    // Mirrors the trimmed margins: in a node 100 wide, 25..85 becomes 15..75. The corner swap
    // below mirrors the picture itself.
    if (flipX_) dst = Rect(size.width - dst.maxX(), dst.minY(), dst.size.width, dst.size.height);
    if (flipY_) dst = Rect(dst.minX(), size.height - dst.maxY(), dst.size.width, dst.size.height);
    Quad q = quadOf(s.transform, dst);
    if (flipX_) q = {q[1], q[0], q[3], q[2]};
    if (flipY_) q = {q[2], q[3], q[0], q[1]};
    // Must follow the flips: turned first, a flip in x would come out as one in y.
    if (frame_->isRotated()) q = {q[1], q[3], q[0], q[2]};
    // The frame's rect keeps the upright size, so a turned 60 x 40 frame covers 40 x 60 sheet
    // pixels.
    const Rect src = frame_->isRotated() ? Rect(fr.minX(), fr.minY(), h, w) : fr;
    r.drawTexture(tex, src, q, tintOf(s), isGrey());
}

}  // namespace eng
