/*
 * Builds the month fund screen and keeps it in step with the player's MonthFundData. The
 * constructor loads the layout, wires the buttons and ends in selectTier, which redraws the grid
 * and the buttons for one tier. A one-second timer runs tick until the start time is reached, and
 * then the button rule is applied again. A claim goes out through pressReceive, and its answer
 * comes back as an UPDATE_MONTH_FUND event to onClaimed, which patches the existing grid instead
 * of rebuilding it. The grid, the dots and the claim test share the cached today_, so it has to be
 * set before they run.
 */
#include "app/layer/baselayer/MonthFundLayer.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/MonthFundData.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
// Fetched anew on each use rather than stored, and null while there is no current player, so
// callers test the result first.
MonthFundData* model() {
    const auto& p = currentMainPlayer();
    return p ? p->getMonthFundData() : nullptr;
}
const eng::Color4B kBrown{120, 60, 36, 255};
const char* const kTabs[] = {"leftBtn", "midBtn", "rightBtn"};
const char* const kReds[] = {"leftRed", "midRed", "rightRed"};

// Keeps only the last two digits: 7 gives "07" and 126 gives "26". The value must not be negative,
// since the remainder would then produce characters below '0'.
std::string twoDigits(int v) {
    const char d[3] = {static_cast<char>('0' + (v / 10) % 10), static_cast<char>('0' + v % 10), '\0'};
    return d;
}

// The meaning of rewardId depends on rewardType: for 3 and 4 it is a money type, for 1, 2 and 99
// an id passed to that kind's own lookup. The two fields therefore have to come from the same
// reward.
std::string iconOf(const db::RewardItem& r) {
    switch (r.rewardType) {
        case 1: return Common::getSmallIconPathById(r.rewardId, false);
        case 2: return Common::getArmIconById(r.rewardId);
        case 3: return Common::getMoneyIconByType(r.rewardId);
        case 4: return Common::getMoneyIcon2ByType(r.rewardId);
        case 99: return Common::getCardNameIconById(r.rewardId);
        default: return "";
    }
}
}  // namespace

MonthFundLayer::MonthFundLayer() {
    setName("MonthFundLayer");
    const auto win = eng::director().getWinSize();
    uiWidget = addLayout(kLayout);
    // Without a layout there is nothing to wire, so the constructor stops here and the timer, tabs
    // and message box are not made.
    if (!uiWidget) return;
    mallui::addBackdrop(widget("viewBg"), "Json/MallLayer/nine.png", 700);
    grid_ = dynamic_cast<fw::ui::ScrollView*>(widget("ScrollView"));
    if (grid_) grid_->setContentSize({600, win.height - 780});
    // Read before selectTier and drawTabDots below, which use the cached day. Without a model it
    // is 0, and no cell gets a stamp.
    auto* m = model();
    today_ = m ? m->getActivityDay() : 0;

    // The start in the device's time zone, each value in two digits.
    const std::time_t start = static_cast<std::time_t>(m ? m->startTime() : 0);
    std::tm tm{};
    localtime_r(&start, &tm);
    if (auto* open = dynamic_cast<fw::ui::Text*>(widget("openLabel"))) {
        // std::tm counts years from 1900 and months from 0, so tm_year 126 with tm_mon 0 is shown
        // as 26 and 01.
        open->setString(formatText(msgText("MONTHFUND", "STARTTIME"),
                                   {twoDigits(tm.tm_year % 100), twoDigits(tm.tm_mon + 1), twoDigits(tm.tm_mday),
                                    twoDigits(tm.tm_hour), twoDigits(tm.tm_min)}));
        open->enableOutline(kBrown, 2);
    }
    timer_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { tick(); }, 1.0, false, this));

    // Tiers count from 1 while the arrays count from 0, hence the t - 1. The tier is captured by
    // value, so each tab keeps its own number after the loop ends.
    for (int t = 1; t <= 3; ++t) {
        auto* tab = dynamic_cast<fw::ui::CheckBox*>(widget(kTabs[t - 1]));
        tabs_[static_cast<size_t>(t - 1)] = tab;
        if (tab) tab->addEventListener([this, t](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { selectTier(t); });
        if (auto* red = widget(kReds[t - 1]))
            red->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1, 1.3f), eng::scaleTo(1, 1.0f))));
    }
    onRelease(widget("sensitizeBtn"), nullptr, [] { app().enterMonthCardLayer(); });
    onRelease(widget("btnBuy"), nullptr, [] { app().enterMallLayer(); });
    onRelease(widget("btnReceive"), nullptr, [this] { pressReceive(); });
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    drawTabDots();
    // Comes after the tabs, the grid and today_ are in place, because it reads them all to draw
    // the first tier.
    selectTier(1);
    fw::ui::playTimeline(uiWidget, "UIAniIn");
}

int MonthFundLayer::frameState() const { return layerManager::STATE::MONTH; }

void MonthFundLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

// Gives nullptr when the layout failed to load, which is why the results are tested or cast before
// use.
fw::ui::Widget* MonthFundLayer::widget(const char* name) const {
    return uiWidget ? app().findWidget(uiWidget, name, kLayout) : nullptr;
}

void MonthFundLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model())
        update_ = m->addEventListener(EVENT_CODE::UPDATE_MONTH_FUND, [this](const nlohmann::json&) { onClaimed(); });
}

// Both the timer and the subscription hold callbacks that capture this, so they are dropped before
// the base class finishes leaving.
void MonthFundLayer::onExit() {
    timer_.reset();
    update_ = {};
    ContentLayer::onExit();
}

// A tier outside 1 to 3 falls back to the first picture instead of reading past the array.
const char* MonthFundLayer::explainImage(int tier) {
    static const char* const images[] = {"Json/MonthFund/98describe.png", "Json/MonthFund/198describe.png",
                                         "Json/MonthFund/328describe.png"};
    return images[tier >= 1 && tier <= 3 ? tier - 1 : 0];
}

// A claimed day is got, and so is today as soon as the tier has any claim at all. With today 5 and
// claims {3}, days 3 and 5 are got and day 4 is overdue. For a day still claimable buildGrid keeps
// this stamp hidden.
const char* MonthFundLayer::stampOf(int64_t day, int64_t today, const std::vector<int64_t>& claimed) {
    return MonthFundData::contains(claimed, day) || (day == today && !claimed.empty()) ? kGot : kOverdue;
}

// Takes seconds, not negative. Each figure is the whole count of its unit less what the larger
// unit holds: 90061 gives 90061 / 86400 = 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1
// second.
std::array<int64_t, 4> MonthFundLayer::countdown(int64_t left) {
    return {left / 86400, left / 3600 % 24, left / 60 % 60, left % 60};
}

// The tier must be 1 to 3, because buildGrid uses tier - 1 as an unchecked index into the claimed
// days. tier_ is stored first, since buildGrid and applyButtonRule read it instead of taking a
// parameter.
void MonthFundLayer::selectTier(int tier) {
    tier_ = tier;
    for (int t = 1; t <= 3; ++t)
        if (auto* tab = tabs_[static_cast<size_t>(t - 1)]) {
            tab->setSelected(t == tier);
            // The chosen tab is disabled so that another tap can't untick it or rebuild the same
            // grid.
            tab->setEnabled(t != tier);
        }
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(widget("explain"))) img->loadTexture(explainImage(tier));
    buildGrid();
    applyButtonRule();
}

// Before the start a player with the month card sees the buy button, unless this tier is bought.
// From the start on, the receive button needs both the card and the tier; otherwise all three
// buttons are hidden. The result depends on tier_ and on the clock, so it runs on a tab change and
// again when the countdown ends.
void MonthFundLayer::applyButtonRule() {
    const auto* m = model();
    if (!m) return;
    const bool started = m->startTime() - playerdeps::svrNow() <= 0;
    const bool card = m->getMsg().monthcard != 0, bought = m->tierBought(tier_);
    if (!started && !card) return;  // the layout's own state
    mallui::show(widget("sensitizeBtn"), false);
    mallui::show(widget("btnBuy"), !started && !bought);
    mallui::show(widget("btnReceive"), started && card && bought);
}

void MonthFundLayer::drawTabDots() {
    const auto* m = model();
    for (int t = 1; t <= 3; ++t) mallui::show(widget(kReds[t - 1]), m && m->canClaimToday(t, today_));
}

eng::Node* MonthFundLayer::cell(int day) const {
    return grid_ ? grid_->getInnerContainer()->getChildByName("cell_" + std::to_string(day)) : nullptr;
}

// Redraws the whole grid for tier_. The children go first, and with them the dot that todayDot_
// points to, so the pointer is cleared at once to keep onClaimed from using a removed node.
void MonthFundLayer::buildGrid() {
    if (!grid_) return;
    grid_->removeAllChildren();
    todayDot_ = nullptr;
    const auto* m = model();
    if (!m) return;
    // The got picture sets the size of a cell, so this sprite is made only to be measured.
    auto probe = eng::Sprite::create(kGot);
    const eng::Size c = probe->getContentSize();
    // Six columns put 18 days in three rows and the last two in a fourth, so the height is that of
    // four rows.
    grid_->setInnerContainerSize({grid_->getContentSize().width, c.height * kRows});
    grid_->jumpToTop();
    // The width left over is shared by seven gaps, one before each column and one after the last.
    // With cells 93 wide in a grid of 600 that is (600 - 558) / 7 = 6.
    const float gap = (grid_->getContentSize().width - c.width * kColumns) / (kColumns + 1);
    const auto& claimed = m->getMsg().rewards[static_cast<size_t>(tier_ - 1)];
    const auto& rows = m->getMonthFundPayTepy(tier_);
    for (int d = 1; d <= MonthFundData::kDays; ++d) {
        const int col = (d - 1) % kColumns, row = (d - 1) / kColumns;
        auto node = eng::Sprite::create(kGot);
        node->setName("cell_" + std::to_string(d));
        // The cell's own picture is invisible and only lends its size. Opacity must not cascade,
        // or the header, icon and stamp would vanish with it.
        node->setOpacity(0);
        node->setCascadeOpacityEnabled(false);
        // Day 8 is column 1, row 1: with cells 93 wide and gaps of 6 its centre is 6 + 139.5 + 6 =
        // 151.5. Rows are filled from the top while y grows upward, so its y is 4 - 1 - 0.5 = 2.5
        // cell heights.
        node->setPosition(gap + c.width * (static_cast<float>(col) + 0.5f) + gap * static_cast<float>(col),
                          c.height * (kRows - static_cast<float>(row) - 0.5f));
        auto head = eng::Sprite::create("Json/MonthFund/date.png");
        head->setPosition(c.width / 2, c.height - head->getContentSize().height / 2);
        auto days = eng::Label::create(formatText(MESSAGE_TIPS("DAYS"), {d}), TTF_FILE::FZDH, 26);
        days->setPosition(head->getContentSize().width / 2, head->getContentSize().height / 2);
        head->addChild(days);
        node->addChild(head, 1);
        const auto it = rows.find(d);
        // A day without a row in the table keeps its cell and header but gets no icon or amount.
        if (it != rows.end()) {
            const auto r = db::rewardSlot(*it->second, db::kSingleReward).value_or(db::RewardItem{});
            if (r.rewardId >= 28 && r.rewardId <= 30) {
                auto back = eng::Sprite::create("Json/MonthFund/spaue.png");
                back->setPosition(c.width / 2, c.height * 0.4f);
                node->addChild(back, 0);
            }
            auto icon = eng::Sprite::create(iconOf(r));
            icon->setName("icon");
            icon->setPosition(c.width / 2, c.height * 0.4f);
            icon->setScale(0.7f);
            node->addChild(icon, 1);
            auto num = fw::ui::TextBMFont::create("X" + std::to_string(r.rewardNum), "Json/Manor/Font/manorFont.fnt");
            num->setName("num");
            // Sized for the system font that stands in for the bitmap font: readable at 0.7.
            num->setFontSize(28);
            num->setScale(0.7f);
            num->setPosition(c.width / 2, 14);
            node->addChild(num, 2);
        }
        node->setScale(0);
        // Cells appear one after another, 0.05 s apart, so day 20 starts to grow after one second.
        // The stamp below waits just as long.
        node->runAction(eng::sequence(eng::delayTime(d * 0.05), eng::scaleTo(0.1, 1.0f)));
        if (d <= today_) {
            auto stamp = eng::Sprite::create(stampOf(d, today_, claimed));
            stamp->setName("stamp");
            stamp->setPosition(c.width / 2, c.height / 2);
            stamp->setVisible(false);
            stamp->runAction(eng::sequence(eng::delayTime(d * 0.05), eng::show()));
            node->addChild(stamp, 3);
            if (d == today_ && today_ >= 1 && today_ <= MonthFundData::kDays && m->canClaimToday(tier_, today_)) {
                // Stops the pending show action, so today's stamp stays hidden under the dot until
                // onClaimed reveals it.
                stamp->stopAllActions();
                auto dot = eng::Sprite::create(kRed);
                dot->setName("hongdian");
                dot->setPosition(c.width - 12, c.height - 12);
                dot->runAction(eng::repeatForever(eng::sequence(eng::easeInOut(eng::scaleTo(0.5, 1.2f), 2),
                                                                eng::easeInOut(eng::scaleTo(0.5, 1.0f), 2))));
                node->addChild(dot, 4);
                todayDot_ = dot.get();
            }
        }
        grid_->addChild(node.get(), 0);
    }
}

void MonthFundLayer::tick() {
    const auto* m = model();
    if (!m) return;
    const int64_t left = m->startTime() - playerdeps::svrNow();
    auto* stop = dynamic_cast<fw::ui::Text*>(widget("stopLabel"));
    // At the start the buttons change over, and the timer ends itself so that this branch runs
    // only once per timer.
    if (left <= 0) {
        applyButtonRule();
        if (stop) stop->setString(msgText("MONTHFUND", "OVERTIME"));
        timer_.reset();
        return;
    }
    const auto f = countdown(left);
    if (stop) {
        stop->setString(formatText(msgText("MONTHFUND", "ENDTIME"), {f[0], f[1], f[2], f[3]}));
        stop->enableOutline(kBrown, 2);
        stop->setTextColor({255, 60, 40});
    }
}

void MonthFundLayer::pressReceive() {
    auto* m = model();
    if (!m) return;
    // The button can stay visible after today's claim, so the day is tested here before a request
    // is sent. The screen changes only when the answer arrives in onClaimed.
    if (!m->canClaimToday(tier_, today_)) {
        msgBox->showText(MESSAGE_TIPS("OBTAINING"));
        return;
    }
    m->sendReward(MonthFundData::MONTH_FUND_REWARD);
}

void MonthFundLayer::onClaimed() {
    const auto* m = model();
    if (!m) return;
    today_ = m->getActivityDay();
    const auto& claimed = m->getMsg().rewards[static_cast<size_t>(tier_ - 1)];
    // The last entry of the claimed list is taken as the day just claimed.
    if (!claimed.empty())
        if (auto* c = cell(static_cast<int>(claimed.back()))) {
            auto* stamp = c->getChildByName("stamp");
            // A cell has no stamp if its day lay after today_ when the grid was built, for example
            // when the day has changed since. One is then added with the name and z order that
            // buildGrid uses.
            if (!stamp) {
                auto s = eng::Sprite::create(kGot);
                s->setName("stamp");
                s->setPosition(c->getContentSize().width / 2, c->getContentSize().height / 2);
                c->addChild(s, 3);
                stamp = s.get();
            }
            if (auto* sprite = dynamic_cast<eng::Sprite*>(stamp)) sprite->setTexture(kGot);
            stamp->setVisible(false);
            stamp->runAction(eng::sequence(eng::delayTime(0.25), eng::show()));
        }
    // The dot is hidden, not removed, so todayDot_ stays valid until the next buildGrid.
    if (todayDot_) todayDot_->setVisible(false);
    drawTabDots();
    msgBox->showText(MESSAGE_TIPS("GET_SUCCESS"));
}
