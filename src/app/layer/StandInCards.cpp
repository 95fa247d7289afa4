#include "app/layer/StandInCards.h"

#include "config.h"
#include "engine/Label.h"

ArmEditLayer::ArmEditLayer() {
    setName("ArmEditLayer");
    auto label = eng::Label::create("装备", TTF_FILE::FZDH, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(320, 420);
    addChild(label);
}
