/*
 * Shows the current role's activity web page inside a framed backdrop. The constructor builds the
 * fixed parts; each entry then checks the role's numbers, makes the address and either asks the
 * iOS host to open its web view or puts a line of text in the frame. The web view belongs to the
 * host and is not a node of the scene, so entry opens it and exit has to ask the host to take it
 * down.
 */
#include "app/scenes/ActivityScene.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/mainPlayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/activityDebugEntry.h"
#include "config.h"
#include "message.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"

ActivityScene::ActivityScene() {
    setName("ActivityScene");
    const auto win = eng::director().getWinSize();
    auto bg = eng::Sprite::create(kBackground);
    bg->setName("ActivityBg");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    auto frame = eng::Sprite::create(kFrame);
    frame->setName("ActivityFrame");
    frame->setPosition(win.width / 2, win.height / 2);
    addChild(frame, kFrameZ);
    auto bar = MainMenuLayer::create();
    uiToolBar = bar.get();
    addChild(bar, kToolBarZ);
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainLayer();
    });
}

std::optional<std::string> ActivityScene::pageAddress(int64_t uin, int64_t regionId, int64_t worldId) {
    // Numbers only, and no session secret: the page is public to whoever has its address.
    if (uin <= 0 || regionId < 0 || worldId < 0) return std::nullopt;
    // The uin has to be at least 1, while region and world may be 0: 7, 0 and 0 end the address in
    // "?uin=7&rid=0&wid=0".
    return ACTIVITY_BASE_URL() + kPagePath + "?uin=" + std::to_string(uin) + "&rid=" + std::to_string(regionId) +
           "&wid=" + std::to_string(worldId);
}

void ActivityScene::onEnter() {
    eng::Scene::onEnter();
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
    const auto player = currentMainPlayer();
    const auto& customer = CONFIG_CUSTOMER_DATA();
    // With no player the uin passed is 0, which pageAddress refuses, so a missing role and a bad
    // number both end as an empty address_.
    address_ = pageAddress(player ? player->getUin() : 0, customer.regionId, customer.worldId).value_or("");
    if (address_.empty()) {
        PLOG_WARN("activity") << "no activity page: the role's uin, region or world is not valid";
        return;
    }
    auto& host = plat::hostBridge();
    if (host.platform() != plat::HostPlatform::Ios) {
        showNoWebView();
        return;
    }
    const auto win = eng::director().getWinSize();
    // On a screen 960 high the view's top is (960 - 580) / 2 = 190, and the box, 630 high, ends at
    // 820.
    host.callFunction("iosShowWebView", nlohmann::json::array({address_, 0, (win.height - kViewTopMargin) / 2, win.width,
                                                               kViewHeight}));
}

// On a second entry the label of the first is still a child; the lookup by name keeps another from
// being stacked on it.
void ActivityScene::showNoWebView() {
    // Without it the frame stays empty and reads as a page that failed to load.
    if (getChildByName(kNoViewName)) return;
    const auto win = eng::director().getWinSize();
    auto label = eng::Label::create(MESSAGE_TIPS("ACTIVITY_NO_WEB_VIEW"), TTF_FILE::FZY4, kNoViewFontSize,
                                    {kNoViewWidth, 0}, eng::HAlign::Center, eng::VAlign::Center);
    label->setName(kNoViewName);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height / 2);
    label->enableOutline({60, 30, 10, 255}, 2);
    addChild(label, kFrameZ);
}

void ActivityScene::onExit() {
    auto& host = plat::hostBridge();
    // Sent even when onEnter stopped at an invalid address and opened no view on this visit.
    if (host.platform() == plat::HostPlatform::Ios) host.callFunction("iosRemoveWebView", nlohmann::json::array());
    eng::Scene::onExit();
}

void installActivitySubsystem() {
    screens::registerScene("ActivityScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<ActivityScene>(); });
    installActivityDebugEntry();
}
