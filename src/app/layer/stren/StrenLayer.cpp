/*
 * Builds the growth hub's screen from its layout and switches between its tabs. The constructor
 * looks up panels, check boxes and arrows, hooks up their taps and opens the first tab; a later
 * tap goes through editTypeCheckBoxSelected to showTab, which creates or reuses the content. Tabs
 * are numbered from 1, while panels_, contents_ and checkButtons are indexed from 0. onEnter
 * starts the opening timeline and the tutorial step, and installGrowthSubsystem registers the hub
 * under its screen name.
 */
#include "app/layer/stren/StrenLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/guideManager.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenCardLayer.h"
#include "app/layer/stren/StrenChgLayer.h"
#include "app/layer/stren/StuntTrainLayer.h"
#include "app/layer/stren/TrainLayer.h"
#include "app/layer/stren/AssistFightLayer.h"
#include "app/layer/stren/StrenWeaponLayer.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "platform/Log.h"

namespace {

struct TabRow {
    const char* checkBox;
    const char* panel;
    const char* title;
};
// Row order must match the TAB enum, since row i serves tab i + 1: the third row, Panel_Break, is
// what ASSIST (3) shows.
constexpr TabRow kTabRows[strenLayer::kTabs] = {
    {"CheckBox_Stren", "Panel_Stren", "强化"},       {"CheckBox_Stunt", "Panel_Stunt", "特技"},
    {"CheckBox_Break", "Panel_Break", "突破"},       {"CheckBox_Train", "Panel_Train", "训练"},
    {"CheckBox_StrenChg", "Panel_StrenChg", "进化"}, {"CheckBox_Weapon", "Panel_Weapon", "神器"},
};

// Guards the tab - 1 lookups: 0 and 7 are refused before they could index outside the six-entry
// arrays.
bool isTab(int tag) { return tag >= 1 && tag <= strenLayer::kTabs; }

}  // namespace

strenLayer::strenLayer() {
    setName("StrenLayer");
    auto& a = app();
    uiWidget = addScaledLayout(kLayout);
    auto find = [&](const char* n) { return a.findWidget(uiWidget, n, kLayout); };
    for (int i = 0; i < kTabs; ++i) {
        panels_[i] = find(kTabRows[i].panel);
        auto* box = dynamic_cast<fw::ui::CheckBox*>(find(kTabRows[i].checkBox));
        checkButtons[i] = box;
        if (!box) continue;
        box->addEventListener([this](fw::ui::CheckBox* sender, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The tag stored on the box picks the tab, not the loop index, so the box needs a tag
            // from 1 to 6.
            editTypeCheckBoxSelected(sender, sender->getTag());
        });
    }
    strenCheckBtn = checkButtons[0];
    abilityCheckBtn = checkButtons[1];
    assistCheckBtn = checkButtons[2];
    trainCheckBtn = checkButtons[3];
    strenChgCheckBtn = checkButtons[4];
    strenWeaponBtn = checkButtons[5];
    topListView = dynamic_cast<fw::ui::ListView*>(find("top_ListView"));
    leftArrows = find("zjiantou");
    rightArrows = find("yjiantou");
    initArrow(leftArrows, true);
    initArrow(rightArrows, false);
    if (strenCheckBtn) strenCheckBtn->setSelected(true);
    if (auto* anim = find("Panel_Anim")) anim->setVisible(false);
    // Needs panels_ filled first, because showTab puts the new content under panels_[0].
    showStrenLayer();
}

strenLayer::~strenLayer() = default;

int strenLayer::frameState() const { return layerManager::STATE::STREN; }

void strenLayer::initArrow(fw::ui::Widget* arrow, bool left) {
    if (!arrow) return;
    arrow->addClickEventListener([this, left](fw::ui::Widget* w) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        if (topListView && topListView->getDirection() == fw::ui::ScrollView::Direction::Horizontal)
            topListView->scrollToPercentHorizontal(left ? 0 : 100, 0.3);
        growthui::lockFor(w, 1);
    });
    // One pulse lasts 1.4 seconds: 0.7 down to 95% size and opacity 170, then 0.7 back to full.
    arrow->runAction(eng::repeatForever(eng::sequence(eng::spawn(eng::scaleTo(0.7, 0.95f), eng::fadeTo(0.7, 170)),
                                                      eng::spawn(eng::scaleTo(0.7, 1.0f), eng::fadeTo(0.7, 255)))));
}

void strenLayer::onEnter() {
    ContentLayer::onEnter();
    auto* anim = app().findWidget(uiWidget, "Panel_Anim", kLayout);
    if (anim) anim->setVisible(true);
    eng::Ptr<strenLayer> self(this);
    auto guide = [self] {
        auto* g = currentGuideManager();
        if (!g || g->episode != kEpisode || !self->trainCheckBtn) return;
        fw::ui::CheckBox* box = self->trainCheckBtn;
        g->guideByStep(kGuideStep, {{box, [self, box] { self->editTypeCheckBoxSelected(box, box->getTag()); }}});
    };
    // If no timeline plays, the guide step is started directly, so the tutorial does not wait for
    // an end that never comes.
    if (!fw::ui::playTimeline(uiWidget, "UIAniIn", guide)) guide();
}

void strenLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

void strenLayer::hideAllLayer() {
    for (auto* p : panels_)
        if (p) p->setVisible(false);
}

StrenTab* strenLayer::content(int tab) const { return isTab(tab) ? contents_[tab - 1].get() : nullptr; }
eng::Node* strenLayer::panel(int tab) const { return isTab(tab) ? panels_[tab - 1] : nullptr; }

eng::Ptr<StrenTab> strenLayer::makeContent(int tab) {
    switch (tab) {
        case STREN: {
            // The leading :: is needed because the member of the same name hides the class. The
            // member is a plain pointer; contents_ holds the owning one.
            auto c = eng::make<::strenCardLayer>();
            strenCardLayer = c.get();
            return c;
        }
        case TRAIN: {
            auto c = eng::make<::trainLayer>();
            trainLayer = c.get();
            return c;
        }
        case STUNT: return eng::make<stuntTrainLayer>();
        case ASSIST: {
            auto c = eng::make<::assistFightLayer>();
            assistFightLayer = c.get();
            return c;
        }
        case CHG: return eng::make<::strenChgLayer>();
        case WEAPON: return eng::make<StrenWeaponLayer>();
        default: return nullptr;
    }
}

void strenLayer::showTab(int tab) {
    // A bad tab returns before hideAllLayer, so the panel on show stays visible.
    if (!isTab(tab)) return;
    hideAllLayer();
    eng::Node* p = panels_[tab - 1];
    if (p) p->setVisible(true);
    auto& slot = contents_[tab - 1];
    if (!slot) {
        slot = makeContent(tab);
        if (!slot) return;
        if (p) p->addChild(slot);
        else addChild(slot);
        return;
    }
    // Only a kept content gets here, as a new one returned above; the other four tabs are made
    // visible again without being told.
    if (tab == STREN || tab == CHG) slot->showAgain();
}

void strenLayer::editTypeCheckBoxSelected(fw::ui::CheckBox* checkBox, int tag) {
    // Selecting it again undoes a tap that switched off the current tab's box, so the boxes act as
    // a radio group.
    if (checkBox) checkBox->setSelected(true);
    if (isTab(tag)) showTab(tag);
    else PLOG_WARN("stren") << "growth hub asked for tab " << tag << ", which it has not";
    for (auto* box : checkButtons)
        if (box && box != checkBox && box->getTag() != tag) box->setSelected(false);
}

void installGrowthSubsystem() {
    screens::registerLayer("StrenLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return strenLayer::create(); });
}
