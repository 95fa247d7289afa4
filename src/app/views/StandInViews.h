#pragma once
// Stand-ins for the pushed views (the campaign fight view, the arm picker): each keeps its
// constructor arguments, shows its name and leaves with popView of the application object (the
// back key, or leave()).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/ScreenRegistry.h"
#include "app/scenes/StandInScenes.h"

class StandInView : public StandInScene {
public:
    explicit StandInView(std::string title);
    void leave();
};

class AttackView : public StandInView {
public:
    AttackView(int section, int stage, nlohmann::json spy, int team, int kind);
    int section, stage;
    nlohmann::json spy;
    int team, kind;
};

class ArmSelView : public StandInView {
public:
    using Callback = std::function<void(int64_t armWid)>;
    explicit ArmSelView(Callback callback);
    // Hands the chosen arm to the callback and leaves.
    void choose(int64_t armWid);

private:
    Callback callback_;
};

void registerStandInViews(const std::function<void(std::string_view, SceneFactory)>& view);
