#pragma once
// The tutorial's first fight: enters the scripted section with team 1 filled up by preset cards
// and, on an accepted enter answer, opens its stage map. It holds no node and lives from start
// until the enter answer.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "framework/EventComponent.h"

class guideFightLayer {
public:
    static constexpr int CHAPTER = 701;
    static constexpr int SECTION = 7011;
    static constexpr int TOLLGATEID = 701101;
    static constexpr int ENTER = 1;
    static constexpr int GO = 2;
    // The stage map's section kind for this section: neither normal, elite nor extreme.
    static constexpr int kSectionKind = -1;
    static constexpr std::array<int64_t, 6> kPresetKinds{10000, 20001, 20002, 20003, 20004, 20005};
    // Preset cards exist only in this client: their ids lie below every id a server hands out.
    static constexpr int64_t kClientWidBase = -1000;

    // Starts the fight; `onFailed` runs when the enter answer refuses it (its error shown).
    static void start(std::function<void()> onFailed = {});
    static guideFightLayer* current();
    static void reset();

    explicit guideFightLayer(std::function<void()> onFailed);
    void onStartSection();
    void onStartGuideLevelRes(const nlohmann::json& res);
    void initGuidTeam();
    // Takes the preset cards out of team 1 and the bag again: the server knows none of them, so a
    // later team change naming one would be refused.
    static void removeGuidTeam();
    // The preset record of team slot `slot` (1 to 6).
    static nlohmann::json presetRecord(int slot);

private:
    fw::Subscription levelRes_;
    std::function<void()> onFailed_;
};
