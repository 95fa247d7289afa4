#pragma once
// The client's start: the build switches, then either the update program (release build) or the
// application object at once (debug build), and the desktop frame loop around it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class SdlRenderer;
}

namespace gamemain {

// The client's command line; every flag is listed in the table of GameMain.cpp.
struct Options {
    std::string screenshot;  // --screenshot FILE: render off-screen and save the last frame
    double seconds = 0.5;    // --frames-seconds N
    int width = 640, height = 960;  // --size WxH
    int windowWidth = 480, windowHeight = 720;  // --window WxH
    bool demo = false;       // --demo: the engine's demo scene instead of the game
    std::string demoLayout;  // --demo-layout PATH: one layout file instead of the game
    std::string inputScript, shotsDir;  // --input-script FILE, --shots-dir DIR (window runs)
    int frames = 0;          // --frames N: the window closes after N frames (start-up timing)
    bool help = false;       // --help: print usageText() and exit
    std::string error;       // an unknown flag, a missing or bad value: print it and exit non-zero
};
// Reads the whole command line (argv[0] first), the settings flags included.
Options parseOptions(const std::vector<std::string>& args);
// One line per flag.
std::string usageText();

// Every frame of the director first takes what arrived from outside, before any timer runs: the
// HTTP events (plat::pollHttp), then the window's input events when `pumpEvents` is given. Both
// desktop loops run through it, so every HTTP callback reaches the running client.
void installFramePoll(std::function<void()> pumpEvents = {});

// Every subsystem's screens and models in the screen registry, as the game runs them.
void installSubsystems();

// Creates the application object and runs it (the login scene).
void startGame();

// The update program's entry, installed by the launcher. It ends by calling startGame(), or
// bootMain() again when it must start over.
void setReleaseStart(std::function<void()> start);

// Sets the build switches and hands over: GAME_RELEASE true runs the update program, false starts
// the game directly. Safe to run again from the start.
void bootMain();

// Drives a window run from outside (scripted input): called once a frame after the window's
// events; a value ends the run with that exit code. The desktop entry point makes it, so the game
// package never carries one.
using WindowDriver = std::function<std::optional<int>()>;
using WindowDriverMaker = std::function<WindowDriver(const Options&, eng::SdlRenderer&)>;

// The whole desktop run: settings, SDL, renderer, bootMain, the loop. Returns the exit code.
int runMain(int argc, char** argv, const WindowDriverMaker& makeDriver = {});

}  // namespace gamemain
