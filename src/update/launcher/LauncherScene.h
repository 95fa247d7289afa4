#pragma once
// The update program's scene: background, logo (only in the update program's own package),
// progress bar, status line, percentage and the retry box, over one update run.
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "update/launcher/Launcher.h"

namespace eng {
class Label;
class ProgressBar;
class Sprite;
}  // namespace eng

namespace upd {

class ModuleHost;

class LauncherScene : public eng::Scene, private Launcher::Delegate {
public:
    // The scene starts its run 0.1 s after it is made (at once into the game without updating).
    static eng::Ptr<LauncherScene> create(ModuleHost& host, bool withLogo);
    LauncherScene(ModuleHost& host, bool withLogo);
    ~LauncherScene() override;

    Launcher& launcher() { return *launcher_; }
    // The retry box's buttons, as a release on them does.
    void pressRetry();
    void pressCancel();

    eng::Label* _progressLabel = nullptr;
    eng::ProgressBar* _progressBar = nullptr;
    eng::Label* _textLabel = nullptr;
    eng::Sprite* confirmBox = nullptr;

    // Instances alive, so a test can tell an old program's scene was really dropped.
    static int liveCount();

private:
    void initUI();
    eng::Sprite* makeButton(eng::Node* parent, const std::string& normal, const std::string& pressed,
                            void (LauncherScene::*action)());
    void onDisplayChanged() override;
    void reloadLauncher(const std::string& code) override;
    void restartMain() override;
    void startGame(const std::optional<std::string>& gameCode) override;

    ModuleHost& host_;
    bool withLogo_;
    bool boxShown_ = false;
    std::unique_ptr<Launcher> launcher_;
};

}  // namespace upd
