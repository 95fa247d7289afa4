#pragma once
// The team screen: a home content layer with three tabs, the team editor, the arm editor and the
// all-cards detail list. It owns no team state; the editors draw the card bag's teams.
#include "app/layer/ContentLayer.h"

namespace fw::ui {
class Widget;
class CheckBox;
}  // namespace fw::ui
class TeamEditLayer;
class ArmEditLayer;

class teamLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/TeamLayer.json";
    static constexpr int TEAM = 1001, EQUIP = 1002, DETAIL = 1003;
    static constexpr double kDetailLock = 0.2;

    static eng::Ptr<teamLayer> create() { return eng::make<teamLayer>(); }
    teamLayer();

    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnterAction();
    void editTypeCheckBoxSelected(int tag);
    void showTeamEdit();
    void showArmEdit();
    void showDetail();

    TeamEditLayer* teamEditLayer = nullptr;
    ArmEditLayer* armEditLayer = nullptr;
    eng::Node* detailLayer = nullptr;
    int lastClick = 0;
    fw::ui::CheckBox* editTeamBtn = nullptr;
    fw::ui::CheckBox* equipBtn = nullptr;
    fw::ui::CheckBox* detailBtn = nullptr;
    fw::ui::Widget* uiWidget() const { return root_; }

private:
    void selectOnly(fw::ui::CheckBox* box);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* panelTeam_ = nullptr;
    fw::ui::Widget* panelArm_ = nullptr;
};
using TeamLayer = teamLayer;
