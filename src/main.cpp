// Desktop entry point. Flags: --settings FILE and --dir-host/--test-host/--web-host/--pay-host/
// --activity-host HOST (where the servers are), --screenshot FILE [--frames-seconds N]
// [--size WxH] (render off-screen and save the last frame as PNG), --demo (the engine's demo),
// --demo-layout PATH (one layout file, e.g. Json/demo/Demo.json), --input-script FILE
// [--shots-dir DIR] (play scripted input in the window; see host/InputScript.h), --frames N (the
// window closes after N frames).
#include "GameMain.h"
#include "host/ScriptPlayer.h"

int main(int argc, char** argv) {
    return gamemain::runMain(argc, argv, [](const gamemain::Options& o, eng::SdlRenderer& window) {
        return host::windowScriptDriver(o.inputScript, o.shotsDir, window);
    });
}
