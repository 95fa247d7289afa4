#pragma once
// The arena home screen: the role's arena record (rank, wins, losses, win rate, glory and its
// bar, grade badge and title with the grade's effects), the attack and defence teams of six slots
// that open the arena picker, the defence formation, and the ways to the ranking, the glory shop
// and the search for an opponent. It asks for all arena data on entry and on each visit, resent
// every 2 s until the answer comes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/layer/pvp/PvpSubLayer.h"

class pvpMainLayer : public pvpSubLayer {
public:
    static constexpr const char* kLayout = "Json/Pvp/JJCMainUI.json";
    static constexpr const char* kEffectFile = "effect/duanweitexiao/duanwei.ExportJson";
    static constexpr int64_t kRankLevel = 30;
    static constexpr double kSlotLock = 0.8;
    enum class Panel { ATK, DEF };

    explicit pvpMainLayer(PvpScene* scene);
    ~pvpMainLayer() override;

    void onEnter() override;
    void onExit() override;
    void updateAndShow() override;

    // The grade effects' animations by grade band.
    static std::vector<std::string> gradeEffects(int64_t grade);
    // floor(glory / ceiling × 100) within 0..100.
    static int gloryPercent(int64_t glory, int64_t ceiling);

    void onAllInfo();
    void showPanel(Panel p);
    void redrawPanel();
    void onChgTeamCard(const cardSelChoice& choice);
    void openCampPanel();
    void chooseCamp(int formation);
    void ensureCamp();

    Panel shownPanel() const { return panel_; }
    int chosenCamp() const { return camp_; }
    const std::vector<std::string>& playedEffects() const { return effects_; }
    // The WIDs the slots of the shown panel carry (0 for an empty slot).
    const std::array<int64_t, 6>& slotWids() const { return wids_; }

private:
    void drawRecord();
    void buildSlots(const char* panelName);
    void addGradeEffects();
    void openPicker(int64_t wid);

    Panel panel_ = Panel::ATK;
    int camp_ = 0;
    bool locked_ = false;
    std::array<int64_t, 6> wids_{};
    std::vector<std::string> effects_;
};
