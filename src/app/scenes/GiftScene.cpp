/*
 * Builds the tabbed gift screen from its layout and keeps the tabs and their red dots in step with
 * the gift data. The constructor finds the boxes and panels, selects the requested tab and asks
 * the manager for fresh gift info. From then on each tap goes through editTypeCheckBoxSelected(),
 * and each GIFT_INFO event received while the scene is entered goes through updateTipsIcon().
 * Boxes, panels and contents are arrays sharing the tab number as index. Widgets that the layout
 * lacks stay null and are skipped.
 */
#include "app/scenes/GiftScene.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/GiftDataManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/mainPlayer.h"
#include "app/layer/SignInLayer.h"
#include "app/layer/gift/FirstChargeLayer.h"
#include "app/layer/gift/KillBossGiftLayer.h"
#include "app/layer/gift/LvUpGiftLayer.h"
#include "app/layer/gift/OHRecruitGiftLayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LayoutLoader.h"
#include "platform/Log.h"

namespace {
// The order in both tables must follow the Tab enum, since the index is used as the tab number.
constexpr const char* kBoxes[giftScene::kTabs] = {"CheckBox_FirstCharge", "CheckBox_Boss", "CheckBox_LvUp", "CheckBox_OH"};
constexpr const char* kPanels[giftScene::kTabs] = {"Panel_FirstChargeGift", "Panel_CutBoss", "Panel_LvUp", "Panel_OHRecruit"};
constexpr int kPulseTag = 7101;

bool isTab(int tab) { return tab >= 0 && tab < giftScene::kTabs; }

giftDataManager* gifts() {
    const auto& p = currentMainPlayer();
    return p ? p->getGiftDataManager() : nullptr;
}
}  // namespace

giftScene::giftScene(int tab) {
    setName("giftScene");
    const auto win = eng::director().getWinSize();
    auto bg = eng::Sprite::create(kBackground);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, -10);
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that cannot be loaded, so uiWidget is never null and
    // the lookups below simply find nothing.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root, 1);
    app().setWidgetScale(uiWidget);
    // The scale grows as the window gets lower: a height of 1136 gives 1, a height of 568 gives 2.
    if (auto* back = app().findWidget(uiWidget, "bg", kLayout)) back->setScale(1136.0f / win.height);
    for (int i = 0; i < kTabs; ++i) {
        panels_[i] = app().findWidget(uiWidget, kPanels[i], kLayout);
        boxes_[i] = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(uiWidget, kBoxes[i], kLayout));
        if (panels_[i]) panels_[i]->setVisible(false);
        if (boxes_[i])
            boxes_[i]->addEventListener([this](fw::ui::CheckBox* sender, fw::ui::CheckBox::EventType) {
                // The tab number is the box's tag, which is not set here, so the layout has to
                // number the boxes 0 to 3 in Tab order.
                editTypeCheckBoxSelected(sender->getTag());
            });
    }
    updateTipsIcon();
    editTypeCheckBoxSelected(tab);
    if (auto* g = gifts()) g->reqGiftInfo();
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainLayer();
    });
}

void giftScene::onEnter() {
    eng::Scene::onEnter();
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
    // Entering can happen more than once in the scene's life; the bar is made the first time only.
    if (!uiToolBar) {
        auto bar = MainMenuLayer::create();
        uiToolBar = bar.get();
        addChild(bar, kToolBarZ);
    }
    if (auto* g = gifts())
        giftInfo_ = g->addEventListener(EVENT_CODE::GIFT_INFO, [this](const fw::EventRecord&) { updateTipsIcon(); });
}

void giftScene::onExit() {
    // The listener captures this scene, so it is dropped on leaving; onEnter() subscribes again.
    giftInfo_.reset();
    eng::Scene::onExit();
}

eng::Node* giftScene::content(int tab) const { return isTab(tab) ? contents_[tab] : nullptr; }
fw::ui::Widget* giftScene::panel(int tab) const { return isTab(tab) ? panels_[tab] : nullptr; }
fw::ui::CheckBox* giftScene::checkBox(int tab) const { return isTab(tab) ? boxes_[tab] : nullptr; }
fw::ui::Widget* giftScene::redTips(int tab) const {
    auto* box = checkBox(tab);
    return box ? fw::ui::seekWidget(box, "RedTips") : nullptr;
}

eng::Ptr<eng::Node> giftScene::makeContent(int tab) {
    switch (tab) {
        case FIRST_CHARGE: return firstChargeLayer::create();
        case BOSS: return killBossGiftLayer::create();
        case LVUP: return lvUpGiftLayer::create();
        case OH: return oHRecruitGiftLayer::create();
        default: return nullptr;
    }
}

void giftScene::editTypeCheckBoxSelected(int tab) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    // Every box is set, not just the new one, which makes the check boxes act as a radio group:
    // tapping the selected tab again leaves it checked.
    for (int i = 0; i < kTabs; ++i)
        if (boxes_[i]) boxes_[i]->setSelected(i == tab);
    for (auto* p : panels_)
        if (p) p->setVisible(false);
    // For an unknown tab all boxes are unchecked and all panels hidden by now, while selected_
    // keeps its former value.
    if (!isTab(tab)) {
        PLOG_WARN("gift") << "gift centre asked for tab " << tab << ", which it has not";
        return;
    }
    selected_ = tab;
    if (panels_[tab]) panels_[tab]->setVisible(true);
    // contents_ holds plain pointers; the panel, or the scene if there is no panel, owns the layer
    // as its child.
    if (!contents_[tab]) {
        auto layer = makeContent(tab);
        contents_[tab] = layer.get();
        if (panels_[tab]) panels_[tab]->addChild(layer);
        else addChild(layer, 2);
    }
}

void giftScene::updateTipsIcon() {
    const auto* g = gifts();
    const auto& p = currentMainPlayer();
    const auto* lv = p ? p->getLvUpGiftData() : nullptr;
    // Without a player or its data the flags are false, so the dots are hidden.
    const bool due[kTabs] = {g && g->isFirstChargeAcceptable(), g && g->isKillBossAcceptable(),
                             lv && lv->isLvUpGiftAcceptable(), g && g->isOhAcceptable()};
    for (int i = 0; i < kTabs; ++i) {
        auto* dot = redTips(i);
        if (!dot) continue;
        // An update may come in mid-pulse. Stopping the old pulse by its tag and resetting the
        // scale keeps pulses from piling up and a dot from staying at a size such as 1.2.
        dot->stopActionByTag(kPulseTag);
        dot->setScale(1.0f);
        dot->setVisible(due[i]);
        if (!due[i]) continue;
        auto pulse = eng::repeatForever(eng::sequence(eng::scaleTo(1.0, 1.3f), eng::scaleTo(1.0, 1.0f)));
        pulse->setTag(kPulseTag);
        dot->runAction(pulse);
    }
}

void installGiftSubsystem() {
    screens::registerScene("GiftScene", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> { return eng::make<giftScene>(sceneArg<int>(a, 0)); });
    screens::registerLayer("SignInLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return signInLayer::create(); });
}
