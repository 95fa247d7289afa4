#pragma once
// A developer's way into the activity page, which no screen offers: with GAME_DEBUG_ACTIVITY set
// (to anything but "" or "0"), the activity scene is entered the first time the home scene shows.
// Nothing happens without the variable.

// Reads the variable once; called when the activity scene is installed.
void installActivityDebugEntry();
