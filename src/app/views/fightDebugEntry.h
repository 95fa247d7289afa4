#pragma once
// A developer's way into the arena and wheel-war fight views on the desktop without their
// screens: with GAME_DEBUG_FIGHT set to "arena", "wheel2" or "wheel3", the first time the home scene shows, the requests those screens would send go out and
// the managers' answers open the fight view. Nothing happens without the variable.
#include <functional>
#include <string_view>

#include "engine/Scheduler.h"

// Reads the variable once; called when the fight views are installed.
void installFightDebugEntry();
// The requests of one mode ("arena", …); false for an unknown mode.
bool startDebugFight(std::string_view mode);
// Runs `start` once, the first time the home scene shows with nothing pushed over it and no
// lesson running (the developer entries' moment); the timer ends with the handle.
eng::ScopedTimer whenHomeShows(std::function<void()> start);
