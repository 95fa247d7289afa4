#pragma once
// Bursts particles at every touch without taking the touch from what lies below.
#include "engine/Scene.h"

class touchEffectLayer : public eng::Layer {
public:
    static eng::Ptr<touchEffectLayer> create() { return eng::make<touchEffectLayer>(); }
    touchEffectLayer();
    bool onTouchBegan(eng::Touch& t) override;
    static constexpr double kBurstSeconds = 2.0;
};
using TouchEffectLayer = touchEffectLayer;
