// Entry point of the update program's own package (the copy with the logo).
#include "engine/Director.h"
#include "update/ModuleHost.h"
#include "update/launcher/LauncherScene.h"

extern "C" void launcher_main(upd::ModuleHost& host) {
    eng::director().runWithScene(upd::LauncherScene::create(host, /*withLogo=*/true));
}
