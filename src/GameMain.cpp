#include "GameMain.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/MyApp.h"
#include "app/scenes/LoginScene.h"
#include "app/views/attackScene.h"
#include "config.h"
#include "engine/DemoScene.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "framework/ui/LayoutDemo.h"
#include "platform/Clock.h"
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

std::function<void()>& releaseStart() {
    static std::function<void()> start;
    return start;
}

bool isFolderName(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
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
}

}  // namespace

Options parseOptions(std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--screenshot" && hasValue) o.screenshot = args[++i];
        else if (a == "--frames-seconds" && hasValue) o.seconds = std::atof(args[++i].c_str());
        else if (a == "--size" && hasValue) std::sscanf(args[++i].c_str(), "%dx%d", &o.width, &o.height);
        else if (a == "--frames" && hasValue) o.frames = std::max(0, std::atoi(args[++i].c_str()));
        else if (a == "--demo") o.demo = true;
        else if (a == "--demo-layout" && hasValue) o.demoLayout = args[++i];
        else if (a == "--input-script" && hasValue) o.inputScript = args[++i];
        else if (a == "--shots-dir" && hasValue) o.shotsDir = args[++i];
        else rest.push_back(a);
    }
    if (o.width < 64 || o.height < 64 || o.width > 4096 || o.height > 4096) o.width = 640, o.height = 960;
    if (!(o.seconds >= 0 && o.seconds <= 600)) o.seconds = 0.5;
    args = std::move(rest);
    return o;
}

void installFramePoll(std::function<void()> pumpEvents) {
    eng::director().setInputPoll([pump = std::move(pumpEvents)] {
        plat::pollHttp();
        if (pump) pump();
    });
}

void startGame() {
    installLoginSubsystem();
    installBattleSubsystem();
    app().run();
}

void setReleaseStart(std::function<void()> start) { releaseStart() = std::move(start); }

void bootMain() {
    // The host may choose the package folder; the channel is always this build's.
    const char* hostBit = std::getenv("GAME_BIT");
    const char* hostChannel = std::getenv("GAME_CHANNEL");
    PLOG_INFO("main") << "GAME_CHANNEL " << (hostChannel ? hostChannel : "(none)") << ", GAME_BIT "
                      << (hostBit ? hostBit : "(none)");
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

int runMain(int argc, char** argv, const WindowDriverMaker& makeDriver) {
    std::vector<std::string> args(argv, argv + argc);
    args = applySettingsArgs(args, settings());
    const Options opt = parseOptions(args);
    for (size_t i = 1; i < args.size(); ++i) PLOG_WARN("main") << "unknown argument: " << args[i];

    if (SDL_Init(opt.screenshot.empty() ? SDL_INIT_VIDEO : 0) != 0) {
        PLOG_ERROR("main") << "SDL_Init: " << SDL_GetError();
        return 1;
    }
    eng::installTrueTypeFonts();
    addResourceRoots();
    auto& director = eng::director();
    std::function<void()> pumpWindow;  // set once there is a window
    installFramePoll([&pumpWindow] {
        if (pumpWindow) pumpWindow();
    });
    struct PollReset {  // the poll refers to this function's locals
        ~PollReset() { eng::director().setInputPoll(nullptr); }
    } pollReset;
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
        auto clock = std::make_shared<plat::ManualClock>();
        plat::setClock(clock);
        auto r = eng::SdlRenderer::createOffscreen(opt.width, opt.height);
        if (!r) return 1;
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        boot();
        const int frames = std::max(1, static_cast<int>(std::lround(opt.seconds * 60)));
        for (int i = 0; i < frames && !director.isEnding(); ++i) {
            clock->advance(1.0 / 60);
            director.mainLoop(1.0 / 60);
        }
        rc = r->savePng(opt.screenshot) ? 0 : 1;
        director.reset();
        director.setRenderer(nullptr);
    } else {
        auto r = eng::SdlRenderer::createWindow(480, 720, "gameclient");
        if (!r) return 1;
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        WindowDriver driver = makeDriver && !opt.inputScript.empty() ? makeDriver(opt, *r) : WindowDriver();
        pumpWindow = [&] {
            r->pumpEvents(director);
            if (!driver) return;
            if (auto code = driver()) {
                rc = *code;
                driver = nullptr;
                director.end();
            }
        };
        boot();
        double last = plat::clock().monotonic();
        for (int drawn = 0; !director.isEnding() && (opt.frames == 0 || drawn < opt.frames); ++drawn) {
            const double now = plat::clock().monotonic();
            director.mainLoop(std::min(now - last, 0.1));
            last = now;
            SDL_Delay(1);
        }
        pumpWindow = nullptr;
        director.reset();
        director.setRenderer(nullptr);
    }
    resetApp();
    SDL_Quit();
    return rc;
}

}  // namespace gamemain
