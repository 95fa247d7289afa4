#pragma once
// The effect player of a fight view: loads, plays and unloads the skeletal-animation effect
// files of one fight (weather, scouting, formation choice, melee start, combination banners,
// attack, hit and stratagem effects, chase, result). Every effect goes onto the parent node and
// removes itself when its animation completes; an effect whose data is missing is removed at once.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/views/baseAtkView.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {
class Node;
}

class atkEffect : public AtkEffects {
public:
    static constexpr double kPreloadTick = 0.03;
    static constexpr double kMeteorTick = 0.016;
    static constexpr int64_t kPerfectEffect = 10005;
    static constexpr int64_t kSilentHitEffect = 10056;

    // Effect files by key.
    static const char* eff(const std::string& key);
    static std::string getEffectPath(int64_t id, const std::string& kind);  // kind "attack" or "hit"

    explicit atkEffect(eng::Node* parent);
    ~atkEffect() override;

    void addEffect(const std::string& file);
    void addAppendEffect(int64_t appendId);
    // Completion on the next tick in every case: loaded now, already loaded, or missing.
    void addEffectAsync(const std::string& file, std::function<void()> done);
    void removeEffect(const std::string& file);
    void removeAllEffect() override;
    bool isLoaded(const std::string& file) const { return effectPaths_.count(file) != 0; }
    const std::set<std::string>& effectPaths() const { return effectPaths_; }

    void loadSkillEffect(const std::vector<int64_t>& effectIds, std::function<void()> done) override;
    void loadAtKSceneEffect(int64_t backgroundId) override;
    void playMeteor();
    eng::Node* playSceneEffect(const std::string& file, const std::string& armature, const std::string& animation, float x,
                               float y, float scale = 2);

    void loadScoutEffect() override;
    void loadScoutResultEffect(int spy) override;
    void playScoutSucc() override;
    void playScoutFail() override;
    void loadCampEffect(std::function<void()> done) override;
    void loadBairenEffect() override;
    void loadChaseEffect(std::function<void()> done) override;
    void playChase() override;
    void loadResultEffect(std::function<void()> done) override;

    void playCombBanner(int64_t combSkillId);
    void playSkillAtkEffet(const SkillInfo& skill, int side, int index, bool isCut);
    void playSkillDefEffect(int64_t effectId, int side, int index, bool isCut, int attkType);
    void playPlotEffect(int64_t effectId, int side);
    void playPlotAppendEffect(int64_t appendId, int side);

    // Hit anchors by board position 1-12, in design pixels.
    static eng::Vec2 hitAnchor(int index);
    eng::Node* parent() const { return parent_; }

private:
    // An armature on the parent that plays once and removes itself (at once without data).
    eng::Node* playOnce(const std::string& armature, const std::string& animation, float x, float y, float scale,
                        int z, float rotation = 0);

    eng::Node* parent_;
    std::set<std::string> effectPaths_;
    std::vector<std::string> skillQueue_;
    size_t queueIdx_ = 0;
    std::function<void()> callback_;
    uint64_t loadQueueHandler_ = 0;
    uint64_t tickScheduler_ = 0;
    std::vector<eng::Ptr<eng::Node>> meteors_;
    double meteorCountdown_[2] = {0, 0};
    bool removed_ = false;
};
