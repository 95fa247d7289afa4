// Desktop entry point; `gameclient --help` lists the flags.
#include "GameMain.h"
#include "host/ScriptPlayer.h"

int main(int argc, char** argv) {
    return gamemain::runMain(argc, argv, [](const gamemain::Options& o, eng::SdlRenderer& window) {
        return host::windowScriptDriver(o.inputScript, o.shotsDir, window);
    });
}
