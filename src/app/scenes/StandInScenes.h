#pragma once
// Stand-ins for the scenes of subsystems that have not landed: each takes the constructor
// arguments of its entry and shows its name. A subsystem replaces its entry when it registers its own
// scene under the same name.
#include <functional>
#include <string>
#include <string_view>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "engine/Scene.h"

class MessageBoxLayer;
class ConfirmBoxLayer;

// A scene that shows its name; the base of the stand-ins.
class StandInScene : public eng::Scene {
public:
    explicit StandInScene(std::string title);
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

// The login scene until the login subsystem registers its own: a toast and a confirm box.
class StandInLoginScene : public StandInScene, public LoginEntry {
public:
    StandInLoginScene();
    void onEnter() override;
    // The login scene's login (app().enterGame()).
    void login() override {}

    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
};

// Fills the registry with every stand-in scene and view.
void registerStandIns(const std::function<void(std::string_view, SceneFactory)>& scene,
                      const std::function<void(std::string_view, SceneFactory)>& view);
