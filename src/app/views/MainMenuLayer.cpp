/*
 * Fills the toolbar from the current player's data and turns tab presses into screen changes. The
 * constructor loads the layout, collects the named widgets and wires the touches. While the
 * toolbar is on stage, an UPDATEROLE event refreshes the role summary, a one-second timer
 * refreshes the dots and the mail button, and the layer manager's event moves the tab mark. An
 * accepted press runs the other way: it marks the tab, announces the change, then asks the
 * application to open the screen. A widget missing from the layout is looked up as null, and its
 * update is skipped.
 */
#include "app/views/MainMenuLayer.h"

#include "app/MyApp.h"
#include "app/data/RoleBars.h"
#include "app/data/cardManager.h"
#include "app/data/missionManager.h"
#include "app/data/MailMgr.h"
#include "app/data/mainPlayer.h"
#include "app/layer/GameSettingLayer.h"
#include "app/layerManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Clock.h"

namespace {

// Tags for the endless swing and the delayed unlock, so that each can be stopped by itself without
// ending other actions on the same widget.
constexpr int kSwingTag = 7001;
constexpr int kReenableTag = 7002;
constexpr double kReenableSeconds = 1.0;

// The widgets the toolbar reads by name.
constexpr const char* kWidgetNames[] = {"PlayerName",   "PlayerLvFont",    "PlayerVipFont", "PlayerDiamondFont",
                                        "PlayerGoldFont", "PlayerPebbleFont", "SpiritBar",     "BarProgressDesc",
                                        "PlayerExpBar", "ExtraBuyButton",  "Mask",          "Button_Mails",
                                        "newCure",      "newTask",         "TopBar",        "BottomBar"};

// The cast yields null for a missing widget as well as for one of another type, so callers pass
// widget(...) straight in without a check.
void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}
void setPercent(fw::ui::Widget* w, int percent) {
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(w)) bar->setPercent(static_cast<float>(percent));
}

// Hands out a bare pointer that does not keep the player alive. Fetch it anew for each use and
// test it for null; don't store it.
mainPlayer* player() { return currentMainPlayer().get(); }

// The home layer shown by the running scene, when it is the home scene.
MainLayer* shownHomeLayer() {
    // Null in two cases: the running scene is no MainScene, or it is one whose content layer is
    // something other than the home.
    auto* scene = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    return scene ? dynamic_cast<MainLayer*>(scene->outLayer()) : nullptr;
}

}  // namespace

MainMenuLayer::MainMenuLayer() {
    setName("MainMenuLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);

    // The settings layer must exist before onToolBarUpdate runs below, since that ends with
    // settings_->updateName(). It is added at order 2 to lie above the toolbar's own widgets, and
    // stays hidden until the mask is touched.
    auto settings = gameSettingLayer::create();
    settings_ = settings.get();
    addChild(settings, 2);
    settings->setVisible(false);

    auto root = app().loadCCSJsonFile(kLayout);
    if (root) {
        root_ = root.get();
        root->setContentSize(win);
        addChild(root);
        for (const char* name : kWidgetNames)
            if (auto* w = app().findWidget(root_, name, kLayout)) widgets_[name] = w;
        for (int i = 1; i <= kTabCount; ++i) {
            // Tabs count from 1 while the names count from 0: tab 3 takes kTabNames[2]. Entry 0 of
            // btnGroup_ stays null.
            btnGroup_[static_cast<size_t>(i)] = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root_, kTabNames[i - 1], kLayout));
            if (auto* box = tab(i)) {
                box->setTag(i);
                widgets_[kTabNames[i - 1]] = box;
            }
        }
        // The role summary keeps to the top of the screen, the tabs to the bottom.
        if (auto* top = widget("TopBar")) top->setPositionY(win.height - top->getContentSize().height);
        if (auto* bottom = widget("BottomBar")) bottom->setPositionY(0);
    }
    if (auto* name = dynamic_cast<fw::ui::Text*>(widget("PlayerName"))) name->setFontName(TTF_FILE::FZDH);
    // The tag of the mail button is its swing state, 0 for still. It must start at 0, or
    // setMailSwing(true) would take the button for one already swinging and never start it.
    if (auto* mails = widget("Button_Mails")) mails->setTag(0);

    onToolBarUpdate();

    // Both managers make their check before setTips asks them whether the dots are due.
    if (auto* p = player()) {
        if (auto* cards = p->getCardManager()) cards->newCureJudge();
        if (auto* missions = p->getMissionManager()) missions->haveCompleteTask();
    }
    // The dots pulse from the start, two seconds a round, even while hidden; setTips only switches
    // their visibility.
    for (const char* dot : {"newCure", "newTask"})
        if (auto* w = widget(dot))
            w->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1, 1.3f), eng::scaleTo(1, 1.0f))));
    setTips();
    wire();
    clickTime = 0;
}

MainMenuLayer::~MainMenuLayer() = default;

fw::ui::Widget* MainMenuLayer::widget(const std::string& name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

fw::ui::CheckBox* MainMenuLayer::tab(int index) const {
    return index >= 1 && index <= kTabCount ? btnGroup_[static_cast<size_t>(index)] : nullptr;
}

void MainMenuLayer::wire() {
    if (auto* mask = widget("Mask")) {
        mask->setTouchEnabled(true);
        // Reacts to the finger going down, not to a finished click, so the settings open at once.
        mask->addTouchEventListener([this](fw::ui::Widget*, fw::ui::TouchEventType t) {
            if (t != fw::ui::TouchEventType::Began) return;
            app().playSound(SOUNDS_FX::NORMALBTN);
            settings_->setVisible(true);
        });
    }
    if (auto* mails = widget("Button_Mails"))
        mails->addClickEventListener([](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            app().enterMailLayer();
        });
    if (auto* buy = widget("ExtraBuyButton"))
        buy->addClickEventListener([](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            app().enterMallLayer();
            w->setTouchEnabled(false);
            // The button locks itself for a second, so a quick second tap can't ask for the mall
            // twice.
            w->runAction(eng::sequence(eng::delayTime(kReenableSeconds), eng::callFunc([w] { w->setTouchEnabled(true); })));
        });
    for (int i = 1; i <= kTabCount; ++i)
        if (auto* box = tab(i))
            box->addEventListener([this, i](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { onTabPressed(i); });
}

// The guard compares whole seconds. After a press accepted in second 100, another in second 100 is
// refused and one in second 101 passes, even if it comes a few milliseconds later. pressed_ lets
// the very first press through whatever clickTime holds.
void MainMenuLayer::onTabPressed(int index) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto* box = tab(index);
    const int64_t now = plat::clock().unixTime();
    if (pressed_ && now == clickTime) {
        // The touch has already toggled the box, so a refused press has to take the mark off
        // again.
        if (box) box->setSelected(false);
        return;
    }
    pressed_ = true;
    clickTime = now;
    if (index == 1) {
        // With the home already on screen, its tab only closes the attack panel. No layer is
        // entered and no LAYER_CHANGE goes out, so the manor tab and the mark, which the touch
        // toggled, are set here by hand.
        if (auto* home = shownHomeLayer()) {
            home->hideAttackLayer();
            if (auto* manor = tab(7)) manor->setVisible(true);
            if (box) box->setSelected(true);
            return;
        }
    }
    onToolBarBtnSelected(index);
    // Listeners hear of the change before openTab starts it.
    dispatch(LAYER_CHANGE);
    openTab(index);
}

// Tab numbers are compared directly with the cases here, so their order must match kTabNames. A
// number outside 1 to 7 opens nothing.
void MainMenuLayer::openTab(int index) {
    auto& a = app();
    switch (index) {
        case 1: a.enterMainLayer(); break;
        case 2: a.enterTeamLayer(); break;
        case 3: a.enterCureLayer(); break;
        case 4: a.enterStrenLayer(); break;
        case 5: a.enterTaskLayer(); break;
        case 6: a.enterMallLayer(); break;
        case 7: a.enterManorScene(); break;
        default: break;
    }
}

// Marks one tab and locks all of them. The others unlock after a second, while the marked one
// stays locked until a later call marks a different tab. With tab 2 marked and then tab 5, tab 2
// is freed a second after the second call. An index of 0 marks none, and every tab unlocks.
void MainMenuLayer::onToolBarBtnSelected(int index) {
    for (int i = 1; i <= kTabCount; ++i) {
        auto* box = tab(i);
        if (!box) continue;
        // An unlock still pending from an earlier call would otherwise free the tab that is being
        // marked now.
        box->stopActionByTag(kReenableTag);
        box->setSelected(i == index);
        box->setTouchEnabled(false);
        if (i == index) continue;
        auto again = eng::sequence(eng::delayTime(kReenableSeconds), eng::callFunc([box] { box->setTouchEnabled(true); }));
        again->setTag(kReenableTag);
        box->runAction(again);
    }
}

void MainMenuLayer::onToolBarUpdate() {
    auto* p = player();
    // Without a player the old texts and bars simply stay.
    if (!p) return;
    setText(widget("PlayerName"), p->getName());
    setText(widget("PlayerLvFont"), std::to_string(p->getLv()));
    setText(widget("PlayerVipFont"), std::to_string(p->getVip()));
    const bool top = isTopRoleLevel(p->getLv());
    setPercent(widget("PlayerExpBar"), barPercent(p->getExp(), p->getMaxExp(), top));
    setText(widget("PlayerGoldFont"), std::to_string(p->getGoldNum()));
    setText(widget("PlayerPebbleFont"), std::to_string(p->getShuijingNum()));
    setText(widget("PlayerDiamondFont"), std::to_string(p->getDiamond()));
    setText(widget("BarProgressDesc"), std::to_string(p->getPhyStrenNum()) + "/" + std::to_string(p->getPhyStrenMax()));
    // The value may exceed its maximum: at 130 of 100 the text reads 130/100, while the bar is
    // given no more than 100.
    setPercent(widget("SpiritBar"), std::min(100, barPercent(p->getPhyStrenNum(), p->getPhyStrenMax(), top)));
    settings_->updateName();
}

void MainMenuLayer::setTips() {
    auto* p = player();
    if (auto* dot = widget("newCure")) dot->setVisible(p && p->getCardManager() && p->getCardManager()->isNewCureCard());
    if (auto* dot = widget("newTask")) dot->setVisible(p && p->getMissionManager() && p->getMissionManager()->isNewFiniTask());
    const auto* mail = p ? p->getMailMgr() : nullptr;
    // Any mail in the list makes the button swing; whether it was read plays no part. Without a
    // player the swing stops and both dots hide.
    setMailSwing(mail && !mail->getMails().empty());
}

void MainMenuLayer::setMailSwing(bool on) {
    auto* button = widget("Button_Mails");
    if (!button) return;
    if (on) {
        // setTips calls this every second, so a running swing must be left alone; restarting it
        // would jerk the button back to -20 each time.
        if (button->getTag() != 0) return;  // already swinging
        button->setTag(1);
        // The turns are relative, so the start angle sets the range: from -20 by 40 to 20, then
        // back to -20, in 0.7 s.
        button->setRotation(-20);
        auto swing = eng::repeatForever(eng::sequence(eng::rotateBy(0.35, 40), eng::rotateBy(0.35, -40)));
        swing->setTag(kSwingTag);
        button->runAction(swing);
        return;
    }
    button->setTag(0);
    button->stopActionByTag(kSwingTag);
    button->setRotation(0);
}

void MainMenuLayer::onEnter() {
    eng::Layer::onEnter();
    listeners_.add(app().getLayerManager().addEventListener(layerManager::EVENT, [this](const fw::EventRecord& e) {
        const auto it = e.find("index");
        // A record without a whole-number index counts as 0, which hides the manor tab and marks
        // no tab.
        const int index = it != e.end() && it->is_number_integer() ? it->get<int>() : 0;
        if (auto* manor = tab(7)) manor->setVisible(index == layerManager::STATE::MAIN);
        onToolBarBtnSelected(index);
    }));
    if (auto* p = player())
        listeners_.add(p->addEventListener(EVENT_CODE::UPDATEROLE, [this](const fw::EventRecord&) { onToolBarUpdate(); }));
    tipsTimer_ = schedule([this](double) { setTips(); }, 1.0);
    // A home entered again with its state unchanged publishes nothing (its content layer set it
    // before this toolbar was made, as after a pushed view): the tabs follow the state now.
    const auto state = app().getLayerManager().getLayerState();
    // Without a state the comparison fails and the manor tab hides; the other tabs then keep their
    // marks.
    if (auto* manor = tab(7)) manor->setVisible(state == layerManager::STATE::MAIN);
    if (!state) return;
    // Marked, not locked: a toolbar made over a scene of its own (the wheel war's, the legion's)
    // finds the home's state, and a locked 主城 there left no way home.
    for (int i = 1; i <= kTabCount; ++i)
        if (auto* box = tab(i)) box->setSelected(i == *state);
}

void MainMenuLayer::onExit() {
    // onEnter subscribes and schedules afresh each time, so both must end here, or a toolbar
    // entered again would handle each event twice.
    listeners_.clear();
    if (tipsTimer_) unschedule(tipsTimer_);
    tipsTimer_ = 0;
    eng::Layer::onExit();
}
