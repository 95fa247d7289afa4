#pragma once
// The skeletal animation files of one screen. The screen loads what it needs through its own
// instance and unloads all of it when it leaves; the shared animation data counts references per
// file, so one screen's unload never drops a file another screen still uses.
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Ref.h"

namespace eng {
class Armature;
class ArmatureDataManager;
}  // namespace eng

class UIEffect {
public:
    UIEffect();
    ~UIEffect();  // unloads what is still loaded
    UIEffect(const UIEffect&) = delete;
    UIEffect& operator=(const UIEffect&) = delete;

    // Once per instance, until removeEffect.
    void loadEffect(const std::string& path);
    // A text or a list of texts; anything else is logged and ignored.
    void addEffect(const nlohmann::json& pathOrList);
    eng::Ptr<eng::Armature> createEffectSp(const std::string& name);
    void playEffectAni(eng::Armature* armature, const std::string& movement);
    void removeEffect();
    const std::set<std::string>& effectPaths() const { return effectPaths_; }

private:
    eng::ArmatureDataManager& armatureMgr_;
    std::set<std::string> effectPaths_;
};
