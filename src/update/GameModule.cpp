// Entry point of the game package: sets the build switches as the release start-up does and
// starts the application object, which enters the login scene.
#include "GameMain.h"
#include "config.h"
#include "platform/CommandLine.h"
#include "platform/Log.h"
#include "update/ModuleHost.h"

extern "C" void game_main(upd::ModuleHost& host) {
    GAME_BIT() = host.gameBit();
    GAME_RELEASE() = true;
    GAME_CHANNEL() = 3000;
    LAUNCHERPKG() = "";
    // The host passes on what it does not read itself: only settings flags belong here.
    const auto parsed = plat::parseFlags(host.arguments(), settingsFlags());
    if (!parsed.error.empty()) {
        PLOG_ERROR("main") << "game arguments: " << parsed.error;
        host.quit(2);
        return;
    }
    applySettingsArgs(host.arguments(), settings());
    gamemain::startGame();  // the same start as the debug path: login subsystem, then the app
}
