#pragma once
// A scene that shows the engine's drawing: a nine-slice box, a Chinese label with an outline, a
// progress bar filling up and a placeholder for a missing image. Used by the desktop binary
// until the game's own scenes run.
#include "engine/Scene.h"

namespace eng {

Ptr<Scene> makeDemoScene();

}  // namespace eng
