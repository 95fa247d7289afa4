/*
 * Answers what the card code asks about the rest of the client by reading the current role, its
 * managers and the running scene at the moment of each call. The material, team and message calls
 * pass through the replaceable Backend, while time, level, VIP level and title read their sources
 * directly.
 */
#include "app/data/cardDeps.h"

#include "app/MyApp.h"
#include "app/data/battleAmongManager.h"
#include "app/data/chainManagers.h"
#include "app/data/pvpManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/timeManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "message.h"
#include "platform/Clock.h"

namespace carddeps {

namespace {
Backend makeDefault() {
    Backend b;
    b.materialNum = [](int64_t id) { return roleValues().materialNum(id); };
    // A missing role or arena manager counts as "not in a team". Otherwise attack and defence
    // teams are both searched, and null entries are skipped.
    b.inPvpTeam = [](int64_t wid) {
        const auto* player = currentMainPlayer().get();
        const auto* pvp = player ? player->getPvpManager() : nullptr;
        if (!pvp) return false;
        for (const auto& team : {pvp->getAtkTeam(), pvp->getDefTeam()})
            for (const auto& c : team)
                if (c && c->getWid() == wid) return true;
        return false;
    };
    b.inBattleAmongTeam = [](int64_t wid) {
        const auto* player = currentMainPlayer().get();
        const auto* wheel = player ? player->getBattleAmongManager() : nullptr;
        return wheel && wheel->isAlreadyInTeam(wid);
    };
    // The cast gives null when another scene, or none, is running, and the text then goes out as
    // an app tip.
    b.showMessageBox = [](const std::string& text) {
        if (auto* main = dynamic_cast<MainScene*>(eng::director().getRunningScene()))
            main->showMessageBox(text);
        else
            app().showMsgTips(text);
    };
    return b;
}
}  // namespace

// Built on the first call and handed out by reference, so a replaced member takes effect on the
// next forwarded call.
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
    // Titles count from 1. A title of 0 or past the table's end falls through to the name, and the
    // range test comes before the lookup and the narrowing to int.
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
