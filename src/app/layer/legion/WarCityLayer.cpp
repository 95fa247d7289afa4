/*
 * Runs one city screen from two data sources: the own city draws the defence teams the manager
 * holds, an enemy city draws a private copy of its situation entry, replaced on each map-info
 * answer. Events subscribed on entry feed the gate panels through drawGates, and a gate tap runs
 * through a chain of checks before the fight request goes out. A tap without attacks left parks
 * its gate in waitingGate_; the purchase event then asks for a new situation, and that answer
 * replays the tap. A fight result is drawn only while the manager still stores it for this city.
 */
#include "app/layer/legion/WarCityLayer.h"

#include "app/MyApp.h"
#include "app/data/legionMgr.h"
#include "app/layer/legion/WarUi.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using json = nlohmann::json;
}  // namespace

// An index outside 1 to 4 falls back to city 1, so 0 or 7 both open the first enemy city.
WarCityLayer::WarCityLayer(int index) : WarFrameLayer("WarCityLayer", kLayout), index_(index >= 1 && index <= kOwnCity ? index : 1) {
    onRelease(widget("backBtn"), SOUNDS_FX::CLOSEBTN, [] {
        if (auto* s = warui::scene()) s->showWarMapLayer();
    });
    if (isOwnCity())
        if (auto* bg = dynamic_cast<fw::ui::ImageView*>(widget("mapBgImg"))) bg->loadTexture(kOwnPicture);
    for (int g = 1; g <= kGates; ++g) {
        auto* panel = gatePanel(g);
        if (!panel) continue;
        warui::setText(panel, "doorNameTxt", warui::townName(g));
        if (auto* blood = fw::ui::seekWidget(panel, "bloodTxt")) blood->setVisible(isOwnCity());
        auto* door = fw::ui::seekWidget<fw::ui::Button>(panel, "doorBtn");
        if (!door) continue;
        if (isOwnCity()) {
            const std::string img = formatText("Json/LegionScene/warMap/door_self_%s.png", {std::to_string(g)});
            door->loadTextures(img, img);
            // Own gates get no release handler at all, and tapGate refuses the own city too.
            door->setTouchEnabled(false);
        } else {
            onRelease(door, SOUNDS_FX::NORMALBTN, [this, g] { tapGate(g); });
        }
    }
    // The entry is copied, so the screen keeps its data until onMapInfo replaces it; the own city
    // leaves enemy_ null, which later checks use as a stop.
    if (legionMgr* m = warui::manager())
        if (const json* e = isOwnCity() ? nullptr : m->getEnemyInfo(index_)) enemy_ = *e;
    // With false this only draws: leaving the screen from inside its own constructor is ruled out.
    // The freeTimeFirst override already applies here, because the base part is complete by now.
    setCountDownTime(false);
    drawAttackCounter();
}

fw::ui::Widget* WarCityLayer::gatePanel(int gate) const { return widget(("doorPnl_" + std::to_string(gate)).c_str()); }

int64_t WarCityLayer::targetId() const { return plat::jsonInt(plat::jsonObject(enemy_, "Info"), "Id"); }

// The base entry asks for the situation and starts the timer; its onExit clears subs_, so the
// subscriptions have to be made anew on every entry.
void WarCityLayer::onEnter() {
    WarFrameLayer::onEnter();
    legionMgr* m = warui::manager();
    if (!m) return;
    subs_.add(m->addEventListener(legionMgr::WAR_MAP_INFO, [this](const json& e) { onMapInfo(static_cast<int>(plat::jsonInt(e, "state"))); }));
    subs_.add(m->addEventListener(legionMgr::WAR_TEAM_CHG, [this](const json& e) {
        const json& data = plat::jsonObject(e, "data");
        if (isOwnCity() && plat::jsonInt(data, "Type") == legionMgr::WAR_TYPE::TEAM_INFO)
            drawGates(plat::jsonArray(plat::jsonObject(data, "Teams"), "Teams"));
    }));
    subs_.add(m->addEventListener(legionMgr::WAR_RESULT, [this](const json&) { showResult(); }));
    if (isOwnCity()) {
        m->warDefendInfoReq();
        drawGates(m->getWarTeams());
    } else if (enemy_.is_object()) {
        drawGates(plat::jsonArray(enemy_, "Towns"));
        // Picks up a result that was stored before this screen began to listen for WAR_RESULT.
        showResult();
    }
}

void WarCityLayer::onEnding() {
    if (auto* s = warui::scene()) s->showWarMapLayer();
}

// A purchase takes two events: ATTK_BUY only notes it and asks for the situation, and the INFO
// that follows carries the new attack count the replayed tap needs.
void WarCityLayer::onMapInfo(int state) {
    legionMgr* m = warui::manager();
    if (!m) return;
    if (state == legionMgr::WAR_TYPE::ATTK_BUY) {
        bought_ = true;
        m->warSituationInfoReq();
        return;
    }
    if (state != legionMgr::WAR_TYPE::INFO) return;
    drawAttackCounter();
    if (!isOwnCity()) {
        const json* e = m->getEnemyInfo(index_);
        enemy_ = e ? *e : json();
        if (e) drawGates(plat::jsonArray(*e, "Towns"));
    }
    // Both conditions are needed: a waiting gate alone, with the confirm box still open, must not
    // attack on a routine refresh. The gate is cleared before the replay because tapGate may park
    // it again.
    if (bought_ && waitingGate_ != 0) {
        bought_ = false;
        const int gate = waitingGate_;
        waitingGate_ = 0;
        tapLocked_ = false;  // the bought attack goes on at once
        tapGate(gate);
    }
}

// Towns are matched by their Type, not their place in the array; a Type outside 1 to 4 is skipped,
// and a gate missing from the data keeps what it showed before. The two sources spell their keys
// differently, "Hp" for own teams and "HP" for enemy towns.
void WarCityLayer::drawGates(const json& towns) {
    for (const auto& town : towns) {
        const int64_t type = plat::jsonInt(town, "Type");
        auto* panel = type >= 1 && type <= kGates ? gatePanel(static_cast<int>(type)) : nullptr;
        if (!panel) continue;
        const int64_t hp = plat::jsonInt(town, isOwnCity() ? "Hp" : "HP"), max = plat::jsonInt(town, isOwnCity() ? "MaxHp" : "MaxHP");
        warui::setText(panel, "bloodTxt", formatText(MESSAGE_TIPS("LEGION_PVP_BAR"), {hp, max}));
        if (auto* bar = fw::ui::seekWidget<fw::ui::LoadingBar>(panel, "doorBar")) bar->setPercent(warui::hpPercent(hp, max));
    }
}

void WarCityLayer::tapGate(int gate) {
    if (tapLocked_ || isOwnCity()) return;
    // The lock is taken before the checks, so a refused tap also blocks repeats and its toast does
    // not pile up. The timer holds a reference that keeps the layer alive until it fires.
    tapLocked_ = true;
    eng::Ptr<WarCityLayer> self(this);
    scheduleOnce([self](double) { self->tapLocked_ = false; }, kTapLock);
    legionMgr* m = warui::manager();
    if (!m || !enemy_.is_object()) return;
    if (plat::jsonInt(m->getCurPhaseInfo(), "Type") != legionMgr::WAR_PHASE::FIGHTING) {
        warui::toast(MESSAGE_TIPS("WAR_NOT_FIGHT_TIME"));
        return;
    }
    const json& towns = plat::jsonArray(enemy_, "Towns");
    // A gate the situation does not name is ignored.
    if (gate < 1 || static_cast<size_t>(gate) > towns.size()) return;
    // Here the town is taken by position: gate 1 reads index 0, gate 4 index 3.
    const json& town = towns[static_cast<size_t>(gate) - 1];
    if (plat::jsonInt(town, "HP") <= 0) {
        warui::toast(MESSAGE_TIPS("WAR_TOWN_LOST"));
        return;
    }
    if (plat::jsonInt(m->getWarSelfInfo(), "AttkNum") <= 0) {
        waitingGate_ = gate;
        buyAttack();
        return;
    }
    m->setEnemyTeam(plat::jsonArray(town, "cards"));
    m->enterLegionFight(targetId(), gate);
}

void WarCityLayer::showResult() {
    legionMgr* m = warui::manager();
    if (!m || !enemy_.is_object()) return;
    const json& result = m->getWarResultInfo();
    // A result for another city stays stored, so that city's screen can still show it.
    if (!result.is_object() || plat::jsonInt(result, "Target") != targetId()) return;
    const int64_t pos = plat::jsonInt(result, "Pos");
    auto* panel = pos >= 1 && pos <= kGates ? gatePanel(static_cast<int>(pos)) : nullptr;
    if (panel) {
        const eng::Vec2 centre{panel->getContentSize().width / 2, panel->getContentSize().height / 2};
        // Both labels rise 100 units while fading and then remove themselves. The score starts 50
        // above the damage, so the gap between them holds all the way.
        auto floatUp = [&](const std::string& text, eng::Color3B colour, float dy, const char* name) {
            auto label = eng::Label::create(text, TTF_FILE::FZY4, 26);
            label->setName(name);
            label->setTextColor(colour);
            label->enableOutline({0, 0, 0, 255}, 2);
            label->setAnchorPoint({0.5f, 0.5f});
            label->setPosition(centre.x, centre.y + dy);
            panel->addChild(label, 30);
            label->runAction(eng::sequence(eng::spawn(eng::moveBy(kFloatSeconds, {0, 100}), eng::fadeOut(kFloatSeconds)), eng::removeSelf()));
        };
        floatUp(formatText(MESSAGE_TIPS("WAR_RESULT_HURT"), {plat::jsonInt(result, "Hurt")}), {255, 60, 60}, 0, "resultHurt");
        floatUp(formatText(MESSAGE_TIPS("WAR_RESULT_SCORE"), {plat::jsonInt(result, "Score")}), {255, 230, 60}, 50, "resultScore");
    }
    // Clearing comes after the last read of the result and also happens when Pos names no gate, so
    // the same result is not floated twice.
    m->cleanWarResultInfo();
}
