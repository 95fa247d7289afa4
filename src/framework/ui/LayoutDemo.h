#pragma once
// A scene that shows one layout file (the client's --demo-layout flag), playing its "UIAniIn"
// timeline when it has one. A layout that does not load shows the reason's short form instead.
#include <string>

#include "engine/Scene.h"

namespace fw::ui {

eng::Ptr<eng::Scene> makeLayoutDemoScene(const std::string& path);

}  // namespace fw::ui
