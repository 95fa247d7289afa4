#pragma once
// The forge screen: make mode lists the ten materials and the player puts up to ten units on the
// plate and makes an arm (which can be recast for diamonds); fuse mode lists the arm bag and the
// player puts up to ten arms on the plate and breaks them down into materials. The formula
// records can fill the plate from an earlier make.
//
// A run's animation is its shortest length, not a deadline: the reveal waits for the run's own
// answer, and a run that gets none in time shows "no answer" and reads the state again instead of
// a failure (the server may have made and charged the arm). After every run the material counts
// are read again.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

class arm;
class forgeMgr;
class mainPlayer;
class formulaLayer;
class ConfirmBoxLayer;
class MainMenuLayer;
class MessageBoxLayer;
namespace eng {
class Armature;
}
namespace db {
class Row;
}
namespace fw::ui {
class Widget;
class ImageView;
class ListView;
}

class forgeScene : public eng::Scene {
public:
    enum LAYER { FORGE = 1, FUSE = 2 };
    // The run's animation states.
    enum ANI {
        FORGEARM = 1, FORGESUCC = 2, FORGEFAIL = 3, RECASTARM = 4, RECASTFAIL = 6, GETARM = 7,
        FUSEARM = 8, FUSESUCC = 9, FUSEFAIL = 10
    };
    static constexpr const char* kLayout = "Json/ForgeScene/ForgeScene.json";
    static constexpr const char* kStuffItem = "Json/ForgeScene/Stuff.json";
    static constexpr const char* kArmItem = "Json/ForgeScene/Arm.json";
    static constexpr const char* kManual = "Json/GameBaseLayer/WeaponPlayLayer.json";
    static constexpr const char* kForgeAni = "effect/duanzao/duanzao.ExportJson";
    static constexpr const char* kStartAni = "effect/duanzaokaishi/duanzaokaishi.ExportJson";
    static constexpr const char* kParticle = "particle/huiju.plist";
    static constexpr int kCapacity = 10;
    static constexpr float kItemGap = 20;
    static constexpr double kFlight = 0.2, kRowMove = 0.1;
    static constexpr double kClearDelay = 0.8, kRecastClearDelay = 0.75, kRevealWait = 4.0;
    // How long a run waits for its answer beyond its animation, and how often it looks.
    static constexpr double kAnswerWait = 6.0, kAnswerPoll = 0.1;
    // The gate's halves (x of the left and right half): open, middle, close.
    static constexpr float kGateOpen[2] = {55, 585}, kGateMiddle[2] = {130, 510}, kGateClose[2] = {201, 439};
    static constexpr float kButtonInset = 170;
    static constexpr int kAttrSlots = 6;  // the info panel's attribute slots
    static constexpr int kToolBarZ = 99, kToastZ = 200, kConfirmZ = 210, kAniZ = 20, kParticleZ = 21, kManualZ = 50,
                         kFormulaZ = 40;

    static eng::Ptr<forgeScene> create() { return eng::make<forgeScene>(); }
    forgeScene();
    ~forgeScene() override;

    void onEnter() override;
    void onExit() override;

    // Screen (make and fuse modes, the lists and the plate).
    void setForgeUIVisible(bool visible);
    void applyFormula(const nlohmann::json& event);
    void setIdleState();
    void setStuffList();
    void setArmList();
    void setItemState(int pos);
    // Lays the plate row out: moving there in 0.1 s, or at once.
    void resetPos(bool animate = true);
    std::array<int64_t, kCapacity> getAllStuffInfo() const;
    void changeState();
    void addStuff(int pos);
    void removeStuff(int place);
    void addArm(int listPos);
    void removeArm(int place);
    void showformulaLayer();
    void showManualLayer();

    // Runs and reveals.
    void forgeArm();
    void fuseArm();
    void recastVerify();
    void recastArm();
    void showForgeResult();
    void showRecastResult();
    void showFuseResult();
    void forgeSucc();
    void forgeFail();
    void recastFail();
    void fuseSucc();
    void fuseFail();
    void getArm();
    void getNewStuff();
    void playAniByState(int state);
    void speedUp();
    void slowDown();

    // State, read by the formula records layer and the tests.
    int layer = FORGE;
    bool processing = false;
    bool idleState = true;
    bool actionFinish = true;
    std::array<int64_t, kCapacity> allStuff{};
    struct ArmItem {
        std::shared_ptr<arm> a;
        bool selected = false;
    };
    std::vector<ArmItem> armlist;

    formulaLayer* getFormulaLayer() const { return formulaLayer_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    MainMenuLayer* toolBar() const { return toolBar_; }
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::ListView* list() const { return list_; }
    eng::Node* plate() const { return plate_; }
    eng::Node* manual() const { return manual_; }
    // The reveal's arm and the fuse's gain items while they show.
    eng::Node* resultItem() const { return resultItem_; }
    const std::vector<eng::Node*>& gainItems() const { return gains_; }
    forgeMgr* model() const { return mgr_; }

private:
    fw::ui::Widget* listItem(int tag) const;
    eng::Vec2 platePoint(fw::ui::Widget* item) const;
    eng::Ptr<eng::Node> makeStuffPlateItem(int pos);
    eng::Ptr<eng::Node> makeArmPlateItem(const arm& a);
    void popIn(fw::ui::Widget* item, int pos, float big, float settle);
    // A new plate item flies from its list item to the plate; the row is laid out when it lands.
    void flyIn(eng::Ptr<eng::Node> item, int listTag);
    // The item at `place` of the mode's plate list flies back to its list item and leaves the
    // plate; `landed` gets the entry's idx.
    void flyBack(int place, std::function<void(int idx)> landed);
    void markArm(int listPos, bool selected);
    // A run: `clear` and the speed-up after `clearAfter`, then the wait for run `seq`'s answer.
    void startRun(int64_t seq, int state, double clearAfter, std::function<void()> clear, int failState,
                  std::function<void()> reveal);
    void refreshCounts();
    void moveGate(const float (&x)[2], double d);
    void slideButtons(bool in, double d);
    void fadeBlue(bool in, double d);
    void showGateParts();
    void toast(const std::string& text);
    // The run `seq` waits for its answer from now on; `answered` runs once it is in, or the
    // run ends as "no answer" after kAnswerWait.
    void awaitAnswer(int64_t seq, int failState, std::function<void()> answered);
    void noAnswer(int64_t seq, int failState);
    // The end of every run: counts read again, lists redrawn, idle.
    void endRun();
    void fillArmAttrs(const arm* a);
    void playStartAni();

    std::shared_ptr<mainPlayer> player_;  // the model's owner lives as long as the screen
    forgeMgr* mgr_ = nullptr;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    eng::Node* plate_ = nullptr;
    eng::Node* center_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    MainMenuLayer* toolBar_ = nullptr;
    formulaLayer* formulaLayer_ = nullptr;
    eng::Node* manual_ = nullptr;
    eng::Armature* forgeAni_ = nullptr;
    eng::Armature* startAni_ = nullptr;
    eng::Node* resultItem_ = nullptr;
    std::vector<eng::Node*> gains_;
    std::array<int64_t, kCapacity> snapshot_{};
    int64_t runSeq_ = 0;
    int polls_ = 0;  // looks for the answer so far
    bool revealShown_ = false;  // take and recast are offered
    int64_t shownWid_ = 0;      // the revealed arm, until its attributes are known
    fw::Subscription formulaListener_;
    fw::Subscription armListener_;
    fw::Subscription roleListener_;
};

// An arm kind's icon in its quality frame (child "frame"), as the plate and the reveal show it.
eng::Ptr<fw::ui::ImageView> forgeArmIcon(const db::Row* armRow);

// Registers the forge screen under "ForgeScene".
void installForgeSubsystem();
