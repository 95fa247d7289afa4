#pragma once
// The divine-weapon tab: a card whose kind carries a weapon, its board of fourteen nodes paid in
// furnace seals, the weapon panel with the node list, and the guard panel with three guard slots
// and three relations. The server decides every activation and guard change and re-sends the
// cards; the tab checks seals and prerequisites, sends, and redraws from the bag.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/layer/stren/StrenLayer.h"
#include "framework/EventComponent.h"

class UIEffect;
class ConfirmBoxLayer;
class cardLayer;
class playerCard;
struct cardSelChoice;
namespace eng {
class Armature;
}
namespace fw::ui {
class Button;
class Text;
}  // namespace fw::ui

class StrenWeaponLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/WeaponLayer.json";
    static constexpr const char* kRuleLayout = "Json/GameBaseLayer/WeaponPlayLayer.json";
    static constexpr const char* kSealLayout = "Json/GameBaseLayer/CheckMaterial.json";
    static constexpr const char* kSealItemLayout = "Json/GameBaseLayer/MaterialListTemplate.json";
    static constexpr const char* kBoardEffect = "effect/baguashenbing/baguashenbing.csb";
    static constexpr const char* kWeaponEffect = "effect/shenbing/shenbing.ExportJson";
    static constexpr const char* kImageDir = "Json/GameBaseLayer/WeaponLayer/";
    static constexpr double kButtonLock = 0.5, kCompletion = 4.7;

    StrenWeaponLayer();
    ~StrenWeaponLayer() override;
    void onEnter() override;
    void onExit() override;

    // ---- card and board ----
    void showCardSelLayer(int64_t wid);
    void targetSelCallBack(const cardSelChoice& choice);
    void updataCwRl();
    void OnOffHwButton();
    void ClearLabel();
    void showAttribute(const std::string& text, double delay);
    void showNodeInfo(int node);  // a release on node button `node`
    void activate();              // a release on Button_Xq

    // ---- guards ----
    void updataEscort();
    void EscontSelCallBack(const cardSelChoice& choice);
    void showEscortCardSelLayer(int64_t wid);
    void askRemoveGuard(int64_t guardWid);

    // ---- weapon panel and overlays ----
    void updateStrenWeaponInfo(int64_t wid);
    void updataWeaponAttribute();
    void showWeaponAnmi();
    void showPlayRuleLayer();
    void showCheckLayer();

    struct NodeButton {
        fw::ui::Button* btn = nullptr;
        fw::ui::Widget* Bar = nullptr;
        int64_t Lvl = 0;
    };

    int64_t curSelCardWid = 0;  // 0: none chosen
    std::shared_ptr<playerCard> curCard;
    nlohmann::json MatrixInfo = nlohmann::json::array();
    int64_t allLvl = 0;
    int curMatrixId = 0;
    // The node whose activation was sent for card `curShowWid` and not displayed yet (0: none).
    int curShowA = 0;
    int64_t curShowWid = 0;
    std::array<NodeButton, 14> bgBtn{};
    std::array<eng::Armature*, 2> xqEffect{};
    std::unique_ptr<UIEffect> effectMgr;
    eng::Ptr<ConfirmBoxLayer> confirmBox;
    std::array<fw::ui::Widget*, 6> item{};
    cardLayer* strenCard = nullptr;
    int64_t wLvl = 0;
    std::array<eng::Armature*, 3> weaponAnimEffect{};
    eng::Ptr<fw::ui::Widget> checkLayer, playRuleLayer;
    fw::ui::Widget* uiWidget = nullptr;
    bool completing = false;  // the completion sequence runs

    fw::ui::Widget* find(const char* name) const;

private:
    void findWidgets();
    void styleLabels();
    void initNodeButtons();
    void wireButtons();
    void initEscontListView();
    void initAttrListView();
    void initMaterialLayer();
    void showPanel(const char* shown);
    void playActivation(int node);
    void runCompletion();
    void setNodesEnabled(bool on);
    void showGuard(int slot, const nlohmann::json& entry);
    void putOverlaysOnScene();
    void onBoardAnswer(const nlohmann::json& event);
    std::shared_ptr<playerCard> bagCard(int64_t wid) const;

    fw::ui::Widget *panelBoard_ = nullptr, *panelWeapon_ = nullptr, *panelGuard_ = nullptr;
    fw::ui::Widget *btnGuard_ = nullptr, *btnXq_ = nullptr, *costBg_ = nullptr, *bgdb_ = nullptr;
    fw::ui::Widget *panelCard_ = nullptr, *addCardBtn_ = nullptr, *weaponPanel_ = nullptr, *weaponImg_ = nullptr;
    fw::ui::Widget *attrListView_ = nullptr, *guardList_ = nullptr, *ruleBtn_ = nullptr, *lookBtn_ = nullptr;
    std::array<fw::ui::Text*, 4> tj_{};       // label_tj_1 to label_tj_4
    std::array<fw::ui::Text*, 2> condition_{};  // label_tj_1_1, label_tj_1_2
    std::array<fw::ui::Widget*, 15> attrRows_{};
    bool pulsing_ = false;
    bool answered_ = false;  // the board refresh runs for the answer to the pending activation
    bool xqLocked_ = false;  // the activate button's short lock after a press
    fw::SubscriptionBag subs_;
};
