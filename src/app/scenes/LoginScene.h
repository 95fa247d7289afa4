#pragma once
// The login scene: the first scene of every run and the one the player returns to when logged
// out. It shows the world list the directory sends, logs in through the channel SDK, the auth and
// the zone server, and shows the loading texts of the role's loading chain (or the new-role layer
// first) until the home scene replaces it. The sessions and web requests live in its LoginFlow.
#include <memory>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/scenes/LoginSceneFlow.h"
#include "engine/Scene.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
namespace fw::ui {
class Widget;
class ImageView;
class ListView;
class Text;
}  // namespace fw::ui
class MessageBoxLayer;
class ConfirmBoxLayer;

class loginScene : public eng::Scene, public LoginEntry {
public:
    static constexpr const char* kLayout = "LoginScene/LoginScene.json";
    static constexpr const char* kItemLayout = "LoginScene/DirItem.json";
    static constexpr const char* kNewBadge = "Json/LoginScene/newWorld.png";

    static eng::Ptr<loginScene> create() { return eng::make<loginScene>(); }
    loginScene();
    ~loginScene() override;

    void onEnter() override;
    void onExit() override;

    void login() override;
    std::string getWorldName(int64_t id) const { return flow_->getWorldName(id); }

    // Parts, for the screen's own use and for tests.
    login::LoginFlow& flow() { return *flow_; }
    int64_t versionCode() const { return versionCode_; }
    fw::ui::Widget* layout() const { return layout_; }
    fw::ui::ListView* worldList() const { return list_; }
    eng::Node* loadingBox() const { return loadingBox_; }
    eng::Label* loadingLabel() const { return loadingLabel_; }
    eng::Label* versionLabel() const { return versionLabel_; }
    eng::Label* directoryLabel() const { return dirLabel_; }
    eng::Node* warnImage() const { return warn_; }
    eng::Node* newRoleLayer() const { return newRole_; }
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;

    void onBackKey();
    void openWorldList();

private:
    void buildScreen();
    void buildWorldList(const std::vector<login::WorldRecord>& listed);
    void showCurrentWorld(const login::WorldRecord& w);
    void showDirectory(login::DirState s);
    void onItemTapped(int64_t worldId);
    void showLoading(const std::string& text);
    void showNewRole();
    void showNotice();

    std::unique_ptr<login::LoginFlow> flow_;
    int64_t versionCode_ = 0;
    fw::ui::Widget* layout_ = nullptr;
    fw::ui::Widget* loginLayer_ = nullptr;
    fw::ui::Widget* dirPanel_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    fw::ui::Widget* current_ = nullptr;
    fw::ui::ImageView* currentLight_ = nullptr;
    fw::ui::Text* currentName_ = nullptr;
    eng::Node* currentBadge_ = nullptr;
    eng::Node* warn_ = nullptr;
    eng::Node* loadingBox_ = nullptr;
    eng::Label* loadingLabel_ = nullptr;
    eng::Label* versionLabel_ = nullptr;
    eng::Label* dirLabel_ = nullptr;
    eng::Node* newRole_ = nullptr;
    bool panelLive_ = false;
};

// Registers the login scene and the login subsystem's hooks on the application object and the
// channel bridge. Called once at start-up, before the application runs.
void installLoginSubsystem();
