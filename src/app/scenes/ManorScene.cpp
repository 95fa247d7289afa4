/*
 * Runs the manor screen: one building panel at a time over a shared layout, with a one-second
 * countdown and the pop-ups for yields and level-ups. The constructor builds the nodes and opens
 * the castle. Entering subscribes to the Manor model, asks for its data and starts the timer. A
 * tap checks what it can locally and sends a request through the model; the answer returns as a
 * MANOR_UPDATE event, which plays a pop-up or toast and refills the open panel. Panels are
 * addressed by building type through curType_, and kNoPanel means none is open. Leaving drops the
 * model, so entering again makes a new one.
 */
#include "app/scenes/ManorScene.h"

#include <ctime>
#include <tuple>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BuyOfficialLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/sectionViews.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Texture.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/HostBridge.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using T = Manor::Type;
using M = Manor::MsgType;

// Ties a building type to its layout widgets. A null panel marks a building that cannot be opened:
// build() records nothing for it, so panel() answers null and sellectPanel() leaves the screen as
// it is.
struct BuildingUi {
    int type;
    const char* button;
    const char* panel;
    const char* face;  // the button's picture, also shown by the level-up pop-up
};
// Read in three places: build() collects the panels, bindBuildings() wires the buttons and
// playLvUp() picks the picture. A new building needs its row here as well as its cases in record()
// and fillPanel().
constexpr BuildingUi kBuildings[] = {
    {T::CASTLE, "Button_Castle", "Panel_Castle", "Json/Manor/castle_btn_nor.png"},
    {T::STUDIO, "Button_Studio", "Panel_Studio", "Json/Manor/studio_btn_nor.png"},
    {T::COMMAND, "Button_Command", "Panel_Command", "Json/Manor/command_btn_nor.png"},
    {T::STOPE, "Button_Stope", "Panel_Stope", "Json/Manor/stope_btn_nor.png"},
    {T::CHOP, "Button_Official", "Panel_Official", "Json/Manor/official_btn_nor.png"},
    {T::TRAIN, "Button_Train", nullptr, "Json/Manor/train_btn_nor.png"},
};

// Must name the same types for which record() returns a building. tick() uses it to skip the
// official seal, which has no countdown, and the state where no panel is open.
bool hasLevelUp(int type) { return type == T::CASTLE || type == T::STUDIO || type == T::COMMAND || type == T::STOPE; }

// A missing widget, or one of another kind, fails the cast and is skipped without a message. The
// fill methods rely on this: they can name widgets that a given panel does not have.
void setText(fw::ui::Widget* w, const std::string& s) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}
void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
void show(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}
// A missing widget counts as hidden, so the end-of-countdown branches in tick() do not run without
// their background widget.
bool shown(fw::ui::Widget* w) { return w && w->isVisible(); }

// An id the table lacks gives an empty name, which leaves the label blank.
std::string moneyName(int64_t id) {
    const db::Row* row = db::moneyDesc().row(id);
    return row ? std::string(row->strOr("name")) : std::string();
}

// Line-up 3 gives "Json/Manor/command_btn_lineup03_nor.png", 39 characters, well within the
// buffer.
std::string lineUpIcon(int lineUp) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Json/Manor/command_btn_lineup%02d_nor.png", lineUp);
    return buf;
}

// Year, month and day of a UNIX time in the device's time zone, as four and two digits.
std::vector<FmtArg> dateParts(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // When the conversion fails the result still has three entries, all empty, so the message text
    // gets the number of arguments it expects.
    if (!localtime_r(&tt, &tm)) return {std::string(), std::string(), std::string()};
    char y[16], m[16], d[16];  // room for any int
    // tm_year counts from 1900 and tm_mon from 0: March 2024 is held as 124 and 2 and comes out as
    // "2024" and "03".
    std::snprintf(y, sizeof y, "%04d", tm.tm_year + 1900);
    std::snprintf(m, sizeof m, "%02d", tm.tm_mon + 1);
    std::snprintf(d, sizeof d, "%02d", tm.tm_mday);
    return {std::string(y), std::string(m), std::string(d)};
}

// Wires a click to `fn`, with the normal button sound before it unless `sound` is false. A null
// widget is ignored, so callers can pass a lookup result directly.
void button(fw::ui::Widget* w, std::function<void()> fn, bool sound = true) {
    if (!w) return;
    w->addClickEventListener([fn = std::move(fn), sound](fw::ui::Widget*) {
        if (sound) app().playSound(SOUNDS_FX::NORMALBTN);
        fn();
    });
}

}  // namespace

// The model has to exist before build(), because build() opens the castle panel and fillPanel()
// does nothing without a model. The bindings come after build(), since they look their buttons up
// in the layout it loads.
ManorScene::ManorScene() : manor_(std::make_unique<Manor>()) {
    setName("ManorScene");
    setContentSize(eng::director().getWinSize());
    auto box = MessageBoxLayer::create();
    // The members keep plain pointers; the child list owns the nodes once the local handle is
    // gone. The same holds for the confirm box and the toolbar below.
    msgBox_ = box.get();
    addChild(box, kToastZ);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox_ = confirm.get();
    addChild(confirm, kConfirmZ);
    confirm->hideConfirmBoxLayer();
    effects_.loadEffect(kLvUpEffect);
    build();
    bindBuildings();
    auto bar = MainMenuLayer::create();
    toolBar_ = bar.get();
    addChild(bar, kToolBarZ);
}

ManorScene::~ManorScene() = default;

void ManorScene::build() {
    const auto win = eng::director().getWinSize();
    auto bg = fw::ui::ImageView::create(kBackground);
    bg->setName("ManorBackground");
    bg->setPosition(win.width / 2, win.height / 2);
    // Scales by height alone, keeping the picture's proportions: a window 1136 high gives 1.0, one
    // 852 high gives 0.75.
    bg->setScale(win.height / 1136.0f);
    addChild(bg, kLayoutZ - 1);
    auto root = app().loadCCSJsonFile(kLayout);
    // Without the layout the scene keeps its background, boxes and toolbar. layout_ stays null, so
    // widget() answers null and the fill and bind steps have nothing to work on.
    if (!root) {
        PLOG_ERROR("manor") << "cannot read " << kLayout;
        return;
    }
    layout_ = root.get();
    addChild(root, kLayoutZ);
    // The still picture of the maid stays hidden until showMaid() finds that the host cannot draw
    // the figure.
    show(app().seekWidget(layout_, "Role"), false);
    show(app().seekWidget(layout_, "ManorBg"), false);
    center_ = app().seekWidget(layout_, "Panel_Center");
    if (center_) app().setWidgetScale(center_);
    showAward_ = app().seekWidget(layout_, "Panel_ShowAward");
    showLvUp_ = app().seekWidget(layout_, "Panel_ShowLvUp");
    show(showAward_, false);
    show(showLvUp_, false);
    app().seekWidget(layout_, "Button_Back");  // the layout's back button has no action: the toolbar leads out
    // Panels the layout lacks are left out of the map, so panel() reports them as null in the same
    // way as a building without one.
    for (const auto& b : kBuildings)
        if (b.panel)
            if (auto* p = app().seekWidget(layout_, b.panel)) panels_[b.type] = p;
    // Comes last because sellectPanel() finds its target in panels_, filled just above.
    sellectPanel(T::CASTLE);
}

void ManorScene::bindBuildings() {
    if (!layout_) return;
    for (const auto& b : kBuildings) {
        auto* w = app().seekWidget(layout_, b.button);
        if (!w) continue;
        // The training building stays visible but greyed out and gets no click handler.
        if (b.type == T::TRAIN) {
            w->setEnabled(false);
            w->setBright(false);
            w->setGrey(true);
            continue;
        }
        const int type = b.type;
        button(w, [this, type] {
            // A tap on the building already open is ignored, so its panel is not refilled. Closing
            // a panel sets curType_ to kNoPanel, which lets the same button open it again.
            if (type != curType_) sellectPanel(type);
        });
    }
}

fw::ui::Widget* ManorScene::panel(int type) const {
    const auto it = panels_.find(type);
    return it == panels_.end() ? nullptr : it->second;
}

// Looks a widget up by name inside one building's panel, or in the whole layout for kNoPanel.
// Panels reuse the same names, such as "CurLv2" and "NeedTime", so the type decides which one is
// found. Null means that the panel or the widget is missing.
fw::ui::Widget* ManorScene::widget(int type, const char* name) const {
    eng::Node* root = type == kNoPanel ? layout_ : panel(type);
    return root ? app().seekWidget(root, name) : nullptr;
}

// How often playLvUp() has shown its pop-up for `type`. Pop-ups for line-ups are counted under key
// 0 by playLineUp().
int ManorScene::lvUpPopups(int type) const {
    const auto it = lvUpPopups_.find(type);
    return it == lvUpPopups_.end() ? 0 : it->second;
}

void ManorScene::onEnter() {
    eng::Scene::onEnter();
    // onExit() destroys the model, so a scene entered a second time needs a new one. On the first
    // entry the constructor's model is still here and is kept.
    if (!manor_) manor_ = std::make_unique<Manor>();
    if (layout_) fw::ui::playTimeline(layout_, "ShowBubble", [this] { fw::ui::playTimeline(layout_, "BubbleMove"); });
    // The listener is in place before infoReq() goes out, so the answer cannot arrive unheard.
    subs_.add(manor_->addEventListener(EVENT_CODE::MANOR_UPDATE,
                                       [this](const fw::EventRecord& e) { onManorUpdate(static_cast<int>(plat::jsonInt(e, "type"))); }));
    manor_->infoReq();
    // Zero means that no timer runs; the check keeps a second one from being started.
    if (tickTimer_ == 0) tickTimer_ = schedule([this](double) { tick(); }, 1.0);
    const auto& p = currentMainPlayer();
    if (levelManager* levels = p ? p->getLevelManager() : nullptr)
        subs_.add(levels->addEventListener(EVENT_CODE::CHALLENGE_RANK, [this](const fw::EventRecord& e) { onRank(e); }));
    app().getLayerManager().setState(layerManager::STATE::MANOR);
    // The maid is the host's animated figure, shown a moment after the screen.
    scheduleOnce([this](double) { showMaid(); }, kLive2dDelay);
    // Brings the countdowns up to date at once instead of a second later.
    tick();
}

// Undoes what onEnter() set up. The order matters: listeners and timer stop first, then the layers
// opened over the scene go, and the model is destroyed after them.
void ManorScene::onExit() {
    subs_.clear();
    if (tickTimer_ != 0) {
        unschedule(tickTimer_);
        tickTimer_ = 0;
    }
    closeLineUpDetail();
    // This layer was created from the model, so it is taken down while the model still exists.
    if (buyOfficialLayer_) {
        buyOfficialLayer_->removeFromParent();
        buyOfficialLayer_ = nullptr;
    }
    // The visit's model goes with its answer handler: later answers are ignored.
    manor_.reset();
    effects_.removeEffect();
    eng::textureCache().removeTexture(kBackground);
    eng::textureCache().removeTexture(kMaidPicture);
    eng::Scene::onExit();
}

// Asks the host to draw the animated figure and falls back to the layout's picture when the call
// does not succeed.
void ManorScene::showMaid() {
    auto& host = plat::hostBridge();
    plat::HostResult r;
    if (host.platform() == plat::HostPlatform::Android) {
        // The signature lists string, int, string, string, int and a void result. The five
        // arguments must keep this order and these kinds, and a change to one side needs the same
        // change to the other.
        r = host.callStaticMethod(plat::HOST_ACTIVITY_CLASS, "createLive2dSprite",
                                  {std::string("live2d/texture_%02d.png"), int64_t{2}, std::string("live2d/nvpu.moc"),
                                   std::string("live2d/nvpu.mtn"), int64_t{3}},
                                  "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;I)V");
    } else {
        // The same five values as in the Android call, passed as a JSON array; keep the two lists
        // in step.
        r = host.callFunction("createLive2dSprite",
                              nlohmann::json::array({"live2d/texture_%02d.png", 2, "live2d/nvpu.moc", "live2d/nvpu.mtn", 3}));
    }
    // A host without the figure (the desktop): the layout's still picture of the maid instead.
    if (!r.ok) show(widget(kNoPanel, "Role"), true);
}

// --- panels -----------------------------------------------------------------------------------

void ManorScene::sellectPanel(int type) {
    fw::ui::Widget* p = panel(type);
    // A type without a panel changes nothing: the open panel stays visible and curType_ keeps its
    // value.
    if (!p) return;
    if (auto* detail = widget(kNoPanel, "Panel_Detail"))
        for (const auto& child : detail->getChildren()) child->setVisible(false);
    // The panel is filled before it is made visible, so old values do not show. curType_ has to be
    // set before tick(), which works on the open building.
    fillPanel(type);
    p->setVisible(true);
    curType_ = type;
    tick();
}

// Gives the part common to the four buildings that can level up, or null for other types and when
// the model is gone. The pointer leads into the model, so use it at once and do not keep it past
// onExit().
const Manor::BuildingInfo* ManorScene::record(int type) {
    if (!manor_) return nullptr;
    switch (type) {
        case T::CASTLE: return &manor_->getCastleInfo();
        case T::STUDIO: return &manor_->getStudioInfo();
        case T::COMMAND: return &manor_->getCommandInfo();
        case T::STOPE: return &manor_->getStopeInfo();
        default: return nullptr;
    }
}

// Fills what is special to the building first, then the level-up part shared by those with a
// record, then wires the buttons. It does not change which panel is visible, and it runs again
// after most answers from the model.
void ManorScene::fillPanel(int type) {
    if (!manor_ || !panel(type)) return;
    switch (type) {
        case T::CASTLE:
        case T::STOPE: fillLevy(type); break;
        case T::STUDIO: fillStudio(); break;
        case T::COMMAND: fillCommand(); break;
        case T::CHOP: fillOfficial(); break;
        default: break;
    }
    if (const Manor::BuildingInfo* info = record(type)) fillLevelUp(type, *info);
    bindPanel(type);
}

void ManorScene::fillLevelUp(int type, const Manor::BuildingInfo& info) {
    // Countdown and its skip button show only while time is left. This also matters to tick():
    // once the background is hidden here, it will not play the end-of-countdown pop-up.
    show(widget(type, "TimeTickBg"), info.restOfTime > 0);
    show(widget(type, "Button_CD"), info.restOfTime > 0);
    for (int k = 1; k <= Manor::kBuildingCostSlots; ++k) {
        // Widget names count from 1 and the array from 0, so Icon_Item1 shows itemLists[0].
        const auto& slot = info.itemLists[static_cast<size_t>(k - 1)];
        const std::string n = std::to_string(k);
        auto* icon = widget(type, ("Icon_Item" + n).c_str());
        auto* num = widget(type, ("NeedItemNum" + n).c_str());
        // An empty slot and a slot with amount 0 are treated alike: icon and number are both
        // hidden.
        const bool on = slot && slot->moneyNum > 0;
        show(icon, on);
        show(num, on);
        if (!on) continue;
        setImage(icon, Common::getMoneyIcon2ByType(slot->moneyId));
        setText(num, app().formatNum(slot->moneyNum));
    }
}

// Castle and mine use the same widget names but keep their figures under different fields. The
// branch copies them into common locals so that the filling below is written once. With 3
// collections left of 10, the panel shows "3" and "/10". The caller has checked that the model
// exists.
void ManorScene::fillLevy(int type) {
    int64_t lv, next, needTime, yield, nextYield, left, total;
    if (type == T::CASTLE) {
        const auto& c = manor_->getCastleInfo();
        lv = c.lv, next = c.nextlv, needTime = c.lvUpNeedTime, yield = c.curLvCreateGoldNum, nextYield = c.nextLvCreateGoldNum;
        left = c.ableLevyCount, total = c.totalLevyCount;
    } else {
        const auto& m = manor_->getStopeInfo();
        lv = m.lv, next = m.nextlv, needTime = m.lvUpNeedTime, yield = m.curLvCreateNum, nextYield = m.nextLvCreateNum;
        left = m.ableCollectCount, total = m.totalCollectCount;
    }
    const std::string& per = MESSAGE_TIPS("MANOR_TIPS_PER_COUNT");
    setText(widget(type, "AbleGatherNum"), std::to_string(yield));
    setText(widget(type, "AlreadyCollectNum"), std::to_string(left));
    setText(widget(type, "TotalCollectNum"), "/" + std::to_string(total));
    setText(widget(type, "CreatNum"), app().formatNum(yield) + per);
    setText(widget(type, "NextLvCreatNum"), app().formatNum(nextYield) + per);
    setText(widget(type, "CurLv"), formatText(MESSAGE_TIPS("MANOR_CUR_LV"), {lv}));
    setText(widget(type, "NextLv"), formatText(MESSAGE_TIPS("MANOR_NEXT_LV"), {next}));
    setText(widget(type, "NeedTime"), app().getFormatTime(needTime));
    setText(widget(type, "CurLv2"), "LV." + std::to_string(lv));
    // At the top level there is no next level to show.
    show(widget(type, "NextLvCreatNum"), next != lv);
    show(widget(type, "NextLv"), next != lv);
}

// One list serves all panels: a button that this panel lacks is looked up as null and skipped by
// button(). The handlers check the model when they run, not when they are bound, because onExit()
// may have destroyed it by then.
void ManorScene::bindPanel(int type) {
    button(widget(type, "Button_Close"), [this, type] {
        // Clearing curType_ also stops tick() and the refill in onManorUpdate() from working on a
        // closed panel.
        show(panel(type), false);
        curType_ = kNoPanel;
    });
    button(widget(type, "Button_Collect"), [this, type] { onCollect(type); });
    button(widget(type, "Button_CD"), [this, type] { onCD(type); });
    button(widget(type, "Button_LvUp"), [this, type] { onLvUp(type); });
    button(widget(type, "Button_Promote"), [this] { onPromote(); });
    button(widget(type, "Button_Forge"), [this] { onForge(); });
    button(widget(type, "Button_GetForgeItem"), [this] {
        // Both widgets are hidden at once, without waiting for the answer. When FORGE_FINISH
        // arrives, the refill decides which studio state to show.
        show(widget(T::STUDIO, "Panel_Forge"), false);
        show(widget(T::STUDIO, "Button_GetForgeItem"), false);
        if (manor_) manor_->forgeFinish();
    });
    button(widget(type, "Button_Salaries"), [this] {
        if (manor_) manor_->salaryTime();
    });
    button(widget(type, "Button_OfficeSeal"), [this] { openOfficialLayer(); });
    button(widget(type, "Button_Rank"), [this] {
        // Asks for the ranking and opens the panel straight away; the rows follow when the
        // CHALLENGE_RANK event reaches onRank(). rankPanel_ was looked up by fillOfficial().
        sectionViews::askExtremeRanking();
        show(rankPanel_, true);
    });
}

// --- castle and mine --------------------------------------------------------------------------

void ManorScene::onCollect(int type) {
    if (!manor_) return;
    const bool castle = type == T::CASTLE;
    const int64_t free = castle ? manor_->getFreeGoldCollectCount() : manor_->getFreePebbleCollectCount();
    Manor* m = manor_.get();
    auto collect = [m, castle] { castle ? m->collectGold() : m->collectPebble(); };
    if (free > 0) {
        collect();
        return;
    }
    const int64_t price = castle ? manor_->getDiamondLevyCost() : manor_->getDiamondStopeCost();
    // The box is the scene's child: its actions never outlive the scene (no owning capture, no cycle).
    ManorScene* self = this;
    confirmBox_->showConfirmMessageBox(
        formatText(MESSAGE_TIPS(castle ? "MANOR_LEVY_TIPS_BUY" : "MANOR_STOPE_TIPS_BUY"), {price}), [self, price, castle] {
            const auto& p = currentMainPlayer();
            // The box can outlast the visit's model, so it is checked again when the player
            // confirms.
            if (!self->manor_) return;
            // The balance is read at confirmation, not when the box opened, since it may have
            // changed in between. It is compared with the price the player was shown.
            if (!p || p->getDiamond() < price) {
                self->toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
                return;
            }
            castle ? self->manor_->collectGold() : self->manor_->collectPebble();
        });
}

// Sends the request after two local checks. The first material that falls short stops it with the
// model's own text. Then the castle's level caps the others: with the castle at 5, a studio at 4
// may rise but one at 5 may not. The castle itself has no such cap.
void ManorScene::onLvUp(int type) {
    const Manor::BuildingInfo* info = record(type);
    // A record also proves that the model exists, so manor_ can be used below without a check.
    if (!info) return;
    for (const auto& slot : info->itemLists)
        if (slot)
            if (auto text = manor_->isMaterialNotEnough(slot->moneyId, slot->moneyNum)) {
                toast(*text);
                return;
            }
    if (type != T::CASTLE && manor_->levelOf(type) >= manor_->levelOf(T::CASTLE)) {
        toast(MESSAGE_TIPS("MANOR_TIPS_UPGUADE_LIMIT"));
        return;
    }
    manor_->buildingLvUpReq(type);
}

void ManorScene::onCD(int type) {
    if (!manor_) return;
    const int64_t price = manor_->getCutCDCost(type);
    ManorScene* self = this;
    // Captures the type rather than reading curType_ later, so the skip applies to the building
    // the player was asked about.
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("MANOR_CD_TIPS"), {price}), [self, type] {
        if (self->manor_) self->manor_->speedUpCD(type);
    });
}

// --- studio -----------------------------------------------------------------------------------

bool ManorScene::productionRuns() { return manor_ && manor_->getForgeId() != 0 && manor_->getStudioInfo().forgeTime > 0; }

// Rebuilds the list of products and picks the state to show. The choice is reset to 0, meaning
// none, so an answer that refills this panel also clears what the player had ticked.
void ManorScene::fillStudio() {
    constexpr int S = T::STUDIO;
    curForgeTypeSel_ = 0;
    const auto& studio = manor_->getStudioInfo();
    setText(widget(S, "NeedTime"), app().getFormatTime(studio.lvUpNeedTime));
    setText(widget(S, "CurLv2"), "LV." + std::to_string(studio.lv));
    if (auto* list = dynamic_cast<fw::ui::ListView*>(widget(S, "ListView"))) {
        list->removeAllItems();
        // The row layout is loaded once and cloned for each product instead of being read again.
        if (auto proto = app().loadCCSJsonFile(kStudioItemLayout)) {
            for (const auto& [id, row] : manor_->getStudioOutputResLists()) {
                auto item = proto->clone();
                const int64_t money = row->intOr("attrId");
                setImage(app().seekWidget(item.get(), "Icon_StudioItem"), Common::getMoneyIcon2ByType(money));
                setText(app().seekWidget(item.get(), "StudioItemNum"), "X" + std::to_string(row->intOr("attrNum")));
                setText(app().seekWidget(item.get(), "ItemName"), moneyName(money));
                if (auto* box = dynamic_cast<fw::ui::CheckBox*>(app().seekWidget(item.get(), "CheckBox_Item"))) {
                    // The tag carries the row id; selectForgeRow() compares it to find the box
                    // that stays ticked.
                    box->setTag(static_cast<int>(id));
                    box->setSelected(false);
                    const int64_t rowId = id;
                    box->addEventListener([this, rowId](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { selectForgeRow(rowId); });
                }
                list->pushBackCustomItem(item.get());
            }
        }
    }
    // Costs and time stay blank until a product is ticked, when selectForgeRow() fills them in.
    for (const char* n : {"ForgeItemIcon1", "ForgeNeedItemNum1", "ForgeItemIcon2", "ForgeNeedItemNum2"}) show(widget(S, n), false);
    setText(widget(S, "ForgeNeedTime"), app().getFormatTime(0));
    if (const db::Row* made = manor_->getForgeId() ? manor_->getStudioForgeItemInfoByType(manor_->getForgeId()) : nullptr) {
        setImage(widget(S, "Icon_ForgeStudioItem"), Common::getMoneyIcon2ByType(made->intOr("attrId")));
        setText(widget(S, "ForgeItemName"), moneyName(made->intOr("attrId")));
        setText(widget(S, "ForgeStudioItemNum"), "X" + std::to_string(made->intOr("attrNum")));
        if (auto* box = widget(S, "ShowCheckBox_Item")) box->setEnabled(false);
    }
    // A forge id of 0 means nothing was ordered, so the list is offered. With an id set, the time
    // decides: above 0 it is still being made, at 0 it waits to be taken.
    if (manor_->getForgeId() == 0) showStudioState(StudioState::Choosing);
    else showStudioState(studio.forgeTime > 0 ? StudioState::Producing : StudioState::Finished);
}

// Switches the studio between its list and the view of the ordered product. tick() calls it every
// second during production, so it sets states outright and can be repeated without effect.
void ManorScene::showStudioState(StudioState s) {
    constexpr int S = T::STUDIO;
    auto* get = widget(S, "Button_GetForgeItem");
    auto* forge = widget(S, "Button_Forge");
    show(widget(S, "ListView"), s == StudioState::Choosing);
    show(widget(S, "Panel_Forge"), s != StudioState::Choosing);
    show(get, s != StudioState::Choosing);
    switch (s) {
        case StudioState::Choosing:
            if (forge) forge->setEnabled(true), forge->setBright(true);
            break;
        case StudioState::Producing:
            show(widget(S, "FinishForgeFlag"), false);
            // The button for taking the product stays visible during production but cannot be
            // pressed; the Finished state turns it back on.
            if (get) get->setEnabled(false), get->setBright(false), get->setGrey(true);
            if (forge) forge->setEnabled(false), forge->setBright(false);
            break;
        case StudioState::Finished:
            show(widget(S, "FinishForgeFlag"), true);
            show(widget(S, "ForgeTimeTickBg"), false);
            if (get) get->setEnabled(true), get->setBright(true), get->setGrey(false);
            break;
    }
}

// Makes the check boxes act as a single choice: the row just touched is ticked and the rest are
// cleared. Touching the ticked box again leaves it ticked, because its state is set from the tag
// and not from the touch.
void ManorScene::selectForgeRow(int64_t row) {
    constexpr int S = T::STUDIO;
    curForgeTypeSel_ = row;
    if (auto* list = dynamic_cast<fw::ui::ListView*>(widget(S, "ListView")))
        for (auto* item : list->getItems())
            if (auto* box = dynamic_cast<fw::ui::CheckBox*>(app().seekWidget(item, "CheckBox_Item")))
                box->setSelected(box->getTag() == row);
    const db::Row* def = manor_ ? manor_->getStudioForgeItemInfoByType(row) : nullptr;
    if (!def) return;
    for (int k = 1; k <= Manor::kForgeCostSlots; ++k) {
        const std::string n = std::to_string(k);
        auto* icon = widget(S, ("ForgeItemIcon" + n).c_str());
        auto* num = widget(S, ("ForgeNeedItemNum" + n).c_str());
        // An id of 0 or less means that the product has no cost in this slot, so icon and number
        // are hidden.
        const int64_t id = def->intOr(db::FieldName::numbered("costId", k));
        show(icon, id > 0);
        show(num, id > 0);
        if (id <= 0) continue;
        setImage(icon, Common::getMoneyIcon2ByType(id));
        setText(num, app().formatNum(def->intOr(db::FieldName::numbered("costNum", k))));
    }
    setText(widget(S, "ForgeNeedTime"), app().getFormatTime(def->intOr("costTime")));
}

void ManorScene::onForge() {
    if (!manor_) return;
    // Checked before the choice: fillStudio() clears the choice, so during production the player
    // would otherwise be told to select a product.
    if (productionRuns()) {
        toast(MESSAGE_TIPS("MANOR_TIPS_ALREADY_FORGE"));
        return;
    }
    if (curForgeTypeSel_ == 0) {
        toast(MESSAGE_TIPS("MANOR_TIPS_SELECT_FORGE"));
        return;
    }
    manor_->forgeReq(curForgeTypeSel_);
}

// --- command hall -----------------------------------------------------------------------------

void ManorScene::fillCommand() {
    constexpr int C = T::COMMAND;
    if (!manor_) return;
    const auto& command = manor_->getCommandInfo();
    setText(widget(C, "NeedTime"), app().getFormatTime(command.lvUpNeedTime));
    setText(widget(C, "CurLv2"), "LV." + std::to_string(command.lv));
    // With nothing selected, the costs of line-up 1 are shown although no box is ticked. Line-ups
    // count from 1 and the array from 0: selection 3 reads lineUpType[2].
    const int shownLineUp = lineUpSel_ ? lineUpSel_ : 1;
    const auto& cost = command.lineUpType[static_cast<size_t>(shownLineUp - 1)];
    for (int k = 1; k <= Manor::kLineUpCostSlots; ++k) {
        const std::string n = std::to_string(k);
        const auto& slot = cost[static_cast<size_t>(k - 1)];
        auto* icon = widget(C, ("LineUp_Item" + n).c_str());
        auto* num = widget(C, ("NeedLineUpItemNum" + n).c_str());
        show(icon, slot.has_value());
        show(num, slot.has_value());
        if (!slot) continue;
        setImage(icon, Common::getMoneyIcon2ByType(slot->moneyId));
        setText(num, app().formatNum(slot->moneyNum));
    }
    for (int k = 1; k <= Manor::kLineUps; ++k) {
        setText(widget(C, ("LineUpLv" + std::to_string(k)).c_str()), "LV." + std::to_string(manor_->getLineUpLv(k)));
        auto* box = dynamic_cast<fw::ui::CheckBox*>(widget(C, ("CheckBox_LineUp0" + std::to_string(k)).c_str()));
        if (!box) continue;
        box->setTag(k);
        // Set from lineUpSel_ on every fill, which makes the boxes a single choice; a selection of
        // 0 matches no box.
        box->setSelected(k == lineUpSel_);
        box->addEventListener([this, k](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            selectLineUp(k);
        });
    }
}

void ManorScene::selectLineUp(int lineUp) {
    // Stored first, because fillCommand() takes both the costs and the ticked box from it.
    lineUpSel_ = lineUp;
    fillCommand();
    showLineUpDetail(lineUp);
}

// Closes the previous pop-up first, so no more than one is open. A line-up without a description
// for its level shows the level alone, and a touch on the centre panel closes the pop-up.
void ManorScene::showLineUpDetail(int lineUp) {
    closeLineUpDetail();
    auto detail = app().loadCSBFile(kLineUpDetailLayout);
    if (!detail || !manor_) return;
    detail->setName("LineUpDetail");
    lineUpDetail_ = detail.get();
    addChild(detail, kDetailZ);
    setImage(app().seekWidget(lineUpDetail_, "StuntIcon"), lineUpIcon(lineUp));
    const int64_t lv = manor_->getLineUpLv(lineUp);
    setText(app().seekWidget(lineUpDetail_, "StuntDesc"),
            "Lv." + std::to_string(lv) + ": " + manor_->getLineUpDesc(lineUp, lv).value_or(""));
    for (const char* n : {"UnLockBtn", "LockBtn", "StuntName"}) show(app().seekWidget(lineUpDetail_, n), false);
    if (auto* c = app().seekWidget(lineUpDetail_, "Panel_Center")) {
        c->setTouchEnabled(true);
        c->addClickEventListener([this](fw::ui::Widget*) { closeLineUpDetail(); });
    }
}

void ManorScene::closeLineUpDetail() {
    if (!lineUpDetail_) return;
    eng::Ptr<fw::ui::Widget> keep(lineUpDetail_);  // may be closing from its own touch
    // Cleared before the removal, so a second call in the meantime finds nothing to close.
    lineUpDetail_ = nullptr;
    keep->removeFromParent();
}

// Refuses in a fixed order: no line-up chosen, level limit reached, then the first material that
// falls short.
void ManorScene::onPromote() {
    if (!manor_) return;
    if (lineUpSel_ == 0) {
        toast(MESSAGE_TIPS("MANOR_LINEUP_SEL_TIPS"));
        return;
    }
    if (manor_->isLineUpLvLimit(lineUpSel_)) {
        toast(MESSAGE_TIPS("MANOR_COMMAND_LVUP_TIPS"));
        return;
    }
    // Relies on the check for 0 above: without it the index would be -1, which wraps to a huge
    // size_t.
    for (const auto& slot : manor_->getCommandInfo().lineUpType[static_cast<size_t>(lineUpSel_ - 1)])
        if (slot)
            if (auto text = manor_->isMaterialNotEnough(slot->moneyId, slot->moneyNum)) {
                toast(*text);
                return;
            }
    manor_->promoteLineUpReq(lineUpSel_);
}

// --- official seal ----------------------------------------------------------------------------

void ManorScene::fillOfficial() {
    constexpr int O = T::CHOP;
    if (!rankPanel_) {
        // The ranking panel is looked up in the whole layout, not inside the seal's panel, and is
        // remembered once found.
        rankPanel_ = widget(kNoPanel, "Panel_Rank");
        rankList_ = rankPanel_ ? app().seekWidget(rankPanel_, "RankListView") : nullptr;
    }
    if (rankPanel_) button(app().seekWidget(rankPanel_, "Button_Close"), [this] { show(rankPanel_, false); }, false);
    const auto& o = manor_->getOfficialInfo();
    // Null both at rank 0 and when the table has no such row; the three numbers below then read 0.
    const db::Row* rank = o.lv ? manor_->getbuildingPositionDefInfo().row(o.lv) : nullptr;
    for (int k = 1; k <= 3; ++k)
        setText(widget(O, ("ItemNum" + std::to_string(k)).c_str()),
                std::to_string(rank ? rank->intOr(db::FieldName::numbered("num", k)) : 0));
    // Without a rank the default title; a rank the table lacks shows nothing.
    setText(widget(O, "curChopLabel"), o.lv == 0 ? msgText("CHALLENGE_TEXT", "DEFAULT_TITLE")
                                                 : rank ? std::string(rank->strOr("title")) : std::string());
    setText(widget(O, "curElabel"), app().formatNum(o.curExploit));
    // A refresh time of 0 shows the ready text; other values are shown as a date.
    setText(widget(O, "Timelabel"), o.refreshTime == 0 ? MESSAGE_TIPS("MANOR_OK")
                                                       : formatText(MESSAGE_TIPS("MANOR_TICK"), dateParts(o.refreshTime)));
}

void ManorScene::openOfficialLayer() {
    if (!manor_) return;
    // A layer still open is replaced, so two never lie on top of each other.
    if (buyOfficialLayer_) buyOfficialLayer_->removeFromParent();
    auto layer = BuyOfficialLayer::create(*manor_);
    buyOfficialLayer_ = layer.get();
    layer->setCloseEvent([this] {
        if (!buyOfficialLayer_) return;
        eng::Ptr<BuyOfficialLayer> keep(buyOfficialLayer_);  // closing from its own button
        // Cleared before the removal, so onExit() and a later refresh do not touch a layer that is
        // gone.
        buyOfficialLayer_ = nullptr;
        keep->removeFromParent();
    });
    addChild(layer, kOfficialZ);
}

// Refreshes the purchase layer and the seal's panel behind it, whichever building is open at the
// moment.
void ManorScene::refreshPanelBuyOfficial() {
    if (buyOfficialLayer_) buyOfficialLayer_->refresh();
    if (manor_ && panel(T::CHOP)) fillOfficial();
}

void ManorScene::onRank(const nlohmann::json& event) { sectionViews::fillRankList(rankList_, plat::jsonArray(event, "data")); }

// --- answers, tick and pop-ups ----------------------------------------------------------------

void ManorScene::onManorUpdate(int type) {
    if (!manor_) return;
    switch (type) {
        // The first argument is the money id that selects the icon: 1 for the castle's yield here,
        // 2 for the mine's below.
        case M::MONEY: playYield(1, manor_->getCastleInfo().collectGoldNum); break;
        case M::LINEUP:
            fillCommand();
            if (lineUpSel_) playLineUp(lineUpSel_);
            // Returns early because fillCommand() has already refreshed the panel this answer
            // concerns.
            return;
        case M::SHUIJING: playYield(2, manor_->getStopeInfo().collectPebbleNum); break;
        case M::CD:
            // Plays the pop-up here. With no time left, the refill below hides the countdown, so
            // tick() finds it hidden and does not play the pop-up twice.
            if (hasLevelUp(curType_)) playLvUp(curType_);
            break;
        case M::FORGE_FINISH: toast(MESSAGE_TIPS("GET_SUCCESS")); break;
        case M::SALARY: toast(MESSAGE_TIPS("MANOR_SALARY")); break;
        case M::BUYOFFICIAL:
            toast(MESSAGE_TIPS("MANOR_OFFUP"));
            refreshPanelBuyOfficial();
            break;
        default: break;
    }
    if (curType_ == kNoPanel) return;
    fillPanel(curType_);
    tick();
}

// Shows the open building's remaining time and notices when it runs out. It reads the time from
// the model and does not count down itself, so extra calls after a fill or on entry do no harm.
void ManorScene::tick() {
    if (!manor_ || !hasLevelUp(curType_)) return;
    const int type = curType_;
    const Manor::BuildingInfo* info = record(type);
    auto* bg = widget(type, "TimeTickBg");
    if (info && info->restOfTime > 0) {
        show(bg, true);
        setText(widget(type, "TimeTick"), app().getFormatTime(info->restOfTime));
        show(widget(type, "Button_CD"), true);
        isBuildTick_[type] = true;
    } else if (isBuildTick_[type] && shown(bg)) {
        playLvUp(type);
        show(bg, false);
        setText(widget(type, "TimeTick"), "00:00:00");
        show(widget(type, "Button_CD"), false);
        isBuildTick_[type] = false;
    }
    // Production in the studio has a second countdown that works the same way, with isForgeTick_
    // as its flag.
    if (type != T::STUDIO) return;
    const int64_t left = manor_->getStudioInfo().forgeTime;
    auto* forgeBg = widget(type, "ForgeTimeTickBg");
    if (left > 0) {
        show(forgeBg, true);
        setText(widget(type, "ForgeTimeTick"), app().getFormatTime(left));
        showStudioState(StudioState::Producing);
        isForgeTick_ = true;
    } else if (isForgeTick_ && shown(forgeBg)) {
        show(forgeBg, false);
        setText(widget(type, "ForgeTimeTick"), "00:00:00");
        showStudioState(StudioState::Finished);
        isForgeTick_ = false;
    }
}

// Ends whatever pop-up is running before the next one starts. The delayed hide of an earlier
// pop-up would otherwise still fire and close the new one too soon.
void ManorScene::stopPopups() {
    if (!layout_) return;
    fw::ui::stopTimeline(layout_, "ShowAwardAnim");
    fw::ui::stopTimeline(layout_, "ShowLvUpAnim");
    if (showAward_) showAward_->stopAllActions(), showAward_->setVisible(false);
    if (showLvUp_) showLvUp_->stopAllActions(), showLvUp_->setVisible(false);
    if (auto* b = showLvUp_ ? app().seekWidget(showLvUp_, "Building") : nullptr) {
        b->stopAllActions();
        // The effects are children of the building picture that both level-up and line-up pop-ups
        // use. Left in place, they would pile up and also appear behind a line-up.
        for (const char* n : {"LvUpFront", "LvUpBack"})
            if (auto* fx = b->getChildByName(n)) fx->removeFromParent();
    }
}

// Shows the icon and amount, and hides the panel when its timeline ends. `amount` is what the
// model's answer reported as collected.
void ManorScene::playYield(int64_t moneyId, int64_t amount) {
    stopPopups();
    if (!showAward_) return;
    ++yieldPopups_;
    setImage(app().seekWidget(showAward_, "AwardIcon"), Common::getMoneyIcon2ByType(moneyId));
    setText(app().seekWidget(showAward_, "AwardNum"), "X" + std::to_string(amount));
    showAward_->setVisible(true);
    fw::ui::playTimeline(layout_, "ShowAwardAnim", [this] { show(showAward_, false); });
}

void ManorScene::playLvUp(int type) {
    stopPopups();
    auto* building = showLvUp_ ? app().seekWidget(showLvUp_, "Building") : nullptr;
    if (!building) return;
    ++lvUpPopups_[type];
    const auto size = building->getContentSize();
    // Two movements of the same effect, one at z 1 and one at -1, with the names stopPopups() uses
    // to find and remove them. An effect that cannot be created is skipped and the rest still
    // plays.
    for (const auto& [name, movement, z] : {std::tuple{"LvUpFront", "qian", 1}, std::tuple{"LvUpBack", "hou", -1}}) {
        auto fx = effects_.createEffectSp("zhaidishengji");
        if (!fx) continue;
        fx->setName(name);
        fx->setPosition(size.width / 2, size.height / 2);
        building->addChild(fx, z);
        effects_.playEffectAni(fx.get(), movement);
    }
    for (const auto& b : kBuildings)
        if (b.type == type) setImage(building, b.face);
    // The picture appears a moment after the effects start. stopPopups() can cancel that delayed
    // show, which leaves the picture hidden.
    building->setVisible(false);
    building->runAction(eng::sequence(eng::delayTime(kBuildingHidden), eng::show()));
    showLvUp_->setLocalZOrder(kPopupZ);
    showLvUp_->setVisible(true);
    fw::ui::playTimeline(layout_, "ShowLvUpAnim", [this] {
        // The delay before hiding starts when the timeline ends, not when the pop-up opens.
        if (showLvUp_) showLvUp_->runAction(eng::sequence(eng::delayTime(kLvUpHideAfter), eng::hide()));
    });
}

// Uses the level-up pop-up's panel and timeline, with the line-up's picture, no effects and its
// own delay before hiding.
void ManorScene::playLineUp(int lineUp) {
    stopPopups();
    auto* building = showLvUp_ ? app().seekWidget(showLvUp_, "Building") : nullptr;
    if (!building) return;
    ++lvUpPopups_[0];
    setImage(building, "Json/Manor/command_btn_lineup0" + std::to_string(lineUp) + "_nor.png");
    // Needed because a level-up pop-up cut short may have left the picture hidden.
    building->setVisible(true);
    showLvUp_->setVisible(true);
    fw::ui::playTimeline(layout_, "ShowLvUpAnim", [this] {
        if (showLvUp_) showLvUp_->runAction(eng::sequence(eng::delayTime(kLineUpHideAfter), eng::hide()));
    });
}

void ManorScene::toast(const std::string& text) {
    if (msgBox_) msgBox_->showText(text);
}

// Makes the scene available under its name; the factory ignores the arguments and creates a new
// scene on each call.
void installManorSubsystem() {
    screens::registerScene("ManorScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return ManorScene::create(); });
}
