#pragma once
// Shows its children only inside a region: its own content box (rectangle mode), or where a
// stencil node draws (stencil mode; inverted: only where it does not, as a spotlight's dark
// cover with a hole). Touches outside the region do not reach the children.
#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static Ptr<ClippingNode> create() { return make<ClippingNode>(); }
    static Ptr<ClippingNode> create(Node* stencil);

    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }
    // Stencil pixels with alpha above this count as drawn (1: alpha must be full).
    void setAlphaThreshold(float a) { threshold_ = a; }
    float getAlphaThreshold() const { return threshold_; }

    bool admitsTouchAt(Vec2 world) const override;
    void visit(Renderer& r, const DrawState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    Ptr<Node> stencil_;
    bool enabled_ = true, inverted_ = false;
    float threshold_ = 1.0f;
};

}  // namespace eng
