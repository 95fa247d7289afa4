/*
 * Arms a wait for the home scene when the environment asks for it, then enters the activity scene
 * and drops the wait.
 */
#include "app/views/activityDebugEntry.h"

#include <cstdlib>
#include <string_view>

#include "app/MyApp.h"
#include "app/views/fightDebugEntry.h"
#include "platform/Log.h"

namespace {
// The timer lives in a static because the wait has to outlast the install call.
eng::ScopedTimer& wait() {
    static eng::ScopedTimer t;
    return t;
}
}  // namespace

void installActivityDebugEntry() {
    const char* flag = std::getenv("GAME_DEBUG_ACTIVITY");
    if (!flag || std::string_view(flag).empty() || std::string_view(flag) == "0") return;
    PLOG_INFO("debugActivity") << "the activity page opens when the home scene shows";
    wait() = whenHomeShows([] {
        app().enterActivityScene();
        wait().reset();
    });
}
