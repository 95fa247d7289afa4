#pragma once
// Runs the real loop on a manual clock: step(dt) advances the clock and runs everything due.
// While the director has a scene, a step is one director frame (input, timers, actions, a
// headless draw); without one, only the timers run (network tests).
#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "platform/Clock.h"
#include "platform/Http.h"

namespace support {

class ManualLoop {
public:
    explicit ManualLoop(double wallStart = 1'700'000'000.0)
        : clock_(std::make_shared<plat::ManualClock>(wallStart)), previous_(plat::setClock(clock_)) {}
    ~ManualLoop() {
        plat::cancelAllHttp();  // no callback of this test reaches the next one
        eng::director().reset(false);
        eng::director().setRenderer(nullptr);
        eng::scheduler().clear();
        plat::setClock(previous_);
    }
    ManualLoop(const ManualLoop&) = delete;
    ManualLoop& operator=(const ManualLoop&) = delete;

    // As a frame: the clock moves, HTTP is polled, then the director's frame (or the timers).
    void step(double dt) {
        clock_->advance(dt);
        plat::pollHttp();
        if (eng::director().getRunningScene())
            eng::director().mainLoop(dt);
        else
            eng::scheduler().update(dt);
    }
    // n steps of dt each.
    void run(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    plat::ManualClock& clock() { return *clock_; }

    // Input in design coordinates, delivered at once (as the frame's input phase would).
    void touchDown(eng::Vec2 p, int id = 0) { eng::director().input().touchBegan(id, p); }
    void touchMove(eng::Vec2 p, int id = 0) { eng::director().input().touchMoved(id, p); }
    void touchUp(eng::Vec2 p, int id = 0) { eng::director().input().touchEnded(id, p); }
    void tap(eng::Vec2 p, int id = 0) {
        touchDown(p, id);
        touchUp(p, id);
    }
    void pressBack() { eng::director().input().keyPressed(eng::Key::Back); }

private:
    std::shared_ptr<plat::ManualClock> clock_;
    std::shared_ptr<plat::Clock> previous_;
};

}  // namespace support
