/*
 * Puts a node with two particle effects at the touched point and removes it after a fixed time.
 */
#include "app/layer/TouchEffectLayer.h"

#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"

touchEffectLayer::touchEffectLayer() {
    setTouchEnabled(true);
    setSwallowTouches(false);
}

bool touchEffectLayer::onTouchBegan(eng::Touch& t) {
    auto burst = eng::Node::create();
    burst->setPosition(convertToNodeSpace(t.getLocation()));
    for (const char* file : {"particle/huan_a.plist", "particle/star.plist"}) {
        auto p = eng::ParticleSystem::create(file);
        p->setScale(1.5f);
        const auto s = p->getContentSize();
        // Moves the effect back by half its unscaled size from the touch point.
        p->setPosition(-s.width / 2, -s.height / 2);
        burst->addChild(p);
    }
    addChild(burst);
    // Removing the parent node takes both effects with it, so touches don't pile up nodes.
    burst->runAction(eng::sequence(eng::delayTime(kBurstSeconds), eng::removeSelf()));
    return false;  // not claimed: the touch goes on below
}
