#pragma once
// The handler table of each server role, built from the server's configuration. Later scripts add
// their answers to these tables (or replace entries) without touching the serving loop.
#include <nlohmann/json.hpp>

#include "ScriptedServer.h"

namespace testserver {

// The state a zone keeps across requests of one run.
struct ZoneState {
    int loginSeq = 0;
};

HandlerTable directoryHandlers(const nlohmann::json& config);
HandlerTable authHandlers(const nlohmann::json& config);
HandlerTable zoneHandlers(const nlohmann::json& config, ZoneState& state);

}  // namespace testserver
