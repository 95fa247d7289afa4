#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace eng {

Scene::Scene() { setContentSize(director().getWinSize()); }

Layer::Layer() { setContentSize(director().getWinSize()); }

LayerColor::LayerColor(Color4B c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    // The alpha is the dim of the fill: a box on a dim layer stays opaque.
    setCascadeOpacityEnabled(false);
}

Ptr<LayerColor> LayerColor::create(Color4B c, float w, float h) {
    auto l = make<LayerColor>(c);
    l->setContentSize({w, h});
    return l;
}

void LayerColor::draw(Renderer& r, const DrawState& s) {
    if (s.opacity == 0) return;
    const Size sz = getContentSize();
    r.fillQuad(quadOf(s.transform, Rect(0, 0, sz.width, sz.height)), tintOf(s));
}

}  // namespace eng
