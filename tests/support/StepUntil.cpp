/*
 * Alternates between testing a condition, waiting briefly in real time and stepping the manual
 * loop, until the condition holds or the step or time budget runs out.
 */
#include "support/StepUntil.h"

#include <chrono>
#include <thread>

#include "platform/Http.h"

namespace support {

bool stepUntil(ManualLoop& loop, const std::function<bool()>& pred, StepLimits limits) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(limits.maxRealMs);
    for (int step = 0; step < limits.maxSteps; ++step) {
        if (pred()) return true;
        if (Clock::now() >= giveUp) break;
        if (plat::activeHttpRequests())
            plat::http().waitForActivity(2);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(500));  // a peer thread's turn
        loop.step(limits.dt);
    }
    // Tests once more, because the last step may have made the condition true after the loop's own
    // check.
    return pred();
}

}  // namespace support
