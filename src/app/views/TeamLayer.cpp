/*
 * Builds the team screen from its layout, plays its entry timeline and switches between the tabs.
 * A tap on a check box reaches editTypeCheckBoxSelected through the box's tag, which marks that
 * box and calls the matching show method. The two editors are made on first use and afterwards
 * just shown or hidden with their panels, while lastClick remembers which of them to come back to.
 * The detail tab is a passing one: it opens a list on the running scene and hands the mark back to
 * the last editor tab.
 */
#include "app/views/TeamLayer.h"

#include "app/MyApp.h"
#include "app/views/ArmEditLayer.h"
#include "app/layer/cardSelLayer/CardAttrLayer.h"
#include "app/layerManager.h"
#include "app/views/TeamEditLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LayoutLoader.h"

teamLayer::teamLayer() {
    setName("TeamLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) return;
    root_ = root.get();
    root->setContentSize(win);
    addChild(root);
    editTeamBtn = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root_, "CheckBox_Team", kLayout));
    equipBtn = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root_, "CheckBox_Arm", kLayout));
    detailBtn = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root_, "CheckBox_Detail", kLayout));
    for (auto* box : {editTeamBtn, equipBtn, detailBtn}) {
        if (!box) continue;
        // The tag picks the tab and nothing here sets it, so the layout must give the boxes 1001,
        // 1002 and 1003; another tag changes nothing.
        box->addEventListener([this](fw::ui::CheckBox* b, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            editTypeCheckBoxSelected(b->getTag());
        });
    }
    panelTeam_ = app().findWidget(root_, "Panel_TeamEdit", kLayout);
    panelArm_ = app().findWidget(root_, "Panel_ArmEdit", kLayout);
    onEnterAction();
    editTypeCheckBoxSelected(TEAM);
}

int teamLayer::frameState() const { return layerManager::STATE::TEAM; }

void teamLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(root_, std::move(action)); }

// The editors are looked up when the callback runs, not now, because the constructor calls this
// before it has made either of them.
void teamLayer::onEnterAction() {
    if (!root_) return;
    fw::ui::playTimeline(root_, "UIAniIn", [this] {
        if (teamEditLayer) teamEditLayer->playCardMoveInAction();
        if (armEditLayer) armEditLayer->playCardMoveInAction();
    });
}

void teamLayer::selectOnly(fw::ui::CheckBox* box) {
    for (auto* b : {editTeamBtn, equipBtn, detailBtn})
        if (b) b->setSelected(b == box);
}

void teamLayer::editTypeCheckBoxSelected(int tag) {
    switch (tag) {
        case TEAM:
            lastClick = TEAM;
            selectOnly(editTeamBtn);
            showTeamEdit();
            break;
        case EQUIP:
            lastClick = EQUIP;
            selectOnly(equipBtn);
            showArmEdit();
            break;
        case DETAIL:
            selectOnly(detailBtn);
            showDetail();
            if (detailBtn) {
                // The box ignores touches for 0.2 s so that a quick second tap does not stack
                // another list. The unlock runs as an action of the box itself and needs no
                // pointer to this layer.
                detailBtn->setTouchEnabled(false);
                auto* box = detailBtn;
                box->runAction(eng::sequence(eng::delayTime(kDetailLock), eng::callFunc([box] { box->setTouchEnabled(true); })));
            }
            break;
        default: break;
    }
}

void teamLayer::showTeamEdit() {
    if (panelTeam_) panelTeam_->setVisible(true);
    if (panelArm_) panelArm_->setVisible(false);
    if (teamEditLayer) {
        teamEditLayer->setVisible(true);
        return;
    }
    auto editor = TeamEditLayer::create();
    teamEditLayer = editor.get();
    if (panelTeam_) panelTeam_->addChild(editor);
    else addChild(editor);
}

void teamLayer::showArmEdit() {
    if (panelArm_) panelArm_->setVisible(true);
    if (panelTeam_) panelTeam_->setVisible(false);
    if (armEditLayer) {
        armEditLayer->setVisible(true);
        return;
    }
    auto editor = eng::make<ArmEditLayer>();
    armEditLayer = editor.get();
    if (panelArm_) panelArm_->addChild(editor);
    else addChild(editor);
    // The entry callback skips an arm editor that does not exist yet, so a new one plays its
    // move-in here.
    armEditLayer->playCardMoveInAction();
}

void teamLayer::showDetail() {
    // The nested call cannot loop, since the switch sets lastClick to TEAM or EQUIP and never to
    // DETAIL.
    editTypeCheckBoxSelected(lastClick);  // the team or arm tab stays the selected one
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto list = CardAttrLayer::create();
    detailLayer = list.get();
    scene->addChild(list, 21, ContentLayer::SEL_LAYER_TAG);
}
