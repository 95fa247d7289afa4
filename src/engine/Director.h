#pragma once
// Runs the scenes. Scene changes take effect at the start of the next mainLoop, so a handler in
// the leaving scene finishes first. A covered (pushed-over) scene gets onExit, which pauses its
// actions and timers, and onEnter again when it is uncovered.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Input.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"

namespace eng {

class Director {
public:
    Director();
    ~Director();

    void runWithScene(Scene* scene);
    // fadeSeconds > 0: the old scene fades to `color` over the first half, the new one from it over
    // the second half; touches are off meanwhile.
    void replaceScene(Scene* scene, double fadeSeconds = 0, Color3B color = Color3B::black());
    void pushScene(Scene* scene, double fadeSeconds = 0, Color3B color = Color3B::black());
    void popScene();  // the last scene is never popped (logged)
    void popToRootScene();
    // The scene on top (during a transition: the incoming one).
    Scene* getRunningScene() const;
    size_t getSceneCount() const { return stack_.size(); }
    bool isInTransition() const { return transition_.active; }

    // One frame: scene switch, input, timers (eng::scheduler()), actions, render.
    void mainLoop(double dt);
    // Renders the current tree without advancing anything.
    void drawScene();
    uint64_t frames() const { return frames_; }

    // Design size: 640 wide; height follows the screen's aspect.
    void setDesignSize(Size s) { design_ = s; }
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    static Size designSizeForScreen(int pxWidth, int pxHeight);

    // Non-owning; nullptr restores the built-in null renderer.
    void setRenderer(Renderer* r) { renderer_ = r ? r : &null_; }
    Renderer& renderer() { return *renderer_; }
    NullRenderer& nullRenderer() { return null_; }
    void setClearColor(Color4B c) { clear_ = c; }

    InputDispatcher& input() { return input_; }
    // Called at the start of each frame's input phase (the desktop pumps its events here).
    void setInputPoll(std::function<void()> poll) { poll_ = std::move(poll); }

    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    bool isRunning() const { return !stack_.empty() || running_; }
    // Drops every scene and stops any transition; for shutdown and tests. With runExitHooks the
    // running scene gets its exit hooks first; test harnesses skip them, since a test's hook may
    // capture locals that are already gone.
    void reset(bool runExitHooks = true);

private:
    struct Transition {
        bool active = false;
        Ptr<Scene> from;  // leaving or being covered
        bool fromStays = false;
        double seconds = 0, elapsed = 0;
        Color3B color;
    };
    void switchScene();
    void finishTransition();
    void dropScene(const Ptr<Scene>& s);
    static void leave(Scene* s, bool cleanup);
    static void enter(Scene* s);

    std::vector<Ptr<Scene>> stack_;
    Ptr<Scene> running_;  // what is on screen now
    double pendingFade_ = 0;
    Color3B pendingColor_;
    bool pendingStays_ = false;  // the leaving scene stays on the stack (covered)
    Transition transition_;
    Size design_{640, 960};
    NullRenderer null_;
    Renderer* renderer_;
    Color4B clear_{0, 0, 0, 255};
    InputDispatcher input_;
    std::function<void()> poll_;
    uint64_t frames_ = 0;
    bool ending_ = false;
};

Director& director();

}  // namespace eng
