/*
 * Draws a container's background and, when clipping is on, confines its whole subtree to a
 * rectangle. visit sets up the clip around the inherited Widget::visit, while draw paints the
 * colour first and the image over it. Touches follow the same clip switch through admitsTouchAt.
 */
#include "framework/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace fw::ui {

Layout::Layout() { setAnchorPoint({0, 0}); }

void Layout::setBackGroundColor(eng::Color3B c) {
    bgColor_ = c;
    // Choosing a colour also turns the solid background on.
    bgType_ = BackGroundColorType::Solid;
}

void Layout::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    const eng::Rect box(0, 0, size.width, size.height);
    eng::Rect cover = box;
    if (bgCoversWindow_) {
        // The window's corners in this node's space (scale and translation only).
        const eng::Affine inv = s.transform.inverse();
        const eng::Size win = eng::director().getWinSize();
        const eng::Vec2 a = inv.apply({0, 0}), b = inv.apply({win.width, win.height});
        // With scale 2 and translation (100, 50), an 800 by 600 window becomes x -50, y -25, width
        // 400, height 300. The min and abs calls keep the size positive under a mirrored scale.
        cover = eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    if (bgType_ == BackGroundColorType::Solid) fillRect(r, s, cover, eng::Color4B(bgColor_, bgOpacity_));
    if (bgImage_.isMissing()) {
        fillRect(r, s, box, {0, 0, 0, 96});
        strokeRect(r, s, box, 2, {255, 255, 255, 96});
    } else {
        bgImage_.draw(r, s, cover, isGrey());
    }
}

eng::Rect Layout::worldBox(const eng::DrawState& parent) const {
    const eng::Affine t = parent.transform * nodeToParentTransform();
    const eng::Size size = getContentSize();
    const eng::Quad q = eng::quadOf(t, eng::Rect(0, 0, size.width, size.height));
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const auto& p : q) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The upright box around all four corners, so a rotated layout clips to a larger area than its
    // own shape.
    return {x0, y0, x1 - x0, y1 - y0};
}

void Layout::visit(eng::Renderer& r, const eng::DrawState& parent) {
    if (!clip_ || !isVisible()) {
        Widget::visit(r, parent);
        return;
    }
    const eng::Rect box = worldBox(parent);
    r.pushClipRect(box);
    // Passes the parent's state on with the clip added, not this node's own; worldBox applied the
    // node transform just for the box. The push and pop must stay paired around this call.
    Widget::visit(r, eng::clippedTo(parent, box));
    r.popClipRect();
}

bool Layout::admitsTouchAt(eng::Vec2 world) const { return !clip_ || hitTest(world); }

void Layout::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (const auto* l = dynamic_cast<const Layout*>(&from)) {
        bgType_ = l->bgType_;
        bgColor_ = l->bgColor_;
        bgOpacity_ = l->bgOpacity_;
        bgCoversWindow_ = l->bgCoversWindow_;
        bgImage_.copyFrom(l->bgImage_);
        clip_ = l->clip_;
    }
}

}  // namespace fw::ui
