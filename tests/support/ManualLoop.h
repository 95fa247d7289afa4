#pragma once
// Runs the real loop on a manual clock: step(dt) advances the clock and runs everything due.
#include <memory>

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
        eng::scheduler().clear();
        plat::setClock(previous_);
    }
    ManualLoop(const ManualLoop&) = delete;
    ManualLoop& operator=(const ManualLoop&) = delete;

    // As a frame: the clock moves, HTTP is polled, then timers run.
    void step(double dt) {
        clock_->advance(dt);
        plat::pollHttp();
        eng::scheduler().update(dt);
    }
    // n steps of dt each.
    void run(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    plat::ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<plat::ManualClock> clock_;
    std::shared_ptr<plat::Clock> previous_;
};

}  // namespace support
