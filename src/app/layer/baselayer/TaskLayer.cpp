/*
 * Shows the player's tasks in four tabs and handles going to a task's place and claiming its
 * reward. setTaskList is the centre: it rebuilds the tab counts and the bars of the current tab
 * from missionManager, and gives each bar its go or claim handler. Go buttons lead to gotoByType.
 * A claim is remembered in claim_ and sent off; the UPDATETASK event then brings onTasks, which
 * may show the reward strip and rebuilds the list. popIn animates the bars and relies on listlen
 * and the tags that setTaskList has just set, so it runs after it.
 */
#include "app/layer/baselayer/TaskLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/missionManager.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layerManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

// The position is the tab's tag, which is also passed to missionManager for the count and the task
// list and used in the names of the "tips_" dots. Reordering the names changes what each tab
// shows.
constexpr const char* kTabNames[taskLayer::kTabs] = {"allBtn", "mainBtn", "dailyBtn", "weeklyBtn"};

missionManager* model() {
    const auto& p = currentMainPlayer();
    return p ? p->getMissionManager() : nullptr;
}

// Null while another scene is running, so callers test it before asking the home to show a layer.
MainScene* home() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

void toast(const std::string& text) {
    if (auto* h = home()) h->showMessageBox(text);
    else app().showMsgTips(text);
}

void setText(fw::ui::Widget* w, const std::string& s) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}

// The reward's picture at `scale` of a picture kIconReference wide.
eng::Ptr<eng::Sprite> awardIcon(const taskLayer::Award& a, float scale) {
    auto icon = eng::Sprite::create(a.icon);
    const auto s = icon->getContentSize();
    const float side = std::max(s.width, s.height);
    icon->setScale(side > 0 ? scale * taskLayer::kIconReference / side : scale);
    return icon;
}

std::string moneyIcon(int64_t moneyId) { return formatText("photo/moneyIcon2/money%d.png", {moneyId}); }

}  // namespace

taskLayer::taskLayer() {
    setName("TaskLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    uiWidget = addLayout(kLayout);
    // An empty widget takes the place of a layout that failed to load, so uiWidget is not null for
    // find and the timelines.
    if (!uiWidget) {
        auto empty = fw::ui::Widget::create();
        uiWidget = empty.get();
        addChild(empty);
    }
    // The list is handed a raw pointer, so the layer keeps the model in barModel_ for as long as
    // bars are made from it.
    barModel_ = app().loadCCSJsonFile(kBarLayout);
    list_ = dynamic_cast<fw::ui::ListView*>(find("taskList"));
    if (list_) {
        list_->setItemModel(barModel_.get());
        list_->setContentSize({win.width, win.height - kListLess});
    }
    if (auto* top = find("topBg")) {
        auto bg = eng::Scale9Sprite::create(kNine, {8, 8, 8, 8});
        bg->setName("nineBg");
        bg->setContentSize({win.width, win.height - kBgLess});
        bg->setAnchorPoint({0, 0});
        top->addChild(bg, -1);
    }
    for (int tag = 0; tag < kTabs; ++tag) {
        auto* box = dynamic_cast<fw::ui::CheckBox*>(find(kTabNames[tag]));
        btnGroup[static_cast<size_t>(tag)] = box;
        if (!box) continue;
        box->setTag(tag);
        box->addEventListener([this, tag](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            selectTab(tag);
        });
    }
    // The screen opens on tab 1, the main tasks. This is set before the list is built, because
    // setTaskList reads currIdx.
    currIdx = lastIdx = 1;
    auto built = [this] {
        setTaskList();
        popIn();
    };
    // The bars are built through the timeline's callback, or directly if the timeline can't be
    // played; without the second call the list would stay empty.
    if (!fw::ui::playTimeline(uiWidget, "UIAniIn", built)) built();
}

taskLayer::~taskLayer() = default;

int taskLayer::frameState() const { return layerManager::STATE::TASK; }

void taskLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

void taskLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model()) model_.add(m->addEventListener(EVENT_CODE::UPDATETASK, [this](const fw::EventRecord&) { onTasks(); }));
    // Ticks the box of the current tab, which the constructor has chosen but not marked.
    if (auto* box = btnGroup[static_cast<size_t>(currIdx)]) box->setSelected(true);
}

void taskLayer::onExit() {
    // The handler captures this, so the subscription ends when the layer leaves the stage.
    model_.clear();
    ContentLayer::onExit();
}

fw::ui::Widget* taskLayer::find(const std::string& name) const { return app().findWidget(uiWidget, name, kLayout); }

// The condition code decides which column holds the target. With values 5, 7 and 9 in
// conditionval1 to 3, code 1 gives 5, code 2 gives 7 and code 3 gives 9. Codes 8 and 10 are done
// after a single time, so their target is 1.
int64_t taskLayer::targetOf(const db::Row& t) {
    switch (t.intOr("conditioncdt")) {
        case 2: case 4: case 9: return t.intOr("conditionval2");
        case 3: return t.intOr("conditionval3");
        case 8: case 10: return 1;
        case 1: case 5: case 6: case 7: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
        case 19: case 20: case 21: case 22: case 23:
            return t.intOr("conditionval1");
        default: return 0;
    }
}

// The order matters because a bar shows only the first two entries. A row with 10 tili, 500 gold
// and 20 rmb shows 10 and 500 on the bar, while the strip in showAward shows all three.
std::vector<taskLayer::Award> taskLayer::awardsOf(const db::Row& t) {
    std::vector<Award> out;
    auto money = [&](int kind, const char* field, int64_t moneyId) {
        // An amount of 0 means the task doesn't give this money, so no entry is made.
        if (const int64_t n = t.intOr(field))
            out.push_back({kind, moneyId, n, moneyIcon(moneyId), std::to_string(n)});
    };
    if (const int64_t n = t.intOr("tili")) out.push_back({TILI, 0, n, kStaminaIcon, std::to_string(n)});
    money(CRYSTAL, "shuijing", 2);
    money(GOLD, "gold", 1);
    money(RMB, "rmb", 3);
    if (const int64_t id = t.intOr("cardid")) {
        // A card missing from the table still gives an entry, with icon id 0 and no name, so the
        // reward isn't silently dropped. Arms below work the same way.
        const auto* c = db::cardDef().row(id);
        out.push_back({CARD, id, 1, Common::getSmallIconPathById(c ? c->intOr("icon") : 0), std::string(c ? c->strOr("name") : "")});
    }
    if (const int64_t id = t.intOr("armid")) {
        const auto* a = db::armDef().row(id);
        out.push_back({ARM, id, 1, Common::getArmIconById(a ? a->intOr("icon") : 0), std::string(a ? a->strOr("name") : "")});
    }
    money(QCURE, "qcure", 7);
    for (int n = 1; n <= 4; ++n) {
        const int64_t type = t.intOr("moneytype" + std::to_string(n)), num = t.intOr("moneynum" + std::to_string(n));
        // Here the type, not the amount, decides whether a slot is used.
        if (type != 0) out.push_back({STUFF, type, num, moneyIcon(type), std::to_string(num)});
    }
    return out;
}

// Rebuilds everything from the model instead of updating single bars. The tab counts come first,
// so they are refreshed even when there is no list, and without a model they are hidden.
void taskLayer::setTaskList() {
    auto* m = model();
    for (int tag = 0; tag < kTabs; ++tag) {
        auto* box = btnGroup[static_cast<size_t>(tag)];
        auto* dot = box ? fw::ui::seekWidget(box, "tips_" + std::to_string(tag)) : nullptr;
        if (!dot) continue;
        const int n = m ? m->getTipsNumByType(tag) : 0;
        dot->setVisible(n > 0);
        setText(fw::ui::seekWidget(dot, "num"), std::to_string(n));
    }
    if (!list_) return;
    list_->removeAllItems();
    listlen = 0;
    if (!m || !barModel_) return;
    const auto tasks = m->getmissionList(currIdx);
    for (const auto& task : tasks) {
        const db::Row& info = *task.taskInfo;
        list_->pushBackDefaultItem();
        // Items count from 0 and tags from 1: the first bar is item 0, after which listlen is 1
        // and the body gets tag 1. popIn depends on this offset.
        auto* bar = list_->getItem(listlen++);
        if (!bar) continue;
        const int i = static_cast<int>(listlen);
        auto* body = fw::ui::seekWidget(bar, "taskBtn");
        if (body) body->setTag(i);
        if (auto* icon = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(bar, "icon")))
            icon->loadTexture(formatText("photo/taskIcon/%d.png", {info.intOr("iconid")}));
        setText(fw::ui::seekWidget(bar, "name"), std::string(info.strOr("title")));
        setText(fw::ui::seekWidget(bar, "schedule"), formatText(MESSAGE_TIPS("TASK_SCHEDULE"), {task.curr, targetOf(info)}));
        setText(fw::ui::seekWidget(bar, "details"), std::string(info.strOr("miaoshu")));
        const auto awards = awardsOf(info);
        // Slots count from 1 and awards from 0. A slot without a reward is hidden, so a task with
        // one reward shows only icon_1 and num_1.
        for (size_t n = 1; n <= 2; ++n) {
            auto* holder = fw::ui::seekWidget(bar, "icon_" + std::to_string(n));
            auto* num = fw::ui::seekWidget(bar, "num_" + std::to_string(n));
            const bool has = n <= awards.size();
            if (holder) holder->setVisible(has);
            if (num) num->setVisible(has);
            if (!has) continue;
            if (holder) {
                auto icon = awardIcon(awards[n - 1], 0.4f);
                const auto s = holder->getContentSize();
                icon->setPosition(s.width / 2, s.height / 2);
                holder->addChild(icon);
            }
            setText(num, "X" + awards[n - 1].shown);
        }
        auto* go = fw::ui::seekWidget(bar, "goBtn");
        auto* finish = fw::ui::seekWidget(bar, "finishBtn");
        const int64_t kind = info.intOr("goto"), arg = info.intOr("gotomap");
        // A goto of 0 means the task has no place to lead to. A finished task hides the button
        // below in any case.
        if (go) go->setVisible(kind != 0);
        if (finish) finish->setVisible(false);
        if (task.state == missionManager::IN_PROGRESS && go) {
            // The kind and argument are captured by value, because the task list they come from is
            // local and gone by the time the button is pressed.
            onRelease(go, SOUNDS_FX::NORMALBTN, [this, kind, arg] { gotoByType(static_cast<int>(kind), arg); });
        } else if (task.state == missionManager::FINISHED) {
            if (go) go->setVisible(false);
            if (finish) {
                finish->setVisible(true);
                const int64_t id = task.id;
                // A touch listener is used here because claim needs the pressed button itself, to
                // lock it.
                finish->addTouchEventListener([this, id](fw::ui::Widget* sender, fw::ui::TouchEventType type) {
                    if (type == fw::ui::TouchEventType::Ended) claim(id, sender);
                });
            }
        }
    }
}

// Sends one request per press: a disabled button is ignored, and a pressed one is locked for
// kClaimLock, 0.8 s. claim_ is set before the request, so an answer arriving during the call would
// already find it.
void taskLayer::claim(int64_t id, fw::ui::Widget* button) {
    auto* m = model();
    if (!m || !button->isEnabled()) return;
    app().playSound(SOUNDS_FX::NORMALBTN);
    claim_ = id;
    m->requireAward(id);
    button->setEnabled(false);
    // The unlock is scheduled on the button, not on the layer, as setTaskList may remove the bar
    // before the time is up.
    button->scheduleOnce([button](double) { button->setEnabled(true); }, kClaimLock);
}

void taskLayer::onTasks() {
    // The reward shows once the answer has taken the task out of its claimable state.
    if (claim_) {
        const auto* m = model();
        // The conditional yields a temporary map that the reference keeps alive, so the iterator
        // below stays valid to the end of the block.
        const auto& table = m ? m->tasks() : std::map<int64_t, missionManager::task>{};
        const auto it = table.find(*claim_);
        const db::Row* info = db::taskDef().row(*claim_);
        const bool left = it == table.end() || it->second.state != missionManager::FINISHED;
        // Cleared by the first update after a claim, whatever it brought. If the task is still
        // FINISHED then, no strip is shown for it by later updates.
        claim_.reset();
        if (left && info) showAward(*info);
    }
    // Runs on each update, claimed or not. The strip is a child of the layer and not of the list,
    // so the rebuild leaves it in place.
    setTaskList();
}

void taskLayer::popIn() {
    if (!list_) return;
    for (size_t i = 1; i <= listlen; ++i) {
        auto* bar = list_->getItem(i - 1);
        // The body is looked up by the tag from setTaskList, then by name if the bar has no child
        // with that tag.
        auto* body = bar ? bar->getChildByTag(static_cast<int>(i)) : nullptr;
        if (!body) body = bar ? fw::ui::seekWidget(bar, "taskBtn") : nullptr;
        if (!body) continue;
        body->setScaleY(0);
        body->runAction(eng::sequence(eng::delayTime(static_cast<double>(i - 1) * kPopStep), eng::scaleYTo(0.09, 1.3f),
                                      eng::scaleYTo(0.06, 0.8f), eng::scaleYTo(0.06, 1.2f), eng::scaleYTo(0.06, 1.0f)));
    }
}

void taskLayer::selectTab(int tag) {
    // The tag indexes btnGroup, so values outside 0 to 3 are turned away first.
    if (tag < 0 || tag >= kTabs) return;
    if (tag == currIdx) {
        // A tap on the current tab may have unticked its box, so it is ticked again and the list
        // is left alone.
        if (auto* box = btnGroup[static_cast<size_t>(tag)]) box->setSelected(true);
        return;
    }
    // The old box is unticked through currIdx, so this has to come before currIdx changes.
    if (auto* prev = btnGroup[static_cast<size_t>(currIdx)]) prev->setSelected(false);
    if (auto* box = btnGroup[static_cast<size_t>(tag)]) box->setSelected(true);
    currIdx = lastIdx = tag;
    setTaskList();
    if (list_) list_->jumpToTop();
    popIn();
}

void taskLayer::showAward(const db::Row& taskInfo) {
    const auto win = eng::director().getWinSize();
    app().playSound(kFinishSound);
    auto strip = eng::Sprite::create(kStrip);
    strip->setName("awardStrip");
    strip->setPosition(win.width / 2, win.height / 2);
    const auto size = strip->getContentSize();
    const auto awards = awardsOf(taskInfo);
    // One step more than there are rewards leaves equal room at both ends: three rewards on a
    // width of 640 stand at 160, 320 and 480. The added 1 also keeps the divisor above zero for a
    // task without rewards.
    const float step = win.width / static_cast<float>(awards.size() + 1);
    for (size_t i = 0; i < awards.size(); ++i) {
        const float x = step * static_cast<float>(i + 1);
        auto icon = awardIcon(awards[i], 0.5f);
        icon->setPosition(x, size.height / 2);
        strip->addChild(icon);
        // Beside the icon, not over it: the label starts where the icon ends.
        auto label = Common::createLabel("X" + awards[i].shown, x + kStripLabelGap, size.height / 2, 30);
        label->setAnchorPoint({0, 0.5f});
        label->setName("awardNum");
        strip->addChild(label);
    }
    strip->setVisible(false);
    strip->setScaleY(0);
    eng::Node* raw = strip.get();
    addChild(strip, kStripZ);
    // The strip stays hidden for 0.5 s, opens in 0.05 s, stands for 2 s and then removes itself,
    // about 2.55 s in all.
    raw->runAction(eng::sequence(eng::delayTime(kStripDelay), eng::show(), eng::scaleYTo(kStripOpen, 1),
                                 eng::delayTime(kStripShown), eng::removeSelf()));
}

// Kinds that need the home scene do nothing when it isn't running, while those that go through the
// app don't depend on it. An unknown kind is ignored.
void taskLayer::gotoByType(int kind, int64_t arg) {
    auto* h = home();
    const auto& p = currentMainPlayer();
    const auto* levels = p ? p->getLevelManager() : nullptr;
    auto& a = app();
    // Only sectionId decides; section and level merely fill the message. For kPvpGate section 23
    // must be passed, and the text is given 2 and 3. Without level data the gate stays shut.
    auto gated = [&](const Gate& g) {
        if (levels && levels->isSecPass(g.sectionId)) return true;
        toast(formatText(MESSAGE_TIPS("FUNC_OPEN_LIMIT"), {g.section, g.level}));
        return false;
    };
    auto growthTab = [h](int tag) {
        if (!h) return;
        h->showStrenLayer();
        // After the home scene has swapped layers, and only while the growth screen is shown.
        h->scheduleOnce([h, tag](double) {
            auto* stren = dynamic_cast<strenLayer*>(h->outLayer());
            if (!stren || h->currentLayerName() != "StrenLayer" || h->heldLayer()) return;
            fw::ui::CheckBox* box = tag == strenLayer::TRAIN    ? stren->trainCheckBtn
                                    : tag == strenLayer::STUNT  ? stren->abilityCheckBtn
                                                                : stren->assistCheckBtn;
            stren->editTypeCheckBoxSelected(box, tag);
        }, kTabSwitchDelay);
    };
    switch (kind) {
        case STREN: if (h) h->showStrenLayer(); break;
        case BATTLE: if (h) h->showNorBattleLayer(); break;
        case CURE: if (h) h->showCureLayer(); break;
        case SECTION:
            // The current section itself is open: with curSectionId 23, argument 23 opens the
            // battle layer and 24 gives the message.
            if (levels && arg > levels->getMaxSecInfo().curSectionId) toast(msgText("ELITE_COPY", "CUR_CHAPTER_NOT_OPEN"));
            else if (h) h->showNorBattleLayer(static_cast<int>(arg));
            break;
        case ELITE:
            // The chapter is compared only once elite is open; before that the call goes on to
            // showEliteBattleLayer.
            if (levels && levels->isEliteOpen() && levels->getMaxOpenSectionId(1) < arg) toast(msgText("ELITE_COPY", "CUR_CHAPTER_NOT_OPEN"));
            else if (h) h->showEliteBattleLayer(static_cast<int>(arg));
            break;
        case JJC: if (gated(kPvpGate)) a.enterPvpScene(); break;
        case FORGE: if (gated(kForgeGate)) a.enterForgeScene(); break;
        case RECRUIT: a.enterRecruitCardScene(); break;
        case TRAIN: growthTab(strenLayer::TRAIN); break;
        case STUNT: growthTab(strenLayer::STUNT); break;
        case ASSIST: growthTab(strenLayer::ASSIST); break;
        case EXPLORE: if (gated(kExploreGate)) a.enterExploreScene(); break;
        default: break;
    }
}

void installTaskSubsystem() {
    // The scene arguments are ignored, because the screen takes its tasks from the current
    // player's missionManager.
    screens::registerLayer("TaskLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return taskLayer::create(); });
}
