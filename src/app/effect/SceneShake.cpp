/*
 * Turns stored shake settings into a repeated chain of relative moves on a node. createShake must
 * succeed once before playShake, and a refused createShake leaves the earlier settings in force.
 */
#include "app/effect/SceneShake.h"

#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "platform/Log.h"

void SceneShake::createShake(double duration, float amplitude, bool horizontal, bool vertical) {
    if (!(duration > 0) || !(amplitude != 0)) {
        PLOG_WARN("shake") << "SceneShake:createShake: invalid parameter";
        return;
    }
    if (!horizontal && !vertical) {
        PLOG_WARN("shake") << "SceneShake:createShake: invalid direction";
        return;
    }
    duration_ = duration;
    amplitude_ = amplitude;
    horizontal_ = horizontal;
    vertical_ = vertical;
    bSet_ = true;
}

int SceneShake::movesPerPass() const { return horizontal_ && vertical_ ? 8 : 4; }

void SceneShake::playShake(eng::Node* node, int times) {
    if (!node || times <= 0) {
        PLOG_WARN("shake") << "Error: playShake = invalid parameter";
        return;
    }
    if (!bSet_) {
        PLOG_WARN("shake") << "Error: SceneShake hasn't be set";
        return;
    }
    const float a = amplitude_;
    const eng::Vec2 L{-a, 0}, R{a, 0}, U{0, a}, D{0, -a};
    // Each pass adds up to zero, so the node ends where it began: amplitude 5, horizontal only,
    // gives x offsets -5, 0, 5, 0.
    std::vector<eng::Vec2> moves;
    if (horizontal_ && vertical_)
        moves = {L, R, U, D, R, L, D, U};
    else if (horizontal_)
        moves = {L, R, R, L};
    else
        moves = {U, D, D, U};
    std::vector<eng::ActionPtr> pass;
    // duration_ is the time of one move, not of the pass: 0.05 in both directions makes a pass of
    // 8 x 0.05 = 0.4.
    for (const auto& m : moves) pass.push_back(eng::moveBy(duration_, m));
    node->runAction(eng::repeat(eng::sequenceOf(std::move(pass)), times));
}
