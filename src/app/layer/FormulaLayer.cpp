/*
 * Loads the forge records of one star and passes a chosen one back to the forge scene's model. A
 * tab press copies that star's records into info_, clears the list and starts a timer whose ticks
 * turn info_[idx] into a row. The copy, the list, idx and the timer therefore belong together: the
 * old timer has to stop before a new fill begins. Applying a row checks the player's materials
 * first and reaches the model only when nothing is short.
 */
#include "app/layer/FormulaLayer.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/armManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/scenes/ForgeScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Saturate.h"

namespace {

// Indexed by star - 1, so it needs at least forgeMgr::kStars names.
constexpr const char* kTabs[] = {"oneStar", "twoStar", "threeStar", "fourStar"};

// Formats in the device's time zone, so one timestamp can show different dates on two devices. A
// time that can't be converted gives an empty string.
std::string dateOf(int64_t t) {
    const auto s = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&s, &tm)) return {};
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

// The scene is kept as a raw pointer and used without a null test later, so it must exist and
// outlive this layer.
formulaLayer::formulaLayer(forgeScene* scene) : scene_(scene) {
    setName("formulaLayer");
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        root_ = root.get();
        root->setTouchEnabled(true);  // the hidden forge parts below take no taps
        addChild(root);
    }
    list_ = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    for (int star = 1; star <= forgeMgr::kStars; ++star)
        if (auto* tab = dynamic_cast<fw::ui::CheckBox*>(widget(kTabs[star - 1]))) {
            tab->setTag(star);
            tab->setSelected(false);
            // The event type is ignored because clickCheckBtn sets the boxes itself, whichever way
            // the press flipped this one.
            tab->addEventListener([this, star](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                clickCheckBtn(star);
            });
        }
    if (auto* back = widget("backBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            scene_->setForgeUIVisible(true);
            // Hidden, not removed, so the chosen star and the rows are still there when the layer
            // is shown again.
            setVisible(false);
        });
}

formulaLayer::~formulaLayer() = default;

fw::ui::Widget* formulaLayer::widget(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

void formulaLayer::onEnter() {
    eng::Layer::onEnter();
    if (entered_) return;  // shown again later: the star and rows last shown stay
    entered_ = true;
    // The first tab is set up by hand: lastIdx already is 1, so clickCheckBtn(1) would take its
    // same-star return and load nothing.
    lastIdx = currIdx = 1;
    if (auto* tab = dynamic_cast<fw::ui::CheckBox*>(widget(kTabs[0]))) tab->setSelected(true);
    updateAll(1);
}

void formulaLayer::onExit() {
    // The tick uses this layer, so it must not stay scheduled after the exit.
    stopFill();
    eng::Layer::onExit();
}

// Id 0 means no timer, which is also what isFilling() reads. Calling this with nothing scheduled
// does no harm.
void formulaLayer::stopFill() {
    if (fillTimer_) unschedule(fillTimer_);
    fillTimer_ = 0;
}

void formulaLayer::clickCheckBtn(int star) {
    currIdx = star;
    auto tab = [this](int s) { return dynamic_cast<fw::ui::CheckBox*>(widget(kTabs[s - 1])); };
    // Pressing the current tab only puts its tick back; the rows are not loaded again.
    if (star == lastIdx) {
        if (auto* t = tab(star)) t->setSelected(true);
        return;
    }
    // The old box is cleared before lastIdx changes, as lastIdx is what tells which box is on.
    // Going from 1 to 3 clears box 1, ticks box 3 and stores 3.
    if (auto* t = tab(lastIdx)) t->setSelected(false);
    if (auto* t = tab(star)) t->setSelected(true);
    lastIdx = star;
    updateAll(star);
}

void formulaLayer::updateAll(int star) {
    const forgeMgr* mgr = scene_->model();
    const auto* records = mgr ? mgr->getFormula(star) : nullptr;
    // A copy, because the fill runs over many ticks and idx must keep pointing into the same
    // records. A missing model or star becomes an empty list.
    info_ = records ? *records : std::vector<forgeMgr::Formula>{};
    // Must come before showFormula, which overwrites fillTimer_: an old timer would lose its id
    // and advance the same idx as the new one.
    stopFill();
    showFormula();
}

void formulaLayer::showFormula() {
    // Cleared before the empty check, so a star without records doesn't keep showing the previous
    // star's rows.
    if (list_) list_->removeAllItems();
    if (info_.empty()) {
        scene_->msgBox()->showText(MESSAGE_TIPS("FORMULATIPS"));
        return;
    }
    idx = 0;
    fillTimer_ = schedule([this](double) { setFormulaOne(); }, kFillTick);
    if (list_) list_->jumpToTop();
}

void formulaLayer::setFormulaOne() {
    if (idx >= info_.size() || !list_) return stopFill();
    // The apply button's listener captures this copy, so it doesn't depend on info_, which the
    // next tab press replaces.
    const forgeMgr::Formula record = info_[idx];
    auto row = app().loadCCSJsonFile(kRow);
    // A row that fails to load ends the whole fill; idx has not moved, so going on would retry the
    // same row at every tick.
    if (!row) return stopFill();
    auto find = [&](fw::ui::Widget* under, const char* name) { return fw::ui::seekWidget(under, name); };
    if (auto* name = dynamic_cast<fw::ui::Text*>(find(row.get(), "PlayerName"))) {
        name->setFontName(TTF_FILE::FZDH);
        name->setString(record.name);
    }
    if (auto* time = dynamic_cast<fw::ui::Text*>(find(row.get(), "ForgeTime"))) {
        time->setFontName(TTF_FILE::FZY4);
        time->setString(dateOf(record.time));
    }
    // A row shows seven materials; applying it uses them all.
    for (size_t k = 1; k <= record.stuffs.size() && k <= kSlots; ++k) {
        // Slot names count from 1 and the materials from 0: stuff_1 shows stuffs[0].
        auto* slot = find(row.get(), ("stuff_" + std::to_string(k)).c_str());
        if (!slot) continue;
        const auto& m = record.stuffs[k - 1];
        if (auto* icon = dynamic_cast<fw::ui::ImageView*>(find(slot, "icon"))) icon->loadTexture(Common::getMoneyIconByType(m.type));
        if (auto* num = dynamic_cast<fw::ui::Text*>(find(slot, "num"))) {
            num->setFontName(TTF_FILE::FZY4);
            num->setString("X" + std::to_string(m.num));
        }
        slot->setVisible(true);
    }
    // Null for an arm id without a row; the icon then falls back to id 0 and the name to an empty
    // string.
    const db::Row* arm = db::armDef().row(record.armId);
    if (auto* pic = dynamic_cast<fw::ui::ImageView*>(find(row.get(), "ArmPic")))
        pic->loadTexture(Common::getArmIconById(arm ? arm->intOr("icon") : 0));
    if (auto* frame = dynamic_cast<fw::ui::ImageView*>(find(row.get(), "Frame")))
        frame->loadTexture("photo/newAssets/quality/frame" + std::to_string(record.star) + ".png");
    if (auto* name = dynamic_cast<fw::ui::Text*>(find(row.get(), "ArmName"))) {
        name->setString(arm ? std::string(arm->strOr("name")) : std::string());
        name->setTextColor(armManager::getArmColorById(record.armId).value_or(eng::Color3B{255, 255, 255}));
    }
    if (auto* apply = find(row.get(), "ApplyBtn"))
        apply->addClickEventListener([this, record](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            applyFormula(record);
        });
    if (auto* main = find(row.get(), "Main")) {
        // The row starts flat, waits 0.15 s, then overshoots and settles in 0.27 s. The last step
        // has to end at 1.0 or the row stays stretched.
        main->setScaleY(0);
        main->runAction(eng::sequence(eng::delayTime(0.15), eng::scaleYTo(0.09, 1.3f), eng::scaleYTo(0.06, 0.8f),
                                      eng::scaleYTo(0.06, 1.2f), eng::scaleYTo(0.06, 1.0f)));
    }
    list_->pushBackCustomItem(row.get());
    // Stops with the last row itself, so isFilling() turns false without one more empty tick.
    if (++idx >= info_.size()) stopFill();
}

nlohmann::json formulaLayer::formulaList(const forgeMgr::Formula& record) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : record.stuffs) list.push_back({{"Type", m.type}, {"Num", m.num}});
    return list;
}

std::string formulaLayer::shortfallText(const forgeMgr::Formula& record) {
    auto player = currentMainPlayer();
    std::string msg;
    for (const auto& m : record.stuffs) {
        // Without a player every material counts as 0 owned. Owning exactly the needed number is
        // enough; needing 8 and owning 3 reports 5.
        const int64_t owned = player ? player->getMaterialNumById(m.type).value_or(0) : 0;
        if (owned < m.num)
            msg += formatText(MESSAGE_TIPS("FORMULA_STUFFLEAK"),
                              {plat::satSub(m.num, owned), msgText("MESSAGE_MONEYTYPE", static_cast<int>(m.type))});
    }
    return msg;
}

void formulaLayer::applyFormula(const forgeMgr::Formula& record) {
    // An empty text is the go-ahead, so the FORMULA_STUFFLEAK message must never format to
    // nothing.
    if (const std::string shortfall = shortfallText(record); !shortfall.empty()) {
        scene_->msgBox()->showText(shortfall);
        return;
    }
    if (auto* mgr = scene_->model()) mgr->setFormula(formulaList(record));
}
