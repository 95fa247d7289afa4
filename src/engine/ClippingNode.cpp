/*
 * Draws a node's children through a clip and decides which touches may reach them. Without a
 * stencil the clip is a rectangle around the transformed content box; with one, the stencil is
 * drawn first and the children are drawn against it. The stencil is held apart from the children,
 * so its lifecycle calls are forwarded here by hand.
 */
#include "engine/ClippingNode.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace eng {

Ptr<ClippingNode> ClippingNode::create(Node* stencil) {
    auto c = make<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    // A stencil set while the node runs has missed the node's own onEnter, so it is entered here.
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

bool ClippingNode::admitsTouchAt(Vec2 world) const {
    if (!enabled_) return true;
    if (!stencil_) return hitTest(world);
    // An inverted stencil limits only the drawing: touches are admitted everywhere.
    if (inverted_) return true;
    // The stencil's box, in this node's space.
    const Rect box = stencil_->getBoundingBox();
    return box.contains(convertToNodeSpace(world));
}

void ClippingNode::visit(Renderer& r, const DrawState& parent) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(r, parent);
        return;
    }
    const DrawState self = childState(parent);
    if (stencil_) {
        r.beginStencil(inverted_, threshold_);
        // The stencil gets this node's own state, as a child would, while Node::visit below is
        // given the parent's.
        stencil_->visit(r, self);
        r.beginStencilContent();
        Node::visit(r, parent);
        r.endStencil();
        return;
    }
    const Size sz = getContentSize();
    const Vec2 p[4] = {self.transform.apply({0, 0}), self.transform.apply({sz.width, 0}),
                       self.transform.apply({0, sz.height}), self.transform.apply({sz.width, sz.height})};
    // The clip is the upright box around the four corners, so a 100 by 100 node turned by 45
    // degrees clips to about 141 by 141.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    r.pushClipRect(Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(r, clippedTo(parent, Rect(x0, y0, x1 - x0, y1 - y0)));
    r.popClipRect();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}
void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}
void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace eng
