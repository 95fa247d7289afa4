#include "app/data/cardDeps.h"

#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/timeManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "message.h"
#include "platform/Clock.h"

namespace carddeps {

namespace {
Backend makeDefault() {
    Backend b;
    // The role object's money lookup and the arena and wheel-war managers are not built yet.
    b.materialNum = [](int64_t) -> std::optional<int64_t> { return std::nullopt; };
    b.inPvpTeam = [](int64_t) { return false; };
    b.inBattleAmongTeam = [](int64_t) { return false; };
    b.showMessageBox = [](const std::string& text) {
        if (auto* main = dynamic_cast<MainScene*>(eng::director().getRunningScene()))
            main->showMessageBox(text);
        else
            app().showMsgTips(text);
    };
    return b;
}
}  // namespace

Backend& backend() {
    static Backend b = makeDefault();
    return b;
}

int64_t svrNow() {
    if (auto* t = currentTimeManager()) return t->getSvrTime();
    return plat::clock().unixTime();
}

int64_t roleLevel() { return roleValues().lv; }
int64_t vipLevel() { return roleValues().vip; }

std::string roleTitleText() {
    const auto& rv = roleValues();
    if (rv.title >= 1 && rv.title <= msgCount("PLAYERTITLE")) {
        const auto& t = msgText("PLAYERTITLE", static_cast<int>(rv.title));
        if (!t.empty()) return t;
    }
    return rv.name;
}

std::optional<int64_t> materialNum(int64_t moneyId) { return backend().materialNum(moneyId); }
bool inPvpTeam(int64_t wid) { return backend().inPvpTeam(wid); }
bool inBattleAmongTeam(int64_t wid) { return backend().inBattleAmongTeam(wid); }
void showMessageBox(const std::string& text) { backend().showMessageBox(text); }

}  // namespace carddeps
