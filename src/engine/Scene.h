#pragma once
// Scenes and full-screen layers. Both cover the design size with their origin at the screen's
// bottom-left.
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Ptr<Scene> create() { return make<Scene>(); }
    Scene();
};

class Layer : public Node {
public:
    static Ptr<Layer> create() { return make<Layer>(); }
    Layer();
};

// A layer filled with one colour (e.g. black at alpha 150 behind a dialog).
class LayerColor : public Layer {
public:
    static Ptr<LayerColor> create(Color4B c = {0, 0, 0, 0}) { return make<LayerColor>(c); }
    static Ptr<LayerColor> create(Color4B c, float w, float h);
    explicit LayerColor(Color4B c = {0, 0, 0, 0});
    void draw(Renderer& r, const DrawState& s) override;
};

}  // namespace eng
