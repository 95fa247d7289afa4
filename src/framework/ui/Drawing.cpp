/*
 * Holds the image slot that widgets draw through and the plain shapes used where art is absent. A
 * slot keeps a path and a sprite; drawing goes through that sprite when stretched and through a
 * lazily built nine-slice sprite when slicing is on. The shape helpers reduce to quads in the
 * node's transform, with the node's opacity folded into the colour once per quad.
 */
#include "framework/ui/Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/SpriteFrame.h"
#include "engine/Scale9Sprite.h"
#include "engine/Texture.h"

namespace fw::ui {

// The image takes its widget's colour: a widget's colour tints what it draws.
ImageSlot::ImageSlot() : sprite_(eng::make<eng::Sprite>()) {
    // The origin anchor lets draw use the destination rectangle's origin directly as the position.
    sprite_->setAnchorPoint({0, 0});
    sprite_->setCascadeColorEnabled(true);
}

void ImageSlot::load(const std::string& path) {
    if (path == path_) return;
    path_ = path;
    if (path.empty()) {
        // A fresh sprite drops the old image, so the constructor's anchor and colour settings have
        // to be applied again. References taken earlier from sprite() no longer refer to this
        // slot's renderer.
        sprite_ = eng::make<eng::Sprite>();
        sprite_->setAnchorPoint({0, 0});
        sprite_->setCascadeColorEnabled(true);
        return;
    }
    const bool grey = sprite_->isGrey();
    if (eng::spriteFrameCache().getSpriteFrameByName(path)) sprite_->setSpriteFrame(path);
    else sprite_->setTexture(path);
    sprite_->setGrey(grey);
}

eng::Size ImageSlot::naturalSize() const {
    if (!isSet() || sprite_->isPlaceholder()) return {};
    const eng::SpriteFrame* f = sprite_->getSpriteFrame();
    const eng::Size o = f->originalSize();
    // Prefers the frame's original size and uses its rectangle in the sheet only when no original
    // width is recorded.
    return o.width > 0 ? o : f->rect().size;
}

void ImageSlot::draw(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& dst, bool grey) const {
    if (!isSet()) return;
    const eng::Size n = naturalSize();
    // Slicing needs a known image size, so a missing image takes the plain path and shows the
    // placeholder.
    const bool nine = scale9_ && n.width > 0;
    if (!nine) {
        sprite_->setPosition(dst.origin);
        sprite_->setContentSize(dst.size);
        sprite_->setGrey(grey);
        sprite_->visit(r, s);
        return;
    }
    // load does not touch the sliced sprite; comparing names here rebuilds it after the path has
    // changed.
    if (!nine_ || nine_->getImageName() != path_) {
        nine_ = eng::spriteFrameCache().getSpriteFrameByName(path_) ? eng::Scale9Sprite::createWithSpriteFrameName(path_)
                                                                     : eng::Scale9Sprite::create(path_);
        nine_->setAnchorPoint({0, 0});
        nine_->setCascadeColorEnabled(true);
    }
    const float l = std::min(insets_[0], n.width), t = std::min(insets_[1], n.height);
    const bool given = insets_[0] > 0 || insets_[1] > 0 || insets_[2] > 0 || insets_[3] > 0;
    // No insets: the engine's default slicing (a third of the image each way).
    nine_->setCapInsets(given ? eng::Rect(l, t, std::max(0.0f, n.width - l - insets_[2]), std::max(0.0f, n.height - t - insets_[3]))
                              : eng::Rect());
    nine_->setPosition(dst.origin);
    nine_->setContentSize(dst.size);
    nine_->setGrey(grey);
    nine_->visit(r, s);
}

void ImageSlot::drawPart(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& dst, float fraction,
                         bool fromRight, bool grey) const {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (!isSet() || fraction <= 0) return;
    const float w = dst.size.width * fraction;
    const eng::Rect part(fromRight ? dst.maxX() - w : dst.minX(), dst.minY(), w, dst.size.height);
    const eng::SpriteFrame* f = sprite_->getSpriteFrame();
    // Cutting a strip out of the sheet needs an upright frame with real art; otherwise the whole
    // image is squeezed into the part.
    if (!f || sprite_->isPlaceholder() || f->isRotated()) {
        draw(r, s, part, grey);
        return;
    }
    const eng::Rect& fr = f->rect();
    const float sw = fr.size.width * fraction;
    // Source and destination are cut by the same fraction from the same side. For 0.25 from the
    // right, a 200 wide target at x 0 is filled from 150 to 200, using the last quarter of the
    // frame.
    const eng::Rect src(fromRight ? fr.maxX() - sw : fr.minX(), fr.minY(), sw, fr.size.height);
    eng::drawImageRect(r, s, *f->texture(), src, part, grey);
}

eng::Color4B withOpacity(eng::Color4B c, const eng::DrawState& s) {
    // Adding 127 before dividing rounds to the nearest value: alpha 200 at opacity 128 gives 25727
    // / 255, stored as 100.
    c.a = static_cast<uint8_t>((c.a * s.opacity + 127) / 255);
    return c;
}

void fillRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, eng::Color4B c) {
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    r.fillQuad(eng::quadOf(s.transform, rect), withOpacity(c, s));
}

void fillRoundedRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, float radius,
                     eng::Color4B c) {
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    const float x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    // One full-height column and two shorter side strips leave the corners open and do not
    // overlap, so a translucent colour is not blended twice. A 100 by 40 box with radius 10 gives
    // 80 by 40 and two of 10 by 20.
    fillRect(r, s, eng::Rect(x0 + radius, y0, rect.size.width - 2 * radius, rect.size.height), c);
    fillRect(r, s, eng::Rect(x0, y0 + radius, radius, rect.size.height - 2 * radius), c);
    fillRect(r, s, eng::Rect(x1 - radius, y0 + radius, radius, rect.size.height - 2 * radius), c);
    if (radius <= 0) return;
    const eng::Color4B col = withOpacity(c, s);
    const eng::Vec2 centres[4] = {{x0 + radius, y0 + radius}, {x1 - radius, y0 + radius},
                                  {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}};
    constexpr int kSteps = 4;
    for (int k = 0; k < 4; ++k) {
        // Each corner covers a quarter turn, starting at 180 degrees for the minimum x and y
        // corner, in the order of the centres above.
        const float start = static_cast<float>(std::numbers::pi) * (1.0f + 0.5f * k);
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = start + static_cast<float>(std::numbers::pi) / 2 * i / kSteps;
            const float a1 = start + static_cast<float>(std::numbers::pi) / 2 * (i + 1) / kSteps;
            const eng::Vec2 c0 = centres[k];
            const eng::Vec2 p0{c0.x + radius * std::cos(a0), c0.y + radius * std::sin(a0)};
            const eng::Vec2 p1{c0.x + radius * std::cos(a1), c0.y + radius * std::sin(a1)};
            const auto& t = s.transform;
            // The centre is passed twice, which collapses the quad into one triangular slice of
            // 22.5 degrees.
            r.fillQuad({t.apply(c0), t.apply(p0), t.apply(c0), t.apply(p1)}, col);
        }
    }
}

void strokeRect(eng::Renderer& r, const eng::DrawState& s, const eng::Rect& rect, float width, eng::Color4B c) {
    // Capped at half of each side so opposite edges cannot cross: width 3 on a 4 by 10 box becomes
    // 2.
    const float w = std::min({width, rect.size.width / 2, rect.size.height / 2});
    fillRect(r, s, eng::Rect(rect.minX(), rect.minY(), rect.size.width, w), c);
    fillRect(r, s, eng::Rect(rect.minX(), rect.maxY() - w, rect.size.width, w), c);
    // The side bars leave out the corners, which the two full-width bars have already painted.
    fillRect(r, s, eng::Rect(rect.minX(), rect.minY() + w, w, rect.size.height - 2 * w), c);
    fillRect(r, s, eng::Rect(rect.maxX() - w, rect.minY() + w, w, rect.size.height - 2 * w), c);
}

}  // namespace fw::ui
