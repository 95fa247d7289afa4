#pragma once
// A developer's way into the world chat, which no screen offers: with GAME_DEBUG_CHAT set (to
// anything but "" or "0"), the chat window opens over the home scene the first time it shows.
// Nothing happens without the variable.

// Reads the variable once; called when the social screens are installed.
void installChatDebugEntry();
// Opens the chat window over the running scene; false without one.
bool openDebugChat();
