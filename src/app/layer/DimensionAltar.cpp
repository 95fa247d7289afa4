/*
 * Runs a board of reward cells on which the player pays to draw, to climb a line or to go back to
 * the start. A press sends a request through the altar data, and onAnswer handles the reply. A
 * draw moves a light over the current line and stops on the cell already chosen by the answer, so
 * the animation decides nothing. From request to end, the draw holds the player's menu updates,
 * and a watchdog frees the board if the end never comes. releaseHold undoes the hold, the timer
 * and the touch shield on each way out.
 */
#include "app/layer/DimensionAltar.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/DimensionRankLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using growthui::lockFor;

using mallui::setText;

constexpr int kDetailZ = 130;
constexpr float kColumnGap = 74;
constexpr eng::Color3B kRed{230, 40, 40}, kWhite{255, 255, 255}, kGrey{150, 150, 150};

// Changes nothing when the box or its text is missing, so callers pass lookups straight in.
void setCost(fw::ui::Widget* box, const std::string& value, bool red) {
    if (!box) return;
    auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(box, "costTxt"));
    if (!t) return;
    t->setString(value);
    t->setTextColor(red ? kRed : kWhite);
}

const db::Row* lineRow(int64_t line) { return db::altarLineDef().row(line); }

}  // namespace

std::vector<DimensionAltar::Step> DimensionAltar::lightSteps(int64_t line, int64_t col) {
    const int n = DimensionAltarData::cellsOnLine(line);
    const int c = static_cast<int>(col);
    std::vector<Step> out;
    // A line without cells or a column outside it gives no steps.
    if (n == 0 || c < 1 || c > n) return out;
    double d = kFirstStep;
    for (int k = 1; k <= n; ++k) out.push_back({k, d});
    for (int k = n - 1; k >= 1; --k) {
        out.push_back({k, d});
        // Waits grow after each step: with 5 cells this sweep adds 0.008 four times, 0.032 in
        // total.
        d += 0.04 / n;
    }
    // The first two columns of the higher lines would be reached at once from cell 1, so the light
    // makes another full pass and comes to them from the right.
    if (line > 3 && c < 3) {
        for (int k = 2; k <= n; ++k) {
            out.push_back({k, d});
            // With a single cell the loop body never runs, so n - 1 is not a zero divisor here.
            d += 0.08 / (n - 1);
        }
        // The max covers a target in the last column: with n = 2 and c = 2 the loop still makes
        // one step, on cell 2, so the list ends on the target.
        for (int k = std::max(n - 1, c); k >= c; --k) {
            out.push_back({k, d});
            d += 0.06 / c;
        }
    } else {
        for (int k = 1; k <= c; ++k) {
            out.push_back({k, d});
            d += 0.3 / c;
        }
    }
    return out;
}

// The data may be missing when there is no player; the board is then built without rewards and
// dates. Cells and markers have to exist before the redraw near the end.
DimensionAltar::DimensionAltar() {
    setName("DimensionAltar");
    uiWidget = addScaledLayout(kLayout);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    confirm->hideConfirmBoxLayer();
    addChild(confirm, 210);

    // Markers stacked upward from line 1.
    if (auto* first = widget("yuandian")) {
        for (int line = 1; line <= DimensionAltarData::kLines; ++line) {
            fw::ui::Widget* m = first;
            if (line > 1) {
                auto copy = first->clone();
                m = copy.get();
                first->getParent()->addChild(copy, first->getLocalZOrder());
            }
            m->setName("yuandian" + std::to_string(line));
            m->setPosition(first->getPositionX(), first->getPositionY() + (line - 1) * kLineGap);
            setText(fw::ui::seekWidget(m, "cengLabel"), formatText(MESSAGE_TIPS("DIMENSION_NUM_PLIES"), {line}));
            markers_[static_cast<size_t>(line)] = m;
        }
    }
    for (int k : {3, 4})
        setText(fw::ui::seekWidget(widget("costBg_" + std::to_string(k)), "costNameTxt"),
                MESSAGE_TIPS(k == 3 ? "DIMENSION_COST_DIAMOND" : "DIMENSION_COST_CREDITS"));
    buildCells();

    const auto& dateTitle = msgText("DOUBLEELEVEN", "ACTIVEITYTIME");
    // An empty message leaves the title as the layout has it.
    if (!dateTitle.empty()) setText(widget("acTxt"), dateTitle);
    if (auto* m = model()) {
        const auto [start, over] = m->getActivityTime();
        setText(widget("activityTimeTxt"), formatText(MESSAGE_TIPS("DIMENSION_ACTIVITY_TIME"),
                                                      {start.year, start.month, start.day, over.year, over.month, over.day}));
    }

    onRelease(widget("btn1"), SOUNDS_FX::NORMALBTN, [this] { pressUp(); });
    onRelease(widget("btn2"), SOUNDS_FX::NORMALBTN, [this] { pressGo(); });
    onRelease(widget("btn3"), SOUNDS_FX::NORMALBTN, [this] { pressReset(); });
    onRelease(widget("Rank_btn"), SOUNDS_FX::NORMALBTN, [] { app().enterDimensionAltarRankLayer(); });
    onRelease(widget("helpBtn"), SOUNDS_FX::NORMALBTN, [this] { showRules(); });
    onRelease(widget("Button_back"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });

    auto light = eng::Sprite::create(kLight);
    light->setName("light");
    light->setScale(0.6f);
    light->setVisible(false);
    light_ = light.get();
    if (auto* board = widget("board")) board->addChild(light, 10);
    redraw();
    fw::ui::playTimeline(uiWidget, "UIAniIn");
}

// Covers destruction without a prior exit; a second release does nothing.
DimensionAltar::~DimensionAltar() { releaseHold(); }

int DimensionAltar::frameState() const { return layerManager::STATE::CLEAR; }

DimensionAltarData* DimensionAltar::model() const {
    const auto& p = currentMainPlayer();
    return p ? p->getDimensionAltarData() : nullptr;
}

fw::ui::Widget* DimensionAltar::widget(const std::string& name) const { return app().findWidget(uiWidget, name, kLayout); }

// Lines and columns count from 1, so index 0 of the array is not used. Anything out of range gives
// null.
fw::ui::Widget* DimensionAltar::cell(int64_t line, int64_t col) const {
    if (line < 1 || line > DimensionAltarData::kLines || col < 1 || col > kMaxCols) return nullptr;
    return items_[static_cast<size_t>(line)][static_cast<size_t>(col)];
}

fw::ui::Widget* DimensionAltar::marker(int64_t line) const {
    return line >= 1 && line <= DimensionAltarData::kLines ? markers_[static_cast<size_t>(line)] : nullptr;
}

// Clones the hidden template for each cell of each line and stores the clones in items_, where the
// light later finds its positions.
void DimensionAltar::buildCells() {
    auto* tpl = widget("RewardItem");
    if (!tpl || !tpl->getParent()) return;
    tpl->setVisible(false);
    auto* m = model();
    for (int line = 1; line <= DimensionAltarData::kLines; ++line) {
        for (int col = 1; col <= DimensionAltarData::cellsOnLine(line); ++col) {
            auto item = tpl->clone();
            auto* w = item.get();
            w->setVisible(true);
            w->setName("RewardItem_" + std::to_string(line) + "_" + std::to_string(col));
            // Columns run to the left and lines upward from the template: column 3 is 2 * 74 = 148
            // to its left.
            w->setPosition(tpl->getPositionX() - (col - 1) * kColumnGap, tpl->getPositionY() + (line - 1) * kLineGap);
            tpl->getParent()->addChild(item, tpl->getLocalZOrder());
            items_[static_cast<size_t>(line)][static_cast<size_t>(col)] = w;
            const db::Row* row = m ? m->getRewardData(line, col) : nullptr;
            // A cell without a reward row stays empty but keeps its place in items_, so the light
            // can still pass over it.
            if (!row) continue;
            const bool trap = row->intOr("finish") == 1;
            const int64_t type = row->intOr("rewardType"), id = row->intOr("RewardID"), num = row->intOr("RewardWeight");
            const auto size = w->getContentSize();
            eng::Ptr<eng::Node> icon;
            // The trap test comes first, since a trap shows its own picture whatever its reward
            // type says.
            if (trap) icon = eng::Sprite::create(kTrapImage);
            else if (type == CONFIG_ITEM_TYPE::TILI) icon = eng::Sprite::create("Json/MainFrame/button_spirit_normal.png");
            else icon = Common::createIconByType(static_cast<int>(type), id, "NORMAL");
            if (icon) {
                icon->setName("icon");
                // Multiplies the scale the icon came with, so icons made at different scales keep
                // their proportion.
                icon->setScale(icon->getScaleX() * 0.72f);
                icon->setPosition(size.width / 2, size.height / 2);
                w->addChild(icon);
            }
            // A single item shows no count, while money does even for 1. Traps and TILI never show
            // one.
            if (!trap && type != CONFIG_ITEM_TYPE::TILI && (num > 1 || type == CONFIG_ITEM_TYPE::MONEY)) {
                auto count = Common::createLabel("x" + Common::formatNum(num), size.width / 2, 6, 19);
                count->setName("count");
                w->addChild(count, 2);
            }
            w->setTouchEnabled(true);
            // The values are copied, so the tap does not depend on the table row. A cell that is
            // no trap and has type 0 or less opens nothing.
            w->addClickEventListener([trap, type, id, num](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                auto* scene = eng::director().getRunningScene();
                if (!scene) return;
                if (trap) scene->addChild(itemDetailLayer::create(kTrapKind, 0), kDetailZ);
                else if (type > 0) scene->addChild(itemDetailLayer::create(static_cast<int>(type), id, num), kDetailZ);
            });
        }
    }
}

void DimensionAltar::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model()) update_ = m->watch([this](int64_t type) { onAnswer(type); });
}

void DimensionAltar::onExit() {
    // The subscription goes first, so no answer can start a run while leaving. The shield hangs on
    // the scene, not on this layer, and would go on blocking touches if it were not removed here.
    update_ = {};
    releaseHold();
    ContentLayer::onExit();
}

void DimensionAltar::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, once(std::move(action))); }

void DimensionAltar::redraw() {
    auto* m = model();
    if (m) curLine_ = std::clamp<int64_t>(m->getAltarInfo().currLine, 1, DimensionAltarData::kLines);
    const auto* line = lineRow(curLine_);
    const auto& p = currentMainPlayer();
    const int64_t score = m ? m->getAltarInfo().score : 0, diamonds = p ? p->getDiamond() : 0;
    const int64_t up = line ? line->intOr("upCostNum") : 0, go = line ? line->intOr("goCostNum") : 0;
    // Climbing is paid from the score and drawing in diamonds. The cost turns red when it exceeds
    // what is owned: 30 against 20 is red, 30 against 30 is white.
    setCost(widget("costBg_2"), "x " + std::to_string(up), up > score);
    setCost(widget("costBg_1"), "x " + std::to_string(go), go > diamonds);
    setCost(widget("costBg_3"), std::to_string(m ? m->getAltarInfo().totalCost : 0), false);
    setCost(widget("costBg_4"), std::to_string(score), false);
    for (int k = 1; k <= DimensionAltarData::kLines; ++k) {
        auto* mk = marker(k);
        if (!mk) continue;
        // Each redraw starts a new endless blink, so the old one is stopped first. It may stop in
        // its invisible half, hence the setVisible.
        mk->stopAllActions();
        mk->setVisible(true);
        const bool on = k == curLine_;
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(mk)) img->loadTexture(on ? kMarkerOn : kMarkerOff);
        if (auto* label = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(mk, "cengLabel"))) {
            label->setTextColor(on ? kWhite : kGrey);
        }
        if (on) mk->runAction(eng::repeatForever(eng::blink(2, 3)));
    }
    for (auto [name, on] : {std::pair{"btn1", curLine_ != DimensionAltarData::kLines}, std::pair{"btn3", curLine_ != 1}}) {
        if (auto* b = widget(name)) {
            b->setEnabled(on);
            b->setBright(on);
        }
    }
}

// The top line is tested here as well, because setButtons(true) after a draw enables this button
// whatever the line.
void DimensionAltar::pressUp() {
    if (curLine_ == DimensionAltarData::kLines) {
        msgBox->showText(MESSAGE_TIPS("DIMENSION_MAX_LINE"));
        return;
    }
    if (auto* m = model(); m && m->onAltarReq(DimensionAltarData::UP)) lockFor(widget("btn1"), kButtonLock);
}

void DimensionAltar::pressGo() {
    auto* m = model();
    const auto& p = currentMainPlayer();
    if (!m || !p || !m->onAltarReq(DimensionAltarData::GO)) return;  // nothing sent: nothing held
    // holding_ records that this layer set the flag, so releaseHold clears it once and leaves it
    // alone otherwise.
    p->setMenuUpdateVariable(true);
    holding_ = true;
    // Armed before any answer exists, so a request that gets none also ends in a release.
    armWatchdog();
    lockFor(widget("btn2"), kButtonLock);
}

void DimensionAltar::pressReset() {
    if (curLine_ == 1) return;
    // The request goes out after the confirmation; cancelling sends nothing.
    confirmBox->showConfirmMessageBox(MESSAGE_TIPS("DIMENSION_RESET"), [this] {
        if (auto* m = model()) m->onAltarReq(DimensionAltarData::RESET);
    });
    lockFor(widget("btn3"), kButtonLock);
}

void DimensionAltar::showRules() {
    // Loaded at the first press and then kept and shown again. If loading fails, rules_ stays null
    // and the next press tries again.
    if (!rules_) {
        auto popup = app().loadCCSJsonFile(kRulesLayout);
        if (!popup) return;
        rules_ = popup.get();
        rules_->setName("altarRules");
        addChild(popup, 150);
        setText(fw::ui::seekWidget(rules_, "Title"), kRulesTitle);
        setText(fw::ui::seekWidget(rules_, "noteText"), msgLines("ALTAR_RULE_TXT"));
        if (auto* close = fw::ui::seekWidget(rules_, "close_Btn"))
            onRelease(close, SOUNDS_FX::NORMALBTN, [this, close] {
                rules_->setVisible(false);
                lockFor(close, 0.5);
            });
    }
    rules_->setVisible(true);
}

// Answers other than a draw just refresh the board. During a run even that waits for endRun,
// because a redraw could change curLine_ while the light is still moving along it.
void DimensionAltar::onAnswer(int64_t msgType) {
    if (msgType != DimensionAltarData::GO) {
        if (!running_) redraw();
        return;
    }
    auto* m = model();
    const db::Row* lit = m ? m->getCurRewardInfo() : nullptr;
    // A run starts if none is under way and the drawn row names a built cell of the current line.
    // Otherwise an idle board is released at once, and an answer during a run is ignored.
    if (running_ || !lit || lit->intOr("line") != curLine_ || !cell(curLine_, lit->intOr("col"))) {
        if (!running_) {
            if (m && m->getAltarInfo().currIdx != 0) PLOG_WARN("altar") << "draw answer names no cell of line " << curLine_;
            releaseHold();
            setButtons(true);
            redraw();
        }
        return;
    }
    startRun();
}

// Sets touch as well as the enabled state, so the buttons neither react nor take touches during a
// run.
void DimensionAltar::setButtons(bool on) {
    for (const char* name : {"btn1", "btn2", "btn3"})
        if (auto* b = widget(name)) {
            b->setEnabled(on);
            b->setTouchEnabled(on);
        }
}

void DimensionAltar::armWatchdog() {
    // Assigning replaces the earlier timer. pressGo arms it for the answer and startRun again for
    // the animation, so the run gets the full time.
    watchdog_ = eng::ScopedTimer(eng::scheduler().scheduleOnce(
        [this](double) {
            PLOG_WARN("altar") << "the draw did not end in time; the board is released";
            if (light_) {
                // Stops the whole sequence, including the endRun at its end, which would otherwise
                // still come after the release.
                light_->stopAllActions();
                light_->setVisible(false);
            }
            running_ = false;
            releaseHold();
            setButtons(true);
            redraw();
        },
        kWatchdog, this));
}

// Locks the board, then plays the steps of lightSteps as one sequence on the light.
void DimensionAltar::startRun() {
    auto* m = model();
    const db::Row* lit = m ? m->getCurRewardInfo() : nullptr;
    if (!lit || !light_) return;
    const int64_t col = lit->intOr("col");
    running_ = true;
    setButtons(false);
    // Placed on the scene so that it also covers what lies outside this layer. The test of shield_
    // prevents a second one.
    if (auto* scene = eng::director().getRunningScene(); scene && !shield_) {
        auto shield = eng::Layer::create();
        shield->setName(kShieldName);
        shield->setContentSize(eng::director().getWinSize());
        shield->setTouchEnabled(true);
        shield->setSwallowTouches(true);
        shield->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
        shield_ = shield;
        scene->addChild(shield, kShieldZ);
    }
    armWatchdog();
    auto at = [this](int k) {
        // A missing cell leaves the light where it is.
        if (auto* c = cell(curLine_, k)) light_->setPosition(c->getPosition());
    };
    at(1);
    light_->setVisible(true);
    std::vector<eng::ActionPtr> steps;
    for (const auto& s : lightSteps(curLine_, col)) {
        // The wait comes before the move, so the light rests on the previous cell for s.wait.
        steps.push_back(eng::delayTime(s.wait));
        steps.push_back(eng::callFunc([at, k = s.cell] { at(k); }));
    }
    // On the target the light rests, blinks five times in a second and rests again: two seconds in
    // all before endRun.
    steps.push_back(eng::delayTime(0.5));
    steps.push_back(eng::blink(1, 5));
    steps.push_back(eng::delayTime(0.5));
    steps.push_back(eng::callFunc([this] { endRun(); }));
    light_->runAction(eng::sequenceOf(std::move(steps)));
}

// Clears running_ and frees the board before the result is shown, so the message or reward appears
// with the shield gone.
void DimensionAltar::endRun() {
    running_ = false;
    light_->setVisible(false);
    auto* m = model();
    const db::Row* lit = m ? m->getCurRewardInfo() : nullptr;
    redraw();
    releaseHold();
    setButtons(true);
    // A row with finish 1 is a trap and gives a message instead of a reward. Without a row nothing
    // is shown.
    if (lit && lit->intOr("finish") == 1) {
        msgBox->showText(MESSAGE_TIPS("DIMENSION_TRAP_SHOW"));
    } else if (lit) {
        Common::showReward(db::RewardItem{lit->intOr("rewardType"), lit->intOr("RewardID"), lit->intOr("RewardWeight")}, kTipDelay);
    }
}

// May be called at any time and repeatedly: each part is undone if it is set and then forgotten.
// The player is tested because it can be gone by the time the layer is destroyed.
void DimensionAltar::releaseHold() {
    watchdog_.reset();
    if (holding_) {
        holding_ = false;
        if (const auto& p = currentMainPlayer()) p->setMenuUpdateVariable(false);
    }
    if (shield_) {
        shield_->removeFromParent();
        shield_ = nullptr;
    }
}

// Registers a factory for each of the two screens, so they can be made by name. The scene
// arguments are not used.
void installDimensionAltarSubsystem() {
    screens::registerLayer("DimensionAltar", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return DimensionAltar::create(); });
    screens::registerLayer("DimensionRankLayer",
                           [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return DimensionRankLayer::create(); });
}
