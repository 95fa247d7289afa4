#pragma once
// Runs the manual loop until a condition holds, for tests whose answer comes over a real socket.
// Between steps it waits a little real time for network activity (never a fixed sleep that a
// result depends on), and it gives up after a bounded number of steps or real milliseconds.
// dt is the manual time per step: 0 by default, so timers and time-outs only move when the
// test moves them.
#include <functional>

#include "support/ManualLoop.h"

namespace support {

struct StepLimits {
    double dt = 0.0;
    int maxSteps = 100000;
    int maxRealMs = 5000;
};

// True when pred held within the limits.
bool stepUntil(ManualLoop& loop, const std::function<bool()>& pred, StepLimits limits = {});

}  // namespace support
