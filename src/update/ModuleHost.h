#pragma once
// What the host program (which never updates) offers the code packages it loads, and the entry
// points those packages export. The host holds the engine and platform layers; a package is a
// module built against the same headers. Hand-overs are carried out by the host between frames,
// after the caller's frame has ended, so the caller may still be on the stack when it asks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace upd {

struct LauncherSettings;

class ModuleHost {
public:
    virtual ~ModuleHost() = default;
    // "lib/" + gameBit() + "/" holds the packages.
    virtual const std::string& gameBit() const = 0;
    // Update server, signing key and version code for the update program.
    virtual const LauncherSettings& launcherSettings() const = 0;
    // The command line the game sees (settings file, host overrides).
    virtual const std::vector<std::string>& arguments() const = 0;

    // Drops the running update program and loads the package saved in upd/, verified on the
    // exact bytes loaded against `code` (else the shipped package), and runs it.
    virtual void reloadLauncher(const std::string& code) = 0;
    // Drops everything a package made and runs the start-up again from its first step.
    virtual void restartMain() = 0;
    // Loads the game package (a copy in upd/ only when it matches `code`) and starts the game.
    virtual void startGame(const std::optional<std::string>& code) = 0;
    // Ends the run, with `exitCode` as the program's exit code.
    virtual void quit(int exitCode) = 0;
};

}  // namespace upd

// Entry points of the packages: the update program's and the game's.
extern "C" {
using GameModuleEntry = void (*)(upd::ModuleHost& host);
void launcher_main(upd::ModuleHost& host);
void game_main(upd::ModuleHost& host);
}
