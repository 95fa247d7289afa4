// The release start-up: a host program that never updates. It holds the engine and platform
// layers, loads the update program's package, and on its word the game package; every package
// is verified before it is loaded. Packages live in lib/<GAME_BIT>/ under the install root.
//
//   gamehost [flags] [game flags]   (gamehost --help lists them)
#include <SDL.h>

#include <memory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/SdlRenderer.h"
#include "host/PackageLoader.h"
#include "host/ScriptPlayer.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/FileUtils.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "update/ModuleHost.h"
#include "update/launcher/HostVersion.h"
#include "update/launcher/Launcher.h"

namespace {
constexpr const char* kTag = "host";

// Package code calls the hand-over methods from inside a frame, while its own functions are still
// on the stack. They therefore only note the wish through ask(); between() acts on it after the
// frame, when code can be unloaded without returning into it.
class Host final : public upd::ModuleHost {
public:
    std::string gameBit_;
    upd::LauncherSettings settings_;
    std::vector<std::string> args_;
    std::string exitAtScene_;

    const std::string& gameBit() const override { return gameBit_; }
    const upd::LauncherSettings& launcherSettings() const override { return settings_; }
    const std::vector<std::string>& arguments() const override { return args_; }

    void reloadLauncher(const std::string& code) override { ask(Pending::Reload, code); }
    void restartMain() override { ask(Pending::Restart, std::nullopt); }
    void startGame(const std::optional<std::string>& code) override { ask(Pending::StartGame, code); }
    void quit(int exitCode) override {
        exitCode_ = exitCode;
        ask(Pending::Quit, std::nullopt);
    }
    int exitCode() const { return exitCode_; }

    // Start-up from its first step; false when no update program can be loaded.
    bool runMain() {
        const char* hostBit = std::getenv("GAME_BIT");
        PLOG_INFO(kTag) << "GAME_CHANNEL (host) = " << (std::getenv("GAME_CHANNEL") ? std::getenv("GAME_CHANNEL") : "")
                        << ", GAME_BIT (host) = " << (hostBit ? hostBit : "");
        // The flag wins on the first start and on each restart. Without it the folder is worked
        // out again from GAME_BIT; an unset and an empty variable both give "32b".
        if (gameBitFlag_.empty()) gameBit_ = hostBit && *hostBit ? hostBit : "32b";
        settings_.gameBit = gameBit_;
        // Later lookups search afresh: the update program may write new files into upd/.
        plat::FileUtils::instance().purgeCachedEntries();
        // libDir() is built from gameBit_, so the folder must be settled by now. Unlike a reload,
        // which brings its code along, a start from the first step takes the code from
        // listedCode().
        return loadLauncher(host::listedCode(libDir() + upd::Launcher::lcherZipName, settings_.appVersionCode));
    }

    // Carries out a hand-over asked for during the frame. False: nothing can run any more.
    bool between() {
        if (pending_ == Pending::None) return true;
        Pending p = pending_;
        // Cleared before the work, because the entry point called by loadLauncher() or loadGame()
        // may already ask for the next hand-over. Clearing it afterwards would drop that request.
        pending_ = Pending::None;
        switch (p) {
            case Pending::Reload:
                dropLauncher();
                return loadLauncher(pendingCode_);
            case Pending::Restart:
                dropLauncher();
                return runMain();
            case Pending::StartGame:
                return loadGame(pendingCode_);
            case Pending::Quit:
                return false;
            case Pending::None:
                break;
        }
        return true;
    }

    // An empty name turns the check off. The game package has to be loaded, so a scene of the
    // update program with the same name does not count, and a scene still in transition counts
    // only once the transition is over.
    bool reachedExitScene() const {
        auto* s = eng::director().getRunningScene();
        return !exitAtScene_.empty() && game_ && s && s->getName() == exitAtScene_ && !eng::director().isInTransition();
    }

    // Everything the packages made goes before their code does.
    void shutdown() {
        endRun();
        game_.unload();
        launcher_.unload();
    }

    // The --game-bit value, empty without the flag. It is kept apart from gameBit_ because
    // runMain() overwrites gameBit_ from the environment when no flag was given.
    std::string gameBitFlag_;

private:
    enum class Pending { None, Reload, Restart, StartGame, Quit };
    // There is one slot: a second request in the same frame replaces the first together with its
    // code.
    void ask(Pending p, std::optional<std::string> code) {
        pending_ = p;
        pendingCode_ = std::move(code);
    }
    std::string libDir() const { return "lib/" + gameBit_ + "/"; }

    // Ends the running scene, its timers and its requests.
    void endRun() {
        eng::director().reset();
        plat::cancelAllHttp();
        eng::scheduler().clear();
    }

    // The running update program's scene, timers and requests end before its code is unloaded.
    void dropLauncher() {
        endRun();
        launcher_.unload();
    }

    // Expects the previous update program to be dropped already. The entry point is looked up by
    // its plain name, which works because the package exports it as extern "C". A package that
    // does not load and one without the symbol both end in false; only the logged reason differs.
    bool loadLauncher(const std::optional<std::string>& code) {
        std::string why;
        launcher_ = host::loadPackage(libDir() + upd::Launcher::lcherZipName, code, &why);
        auto entry = launcher_ ? reinterpret_cast<GameModuleEntry>(launcher_.symbol("launcher_main")) : nullptr;
        if (!entry) {
            PLOG_ERROR(kTag) << "cannot load the update program: " << (launcher_ ? "no entry point" : why);
            return false;
        }
        entry(*this);
        return true;
    }

    // Works like loadLauncher(), but with its own module slot, so the code of the update program
    // that asked for the game stays loaded beside it.
    bool loadGame(const std::optional<std::string>& code) {
        std::string why;
        game_ = host::loadPackage(libDir() + upd::Launcher::gameZipName, code, &why);
        auto entry = game_ ? reinterpret_cast<GameModuleEntry>(game_.symbol("game_main")) : nullptr;
        if (!entry) {
            PLOG_ERROR(kTag) << "cannot load the game: " << (game_ ? "no entry point" : why);
            return false;
        }
        entry(*this);
        return true;
    }

    Pending pending_ = Pending::None;
    std::optional<std::string> pendingCode_;
    int exitCode_ = 1;  // when nothing can run any more
    host::LoadedModule launcher_;
    host::LoadedModule game_;
};

// Asks the kernel for the program's path, so the result does not depend on the working directory.
// readlink() writes no terminator, hence the string is built from the returned length.
// "/opt/game/gamehost" gives "/opt/game/", slash included, because main() appends to it; a failed
// call falls back to the working directory.
std::string exeFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/') + 1);
}
}  // namespace

int main(int argc, char** argv) {
    Host h;
    std::string root = exeFolder() + "pkg/";
    double maxSeconds = 0;
    bool headless = false;
    std::string inputScript, shotsDir;
    int windowWidth = 480, windowHeight = 720;
    using plat::setTrue, plat::storeText;
    const std::vector<plat::Flag> flags{
        {"--root", "DIR", "install root with lib/ and the shipped file list (default: pkg/ beside this program)",
         storeText(root)},
        {"--writable", "DIR", "writable folder: downloads (upd/) and stored settings",
         [](const std::string& v) {
             plat::FileUtils::instance().setWritablePath(v);
             return !v.empty();
         }},
        {"--update-server", "URL", "base address of the update service; without it (or empty) nothing is updated",
         [&](const std::string& v) {
             h.settings_.server = v;
             return true;
         }},
        {"--update-key", "BASE64", "public key that signs the update service's file lists", storeText(h.settings_.publicKey)},
        {"--no-update", "", "start without the update check",
         [&](const std::string&) {
             h.settings_.needUpdate = false;
             return true;
         }},
        {"--game-bit", "BIT", "package folder under lib/ (default: $GAME_BIT, else 32b)",
         [&](const std::string& v) {
             h.gameBit_ = h.gameBitFlag_ = v;
             return !v.empty();
         }},
        {"--headless", "", "run without a window", setTrue(headless)},
        {"--window", "WxH", "window size in pixels at start, 64 to 4096 each way (default 480x720); resizable",
         plat::storeSize(windowWidth, windowHeight, 64, 4096)},
        {"--exit-at-scene", "NAME", "end with exit code 0 once the game shows the scene NAME", storeText(h.exitAtScene_)},
        {"--max-seconds", "N", "give up with exit code 2 after N seconds",
         [&](const std::string& v) {
             // strtod() stops at the first character it cannot use, so "30" and "1.5" pass while
             // "30s" is refused. Zero is refused too, since 0 stands for no limit in the main
             // loop.
             char* end = nullptr;
             maxSeconds = std::strtod(v.c_str(), &end);
             return !v.empty() && *end == '\0' && maxSeconds > 0;
         }},
        {"--input-script", "FILE", "in the window: play scripted input (taps, keys, text, waits, shots)",
         storeText(inputScript)},
        {"--shots-dir", "DIR", "with --input-script: folder of the script's window shots", storeText(shotsDir)},
    };
    const auto parsed = plat::parseFlags(std::vector<std::string>(argv, argv + argc), flags, true);
    if (parsed.help) {
        std::fputs(plat::usage("gamehost [flags] [game flags]", flags).c_str(), stdout);
        std::fputs("Other arguments go to the game: --settings FILE and the host flags of gameclient --help.\n", stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "gamehost: %s (gamehost --help lists the flags)\n", parsed.error.c_str());
        return 2;
    }
    h.args_.push_back(argv[0]);
    h.args_.insert(h.args_.end(), parsed.rest.begin(), parsed.rest.end());
    if (!root.empty() && root.back() != '/') root += '/';
    // The install root holds lib/ and the shipped file list; the data is the build's and the
    // source tree's res/ (the game adds "res/" and "res/Json/" itself).
    plat::FileUtils::instance().setSearchPaths({root, GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, GAME_SOURCE_DIR});
    h.settings_.appVersionCode = upd::getAppVersionCode();
    if (h.settings_.server.empty()) h.settings_.needUpdate = false;
    if (!h.settings_.server.empty() && h.settings_.server.back() != '/') h.settings_.server += '/';

    std::unique_ptr<eng::SdlRenderer> window;
    std::function<std::optional<int>()> script;
    // Set by the input poll in the middle of a frame and read by the main loop after it, so that
    // frame is finished before the program ends.
    std::optional<int> scriptCode;
    if (!headless) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            PLOG_ERROR(kTag) << "SDL_Init: " << SDL_GetError();
            return 1;
        }
        eng::installTrueTypeFonts();
        if (eng::SdlRenderer::hasDisplay()) window = eng::SdlRenderer::createWindow(windowWidth, windowHeight, "gameclient");
        if (!window) {
            PLOG_ERROR(kTag) << "no window can be opened: run on a display, under a virtual display (xvfb-run), "
                                "or without a window (--headless)";
            SDL_Quit();
            return 1;
        }
        // Both must be in place before runMain(), whose package entry point already creates and
        // runs a scene.
        eng::director().setDesignSize(window->designSize());
        eng::director().setRenderer(window.get());
        if (!inputScript.empty()) script = host::windowScriptDriver(inputScript, shotsDir, *window);
        // The poll captures window and script by reference, so it has to be removed before they
        // are destroyed. Real events are pumped before the script gets its turn; once the script
        // has given its code it is not called again.
        eng::director().setInputPoll([&] {
            window->pumpEvents(eng::director());
            if (script && !scriptCode) scriptCode = script();
        });
    } else if (!inputScript.empty()) {
        PLOG_WARN(kTag) << "--input-script needs the window; ignored";
    }

    if (!h.runMain()) return 1;
    const double start = plat::clock().monotonic();
    double last = start;
    int rc = 0;
    while (!eng::director().isEnding()) {
        double now = plat::clock().monotonic();
        plat::pollHttp();
        // The step is capped at 0.1 s: after a 2 s stall, for instance while a package loads, the
        // director is told of 0.1 s instead of leaping ahead.
        eng::director().mainLoop(std::min(now - last, 0.1));
        last = now;
        // Hand-overs come first, so a quit in the same frame decides the exit code before the
        // script's result, the exit scene or the time limit is looked at.
        if (!h.between()) {
            rc = h.exitCode();
            break;
        }
        if (scriptCode) {
            rc = *scriptCode;
            break;
        }
        if (h.reachedExitScene()) {
            PLOG_INFO(kTag) << "reached " << h.exitAtScene_;
            break;
        }
        if (maxSeconds > 0 && now - start > maxSeconds) {
            PLOG_ERROR(kTag) << "gave up after " << maxSeconds << " s";
            rc = 2;
            break;
        }
        if (plat::activeHttpRequests() > 0)
            plat::http().waitForActivity(16);
        else
            SDL_Delay(16);
    }
    // The order matters: packages go while the renderer is still attached, then the director lets
    // go of the poll and the renderer pointer, and only then is the window destroyed. SDL_Quit()
    // comes last because the window needs SDL to close.
    h.shutdown();
    eng::director().setInputPoll(nullptr);
    eng::director().setRenderer(nullptr);
    window.reset();
    if (!headless) SDL_Quit();
    return rc;
}
