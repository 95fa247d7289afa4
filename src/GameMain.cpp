/*
 * Turns the command line into a running client and hands back the process exit code. The arguments
 * fill an Options record, which decides between two loops: a fixed-step off-screen run that ends
 * in a PNG, or a real-time window that may be driven by a script. Both loops give the shared
 * director a renderer first, then boot a demo scene or the game, and detach the renderer before it
 * is destroyed. The game start itself forks on build type: a release build hands over to a start
 * function registered beforehand, if there is one.
 */
#include "GameMain.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/MyApp.h"
#include "app/scenes/MainScene.h"
#include "app/layer/FundLayer.h"
#include "app/layer/MailLayer.h"
#include "app/layer/baselayer/CureLayer.h"
#include "app/scenes/LegionScene.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/layer/DimensionAltar.h"
#include "app/layer/RegActivityLayer.h"
#include "app/scenes/GiftScene.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/layer/baselayer/TaskLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/recruitScreens.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/scenes/ActivityScene.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/scenes/CardBookScene.h"
#include "app/scenes/ForgeScene.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/ManorScene.h"
#include "app/scenes/ExploreScene.h"
#include "app/scenes/PvpScene.h"
#include "app/views/attackScene.h"
#include "config.h"
#include "engine/DemoScene.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "framework/ui/LayoutDemo.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/FileUtils.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace gamemain {
namespace {

#ifdef NDEBUG
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

// Holds the one start function that setReleaseStart writes and bootMain reads. As a function-local
// static it is built on first use, so it can be set even during static initialisation of another
// file.
std::function<void()>& releaseStart() {
    static std::function<void()> start;
    return start;
}

// Accepts 1 to 32 letters, digits, '_' or '-'. Dots and slashes fail, so a value such as "../x"
// cannot lead out of the package folder.
bool isFolderName(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    // The cast below matters: isalnum is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// The desktop runs from the build tree: the generated res/ first, then the source res/.
void addResourceRoots() {
    auto& fu = plat::FileUtils::instance();
    fu.addSearchPath(std::string(GAME_BUILD_RES_DIR) + "/");
    fu.addSearchPath(std::string(GAME_SOURCE_RES_DIR) + "/");
    fu.addSearchPath(std::string(GAME_SOURCE_RES_DIR) + "/Json/");
    fu.addSearchPath(std::string(GAME_BUILD_RES_DIR) + "/Json/");  // drawn art found by its path below Json/
}

// The whole text must be one finite number: "0.5" passes, "5x" stops at the x and fails, and "inf"
// or "nan" parse but are refused. Empty text needs its own test because strtod then leaves end on
// the terminator. On failure out keeps its old value.
bool readNumber(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

constexpr const char* kWindowHelp =
    "window size in pixels at start, 64 to 4096 each way (default 480x720; 640x960 shows the design 1:1); "
    "resizing the window later scales the game to fit";

// Every flag of the client, settings flags first. A new flag is one more entry here (and its
// field in Options).
std::vector<plat::Flag> clientFlags(Options& o) {
    // The setters below keep references into o, so the list must not be used after o is gone.
    std::vector<plat::Flag> flags = settingsFlags();
    flags.insert(flags.end(), {
        {"--screenshot", "FILE", "render off-screen on the manual clock and save the last frame as PNG",
         plat::storeText(o.screenshot)},
        {"--frames-seconds", "N", "with --screenshot: seconds of frames before the shot, 0 to 600 (default 0.5)",
         [&o](const std::string& v) { return readNumber(v, o.seconds) && o.seconds >= 0 && o.seconds <= 600; }},
        {"--size", "WxH", "with --screenshot: pixel size, 64 to 4096 each way (default 640x960)",
         plat::storeSize(o.width, o.height, 64, 4096)},
        {"--window", "WxH", kWindowHelp, plat::storeSize(o.windowWidth, o.windowHeight, 64, 4096)},
        {"--frames", "N", "in the window: close it after N frames (start-up timing)",
         [&o](const std::string& v) {
             // Read as a double and checked before the cast, so the int conversion cannot
             // overflow: 1e9 fits, 2.5 is refused by the floor test. 0 is accepted and means no
             // limit in the window loop.
             double n = 0;
             if (!readNumber(v, n) || n < 0 || n > 1e9 || n != std::floor(n)) return false;
             o.frames = static_cast<int>(n);
             return true;
         }},
        {"--demo", "", "the engine's demo scene instead of the game", plat::setTrue(o.demo)},
        {"--demo-layout", "PATH", "one layout file instead of the game, e.g. Json/demo/Demo.json",
         plat::storeText(o.demoLayout)},
        {"--input-script", "FILE", "in the window: play scripted input (taps, keys, text, waits, shots)",
         plat::storeText(o.inputScript)},
        {"--shots-dir", "DIR", "with --input-script: folder of the script's window shots", plat::storeText(o.shotsDir)},
    });
    return flags;
}

constexpr const char* kNoWindowHint =
    "no window can be opened: run on a display, under a virtual display (xvfb-run bash scripts/run), "
    "or render off-screen with --screenshot FILE";

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    const auto parsed = plat::parseFlags(args, clientFlags(o));
    o.help = parsed.help;
    o.error = parsed.error;
    return o;
}

// Built from the same list that parseOptions uses, so help and parser cannot drift apart. The
// Options here only gives the setters something to refer to.
std::string usageText() {
    Options unused;
    return plat::usage("gameclient [flags]", clientFlags(unused));
}

// HTTP is polled before the window events, and also when pumpEvents is empty, so requests still
// progress in an off-screen run.
void installFramePoll(std::function<void()> pumpEvents) {
    eng::director().setInputPoll([pump = std::move(pumpEvents)] {
        plat::pollHttp();
        if (pump) pump();
    });
}

void installSubsystems() {
    installHomeSubsystem();
    installLoginSubsystem();
    installCampaignSubsystem();
    installRecruitSubsystem();
    installBattleSubsystem();
    installCardSubsystem();
    installGrowthSubsystem();
    installCureSubsystem();
    installLegionSubsystem();
    installWheelWarSubsystem();
    installArenaSubsystem();
    installExploreSubsystem();
    installMallSubsystem();
    installSocialSubsystem();
    installGiftSubsystem();
    installRegActivitySubsystem();
    installDimensionAltarSubsystem();
    installWheelSurfSubsystem();
    installTaskSubsystem();
    installForgeSubsystem();
    installManorSubsystem();
    installFundSubsystem();
    installActivitySubsystem();
}

// The subsystems must be installed before the app runs. When a release start function is set,
// bootMain does not call this itself.
void startGame() {
    installSubsystems();
    app().run();
}

// Takes effect only if called before bootMain. A later call replaces the earlier function, and an
// empty one restores the direct start.
void setReleaseStart(std::function<void()> start) { releaseStart() = std::move(start); }

void bootMain() {
    // The host may choose the package folder; the channel is always this build's.
    const char* hostBit = std::getenv("GAME_BIT");
    const char* hostChannel = std::getenv("GAME_CHANNEL");
    PLOG_INFO("main") << "GAME_CHANNEL " << (hostChannel ? hostChannel : "(none)") << ", GAME_BIT "
                      << (hostBit ? hostBit : "(none)");
    // A refused value, the empty string included, leaves GAME_BIT() as it was and logs a warning;
    // an unset variable is passed over silently.
    if (hostBit && isFolderName(hostBit))
        GAME_BIT() = hostBit;
    else if (hostBit)
        PLOG_WARN("main") << "ignoring a GAME_BIT that is not a folder name";
    GAME_RELEASE() = kReleaseBuild;
    GAME_CHANNEL() = 3000;
    // Files written by an update must be found afresh.
    plat::FileUtils::instance().purgeCachedEntries();
    if (GAME_RELEASE()) {
        LAUNCHERPKG() = "";
        if (releaseStart()) {
            releaseStart()();
            return;
        }
        PLOG_WARN("main") << "no update program in this build; starting the game directly";
    } else {
        LAUNCHERPKG() = "update.";
    }
    startGame();
}

// Returns 0 for help or a normal end, 2 for a bad flag, and 1 when SDL, the renderer or the PNG
// fails. A finished input script supplies its own code.
int runMain(int argc, char** argv, const WindowDriverMaker& makeDriver) {
    const std::vector<std::string> args(argv, argv + argc);
    const Options opt = parseOptions(args);
    if (opt.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!opt.error.empty()) {
        std::fprintf(stderr, "gameclient: %s (gameclient --help lists the flags)\n", opt.error.c_str());
        return 2;
    }
    // Reached only once parsing has succeeded, so help or a bad flag leaves the settings
    // untouched.
    applySettingsArgs(args, settings());

    // An off-screen run asks for no SDL subsystem, so it can start on a machine without a display.
    if (SDL_Init(opt.screenshot.empty() ? SDL_INIT_VIDEO : 0) != 0) {
        PLOG_ERROR("main") << "SDL_Init: " << SDL_GetError();
        if (opt.screenshot.empty()) PLOG_ERROR("main") << kNoWindowHint;
        return 1;
    }
    eng::installTrueTypeFonts();
    addResourceRoots();
    auto& director = eng::director();
    std::function<void()> pumpWindow;  // set once there is a window
    installFramePoll([&pumpWindow] {
        if (pumpWindow) pumpWindow();
    });
    // Declared after pumpWindow and so destroyed before it; the destructor also covers the early
    // returns below.
    struct PollReset {  // the poll refers to this function's locals
        ~PollReset() { eng::director().setInputPoll(nullptr); }
    } pollReset;
    // A layout file wins over --demo, and either wins over the game. Both branches call this only
    // after the design size and renderer are set.
    auto boot = [&] {
        if (!opt.demoLayout.empty())
            director.runWithScene(fw::ui::makeLayoutDemoScene(opt.demoLayout));
        else if (opt.demo)
            director.runWithScene(eng::makeDemoScene());
        else
            bootMain();
    };
    int rc = 0;
    if (!opt.screenshot.empty() && !opt.inputScript.empty()) PLOG_WARN("main") << "--input-script needs the window; ignored";
    if (!opt.screenshot.empty()) {
        // Installed before boot so that start-up code already sees manual time, which moves only
        // in the loop below and not with machine speed.
        auto clock = std::make_shared<plat::ManualClock>();
        plat::setClock(clock);
        auto r = eng::SdlRenderer::createOffscreen(opt.width, opt.height);
        if (!r) return 1;
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        boot();
        // The default 0.5 s gives 30 frames; 0 s still gives 1, so there is a drawn frame to save.
        const int frames = std::max(1, static_cast<int>(std::lround(opt.seconds * 60)));
        for (int i = 0; i < frames && !director.isEnding(); ++i) {
            // The clock moves by the same step that the frame receives, keeping clock readings and
            // frame deltas in agreement.
            clock->advance(1.0 / 60);
            director.mainLoop(1.0 / 60);
        }
        // The picture is saved before the director is reset. The director holds a bare pointer to
        // r, so it must be cleared before r dies at the end of this block.
        rc = r->savePng(opt.screenshot) ? 0 : 1;
        director.reset();
        director.setRenderer(nullptr);
    } else {
        auto r = eng::SdlRenderer::hasDisplay() ? eng::SdlRenderer::createWindow(opt.windowWidth, opt.windowHeight, "gameclient") : nullptr;
        if (!r) {
            PLOG_ERROR("main") << kNoWindowHint;
            SDL_Quit();
            return 1;
        }
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        // Without both a maker and a script the driver stays empty, and the pump handles window
        // events alone.
        WindowDriver driver = makeDriver && !opt.inputScript.empty() ? makeDriver(opt, *r) : WindowDriver();
        pumpWindow = [&] {
            r->pumpEvents(director);
            if (!driver) return;
            // No value means the script is still running. A value becomes the exit code, and the
            // driver is dropped so that a further poll cannot call it again.
            if (auto code = driver()) {
                rc = *code;
                driver = nullptr;
                director.end();
            }
        };
        boot();
        // Taken after boot, so loading time does not count towards the first frame.
        double last = plat::clock().monotonic();
        for (int drawn = 0; !director.isEnding() && (opt.frames == 0 || drawn < opt.frames); ++drawn) {
            const double now = plat::clock().monotonic();
            // A step is capped at 0.1 s: after a 2 s stall the game advances by 0.1 s instead of
            // jumping.
            director.mainLoop(std::min(now - last, 0.1));
            last = now;
            SDL_Delay(1);
        }
        // The pump refers to r and driver, which end with this block, while the installed poll
        // lives on until the function returns.
        pumpWindow = nullptr;
        director.reset();
        director.setRenderer(nullptr);
    }
    // The renderer went with its block above, so SDL is shut down only after the renderer and the
    // app are gone.
    resetApp();
    SDL_Quit();
    return rc;
}

}  // namespace gamemain
