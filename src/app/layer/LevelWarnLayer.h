#pragma once
// The warning of a stage node whose fight is special (boss or trap): a pulsing mask and frame,
// two sliding banners and text pictures that pop in, with the warning sound. It never ends by
// itself; its owner keeps or removes it.
#include "engine/Scene.h"

class LevelWarnLayer : public eng::Layer {
public:
    enum WarnType { BOSS = 1, HOLE = 2 };
    static eng::Ptr<LevelWarnLayer> create(int type);
    explicit LevelWarnLayer(int type);
};
