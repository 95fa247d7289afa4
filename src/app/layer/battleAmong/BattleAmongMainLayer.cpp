/*
 * Builds the row of team slots from the first one in the layout and redraws it from the model when
 * an event reports a change. Entering subscribes and then requests the full info; the replies
 * arrive as events that run updateInfo, updateTeamInfo or onSearchSucc. curTeamListID ties the
 * parts together: it selects the team that is drawn, the team the picker filters for and the team
 * a chosen card goes to. Other screens and the search are reached through commands to the parent
 * scene.
 */
#include "app/layer/battleAmong/BattleAmongMainLayer.h"

#include <algorithm>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/battleAmongManager.h"
#include "app/data/db/Row.h"
#include "app/data/mainPlayer.h"
#include "app/data/db/Twins.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/data/timeManager.h"
#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongTeamSlot.h"
#include "app/scenes/BattleAmongScene.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
using TEAM = battleAmongManager::TEAM_INDEX;
constexpr float kSlotGap = 5, kStarGap = -2;
constexpr eng::Color4B kOutline{103, 47, 10, 255};

battleAmongManager* wheel() {
    const auto& p = currentMainPlayer();
    return p ? p->getBattleAmongManager() : nullptr;
}

// Copies of the first widget placed in a row to its right, `step` further each.
void cloneRow(fw::ui::Widget* first, const std::string& stem, int count, float gap) {
    if (!first || !first->getParent()) return;
    // The scaled width plus the gap is the distance between copies. With a width of 100, a scale
    // of 1 and a gap of 5, the step is 105 and copy 3 sits 210 to the right of the first; a
    // negative gap makes neighbours overlap.
    const float step = first->getContentSize().width * first->getScaleX() + gap;
    for (int k = 2; k <= count; ++k) {
        // A widget the layout already has under that name is kept, and no copy is laid over it.
        if (first->getParent()->getChildByName(stem + std::to_string(k))) continue;
        auto copy = first->clone();
        copy->setName(stem + std::to_string(k));
        copy->setPosition(first->getPositionX() + step * static_cast<float>(k - 1), first->getPositionY());
        first->getParent()->addChild(copy, first->getLocalZOrder());
    }
}
}  // namespace

BattleAmongMainLayer::BattleAmongMainLayer(BattleAmongScene* scene) : BattleAmongBaseLayer(scene, kLayout) {
    setName("MainLayer");
    auto* first = widget("ButtonMainTeam1");
    if (first) {
        // The stars are completed inside the first slot before that slot is cloned, so the clones
        // start from a full star row.
        if (auto* star1 = fw::ui::seekWidget(first, "ImageStar1")) cloneRow(star1, "ImageStar", BattleAmongTeamSlot::kStars, kStarGap);
        cloneRow(first, "ButtonMainTeam", kSlots, kSlotGap);
    }
    for (int i = 0; i < kSlots; ++i) {
        slots[static_cast<size_t>(i)] = widget("ButtonMainTeam" + std::to_string(i + 1));
        BattleAmongTeamSlot::initStars(slots[static_cast<size_t>(i)]);
        if (auto* name = dynamic_cast<fw::ui::Text*>(slots[static_cast<size_t>(i)] ? fw::ui::seekWidget(slots[static_cast<size_t>(i)], "LabelName") : nullptr)) {
            name->setFontName(TTF_FILE::FZDH);
            name->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
        }
        if (auto* add = slots[static_cast<size_t>(i)] ? fw::ui::seekWidget(slots[static_cast<size_t>(i)], "ButtonAdd") : nullptr)
            add->addClickEventListener([this, i](fw::ui::Widget* b) {
                battleamong::lockFor(b, kSlotLock);
                // The loop index starts at 0 but onButtonSelectCard counts slots from 1, so the
                // first button passes 1.
                onButtonSelectCard(i + 1);
            });
    }
    for (auto [name, team] : {std::pair{"CheckBoxVanguardTeam", TEAM::VANGUARD}, {"CheckBoxMiddleTeam", TEAM::MIDDLE}})
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget(name)))
            box->addEventListener([this, t = team](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showTeamList(t);
            });
    // This button is wired by hand because the handler needs the pressed widget in order to lock
    // it, and onPress does not pass it on.
    if (auto* b = widget("ButtonMainSearch"))
        b->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            battleamong::lockFor(w, kSearchLock);
            onSearch();
        });
    onPress("ButtonMainRescue", [this] { parent->onChildCommand(BattleAmongScene::RESCUE); });
    onPress("ButtonMainRank", [this] { parent->onChildCommand(BattleAmongScene::RANK); });
    onPress("ButtonMainRecord", [this] { parent->onChildCommand(BattleAmongScene::RECORD); });
    onPress("ButtonMainManual", [this] { showManualLayer(); });
    widget("Panel_button");
    // curTeamListID starts at -1, so this call gets past the check for an unchanged team, sets the
    // boxes and draws a first time. It has to follow the slot setup, because drawing reads the
    // slots array.
    showTeamList(TEAM::VANGUARD);
}

void BattleAmongMainLayer::onLayerEnter() {
    listen(battleAmongManager::EVENT::ALL_INFO, [this] { updateInfo(); });
    listen(battleAmongManager::EVENT::UPDATE_TEAM, [this] { updateTeamInfo(); });
    listen(battleAmongManager::EVENT::UPDATE_ENEMYINFO, [this] { onSearchSucc(); });
    // The request goes out after the listeners are in place, so its reply finds them.
    if (auto* m = manager()) m->reqAllInfo();
}

void BattleAmongMainLayer::showTeamList(int index) {
    if (index == curTeamListID) return;
    for (auto [name, team] : {std::pair{"CheckBoxVanguardTeam", TEAM::VANGUARD}, {"CheckBoxMiddleTeam", TEAM::MIDDLE}})
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget(name))) {
            // The two boxes work as a radio pair. The selected one takes no touch, so a tap cannot
            // clear it and leave neither team selected.
            box->setSelected(team == index);
            box->setTouchEnabled(team != index);
        }
    curTeamListID = index;
    updateInfo();
}

void BattleAmongMainLayer::updateInfo() {
    auto* m = manager();
    // The rank reads 0 while there is no model.
    battleamong::setText(widget("BitmapLabelRank"), std::to_string(m ? m->getSelfInfo().rank : 0));
    updateTeamInfo();
    updateAttrListView();
}

int64_t BattleAmongMainLayer::getTeamTotalLv(int team) {
    int64_t sum = 0;
    if (auto* m = wheel())
        for (const auto& c : m->getTeamInfo(team))
            if (c) sum += c->getLv();
    return sum;
}

void BattleAmongMainLayer::updateTeamInfo() {
    auto* m = manager();
    int64_t teamLv = 0;
    // The loop runs over the slots and not over the cards, so a slot whose card has gone is drawn
    // again with null. A team list shorter than six gives null for the remaining slots.
    for (int i = 0; i < kSlots; ++i) {
        const playerCard* card = nullptr;
        if (m) {
            const auto& team = m->getTeamInfo(curTeamListID);
            if (static_cast<size_t>(i) < team.size()) card = team[static_cast<size_t>(i)].get();
        }
        teamLv += BattleAmongTeamSlot::draw(slots[static_cast<size_t>(i)], card);
    }
    const int other = curTeamListID == TEAM::VANGUARD ? TEAM::MIDDLE : TEAM::VANGUARD;
    battleamong::setText(widget("LabelTeamLv"), std::to_string(teamLv));
    // The shown team's sum comes from the drawing loop and only the other team is added up here:
    // 120 shown and 95 in the other team give a total of 215.
    battleamong::setText(widget("LabelTotalLv"), std::to_string(teamLv + getTeamTotalLv(other)));
}

void BattleAmongMainLayer::updateAttrListView() {
    auto* list = dynamic_cast<fw::ui::ListView*>(widget("ListViewAttr"));
    auto* m = manager();
    if (!list || !m) return;
    list->removeAllItems();
    const auto& groups = m->getRescueDefInfo();
    // Groups are walked by id from 1 up to the first id that is missing or empty, so with ids 1, 2
    // and 4 the walk ends after 2. New groups need consecutive ids to be listed.
    for (int64_t g = 1; groups.count(g) && !groups.at(g).empty(); ++g) {
        if (!m->isGroupActivation(g)) continue;
        const db::Row* txt = m->getRescueTxtInfo(g);
        if (!txt) continue;
        const std::string line = std::string(txt->strOr("attrchg1")) + " " + std::string(txt->strOr("attrchg2"));
        const float width = list->getContentSize().width;
        auto item = fw::ui::Widget::create();
        // The row takes the list's full width, and the label is placed at half of that width and
        // half of the height of 26.
        item->setContentSize({width, 26});
        item->setTouchEnabled(true);
        item->setSwallowTouches(true);
        auto label = fw::ui::Text::create(line, TTF_FILE::FZY4, 18);
        label->setTextColor({255, 255, 255});
        label->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
        label->setPosition(width / 2, 13);
        item->addChild(label);
        list->pushBackCustomItem(item.get());
    }
}

void BattleAmongMainLayer::onButtonSelectCard(int slot) {
    auto* m = manager();
    int64_t wid = 0;
    if (m) {
        const auto& team = m->getTeamInfo(curTeamListID);
        // The slot number is checked against the list before use, and a null entry counts as
        // empty. In both cases wid stays 0, which the picker reads as a slot without a card.
        if (slot >= 1 && static_cast<size_t>(slot) <= team.size() && team[static_cast<size_t>(slot) - 1])
            wid = team[static_cast<size_t>(slot) - 1]->getWid();
    }
    auto picker = battleAmongCardSelLayer::create(
        wid, eng::weakly(this, [this](const cardSelChoice& c) { onChgTeamCard(c); }), curTeamListID);
    // The picker is added to the scene and not to this layer, so the scene holds it; its callback
    // is bound with eng::weakly instead of a bare this.
    parent->addChild(picker, BattleAmongScene::kPickerZ);
}

void BattleAmongMainLayer::onChgTeamCard(const cardSelChoice& choice) { BattleAmongTeamSlot::applyChoice(curTeamListID, choice); }

bool BattleAmongMainLayer::isFightBegin() {
    return isFightBegin(currentTimeManager() ? currentTimeManager()->getSvrTime() : playerdeps::svrNow());
}

// The result depends only on the time passed in, so a moment other than now can be asked about;
// the overload above supplies the server time.
bool BattleAmongMainLayer::isFightBegin(int64_t svrTime) { return db::wheelWarOpen(db::secondsIntoLocalWeek(svrTime)); }

void BattleAmongMainLayer::onSearch() {
    auto* m = manager();
    // One branch is a temporary, so the conditional yields a temporary list, and the const
    // reference keeps it alive until the function ends.
    const auto& vanguard = m ? m->getTeamInfo(TEAM::VANGUARD) : battleAmongManager::CardList{};
    // none_of is true for a list without entries as well as for one with only null entries, so
    // both count as an empty team.
    const bool empty = std::none_of(vanguard.begin(), vanguard.end(), [](const auto& c) { return c != nullptr; });
    if (empty) {
        parent->showMessageBox(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_TEAM_EMPTY"));
        return;
    }
    // The time is tested after the team, so a player with an empty vanguard outside the window
    // sees only the message about the team.
    if (!isFightBegin()) {
        parent->showMessageBox(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_MAIN_TIPS"));
        return;
    }
    // Command 1 starts the search; the matching command 2 follows from onSearchSucc once the enemy
    // info event arrives.
    parent->onChildMainCommand(1, kSearchDelay);
}

void BattleAmongMainLayer::onSearchSucc() { parent->onChildMainCommand(2); }

void BattleAmongMainLayer::showManualLayer() {
    // The panel is built on the first press and afterwards only shown and hidden. If loading fails
    // the pointer stays null, so the next press tries again.
    if (!weaponPlayLayer) {
        auto panel = app().loadCCSJsonFile(kManualLayout);
        if (!panel) return;
        weaponPlayLayer = panel.get();
        if (auto* note = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(weaponPlayLayer, "noteText"))) {
            note->setFontName(TTF_FILE::FZDH);
            note->setFontSize(21);
            note->setTextColor({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b});
            note->setString(msgLines("BATTLEAMONG_MANUAL_TXT"));
        }
        // The close handler sits on a child of the panel, so the panel is still there when the
        // handler runs and a plain pointer is enough.
        fw::ui::Widget* raw = weaponPlayLayer;
        if (auto* close = fw::ui::seekWidget(raw, "close_Btn"))
            close->addClickEventListener([raw](fw::ui::Widget* w) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                raw->setVisible(false);
                battleamong::lockFor(w, kCloseLock);
            });
        uiWidget->addChild(panel, 50);
    }
    weaponPlayLayer->setVisible(true);
}
