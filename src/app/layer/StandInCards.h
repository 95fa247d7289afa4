#pragma once
// The team screen's arm editor tab until the equipment screens land: it honours what the team
// screen relies on and draws only a plain look.
#include "engine/Scene.h"

// The arm editor tab of the team screen.
class ArmEditLayer : public eng::Layer {
public:
    ArmEditLayer();
    void playCardMoveInAction() {}
};
