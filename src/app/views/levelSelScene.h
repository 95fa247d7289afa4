#pragma once
// The stage map: one team walks the node graph of one campaign section. Each press of the start
// button asks the server to go on (after a road choice where the node branches); the marker walks
// to the node the server names, which then opens its fight (after a boss or hole warning) or shows
// the pending award. Pushed as "LevelSelView"; closed at the section's end node or by retreating.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class Text;
}  // namespace fw::ui
class cardManager;
class levelManager;
class MessageBoxLayer;
class ConfirmBoxLayer;
class commentLayer;

class levelSelScene : public eng::Scene {
public:
    static constexpr const char* kFrameLayout = "Json/Velmire_Level/mainMap.json";
    static constexpr const char* kFrameBg = "Json/Velmire_Level/ui/LevelSelBg.png";
    static constexpr const char* kEliteTitle = "Json/Velmire_Level/ui/dtitle.png";
    static constexpr const char* kAwardBanner = "Json/Velmire_Level/ui/gongxihuode.png";
    static constexpr const char* kCommentIcon = "Json/Comment/commentIcon.png";
    static constexpr float kWalkSpeed = 200;      // px/s
    static constexpr double kStartLock = 5;       // s the start button waits after opening a step
    static constexpr double kEndCheckWait = 5;    // s after arrival
    static constexpr double kWarnDelay = 0.2, kFightAfterWarn = 3;
    static constexpr double kStaminaPeriod = 2;
    static constexpr int kTutorialSection = 7011;
    static constexpr int kExtreme = 2;
    static constexpr int kGreyDesc = 140;
    static constexpr size_t kLongDesc = 18;  // bytes; longer descriptions get the taller box

    // One button of the road choice.
    struct Road {
        std::string title, desc;
        int64_t target = 0;  // 0: the server picks
        int road = 0;        // 1 to 3; 0 for the random road
        bool enabled = true;
    };
    // The buttons for node `node` walked by team `team`: listed roads (by title) in order, the
    // random road last, at most three. Empty when the node offers no choice (Go at once).
    static std::vector<Road> roadsOf(const levelManager& levels, int team, int64_t node);

    // The number N of the section's background picture; 0 when it has none.
    static int backgroundOf(int64_t sectionId);
    static std::string backgroundPath(int64_t sectionId);
    // The map picture's centre kept so the picture covers the screen; centred on an axis where the
    // picture is smaller than the screen.
    static eng::Vec2 clampCentre(eng::Vec2 centre, eng::Size picture, eng::Size screen);

    // One item of the award banner: icon, its scale and the amount.
    struct AwardItem {
        std::string icon;
        float scale;
        int64_t amount;
    };
    static std::vector<AwardItem> awardItems(const nlohmann::json& award);
    // Item k (from 1) of n on a banner of that size, in the banner's coordinates.
    static eng::Vec2 awardItemPos(int k, int n, eng::Size banner);

    levelSelScene(int chapterid, int sectionid, int teamIdx, int secType);
    ~levelSelScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void fightBtnResponse();
    void showRoadSelPanel();
    void onGoReq(int64_t target = 0);
    void onGoLevelRes(const nlohmann::json& event);
    void moveToNextPos(const nlohmann::json& go);
    void showAward(const nlohmann::json& award);
    // The MESSAGE_TIPS key of the first failed check, "" when the team may walk.
    std::string isTeamNotAllowFight(int team) const;
    void setMapContentOffset(float x, float y);
    void update(double dt);
    void retreat_onClick();
    void onBackKey();
    void addStoryLayer();

    const int chapterid, sectionid, teamIdx, secType;
    int64_t curLevelId = 0;
    bool canMove = false;
    nlohmann::json awardInfo;  // null: no pending award
    double refreshTime = kStaminaPeriod;
    bool isTouchMoved = false;
    float offsetX = 0, offsetY = 0;
    eng::Vec2 curMapPos;

    // Parts, for the guide and tests (nullptr where a layout lacks them).
    fw::ui::Widget* frame() const { return frame_.get(); }
    fw::ui::Widget* sectionMap() const { return map_.get(); }
    fw::ui::Widget* mapPic() const { return mapPic_; }
    fw::ui::Widget* marker() const { return marker_; }
    fw::ui::Widget* startBtn() const { return startBtn_; }
    fw::ui::Widget* retreatBtn() const { return retreatBtn_; }
    fw::ui::Widget* roadPanel() const { return roadPanel_; }
    fw::ui::Widget* nodeWidget(int64_t id) const;
    eng::Node* touchLayer() const { return touchLayer_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    eng::Node* warnLayer() const { return warn_; }
    eng::Node* awardBanner() const { return banner_; }
    commentLayer* comments() const { return comment_; }
    bool isSubscribed() const { return levelSub_.active(); }

private:
    void buildFrame();
    void buildMap();
    void buildMarker();
    void buildSocial();
    void fillRoadButton(fw::ui::Widget* button, const Road& road);
    void refreshStamina();
    void toast(const std::string& key);
    void arrive(int64_t target, int64_t spy);
    void pushFight(int64_t target, int64_t spy);
    void runGuideHooks();
    bool onTouchBegan(eng::Touch& t) override;
    void onTouchMoved(eng::Touch& t) override;
    void onTouchEnded(eng::Touch& t) override;
    void keepMarkerInView(double dt);
    void leaveMap(bool aniOut);

    cardManager* bag_ = nullptr;
    levelManager* levels_ = nullptr;
    eng::Ptr<fw::ui::Widget> frame_, map_;
    fw::ui::Widget* mapPic_ = nullptr;
    fw::ui::Widget* marker_ = nullptr;
    fw::ui::Widget* startBtn_ = nullptr;
    fw::ui::Widget* retreatBtn_ = nullptr;
    fw::ui::Widget* roadPanel_ = nullptr;
    fw::ui::Widget* subPanels_[3] = {};
    fw::ui::Text* phyNum_ = nullptr;
    eng::Node* touchLayer_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    commentLayer* comment_ = nullptr;
    eng::Node* warn_ = nullptr;
    eng::Node* banner_ = nullptr;
    std::vector<std::string> lowQuality_;
    eng::Vec2 touchStart_, dragOrigin_;
    bool leaving_ = false;
    std::vector<std::pair<eng::Vec2, double>> glides_;  // direction, seconds left
    fw::Subscription levelSub_;
};
