/*
 * Stores factories for scenes, views and layers by name and makes a screen by calling its factory
 * with the caller's arguments. All access goes through registry(), which runs the default fill
 * before the first use, so a later registration replaces a default and is not overwritten by it.
 */
#include "app/ScreenRegistry.h"

#include <map>

#include "app/layer/ContentLayer.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace screens {
namespace {

struct Registry {
    std::map<std::string, SceneFactory, std::less<>> scenes, views;
    std::map<std::string, LayerFactory, std::less<>> layers;
    bool filled = false;
};

// Kept outside Registry, so a reset clears the entries but not the function that refills them.
std::function<void()>& defaults() {
    static std::function<void()> fill;
    return fill;
}

Registry& registry() {
    static Registry r;
    if (!r.filled) {
        r.filled = true;  // before the fill: it registers through this registry
        if (defaults()) defaults()();
    }
    return r;
}

template <class Factory>
auto make(const std::map<std::string, Factory, std::less<>>& m, std::string_view kind, std::string_view name,
          const SceneArgs& args) -> decltype(std::declval<Factory>()(args)) {
    const auto it = m.find(name);
    // An empty factory is treated like an unknown name, because calling an empty std::function
    // throws.
    if (it == m.end() || !it->second) {
        PLOG_ERROR("app") << "no " << kind << " named " << name;
        return nullptr;
    }
    return it->second(args);
}

}  // namespace

void registerScene(std::string_view name, SceneFactory factory) { registry().scenes[std::string(name)] = std::move(factory); }
void registerView(std::string_view name, SceneFactory factory) { registry().views[std::string(name)] = std::move(factory); }
eng::Ptr<eng::Scene> makeScene(std::string_view name, const SceneArgs& args) { return make(registry().scenes, "scene", name, args); }
eng::Ptr<eng::Scene> makeView(std::string_view name, const SceneArgs& args) { return make(registry().views, "view", name, args); }
void registerLayer(std::string_view name, LayerFactory factory) { registry().layers[std::string(name)] = std::move(factory); }
eng::Ptr<ContentLayer> makeLayer(std::string_view name, const SceneArgs& args) { return make(registry().layers, "layer", name, args); }
bool hasScene(std::string_view name) { return registry().scenes.count(name) > 0; }
bool hasView(std::string_view name) { return registry().views.count(name) > 0; }
void setDefaults(std::function<void()> fill) {
    defaults() = std::move(fill);
    resetRegistry();
}
// The new value has filled set to false, so the next access runs the fill again. The fill must
// therefore bear being run repeatedly.
void resetRegistry() { registry() = Registry{}; }

}  // namespace screens
