#pragma once
// The activity web page of the role and world, shown by the iOS host's web view between the
// scene's backdrop, frame and toolbar. The address is made afresh on every entry from the role's
// uin, region and world; other platforms have no web view and say so in the frame.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Scene.h"

class MainMenuLayer;

class ActivityScene : public eng::Scene {
public:
    static constexpr const char* kBackground = "bg/heiye/8.png";
    static constexpr const char* kFrame = "activity/xianshi.png";
    static constexpr int kFrameZ = 98;
    static constexpr int kToolBarZ = 99;
    static constexpr const char* kPagePath = "/kwact/index.php";
    // The web view's box: full width, 630 high, its top (screen height - 580) / 2 from the top.
    static constexpr double kViewHeight = 630;
    static constexpr double kViewTopMargin = 580;
    // The line that stands in the frame where no web view can show the page.
    static constexpr const char* kNoViewName = "ActivityNoWebView";
    static constexpr float kNoViewFontSize = 26;
    static constexpr float kNoViewWidth = 520;

    ActivityScene();
    void onEnter() override;
    void onExit() override;

    // The page of that role on the activity host; nothing when a number is out of range.
    static std::optional<std::string> pageAddress(int64_t uin, int64_t regionId, int64_t worldId);
    // The address of the last entry ("" when it could not be made).
    const std::string& address() const { return address_; }
    MainMenuLayer* uiToolBar = nullptr;

private:
    void showNoWebView();

    std::string address_;
};

void installActivitySubsystem();
