#pragma once
// Doubles for the screens a test program does not install: every test program's registry holds
// them by default (tests/main/TestMain.cpp), so a flow that passes through another subsystem's
// screen reaches a plain screen of that name instead of nothing. Each keeps its constructor
// arguments; a test installs the real subsystem to replace them.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/layer/ContentLayer.h"
#include "engine/Scene.h"

class MessageBoxLayer;
class ConfirmBoxLayer;

// A scene showing its name (label "title"); the back key goes home.
class SceneDouble : public eng::Scene {
public:
    explicit SceneDouble(std::string title);
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

// A pushed view: leaves with popView on the back key or leave().
class ViewDouble : public SceneDouble {
public:
    explicit ViewDouble(std::string title);
    void leave();
};

// The login scene's double: a toast and a confirm box, as the real one holds.
class LoginSceneDouble : public SceneDouble {
public:
    LoginSceneDouble();
    void onEnter() override;
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
};

class AttackViewDouble : public ViewDouble {
public:
    AttackViewDouble(int section, int stage, nlohmann::json spy, int team, int kind);
    int section, stage;
    nlohmann::json spy;
    int team, kind;
};

class ArmSelViewDouble : public ViewDouble {
public:
    using Callback = std::function<void(int64_t armWid)>;
    explicit ArmSelViewDouble(Callback callback);
    // Hands the chosen arm to the callback and leaves.
    void choose(int64_t armWid);

private:
    Callback callback_;
};

// A home content layer honouring the layer protocol as the real one does (z-order, way out,
// frame state, back-key closer), showing its name and keeping its argument.
class ContentLayerDouble : public ContentLayer {
public:
    enum class WayOut { AtOnce, AniOut, MoveOut };
    struct Spec {
        int zOrder = kDefaultZOrder;
        WayOut wayOut = WayOut::AtOnce;
        int frameState = 0;
        double moveOutWait = 0;  // the wait after the move-out
        bool backKeyCloser = false;
    };
    static constexpr double kAniOutSeconds = 0.3;

    ContentLayerDouble(std::string title, Spec spec, int argument = 0);

    int getZOrder() const override { return spec_.zOrder; }
    int frameState() const override { return spec_.frameState; }
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    const std::string& title() const { return title_; }
    int argument() const { return argument_; }
    const Spec& spec() const { return spec_; }

private:
    std::string title_;
    Spec spec_;
    int argument_;
    size_t closerId_ = 0;
};

// Registers every double, and the real home scene (every program has it).
void registerScreenDoubles();
