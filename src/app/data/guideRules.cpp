/*
 * Turns the role's state into tutorial decisions. antidote feeds an episode through rule,
 * repeating while a rule asks for the next one, to find the episode that fits the role's cards,
 * levels and gifts. storyGuide maps a story row's index to a start step and its targets, then
 * hands them to guideByStep. The lookup helpers give null or an empty list when a scene or widget
 * is missing, and storyGuide then starts no run.
 */
#include "app/data/guideRules.h"

#include <algorithm>
#include <functional>
#include <string>

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/chainManagers.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/levelSelScene.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Widget.h"
#include "platform/Log.h"

namespace guiderules {
namespace {

constexpr int64_t kLessonCard = 11;  // the card kind of the training lessons
constexpr int64_t kFirstLessonSection = 11;
constexpr int64_t kSecondLessonSection = 12;

// A second copy of a kind already in the team counts as shared, although its wid differs. Team
// entries must not be null.
bool sharesWithTeam(const playerCard& card, const CardList& team) {
    return std::any_of(team.begin(), team.end(), [&](const std::shared_ptr<playerCard>& t) {
        return t->getWid() == card.getWid() || t->getId() == card.getId();
    });
}

bool holdsKind(const CardList& cards, int64_t kind) {
    return std::any_of(cards.begin(), cards.end(), [kind](const auto& c) { return c->getId() == kind; });
}

// One rule; `chain` tells whether the next episode's rule applies at once.
int rule(int episode, const mainPlayer& player, bool& chain) {
    // Cleared first, so a case that does not set it ends the loop in antidote.
    chain = false;
    const cardManager* bag = player.getCardManager();
    const levelManager* levels = player.getLevelManager();
    if (!bag) return episode;
    const CardList team = bag->getTeamByIndex(1);
    const int teamSize = static_cast<int>(team.size());
    const CardList& cards = bag->getPlayerCardList();
    switch (episode) {
        case 2: {
            const auto leader = bag->getImportTeamLeader();
            return leader && leader->getLv() == 1 ? 1 : episode;
        }
        // With the free recruit used, the rule for 5 applies at once: a team of two cards takes
        // episode 4 to 5 and then 6.
        case 4:
            if (player.isTimeToFreeRecruit()) return episode;
            chain = true;
            return 5;
        // The step is passed over when there is no second slot to fill or the team already has two
        // cards.
        case 5: return bag->getMaxSlot() < 2 || teamSize >= 2 ? 6 : episode;
        case 6:
        // These four episodes stand or fall together: the first lesson section is either passed,
        // giving 10, or the group restarts at 6. Missing level data counts as not passed.
        case 7:
        case 8:
        case 9: return levels && levels->isSecPass(kFirstLessonSection) ? 10 : 6;
        case 10:
        case 11: {
            if (teamSize >= 4) return 12;
            const int k = static_cast<int>(cardsTeamLacks(cards).size());
            // Goes back to 10 only if the cards the team lacks can bring it to four. With two in
            // the team, three such cards give 10, while one gives 12.
            return 4 - teamSize <= k ? 10 : 12;
        }
        case 12:
        case 13:
        case 14: return levels && levels->isSecPass(kSecondLessonSection) ? 15 : 12;
        case 15: {
            const auto* gifts = player.getLvUpGiftData();
            if (!gifts || !gifts->isGiftAlreadyAccept(1)) return episode;
            chain = true;
            return 16;
        }
        // Stays while some card other than the lesson card has team index 0; otherwise the rule
        // for 17 follows.
        case 16: {
            const bool spare = std::any_of(cards.begin(), cards.end(), [](const auto& c) {
                return c->getTeamIndex() == 0 && c->getId() != kLessonCard;
            });
            if (spare) return episode;
            chain = true;
            return 17;
        }
        case 17: {
            const bool held = holdsKind(cards, kLessonCard);
            if (held && player.getXlReelInfo() >= 2) return episode;
            chain = true;
            return 18;
        }
        case 18:
            // Moves on when the lesson card is already in team 1, is not held at all, or finds six
            // cards in the team.
            return holdsKind(team, kLessonCard) || !holdsKind(cards, kLessonCard) || teamSize >= 6 ? 19 : episode;
        default: return episode;
    }
}

MainScene* homeScene() { return hasApp() ? dynamic_cast<MainScene*>(app().rootScene()) : nullptr; }

eng::Node* toolbarTab(int index) {
    auto* home = homeScene();
    return home && home->uiToolBar ? home->uiToolBar->tab(index) : nullptr;
}

MainLayer* homeLayer() {
    auto* home = homeScene();
    return home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
}

eng::Node* homeWidget(const std::string& name) {
    auto* layer = homeLayer();
    return layer ? layer->widget(name) : nullptr;
}

// Searches the scene now running, while homeWidget looks in the home layer whichever scene is on
// top.
eng::Node* runningWidget(const std::string& name) {
    return fw::ui::seekWidget(eng::director().getRunningScene(), name);
}

levelSelScene* stageMap() { return dynamic_cast<levelSelScene*>(eng::director().getRunningScene()); }

// The stage map's start button, then one of its road buttons towards `node`.
std::vector<guideManager::Target> stageMapRun(bool withRoad, const char* road, int node) {
    auto* map = stageMap();
    eng::Node* start = runningWidget("startBtn");
    if (!map || !start) return {};
    // The callbacks look the map up again instead of keeping the pointer, since they run later,
    // when the map may be gone.
    std::vector<guideManager::Target> run{{start, [] {
                                               if (auto* m = stageMap()) m->fightBtnResponse();
                                           }}};
    if (withRoad) {
        eng::Node* sel = runningWidget(road);
        // A missing road button cancels the whole run, so the player is not led through the first
        // tap to a step without a target.
        if (!sel) return {};
        run.push_back({sel, [node] {
                           if (auto* m = stageMap()) {
                               m->onGoReq(node);
                               if (auto* panel = m->roadPanel()) panel->setVisible(false);
                           }
                       }});
    }
    return run;
}

}  // namespace

int antidote(int episode) {
    auto player = currentMainPlayer();
    if (!player) return episode;
    bool chain = true;
    int e = episode;
    // Four passes cover the longest chain, 15 to 16 to 17 to 18 to 19, where the last rule clears
    // the flag.
    for (int i = 0; chain && i < 4; ++i) e = rule(e, *player, chain);
    return e;
}

CardList cardsTeamLacks(const CardList& cards) {
    auto player = currentMainPlayer();
    const cardManager* bag = player ? player->getCardManager() : nullptr;
    const CardList team = bag ? bag->getTeamByIndex(1) : CardList{};
    CardList out;
    // Null cards are dropped here, which lets the sort below dereference without checks. With no
    // player the team is empty and every other card is kept.
    for (const auto& c : cards)
        if (c && !sharesWithTeam(*c, team)) out.push_back(c);
    // Between two cards equal in quality and star, level 2 comes before level 5; full ties keep
    // their input order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a->getQuality() != b->getQuality()) return a->getQuality() > b->getQuality();
        if (a->getStar() != b->getStar()) return a->getStar() > b->getStar();
        return a->getLv() < b->getLv();
    });
    return out;
}

std::shared_ptr<playerCard> firstCardTeamLacks(const CardList& cards) {
    auto lacking = cardsTeamLacks(cards);
    return lacking.empty() ? nullptr : lacking.front();
}

void showHomeAfterSkip() {
    auto* home = homeScene();
    if (!home) return;
    if (auto* layer = homeLayer())
        if (auto* pic = layer->widget("RolePic")) pic->setVisible(true);
    home->removeGuideMask();
}

void storyGuide(guideManager& guide, int index) {
    using T = guideManager::Target;
    int start = 0;
    std::vector<T> run;
    // Builds a run of one target, which is enough because the steps passed to it have no catch. A
    // null widget leaves the run empty, and the check after the switch reports it.
    auto one = [&](int step, eng::Node* widget, std::function<void()> action) {
        start = step;
        if (widget) run.push_back({widget, std::move(action)});
    };
    switch (index) {
        case 1: one(1, homeWidget("Button_Recruit"), [] { app().enterRecruitCardScene(); }); break;
        case 2:
        case 7:
        case 14: one(4, toolbarTab(2), [] { app().enterTeamLayer(); }); break;
        case 3:
        case 8:
        case 15:
        case 19: one(8, homeWidget("Button_Fight"), [] { app().enterNorBattleLayer(); }); break;
        case 4:
            start = 11;
            run = stageMapRun(false, "", 0);
            break;
        case 5:
            // Step 12 has catch set and leads into 13, so this run needs the road button as its
            // second target; step 11 above stands alone.
            start = 12;
            run = stageMapRun(true, "Sel_3", 0);
            break;
        case 6:
        case 10: one(14, toolbarTab(3), [] { app().enterCureLayer(); }); break;
        case 9:
            start = 18;
            run = stageMapRun(true, "Sel_1", 901202);
            break;
        case 11: one(22, homeWidget("Button_Gift"), [] { app().enterGiftScene(2); }); break;
        case 12:
        case 13: one(26, toolbarTab(4), [] { app().enterStrenLayer(); }); break;
        case 16:
        // These rows have nothing to tap, so the episode advances at once.
        case 20: guide.archiveEpisode(); return;
        case 17: app().enterCardBookScene(); return;
        case 18: one(51, runningWidget("closeBtn"), [] { app().enterMainLayer(); }); break;
        default: return;
    }
    if (run.empty()) {
        PLOG_WARN("guide") << "story guide " << index << " finds no target; no run";
        return;
    }
    guide.guideByStep(start, std::move(run));
}

}  // namespace guiderules
