/*
 * Gives UI tests a log recorder, access to fixture files and a scene to put widgets in. LogCapture
 * and Stage do their setup on construction, so a test declares one as a local and keeps it for as
 * long as it needs the effect.
 */
#pragma once
// Small helpers shared by the UI tests.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace uitest {

// Collects warning and error lines while alive.
class LogCapture {
public:
    // The sink writes to lines, which is declared before previous_ and so already exists when the
    // sink goes in.
    LogCapture()
        : previous_(plat::setLogSink([this](plat::LogLevel level, std::string_view tag, std::string_view msg) {
              if (level >= plat::LogLevel::Warn) lines.emplace_back(std::string(tag) + ": " + std::string(msg));
          })) {}
    // Puts the earlier sink back, so nested captures must end in reverse order.
    ~LogCapture() { plat::setLogSink(previous_); }
    // The sink holds this object's address, so a copy would not receive the lines.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    plat::LogSink previous_;
};

inline std::string fixturePath(const std::string& name) { return std::string(GAME_FIXTURES_DIR) + "/ui/" + name; }

// A file that cannot be opened reads as an empty string, not as an error.
inline std::string readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace uitest

#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ManualLoop.h"

namespace uitest {

// A running scene on the manual loop.
struct Stage {
    // Declared before scene, so the loop is set up first and destroyed last.
    support::ManualLoop loop;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    Stage() {
        eng::director().runWithScene(scene);
        loop.step(0);
    }
    template <class T>
    T* add(eng::Ptr<T> node, int z = 0) {
        scene->addChild(node.get(), z);
        return node.get();
    }
};

}  // namespace uitest
