/*
 * Tracks which animation files one screen has loaded, so that each path holds one reference in the
 * shared manager and removeEffect, also run by the destructor, gives back just those.
 */
#include "app/effect/UIEffect.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Armature.h"
#include "platform/Log.h"

UIEffect::UIEffect() : armatureMgr_(eng::armatureDataManager()) {}

UIEffect::~UIEffect() { removeEffect(); }

void UIEffect::loadEffect(const std::string& path) {
    if (effectPaths_.count(path)) return;
    // Only a file that loaded holds a reference for removeEffect to give back.
    if (armatureMgr_.addArmatureFileInfo(path)) effectPaths_.insert(path);
}

void UIEffect::addEffect(const nlohmann::json& pathOrList) {
    if (pathOrList.is_string()) {
        loadEffect(pathOrList.get<std::string>());
        return;
    }
    // The whole list is checked before the first load, so one entry that is not text refuses all
    // of it; an empty list passes and loads nothing.
    if (pathOrList.is_array() && std::all_of(pathOrList.begin(), pathOrList.end(), [](const auto& p) { return p.is_string(); })) {
        for (const auto& p : pathOrList) loadEffect(p.get<std::string>());
        return;
    }
    PLOG_WARN("effect") << "addEffect error, info: " << pathOrList.type_name() << " " << pathOrList.dump();
}

eng::Ptr<eng::Armature> UIEffect::createEffectSp(const std::string& name) { return eng::Armature::create(name); }

void UIEffect::playEffectAni(eng::Armature* armature, const std::string& movement) {
    if (armature) armature->getAnimation().play(movement);
}

void UIEffect::removeEffect() {
    for (const auto& p : effectPaths_) armatureMgr_.removeArmatureFileInfo(p);
    // Clearing keeps a second removeEffect, or the destructor after it, from giving a reference
    // back twice.
    effectPaths_.clear();
}
