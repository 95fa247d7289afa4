#pragma once
// Scenes and pushed views are made by name, with the constructor arguments of their entry.
// Each subsystem registers its screens here when it is installed.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"

namespace eng {
class Scene;
}
class ContentLayer;

using SceneArgs = std::vector<std::any>;
using SceneFactory = std::function<eng::Ptr<eng::Scene>(const SceneArgs& args)>;
// The home scene's content layers are made by name too.
using LayerFactory = std::function<eng::Ptr<ContentLayer>(const SceneArgs& args)>;

// The argument at `i` when it holds a T, else the fallback.
template <class T>
T sceneArg(const SceneArgs& args, size_t i, T fallback = T{}) {
    if (i >= args.size()) return fallback;
    if (const T* v = std::any_cast<T>(&args[i])) return *v;
    return fallback;
}

namespace screens {

// Replaces any earlier entry of that name.
void registerScene(std::string_view name, SceneFactory factory);
void registerView(std::string_view name, SceneFactory factory);
// nullptr (logged) for a name nobody registered.
eng::Ptr<eng::Scene> makeScene(std::string_view name, const SceneArgs& args);
eng::Ptr<eng::Scene> makeView(std::string_view name, const SceneArgs& args);
void registerLayer(std::string_view name, LayerFactory factory);
eng::Ptr<ContentLayer> makeLayer(std::string_view name, const SceneArgs& args);
bool hasScene(std::string_view name);
bool hasView(std::string_view name);
// Who fills the registry at its first use and after each reset (nobody by default: the
// program installs its subsystems; tests put doubles under the names they do not install).
void setDefaults(std::function<void()> fill);
// Back to the defaults.
void resetRegistry();

}  // namespace screens
