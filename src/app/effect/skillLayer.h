#pragma once
// The cut-in player of a fight view: finds a record's skill and plays the full-screen portrait
// sequences (the skill banner of every melee attack, the perfect attack, the two armour breaks).
// Every large portrait it shows is remembered and released with releaseCache.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/views/baseAtkView.h"
#include "engine/Ref.h"

namespace eng {
class Node;
}
namespace fw::ui {
class Widget;
}

class skillLayer : public AtkCutIns {
public:
    static constexpr const char* kHugeIconLayout = "Json/Velmire_HugeIcon/Velmire_HugeIcon.json";
    static constexpr const char* kPerfectLayout = "Json/Velmire_PerfectAtk/Velmire_PerfectAtk.json";
    static constexpr const char* kPoyiLayout = "Json/PoYiAni/PoYiAni.json";
    static constexpr double kPoyiShowDelay = 0.35;

    explicit skillLayer(eng::Node* parent);
    ~skillLayer() override;

    std::optional<SkillInfo> getSkillInfo(int64_t skillId, int64_t level) override;
    void playPlayerAnime(int64_t iconId, const std::string& state);
    void playEnemyAnime(int64_t iconId, const std::string& state);
    void playPerfectAtk(int64_t cardId, int64_t iconId, std::function<void()> done) override;
    void playPoyiEffect(AtkCardView* view, std::function<void()> done) override;
    void playHeavyPoyiEfect(AtkCardView* view, std::function<void()> done) override;
    void markAutoCleanupImage(const std::string& path);
    void releaseCache() override;
    const std::set<std::string>& autoCleanupImages() const { return autoCleanupImages_; }

private:
    void playBanner(bool own, int64_t iconId, const std::string& state);
    void shamePlay(AtkCardView* view, const std::string& kind, std::function<void()> done);
    eng::Node* parent_;
    eng::Ptr<fw::ui::Widget> hugeIconLayout_;
    fw::ui::Widget* heroImg_ = nullptr;
    fw::ui::Widget* enemyImg_ = nullptr;
    std::set<std::string> autoCleanupImages_;
    // One unshown copy of each cut-in layout, kept until releaseCache: its pictures (a full-screen
    // one among them) stay decoded, so that a cut-in's first frame does not stall on reading
    // them. Each cut-in still shows a fresh copy.
    std::vector<eng::Ptr<fw::ui::Widget>> warm_;
};
