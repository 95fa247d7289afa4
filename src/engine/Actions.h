#pragma once
// The action vocabulary. Build actions with the functions below and run them on a node:
//   toast->runAction(sequence(fadeIn(0.2), scaleYTo(0.2, 1), delayTime(1), hide()));
// Each call makes a fresh action; run a fresh one per node.
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

class Animation;

// Composition.
ActionPtr sequenceOf(std::vector<ActionPtr> actions);
ActionPtr spawnOf(std::vector<ActionPtr> actions);
template <class... A>
ActionPtr sequence(A&&... a) {
    return sequenceOf(std::vector<ActionPtr>{ActionPtr(std::forward<A>(a))...});
}
template <class... A>
ActionPtr spawn(A&&... a) {
    return spawnOf(std::vector<ActionPtr>{ActionPtr(std::forward<A>(a))...});
}
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);
ActionPtr delayTime(double seconds);

// Tweens.
ActionPtr fadeIn(double d);
ActionPtr fadeOut(double d);
ActionPtr fadeTo(double d, uint8_t opacity);
ActionPtr moveTo(double d, Vec2 p);
ActionPtr moveBy(double d, Vec2 delta);
ActionPtr scaleTo(double d, float s);
ActionPtr scaleTo(double d, float sx, float sy);
ActionPtr scaleBy(double d, float s);
ActionPtr scaleBy(double d, float sx, float sy);
ActionPtr scaleXTo(double d, float sx);  // y untouched
ActionPtr scaleYTo(double d, float sy);  // x untouched
ActionPtr rotateTo(double d, float degrees);  // the shorter way round
ActionPtr rotateBy(double d, float degrees);
ActionPtr tintTo(double d, Color3B c);
ActionPtr tintBy(double d, int dr, int dg, int db);
ActionPtr blink(double d, int times);
// A card's turn about the vertical axis seen from the front: from `startDeg` by `deltaDeg`; the
// node's turn factor follows the cosine of the angle (90° is edge-on).
ActionPtr turnY(double d, float startDeg, float deltaDeg);
ActionPtr animate(Animation* animation);

// Instants.
ActionPtr show();
ActionPtr hide();
ActionPtr toggleVisibility();
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf(bool cleanup = true);

// Easing: wraps a timed action and reshapes its progress.
enum class Ease {
    In, Out, InOut,  // power `rate`
    SineIn, SineOut, SineInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,  // `rate` is the period (0.3 when 0)
};
ActionPtr ease(ActionPtr action, Ease kind, float rate = 2.0f);
double easeValue(Ease kind, double t, float rate);
inline ActionPtr easeIn(ActionPtr a, float rate) { return ease(std::move(a), Ease::In, rate); }
inline ActionPtr easeOut(ActionPtr a, float rate) { return ease(std::move(a), Ease::Out, rate); }
inline ActionPtr easeInOut(ActionPtr a, float rate) { return ease(std::move(a), Ease::InOut, rate); }

}  // namespace eng
