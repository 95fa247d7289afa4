#pragma once
// The section chooser: a chapter of the campaign in normal or elite mode, its four section slots
// and the drops of the selected one, the team picker with the checks before a fight, the extreme
// challenge of the slot with its ranking, and the entry request; after an accepted entry the
// loading screen, then the stage map.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "app/views/sectionViews.h"
#include "framework/EventComponent.h"

class UIEffect;
class cardManager;
class levelManager;
namespace fw::ui {
class CheckBox;
}

class sectionSelLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/SectionSel/SectionSel.json";
    static constexpr const char* kChallengeLayout = "Json/SectionSel/Challenge.json";
    static constexpr const char* kRankRowLayout = "Json/SectionSel/RankOne.json";
    static constexpr int kStoryZ = 1000;
    static constexpr double kModeLock = 1.0;  // seconds the mode boxes stay locked after a switch
    struct secType {
        static constexpr int NORMAL = 0, ELITE = 1, EXTREME = 2;
    };

    static eng::Ptr<sectionSelLayer> create(int64_t sectionId, int mode);
    sectionSelLayer(int64_t sectionId, int mode);
    ~sectionSelLayer() override;

    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void selectSlot(int slot);
    void onFightBtn();
    void startWithTeam(int team);
    void onModeChosen(int mode);
    void onPreChapter();
    void onNextChapter();
    void openChallenge();
    void closeChallenge();
    void askRanking();

    int64_t sectionId() const { return sectionId_; }
    int64_t chapterId() const { return chapterId_; }
    int mode() const { return secType_; }
    int curSecIdx() const { return curSecIdx_; }
    bool isChallenge() const { return isChallenge_; }

private:
    void settleMode();
    void drawChapter();
    void redraw();
    void sendEnter();
    void onLevelSel(const nlohmann::json& event);
    void onRank(const nlohmann::json& event);
    void moveIn();
    void lockModeBoxes(bool locked);
    void guideHook();
    void guideSlot(int slot);
    void judgeSection(int64_t section, int episode);
    void openStory();

    levelManager* levels_ = nullptr;
    cardManager* bag_ = nullptr;
    int64_t sectionId_ = 0, chapterId_ = 0;
    int secType_ = 0;
    int teamIdx_ = 1;
    int curSecIdx_ = 0, preSecIdx_ = 0;
    bool isChallenge_ = false;
    sectionViews::ChooserFrame frame_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* teamSel_ = nullptr;
    fw::ui::Widget* title_ = nullptr;
    fw::ui::Widget* fightBtn_ = nullptr;
    fw::ui::Widget* challengeBtn_ = nullptr;
    fw::ui::Widget* passPic_ = nullptr;
    fw::ui::Widget* bgPic_ = nullptr;
    fw::ui::Widget* preBtn_ = nullptr;
    fw::ui::Widget* nextBtn_ = nullptr;
    fw::ui::CheckBox* normalBtn_ = nullptr;
    fw::ui::CheckBox* eliteBtn_ = nullptr;
    fw::ui::Widget* panel_ = nullptr;
    fw::ui::Widget* rankPanel_ = nullptr;
    fw::ui::Widget* rankList_ = nullptr;
    std::array<fw::ui::Widget*, 7> lines_{};
    fw::ui::Widget* awardNum_ = nullptr;
    std::array<sectionViews::Slot, 4> slots_{};
    std::vector<fw::ui::Widget*> drops_;
    fw::SubscriptionBag listeners_;
    std::unique_ptr<UIEffect> effects_;  // the animation files, loaded once per chooser
};
