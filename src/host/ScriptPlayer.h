#pragma once
// Plays an input script on the running director, once a frame in its input phase, as a person at
// the window would: taps, keys and text go through the director's input dispatcher. Times are
// the game clock's (plat::clock()). At most one step runs per frame, so what a step did is on
// screen before the next one looks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/InputScript.h"

namespace eng {
class Node;
class SdlRenderer;
}  // namespace eng

namespace host {

class ScriptPlayer {
public:
    // Writes the next drawn frame to `path` and then calls `done` with whether it could.
    using Capture = std::function<void(const std::string& path, std::function<void(bool)> done)>;

    // Tap, key and text steps wait this long at most for a running scene change to end (the
    // director drops input meanwhile); a shot waits this long for its frame.
    static constexpr double kSettleSeconds = 10;

    // Resizes the window, for the script's window steps.
    using Resize = std::function<void(int w, int h)>;

    ScriptPlayer(std::vector<ScriptStep> steps, std::string shotsDir, Capture capture, Resize resize = {});

    // Once a frame. A value once the script is over: 0 when every step ran, 1 after a failed
    // step (logged, and kept in error()).
    std::optional<int> frame();
    const std::string& error() const { return error_; }

    // The top-most node at the end of `path` under `root` (root included) that is on screen:
    // shown, not scaled to nothing, not fully faded; or nullptr.
    static eng::Node* find(eng::Node* root, const std::vector<WidgetPathPart>& path);

private:
    bool run(const ScriptStep& s, double now);  // true: the step is over
    bool settled(const ScriptStep& s, double now);
    bool fail(const ScriptStep& s, const std::string& why);

    std::vector<ScriptStep> steps_;
    std::string shotsDir_;
    Capture capture_;
    Resize resize_;
    size_t next_ = 0;
    std::optional<double> start_, previousEnd_, stepSince_;
    std::shared_ptr<std::optional<bool>> shot_;  // the capture's answer; shared, it may come late
    std::optional<int> result_;
    std::string error_;
};

// The desktop programs' driver for --input-script: reads the script (a bad one fails at once)
// and plays it against the window, shots going into `shotsDir` (made when missing).
std::function<std::optional<int>()> windowScriptDriver(const std::string& scriptPath, const std::string& shotsDir,
                                                       eng::SdlRenderer& window);

}  // namespace host
