/*
 * Hangs a chat layer over the running scene, once, when an environment variable asks for it and
 * whenHomeShows reports the moment.
 */
#include "app/views/chatDebugEntry.h"

#include <cstdlib>
#include <string_view>

#include "app/layer/ChatLayer.h"
#include "app/views/fightDebugEntry.h"
#include "engine/Director.h"
#include "platform/Log.h"

namespace {
constexpr int kChatZ = 150;  // over the toolbar, under the scene's boxes

// Static, because the timer ends with its handle and must outlive installChatDebugEntry.
eng::ScopedTimer& wait() {
    static eng::ScopedTimer t;
    return t;
}
}  // namespace

bool openDebugChat() {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return false;
    scene->addChild(ChatLayer::create(), kChatZ);
    return true;
}

void installChatDebugEntry() {
    const char* flag = std::getenv("GAME_DEBUG_CHAT");
    if (!flag || std::string_view(flag).empty() || std::string_view(flag) == "0") return;
    PLOG_INFO("debugChat") << "the world chat opens when the home scene shows";
    wait() = whenHomeShows([] {
        openDebugChat();
        // Ends the polling, which has no more use after the first opening.
        wait().reset();
    });
}
