#pragma once
// The application object: navigation (root scene entries with a fade and a delayed cache purge,
// pushed full-screen views by name, the home shortcuts), layout loading and widget lookup, music
// and sound with the stored volume switches, toasts, formatting and the world-name cache.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/ScreenRegistry.h"
#include "app/TextFormat.h"
#include "app/backKeyPadEventManager.h"
#include "app/layerManager.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "framework/EventComponent.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng


namespace fw::ui {
class Widget;
}

class MainScene;

// What the application object asks of the login scene: the login scene implements it.
class LoginEntry {
public:
    virtual ~LoginEntry() = default;
    virtual void login() = 0;
};

class MyApp : public fw::EventComponent {
public:
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kReleaseCacheDelay = 2.0;

    MyApp();
    ~MyApp();

    // Adds the game's folders to the search path (addGameSearchPaths) and enters the login scene.
    void run();
    // Purges the engine's caches of what nothing uses any more.
    void releaseCache();
    int releaseCacheRuns() const { return releaseCacheRuns_; }

    // Scenes. fade > 0 replaces through `colour`; the cache purge follows 2 s later as an action
    // of the new scene, so it is dropped if that scene is left sooner.
    eng::Ptr<eng::Scene> enterMyScene(std::string_view name, const SceneArgs& args = {}, double fade = 0,
                                      eng::Color3B colour = eng::Color3B::black());
    void enterScene(std::string_view name, const SceneArgs& args = {}, double fade = 0,
                    eng::Color3B colour = eng::Color3B::black());
    void enterLoginScene();
    void enterMainScene();
    void enterForgeScene();
    void enterExploreScene();
    void enterPvpScene();
    void enterActivityScene();
    void enterRecruitCardScene();
    void enterCardBookScene();
    void enterGiftScene(int index);
    void enterLegionScene();
    void enterManorScene();

    // Views pushed over the root scene; a name already on the stack is refused.
    bool addView(const std::string& name);
    void popView();
    void popToRoot();
    void pushSceneWithTransition(eng::Scene* scene);
    void pushLevelSelScene(int chapter, int section, int team, int kind);
    void pushAttackView(int section, int stage, const nlohmann::json& spy, int team, int kind);
    void pushPvpAttackView(const nlohmann::json& spy);
    void pushLegionAttackView(const nlohmann::json& spy);
    void pushArmSelView(std::function<void(int64_t armWid)> callback);
    void enterView(std::string_view name, bool isTransition, const SceneArgs& rest = {});
    const std::vector<std::string>& viewName() const { return viewName_; }

    // Home shortcuts: the home scene, then the named content layer.
    void enterMainLayer();
    void enterTeamLayer();
    void enterCureLayer();
    void enterTaskLayer();
    void enterStrenLayer();
    void enterMallLayer();
    void enterCardScoreLayer();
    void enterNorBattleLayer();
    void enterNaIncidentLayer();
    void enterSignInLayer();
    void enterNaInvasionLayer();
    void enterWheelSurfLayer();
    void enterExecutionLayer();
    void enterMonthCardLayer();
    void enterSuperMonthCardLayer();
    void enterDimensionAltarLayer();
    void enterDimensionAltarRankLayer();
    void enterFundLayer();
    void enterRegActivityLayer(int index);
    void enterMonthFundLayer();
    void enterDoubleElevenLayer();
    void enterMailLayer();

    layerManager& getLayerManager() { return *layerManager_; }
    backKeyPadEventManager& getBackKeyPadManager() { return *keyPadManager_; }

    // The channel bridge and the login scene: installed by the login subsystem.
    std::function<void()> sdkLoginHook;
    std::function<bool()> isSdkLoginHook;
    std::function<void()> closeSessionHook;  // closes `net` and stops the server clock's tick
    void sdkLogin();
    bool isSdkLogin();
    // login() of the root scene (the login scene).
    void enterGame();
    void logout();
    // Ends the engine's loop (and the desktop process's main loop with it).
    void exit();

    // Layouts and widgets. A missing or bad layout gives nullptr (logged).
    eng::Ptr<fw::ui::Widget> loadCCSJsonFile(const std::string& path);
    eng::Ptr<fw::ui::Widget> loadCSBFile(const std::string& path);
    // The widget of that name below root, nullptr when absent.
    fw::ui::Widget* seekWidget(eng::Node* root, std::string_view name);
    // The same, logging the name and the layout when the widget is absent.
    fw::ui::Widget* findWidget(eng::Node* root, std::string_view name, std::string_view layout);
    void setLowQuality(const std::string& path);
    void setMidQuality(const std::string& path);
    void setWidgetScale(eng::Node* widget);

    // Audio with the stored switches "musicvol" and "soundvol" ("0" is off).
    void playMusic(const std::string& path, bool loop = true);
    void playSound(const std::string& path);
    // Resumes paused music, unless the music switch is off.
    void resumeMusic();

    // Toasts on the running scene: the error text of a code (nothing for a code without one) and
    // a free text (nothing for an empty one).
    void showErrorTips(int64_t code);
    void showMsgTips(const std::string& text);
    // A fresh toast of the text on the running scene at that z-order; it removes itself.
    void showToast(const std::string& text, int zOrder);

    std::string getFormatTime(int64_t seconds) const { return ::getFormatTime(seconds); }
    std::string formatNum(int64_t n) const { return ::formatNum(n); }
    std::string formatNum(std::string_view n) const { return ::formatNum(n); }
    void saveWorldName(int64_t id, std::string_view name);
    std::string getWorldName(int64_t id) const;

    eng::Scene* rootScene() const { return rootScene_.get(); }
    std::string isNewRole = "0";

private:
    bool pushView(const std::string& name, const SceneArgs& args, bool fade);
    void scheduleReleaseCache(eng::Node* target);
    MainScene* homeScene();
    template <class Fn>
    void home(Fn&& show);

    eng::Ptr<eng::Scene> rootScene_;
    std::vector<std::string> viewName_;
    std::unique_ptr<backKeyPadEventManager> keyPadManager_;
    std::unique_ptr<layerManager> layerManager_;
    std::optional<std::map<int64_t, std::string>> worldList_;
    int releaseCacheRuns_ = 0;
};

// "res/" and "res/Json/" below every root already on the search path (the install root and the
// data folders the host set), never below the working directory, which may be anyone's.
void addGameSearchPaths();

// The one application object. app() creates it on first use; resetApp() drops it (tests).
MyApp& app();
bool hasApp();
void resetApp();
