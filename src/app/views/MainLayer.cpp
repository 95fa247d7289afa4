/*
 * Runs the home screen: a portrait, buttons that lead to the other screens, red dots for things to
 * collect and a fight panel laid over it. The constructor caches the layout's widgets by name in
 * widgets_, and the later steps reach them through widget(), so a name absent from the layout
 * turns its feature off quietly. Button taps go to the app object, some of them filtered by the
 * last opened key in curlayerName_. While the layer is on stage, a timer repeats checkNotification
 * to refresh the dots; onExit stops it and takes down the fight effect.
 */
#include "app/views/MainLayer.h"

#include <nlohmann/json.hpp>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/MonthFundData.h"
#include "app/data/chainManagers.h"
#include "app/data/regTaskMgr.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/effect/UIEffect.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layerManager.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Log.h"

namespace {

// Looked up once in the constructor along with kSideButtons. A widget named in neither list is
// unknown to widget(), so a new button has to be added to one of them before it can be bound.
constexpr const char* kNamedWidgets[] = {
    "RolePic",         "RolePicEffect",     "RoleTouchPanel",   "Panel_DailyWelfare", "Panel_Attack",
    "Button_Book",     "Button_Spirit",     "Button_FirstPay",  "Button_Gift",        "Button_MonthCard",
    "Button_NewMonthCard", "Button_Forge",  "Button_Legion",    "Button_Fight",       "Button_Chapter",
    "Button_Arena",    "Button_Explore",    "Button_Battle",    "Button_GameNotice",  "Button_SignIn",
    "Button_Recruit",  "Button_NaInvasion", "Button_ExchangeCard", "Button_Daily"};

// The eleven buttons with a red dot.
constexpr const char* kTipButtons[] = {"Button_Recruit",  "Button_Spirit",      "Button_SignIn",
                                       "Button_Daily",    "Button_NaInvasion",  "Button_SevenDay",
                                       "Button_Fourteen", "Button_MonthReward", "Button_MonthFund",
                                       "Button_Activity", "Button_NewMonthCard"};

// Used both between neighbours in a row and between rows of side buttons.
constexpr float kSideGap = 30;
// The forge button stays locked until this section is passed.
constexpr int kForgeSection = 22;

// Borrowed pointer: the shared pointer is dropped on return, so use the result within the call and
// do not store it. Null when there is no player.
mainPlayer* player() { return currentMainPlayer().get(); }

// The big portrait of team 1's leader; a default picture when the team has none.
std::string leaderPortrait() {
    // A missing player, a missing card bag and a team without a leader all fall through to the
    // default picture.
    auto* p = player();
    auto* cards = p ? p->getCardManager() : nullptr;
    const auto leader = cards ? cards->getImportTeamLeader() : nullptr;
    return leader ? Common::getHugeIconPathById(leader->getIconId(), leader->isPoYi()) : MainLayer::kDefaultPortrait;
}

}  // namespace

// The order matters: widgets_ is filled first because the init steps below find their widgets
// there. If the layout fails to load, the constructor stops with an empty map and a null attack
// panel, which the other methods tolerate; effect_ already exists by then, so onExit can still use
// it.
MainLayer::MainLayer() : effect_(std::make_unique<UIEffect>()) {
    setName("MainLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) return;
    root_ = root.get();
    root->setContentSize(win);
    // Depth 2 leaves room above for the debug field at 3 and the notice layer at 100.
    addChild(root, 2);
    for (const char* name : kNamedWidgets)
        if (auto* w = app().findWidget(root_, name, kLayout)) widgets_[name] = w;
    for (const char* name : kSideButtons)
        if (auto* w = app().findWidget(root_, name, kLayout)) widgets_[name] = w;
    attackPanel_ = widget("Panel_Attack");
    if (attackPanel_) attackPanel_->setVisible(false);

    initPortrait();
    bindButtons();
    initLegionState();
    initFightEffect();
    if (auto* notice = widget("Button_GameNotice")) notice->setVisible(GAME_CONFIG()["NOTICE"]);
    addButtonTips();
#ifndef NDEBUG
    addDebugBox();
#endif
    initCanHideButtonState();
}

MainLayer::~MainLayer() = default;

int MainLayer::frameState() const { return layerManager::STATE::MAIN; }

fw::ui::Widget* MainLayer::widget(const std::string& name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

// The dot has to be a direct child of its button. Null covers a missing button, a missing dot and
// a child that is not a widget.
fw::ui::Widget* MainLayer::tipsOf(const std::string& button) const {
    auto* b = widget(button);
    return b ? dynamic_cast<fw::ui::Widget*>(b->getChildByName("TipsIcon")) : nullptr;
}

// A test with a side effect: a new key is recorded as the current one and gives false, and the
// same key asked again gives true. Asking "MonthCard" twice gives false, then true; asking
// "ForgeScene" in between makes the third answer false again.
bool MainLayer::isLayerExist(const std::string& key) {
    if (key == curlayerName_) return true;
    curlayerName_ = key;
    return false;
}

void MainLayer::initPortrait() {
    // Both pictures get the same texture, so the touch effect enlarges a copy of the portrait over
    // the original.
    const std::string path = leaderPortrait();
    for (const char* name : {"RolePic", "RolePicEffect"})
        if (auto* pic = dynamic_cast<fw::ui::ImageView*>(widget(name))) pic->loadTexture(path);
    if (auto* w = widget("RolePicEffect")) w->setVisible(false);
    if (auto* w = widget("Panel_DailyWelfare")) w->setVisible(false);
}

void MainLayer::bindButtons() {
    auto& a = app();
    // A released button plays the button sound, then acts.
    auto on = [this](const char* name, std::function<void()> act) {
        // A button the layout lacks is skipped, so the list below may name buttons that are not
        // there.
        if (auto* b = widget(name))
            b->addClickEventListener([act = std::move(act)](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                act();
            });
    };
    // Wraps an action so that it runs when its key differs from the last one recorded. The key is
    // kept as a bare pointer, so pass a string literal. The tap sound still plays when the action
    // is held back, since the wrapper sits inside the listener made by the helper above.
    auto guarded = [this](const char* key, std::function<void()> act) {
        return [this, key, act = std::move(act)] {
            if (!isLayerExist(key)) act();
        };
    };
    // The app object is captured by reference and has to outlive these listeners.
    on("Button_Book", [&a] { a.enterCardBookScene(); });
    on("Button_Spirit", [&a] { a.enterExecutionLayer(); });
    on("Button_FirstPay", [&a] { a.enterGiftScene(0); });
    on("Button_Gift", [&a] { a.enterGiftScene(2); });
    // The buttons under the "MonthCard" key form one group: after a tap on one, a tap on another
    // is ignored while that key stands, even though they open different layers.
    on("Button_MonthCard", guarded("MonthCard", [&a] { a.enterMonthCardLayer(); }));
    on("Button_NewMonthCard", guarded("MonthCard", [&a] { a.enterSuperMonthCardLayer(); }));
    on("Button_Chaozhika", guarded("MonthCard", [&a] { a.enterSuperMonthCardLayer(); }));
    on("Button_SevenDay", guarded("MonthCard", [&a] { a.enterRegActivityLayer(1); }));
    on("Button_Fourteen", guarded("MonthCard", [&a] { a.enterRegActivityLayer(2); }));
    on("Button_MonthReward", guarded("MonthCard", [&a] { a.enterRegActivityLayer(3); }));
    on("Button_Fund", [&a] { a.enterFundLayer(); });
    on("Button_MonthFund", [&a] { a.enterMonthFundLayer(); });
    on("Button_Activity", [&a] { a.enterDoubleElevenLayer(); });
    on("Button_Alatr", [&a] { a.enterDimensionAltarLayer(); });
    on("Button_Forge", [this, &a] {
        auto* p = player();
        auto* levels = p ? p->getLevelManager() : nullptr;
        // The lock is tested before isLayerExist, so a refused tap does not record the forge as
        // opened. A missing player or level manager counts as locked.
        if (!levels || !levels->isSecPass(kForgeSection)) {
            if (auto* scene = dynamic_cast<MainScene*>(eng::director().getRunningScene()))
                scene->showMessageBox(formatText(MESSAGE_TIPS("FUNC_OPEN_LIMIT"), {2, 2}));
            return;
        }
        if (!isLayerExist("ForgeScene")) a.enterForgeScene();
    });
    on("Button_Legion", [&a] { a.enterLegionScene(); });
    on("Button_Fight", [this] { showAttackLayer(); });
    on("Button_Chapter", [&a] { a.enterNorBattleLayer(); });
    on("Button_Arena", [&a] { a.enterPvpScene(); });
    on("Button_Explore", [&a] { a.enterExploreScene(); });
    on("Button_Battle", [&a] { a.enterScene(APP_ENTER_SCENE_NAME[0], {}, MyApp::kFadeSeconds); });
    on("Button_GameNotice", [this] { addChild(GameNoticeLayer::create(), 100); });
    on("Button_SignIn", [&a] { a.enterSignInLayer(); });
    on("Button_Recruit", [&a] { a.enterRecruitCardScene(); });
    on("Button_NaInvasion", [&a] { a.enterNaInvasionLayer(); });
    on("Button_ExchangeCard", [&a] { a.enterCardScoreLayer(); });
    on("Button_Daily", [this] {
        if (auto* panel = widget("Panel_DailyWelfare")) panel->setVisible(true);
    });
    if (auto* panel = widget("Panel_DailyWelfare")) {
        panel->setTouchEnabled(true);
        // The panel itself is the close button: a tap that reaches it hides it until Button_Daily
        // shows it again.
        panel->addClickEventListener([](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            w->setVisible(false);
        });
    }
    if (auto* touch = widget("RoleTouchPanel")) {
        touch->setTouchEnabled(true);
        touch->addClickEventListener([this](fw::ui::Widget*) { onPortraitTouched(); });
    }
}

void MainLayer::initLegionState() {
    auto* button = widget("Button_Legion");
    if (!button) return;
    auto* p = player();
    auto* legion = p ? p->getLegionMgr() : nullptr;
    // The limit itself is enough: with a limit of 20, level 20 opens the button and 19 does not.
    // Without a player or legion manager it stays dim and deaf to taps.
    const bool open = p && legion && p->getLv() >= legion->getEnterLegionLvLimit();
    button->setBright(open);
    button->setTouchEnabled(open);
    // The angle belongs to the state too: an open button is turned by 45 degrees, a closed one
    // stands straight.
    button->setRotation(open ? -45.0f : 0.0f);
}

void MainLayer::initFightEffect() {
    auto* fight = widget("Button_Fight");
    if (!fight) return;
    // The effect is added before sprites are made from it.
    effect_->addEffect(kEffect);
    const auto size = fight->getContentSize();
    // Two sprites lie on the same spot of the button, one per movement, so both movements play at
    // once.
    for (const char* movement : {"wenzi", "biankuang"}) {
        auto sprite = effect_->createEffectSp("new chuzheng");
        if (!sprite) continue;
        sprite->setPosition(size.width / 2, size.height / 2 - 1);
        sprite->setRotation(45);
        fight->addChild(sprite);
        effect_->playEffectAni(sprite, movement);
        // Remembered without ownership so that onExit can take the sprites off the button.
        fightSprites_.push_back(sprite.get());
    }
}

void MainLayer::addButtonTips() {
    for (const char* name : kTipButtons) {
        auto* dot = tipsOf(name);
        if (!dot) continue;
        // One second up to full size and one down to 0.8, a two-second pulse. It is started on
        // hidden dots as well, so showing a dot later needs no more than its visibility.
        dot->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1, 1.0f), eng::scaleTo(1, 0.8f))));
        // The dots start hidden until checkNotification decides; the activity dot keeps the
        // layout's state until then.
        if (std::string_view(name) != "Button_Activity") dot->setVisible(false);
    }
}

// Lays the shown buttons from right to left, starting at the first button's own place. Between
// buttons, x marks the left end of the used space, gap included; half a width is taken off before
// placing and half after. With 70 wide buttons w is 100: the first stands at 1000 and leaves x at
// 950, and the second is centred at 900, which leaves a gap of 30.
void MainLayer::packSideButtons(const std::vector<fw::ui::Widget*>& buttons,
                                const std::function<bool(const std::string&)>& shown, const SideRows& rows) {
    if (buttons.empty() || !buttons.front()) return;
    float x = buttons.front()->getPositionX();
    float y = buttons.front()->getPositionY();
    float left = rows.firstLeft;
    bool rowEmpty = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* b = buttons[i];
        if (!b) continue;
        // A hidden button takes no space, so the following ones close up.
        if (!shown(b->getName())) {
            b->setVisible(false);
            continue;
        }
        const float w = b->getContentSize().width * b->getScaleX() + kSideGap;
        // The first button is already centred on x, so it is not shifted.
        if (i > 0) x -= w / 2;
        // A button whose left edge would pass the row's bound opens the next row.
        if (!rowEmpty && x - (w - kSideGap) / 2 < left && rows.rowStep > 0) {
            // Further rows share the same bounds and can wrap again. The new row's first button
            // ends half a gap short of nextRight: with w at 100 and nextRight at 900 it is centred
            // at 850 and its right edge is at 885. A rowStep of 0 keeps everything in one row, and
            // an empty row does not wrap, so an overwide button is still placed.
            y -= rows.rowStep;
            left = rows.nextLeft;
            x = rows.nextRight - w / 2;
        }
        b->setPosition(x, y);
        b->setVisible(true);
        rowEmpty = false;
        x -= w / 2;
    }
}

void MainLayer::initCanHideButtonState() {
    std::vector<fw::ui::Widget*> buttons;
    for (const char* name : kSideButtons)
        if (auto* w = widget(name)) buttons.push_back(w);
    // Seven or more side buttons would run past the window's left edge: the rest wrap into a row
    // below, between the home's left and right button columns.
    SideRows rows;
    // The measures come from the first button, so the row step suits side buttons of about the
    // same height: 70 high gives a step of 100.
    if (!buttons.empty()) {
        const float height = buttons.front()->getContentSize().height * buttons.front()->getScaleY();
        rows.firstLeft = 0;
        rows.rowStep = height + kSideGap;
        auto* leftColumn = widget("Button_Book");
        auto* rightColumn = widget("Button_Recruit");
        // If a column button is missing, the second row may reach to the layer's own edge on that
        // side.
        rows.nextLeft = leftColumn ? leftColumn->getBoundingBox().maxX() : 0;
        rows.nextRight = rightColumn ? rightColumn->getBoundingBox().minX() : getContentSize().width;
    }
    auto* p = player();
    packSideButtons(buttons, [p](const std::string& name) {
        // The fund button does not depend on the player, so it is tested before the null check.
        // The others need a player who grants them, and a name not listed here stays hidden.
        if (name == "Button_Fund") return true;
        if (!p) return false;
        if (name == "Button_SevenDay") return p->showSevenDay();
        if (name == "Button_Fourteen") return p->showFourteen();
        if (name == "Button_MonthFund") return p->showMonthFund();
        if (name == "Button_MonthReward") return p->showMonthCelebrate();
        if (name == "Button_Activity") return p->showActivity();
        if (name == "Button_Alatr") return p->showAlatr();
        if (name == "Button_Chaozhika") return p->showNewMonthCard();
        return false;
    }, rows);
    // The holiday button wears the pictures of the running event.
    auto* activity = dynamic_cast<fw::ui::Button*>(widget("Button_Activity"));
    auto* events = p ? p->getDoubleElevenMgr() : nullptr;
    if (activity && events) {
        // Odd indexes take the first pair of pictures and even ones the second: 1 and 3 look
        // alike, as do 2 and 4.
        if (events->getCurIdx() % 2 == 1)
            activity->loadTextures("Json/DoubleElevenLayer/btn_arbor_nor.png", "Json/DoubleElevenLayer/btn_arbor_pre.png");
        else
            activity->loadTextures("Json/DoubleElevenLayer/nmqd.png", "Json/DoubleElevenLayer/nmqd_c.png");
    }
}

// Sets each dot from the player's current data; safe to repeat, as it changes nothing but
// visibility. Where a manager is missing, its dots keep their last state.
void MainLayer::checkNotification() {
    auto* p = player();
    if (!p) return;
    auto set = [this](const char* button, bool on) {
        if (auto* dot = tipsOf(button)) dot->setVisible(on);
    };
    // Read once because the daily button sums up both: its dot is on when either the free stamina
    // or the sign-in is due.
    const bool freeTili = p->isTimeToGetFreeTili();
    const bool signIn = p->isTimeToSignIn();
    set("Button_Recruit", p->isTimeToFreeRecruit());
    set("Button_Spirit", freeTili);
    set("Button_SignIn", signIn);
    set("Button_Daily", freeTili || signIn);
    set("Button_NaInvasion", p->isTimeToGetReward());
    if (auto* reg = p->getRegTaskMgr()) {
        set("Button_SevenDay", reg->showSevenHint());
        set("Button_Fourteen", reg->showFourteenHint());
        // The month dot is left untouched while the celebration is not running.
        if (reg->showMonthCelebrate()) set("Button_MonthReward", reg->showMonthHint());
    }
    if (auto* fund = p->getMonthFundData()) set("Button_MonthFund", fund->isTodayReceive());
    if (auto* events = p->getDoubleElevenMgr()) set("Button_Activity", events->isHalloween());
    // The getter answers the opposite question, hence the negation: the dot lights when it returns
    // false.
    if (auto* card = p->getNewMonthCardData()) set("Button_NewMonthCard", !card->UnAableToGet());
}

void MainLayer::showAttackLayer() {
    if (!attackPanel_) return;
    attackPanel_->setVisible(true);
    // The toolbar belongs to the scene, so under another kind of scene the panel opens without
    // touching tabs.
    if (auto* scene = dynamic_cast<MainScene*>(eng::director().getRunningScene()); scene && scene->uiToolBar) {
        if (auto* manor = scene->uiToolBar->tab(7)) manor->setVisible(false);
        if (auto* home = scene->uiToolBar->tab(1)) {
            // With the fight panel over the home, the home tab is no longer the current one; it is
            // deselected and takes taps again.
            home->setSelected(false);
            home->setTouchEnabled(true);
        }
    }
    fw::ui::playTimeline(root_, "enterAttack");
}

void MainLayer::hideAttackLayer() {
    // The panel alone is hidden; the tabs changed by showAttackLayer keep their state.
    if (attackPanel_) attackPanel_->setVisible(false);
}

void MainLayer::onPortraitTouched() {
    auto* pic = widget("RolePic");
    auto* effect = widget("RolePicEffect");
    if (!pic || !effect) return;
    // The portrait's own motion is held while its copy zooms, and resumed when the timer hides the
    // copy.
    pic->pause();
    // Ends a zoom still running from an earlier tap before the timeline starts anew.
    effect->stopAllActions();
    effect->setVisible(true);
    fw::ui::playTimeline(root_, "touchZoom");
    scheduleOnce(
        [pic, effect](double) {
            effect->setVisible(false);
            pic->resume();
        },
        kPortraitEffectSeconds);
}

void MainLayer::onEnter() {
    ContentLayer::onEnter();
    // Refreshes at once, so the dots are right on entry and do not wait for the timer's first
    // tick.
    checkNotification();
    tickScheduler_ = schedule([this](double) { checkNotification(); }, kTipsSeconds);
    auto* touch = widget("RoleTouchPanel");
    // The portrait ignores taps during its entrance. The end of "move" starts "zoom" and lets taps
    // through again, so the touch zoom cannot cut into the entrance.
    if (touch) touch->setTouchEnabled(false);
    fw::ui::playTimeline(root_, "move", [this, touch] {
        fw::ui::playTimeline(root_, "zoom");
        if (touch) touch->setTouchEnabled(true);
    });
    if (guideManager::isGuidedEpisode(guideEpisode()))
        if (auto* pic = widget("RolePic")) pic->setVisible(false);
}

void MainLayer::onExit() {
    if (tickScheduler_) unschedule(tickScheduler_);
    tickScheduler_ = 0;
    // The sprites go before the effect they were made from is removed, and the list is cleared so
    // that no pointer to a removed sprite remains.
    for (auto* sprite : fightSprites_) sprite->removeFromParent();
    fightSprites_.clear();
    effect_->removeEffect();
    ContentLayer::onExit();
}

#ifndef NDEBUG
// Turns a typed text into the chat lines to send. Three words are shortcuts for a batch:
// "addallarm" gives six lines, the first being "//addarm 100100". Other text passes through
// unchanged as a single line.
std::vector<std::string> MainLayer::debugCommandLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text == "addallcard") {
        for (int id : {1, 2, 3, 4, 5, 301, 302, 303, 304, 311, 310, 308, 309}) lines.push_back("//addcard " + std::to_string(id));
    } else if (text == "goldcard") {
        for (const auto& row : db::cardDef().rows()) {
            // Rows of quality 4 and above are taken; lower ones are skipped.
            if (row.intOr("quality") < 4) continue;
            PLOG_INFO("home") << "now add card id is " << row.strOr("name");
            lines.push_back("//addcard " + std::to_string(row.intOr("id")));
        }
    } else if (text == "addallarm") {
        for (int id : {100100, 100200, 100300, 100400, 100500, 100600}) lines.push_back("//addarm " + std::to_string(id));
    } else {
        lines.push_back(text);
    }
    return lines;
}

void MainLayer::addDebugBox() {
    // Named by its placeholder, so the empty field does not read as a blank box on the portrait.
    auto box = fw::ui::TextField::create("调试命令", TTF_FILE::FZY4, 22);
    box->setPlaceHolderColor({170, 160, 150});
    box->setName("DebugCommand");
    box->setContentSize({240, 50});
    box->setAnchorPoint({0, 0});
    // Over the portrait's robe, not its face, between the daily panel and the welfare and fight
    // buttons; clear of the side buttons (their second row between the button columns) and of the
    // blank places a tap closes a panel on.
    box->setPosition(200, 240);
    auto bg = fw::ui::ImageView::create("zhezhaoban.png");
    // Without this the picture would keep its texture's size and ignore the one set next.
    bg->ignoreContentAdaptWithSize(false);
    bg->setContentSize({240, 50});
    bg->setAnchorPoint({0, 0});
    // The backing lies behind the text and takes no touches, so taps reach the field.
    bg->setTouchEnabled(false);
    box->addChild(bg, -1);
    box->addEventListener([](fw::ui::TextField* field, fw::ui::TextField::EventType t) {
        // Sends when the keyboard closes, not on each typed character; an empty field sends
        // nothing.
        if (t != fw::ui::TextField::EventType::DetachWithIME || field->getString().empty()) return;
        for (const auto& line : debugCommandLines(field->getString())) {
            // One chat request per line, so a shortcut such as "addallcard" sends thirteen.
            auto req = playerdeps::request(MSG_TYPE::CHAT_REQ);
            req["Say"] = line;
            playerdeps::send(MSG_TYPE::CHAT_REQ, req);
        }
    });
    addChild(box, 3);
}
#endif
