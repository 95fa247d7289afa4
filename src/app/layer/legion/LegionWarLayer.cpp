/*
 * Draws the war map with the player's own city and the enemy cities around it, and opens a city
 * when it is pressed. The constructor wires the buttons and draws the map once; after onEnter the
 * model's map event either redraws it or makes the layer ask for the situation again. Each redraw
 * goes over the same widgets, so the killer labels and fight markers are remembered by city
 * position and not created twice. City positions run from 1 to kOwnCity, with the player's own
 * city last.
 */
#include "app/layer/legion/LegionWarLayer.h"

#include "app/MyApp.h"
#include "app/data/RichTextEx.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayerDeps.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/legion/WarUi.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "framework/ui/ScrollView.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

namespace {
using json = nlohmann::json;
}  // namespace

// Times of 0 or less count as no fight, and a fight exactly kFightMarkSeconds old is already too
// old. If two towns were attacked at 900 and 950 and both are recent enough, the result is 950;
// with no recent fight it is empty, and offerMarker then does nothing.
std::optional<int64_t> LegionWarLayer::latestFight(const json& enemy, int64_t now) {
    std::optional<int64_t> latest;
    for (const auto& town : plat::jsonArray(enemy, "Towns")) {
        const int64_t t = plat::jsonInt(town, "LastFight");
        if (t > 0 && now - t < kFightMarkSeconds && (!latest || t > *latest)) latest = t;
    }
    return latest;
}

// Only the first town in the list decides: the city stands while that one has HP left, whatever
// the state of the others. An empty list does not count as fallen.
bool LegionWarLayer::hasFallen(const json& enemy) {
    const json& towns = plat::jsonArray(enemy, "Towns");
    return !towns.empty() && plat::jsonInt(towns[0], "HP") <= 0;
}

LegionWarLayer::LegionWarLayer() : WarFrameLayer("LegionWarLayer", kLayout) {
    onRelease(widget("backBtn"), SOUNDS_FX::CLOSEBTN, [] { app().enterLegionScene(); });
    for (int k = 1; k <= kOwnCity; ++k)
        if (auto* b = cityButton(k)) {
            onRelease(b, SOUNDS_FX::NORMALBTN, [this, k] { openCity(k); });
            // The enemy names are not known from the layout; they stay empty until drawEnemies
            // fills them in from the model.
            warui::setText(b, "nameTxt", k == kOwnCity ? MESSAGE_TIPS("LEGION_PVP_SELF") : "");
            warui::setText(b, "flagTxt", MESSAGE_TIPS(k == kOwnCity ? "WAR_FLAG_SELF" : "WAR_FLAG_ENEMY"));
            if (auto* killer = fw::ui::seekWidget(b, "killerImg")) killer->setVisible(false);
        }
    setCountDownTime(false);
    refreshMap();
    if (plat::FileUtils::instance().isFileExist(kMarkerFile)) markerLoaded_ = eng::armatureDataManager().addArmatureFileInfo(kMarkerFile);
}

fw::ui::Widget* LegionWarLayer::cityButton(int position) const {
    return widget(("legionBtn_" + std::to_string(position)).c_str());
}

void LegionWarLayer::onEnter() {
    WarFrameLayer::onEnter();
    if (legionMgr* m = warui::manager())
        subs_.add(m->addEventListener(legionMgr::WAR_MAP_INFO, [this](const json& e) {
            // Only an INFO event is drawn directly. Any other state means that something on the
            // map has changed, so the whole situation is requested anew.
            if (plat::jsonInt(e, "state") == legionMgr::WAR_TYPE::INFO) refreshMap();
            else if (legionMgr* lm = warui::manager()) lm->warSituationInfoReq();
        }));
    if (auto* scroll = warui::find<fw::ui::ScrollView>(root_, "ScrollView")) {
        scroll->addEventListener([this](fw::ui::ScrollView*, fw::ui::ScrollView::EventType) { showEdgeHints(); });
        scroll->jumpToPercentHorizontal(40);
    }
    // Sets the arrows for the starting position, without relying on the jump above to raise a
    // scroll event.
    showEdgeHints();
    for (const char* n : {"leftArrow", "rightArrow"})
        if (auto* a = widget(n)) {
            // Stop the old blinking first, or entering the layer again would put a second endless
            // fade on the same arrow.
            a->stopAllActions();
            a->runAction(eng::repeatForever(eng::sequence(eng::fadeTo(0.6, 90), eng::fadeTo(0.6, 255))));
        }
}

void LegionWarLayer::showEdgeHints() {
    auto* scroll = warui::find<fw::ui::ScrollView>(root_, "ScrollView");
    if (!scroll) return;
    // The strip's position runs from 0 (its left end in view) down to view width − strip width.
    const float x = scroll->getInnerContainerPosition().x;
    // With a view 960 wide and a strip 2400 wide, end is -1440: at x = -576 both arrows show, at x
    // = -1440 only the left one. The half pixel of tolerance keeps an arrow from showing when the
    // strip rests a fraction off its end.
    const float end = scroll->getContentSize().width - scroll->getInnerContainerSize().width;
    if (auto* a = widget("leftArrow")) a->setVisible(x < -0.5f);
    if (auto* a = widget("rightArrow")) a->setVisible(x > end + 0.5f);
}

void LegionWarLayer::onExit() {
    if (markerLoaded_) eng::armatureDataManager().removeArmatureFileInfo(kMarkerFile);
    markerLoaded_ = false;
    WarFrameLayer::onExit();
}

void LegionWarLayer::onEnding() {
    if (warTimeLabel()) warTimeLabel()->setVisible(false);
}

void LegionWarLayer::refreshMap() {
    drawSelf();
    drawEnemies();
}

void LegionWarLayer::killerText(int position, const std::string& killer) {
    auto* b = cityButton(position);
    auto* img = b ? fw::ui::seekWidget(b, "killerImg") : nullptr;
    if (!img) return;
    img->setVisible(true);
    // One label per city, made the first time and reused on later redraws, which only change its
    // text. The cast below relies on this method storing nothing but a RichTextEx here.
    auto& label = killers_[position];
    if (!label) {
        auto rich = RichTextEx::create(25);
        rich->setName("killerTxt");
        img->addChild(rich, 2);
        label = rich.get();
    }
    auto* rich = static_cast<RichTextEx*>(label);
    // The killer's name is escaped so that markup characters in it are shown as text.
    rich->setText(formatText(MESSAGE_TIPS("WAR_KILLER_DESC"), {warui::plain(killer)}));
    warui::placeLine(rich, {img->getContentSize().width / 2, img->getContentSize().height / 2});
}

void LegionWarLayer::drawSelf() {
    legionMgr* m = warui::manager();
    if (!m) return;
    drawAttackCounter();
    const json& self = m->getWarSelfInfo();
    if (plat::jsonInt(self, "IsLost") == 1) {
        killerText(kOwnCity, plat::jsonText(self, "LastKiller"));
        if (auto* b = cityButton(kOwnCity)) {
            grayFilter::setWidgetGray(b);
            b->setTouchEnabled(false);
        }
    }
    const int64_t last = plat::jsonInt(self, "LastFight");
    // The subtraction saturates, so an extreme time in the data cannot overflow. A LastFight of 0
    // gives an age as large as the clock itself and therefore no marker.
    if (plat::satSub(playerdeps::svrNow(), last) < kFightMarkSeconds) offerMarker(last, kOwnCity, m->getLegionId());
}

void LegionWarLayer::drawEnemies() {
    legionMgr* m = warui::manager();
    if (!m) return;
    const int64_t now = playerdeps::svrNow();
    for (int k = 1; k < kOwnCity; ++k) {
        auto* b = cityButton(k);
        auto* road = widget(("pathImg_" + std::to_string(k)).c_str());
        const json* enemy = m->getEnemyInfo(k);
        // A position without an enemy loses both its city and the road to it; this has to happen
        // before the skip below.
        if (b) b->setVisible(enemy != nullptr);
        if (road) road->setVisible(enemy != nullptr);
        if (!enemy || !b) continue;
        const json& info = plat::jsonObject(*enemy, "Info");
        warui::setText(b, "nameTxt", plat::jsonText(info, "Name"));
        if (hasFallen(*enemy)) {
            killerText(k, plat::jsonText(*enemy, "LastKiller"));
            grayFilter::setWidgetGray(b);
            b->setTouchEnabled(false);
        }
        offerMarker(latestFight(*enemy, now), k, plat::jsonInt(info, "Id"));
    }
}

// Puts a fight marker over a city for kMarkerSeconds, unless the city already has one. The model
// is asked last, so it is consulted only when there is a time and a free city to show the marker
// on.
void LegionWarLayer::offerMarker(std::optional<int64_t> time, int position, int64_t key) {
    legionMgr* m = warui::manager();
    auto* b = cityButton(position);
    if (!time || !m || !b || markers_.count(position) || !m->canPlayAttackedAnim(*time, key)) return;
    auto marker = eng::Armature::create("zhandouzhong");
    if (!marker) return;
    marker->setName("fightMarker");
    marker->getAnimation().play("zhandouzhong");
    marker->setScale(1.5f);
    marker->setPosition(b->getContentSize().width / 2, b->getContentSize().height);
    b->addChild(marker, 20);
    markers_[position] = marker.get();
    eng::Ptr<LegionWarLayer> self(this);
    eng::Node* raw = marker.get();
    marker->runAction(eng::sequence(eng::delayTime(kMarkerSeconds), eng::callFunc([self, position, raw] {
        // Erases the entry only if it still points to this marker, and does so before the marker
        // is removed, so that markers_ never holds a pointer to a released node.
        if (auto it = self->markers_.find(position); it != self->markers_.end() && it->second == raw) self->markers_.erase(it);
        raw->removeFromParent();
    })));
}

void LegionWarLayer::openCity(int position) {
    legionMgr* m = warui::manager();
    auto* s = warui::scene();
    if (!m || !s) return;
    // The own city opens without a look at the enemy data, where it has no entry to find.
    if (position == kOwnCity) {
        s->showWarCityLayer(kOwnCity);
        return;
    }
    const json* enemy = m->getEnemyInfo(position);
    if (!enemy) return;
    // A redraw switches off a fallen city's button, so the message serves a press that comes after
    // the model learns of the fall but before the map is redrawn.
    if (!hasFallen(*enemy)) s->showWarCityLayer(position);
    else warui::toast(MESSAGE_TIPS("WAR_ENEMY_LOST"));
}
