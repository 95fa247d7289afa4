/*
 * Keeps a stack of scenes and drives each frame. Scene calls mostly edit only the stack;
 * switchScene, first in mainLoop, compares its top with running_ and sends the enter and exit
 * hooks. With a fade, the outgoing scene is held in transition_ until finishTransition completes
 * both scenes' hooks and turns input back on. A scene is cleaned up once it is off the stack, and
 * merely exited while it stays covered.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "platform/Log.h"

namespace eng {

Director& director() {
    static Director d;
    return d;
}

Director::Director() : renderer_(&null_) {
    // Built first so that they outlive the scenes this destroys at exit.
    scheduler();
    actionManager();
}

Director::~Director() { reset(); }

Size Director::designSizeForScreen(int w, int h) {
    if (w <= 0 || h <= 0) return {640, 960};
    // The height keeps the screen's proportions: 1080 by 2340 gives 2340 / 1.6875, rounded to
    // 1387.
    return {640, std::round(h / (w / 640.0f))};
}

Scene* Director::getRunningScene() const { return stack_.empty() ? running_.get() : stack_.back().get(); }

void Director::enter(Scene* s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
}

void Director::leave(Scene* s, bool cleanup) {
    s->onExitTransitionDidStart();
    s->onExit();
    if (cleanup) s->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    // The first scene is entered at once, not at the next frame. The stack and running_ are set
    // before its hooks, so a hook that asks for another scene finds a stack to change.
    stack_.emplace_back(scene);
    running_ = scene;
    input_.setRoot(scene);
    enter(scene);
}

void Director::replaceScene(Scene* scene, double fade, Color3B color) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    dropScene(stack_.back());
    stack_.back() = scene;
    pendingFade_ = fade;
    pendingColor_ = color;
}

void Director::pushScene(Scene* scene, double fade, Color3B color) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    pendingFade_ = fade;
    pendingColor_ = color;
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        PLOG_WARN("engine") << "popScene: no scene to pop";
        return;
    }
    // This must come before pop_back: dropScene counts the stack's entries for the scene, and more
    // than one means that it remains below.
    dropScene(stack_.back());
    stack_.pop_back();
    pendingFade_ = 0;
}

void Director::popToRootScene() {
    while (stack_.size() > 1) {
        dropScene(stack_.back());
        stack_.pop_back();
    }
    pendingFade_ = 0;
}

// A scene leaving the stack that is not the running one (a covered scene, or one pushed this
// frame and never shown) is cleaned up here: its actions and timers often hold the scene itself,
// and nothing else would ever stop them. The running one is left by the next switch.
void Director::dropScene(const Ptr<Scene>& s) {
    if (!s || s == running_) return;
    if (std::count(stack_.begin(), stack_.end(), s) > 1) return;  // still on the stack below
    if (s == transition_.from) {  // the fade's end leaves it, for good now
        transition_.fromStays = false;
        return;
    }
    if (s->isRunning()) leave(s.get(), true);
    else s->cleanup();
}

void Director::switchScene() {
    if (stack_.empty()) return;
    Ptr<Scene> target = stack_.back();
    // Changes that cancel out within a frame, such as a push and a pop, end here without any
    // hooks.
    if (target == running_) return;
    // A fade still under way is finished while running_ is its incoming scene, so that scene gets
    // its last enter hook before it is left.
    if (transition_.active) finishTransition();
    Ptr<Scene> old = running_;
    const bool stays = old && std::find(stack_.begin(), stack_.end(), old) != stack_.end();
    running_ = target;
    input_.setRoot(target);
    if (pendingFade_ > 0 && old) {
        transition_ = {true, old, stays, pendingFade_, 0, pendingColor_};
        input_.setEnabled(false);
        // Only the first half of the old scene's exit runs now; its onExit waits for
        // finishTransition, as does the new scene's onEnterTransitionDidFinish.
        old->onExitTransitionDidStart();
        target->onEnter();
    } else {
        if (old && old->isRunning()) leave(old, !stays);
        else if (old && !stays) old->cleanup();
        enter(target);
    }
    pendingFade_ = 0;
}

void Director::finishTransition() {
    // The state is taken out and cleared before the hooks run, so they see no active transition.
    Transition t = std::move(transition_);
    transition_ = {};
    input_.setEnabled(true);
    if (t.from) {
        t.from->onExit();
        if (!t.fromStays) t.from->cleanup();
    }
    if (running_) running_->onEnterTransitionDidFinish();
}

void Director::mainLoop(double dt) {
    switchScene();
    if (poll_) poll_();
    input_.update();
    scheduler().update(dt);
    actionManager().update(dt);
    if (transition_.active) {
        transition_.elapsed += dt;
        // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 but must
        // still end a fade of one second.
        if (transition_.elapsed + 1e-7 >= transition_.seconds) finishTransition();
    }
    drawScene();
    ++frames_;
}

void Director::drawScene() {
    Renderer& r = *renderer_;
    r.beginFrame(design_, clear_);
    DrawState root;
    const Quad screen = quadOf(Affine{}, Rect(0, 0, design_.width, design_.height));
    if (transition_.active) {
        const double p = std::clamp(transition_.elapsed / transition_.seconds, 0.0, 1.0);
        // The scenes change places at the midpoint, where the cover is opaque. In a fade of 1 s,
        // 0.25 s gives p = 0.25, a = 0.5 and alpha 128 over the old scene; 0.75 s gives the same
        // over the new one.
        Scene* shown = p < 0.5 && transition_.from ? transition_.from.get() : running_.get();
        if (shown) shown->visit(r, root);
        const double a = p < 0.5 ? p * 2 : (1 - p) * 2;
        r.fillQuad(screen, Color4B(transition_.color, static_cast<uint8_t>(std::lround(a * 255))));
    } else if (running_) {
        running_->visit(r, root);
    }
    r.endFrame();
}

void Director::reset(bool runExitHooks) {
    if (runExitHooks && transition_.active) finishTransition();
    // Reached with a transition only when the hooks are skipped. A scene that is off the stack is
    // held by the transition alone, so it is cleaned up here; one that stays is handled by the
    // stack loop below.
    if (transition_.from && !transition_.fromStays) transition_.from->cleanup();
    transition_ = {};
    input_.setEnabled(true);
    if (runExitHooks) input_.cancelAll();
    input_.clear();
    if (running_ && running_->isRunning() && runExitHooks) leave(running_, true);
    else if (running_) running_->cleanup();
    for (auto& s : stack_)
        if (s != running_) s->cleanup();
    stack_.clear();
    running_ = nullptr;
    input_.setRoot(nullptr);
    pendingFade_ = 0;
    ending_ = false;
}

}  // namespace eng
