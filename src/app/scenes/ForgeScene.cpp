/*
 * Builds the forge screen and moves materials or arms between a scrolling list and a plate in the
 * middle. Which of the two is handled depends on layer, and changeState swaps it only while
 * idleState holds, that is, while the plate is empty and no run is on. A tap on a list item adds
 * an entry to the forgeMgr row, flies an icon to the plate and lets resetPos space the row out and
 * tag it; a tap on a plate icon runs the same path backwards through flyBack. Three flags keep
 * this in order: processing blocks taps during a run, actionFinish blocks new flights until the
 * last one lands, and idleState guards mode changes and count refreshes. allStuff is a working
 * copy of the material counts with the units on the plate already taken off.
 */
#include "app/scenes/ForgeScene.h"

#include <nlohmann/json.hpp>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/ForgeMgr.h"
#include "app/data/arm.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/FormulaLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace {

// Arm icons rest at 0.3 both in the list and on the plate, so a flight between them starts and
// ends at the same size.
constexpr float kCountScale = 0.7f, kArmItemScale = 0.3f;

// Positions count from 1, as the list tags do; a position without a row gives id 0.
int64_t stuffId(int pos) {
    const db::Row* row = db::stuffDef().row(pos);
    return row ? row->intOr("id") : 0;
}

// The stuffDef position of a material's money id; 0 for none.
int stuffPos(int64_t moneyId) {
    for (int pos = 1; pos <= forgeScene::kCapacity; ++pos)
        if (stuffId(pos) == moneyId) return pos;
    return 0;
}

// A null widget, or one that isn't a Text, is skipped: dynamic_cast gives null for both, so
// callers can pass a lookup result unchecked.
void setText(fw::ui::Widget* w, const std::string& t) {
    if (auto* x = dynamic_cast<fw::ui::Text*>(w)) x->setString(t);
}

std::string qualityFrame(int64_t quality) { return "photo/newAssets/quality/frame" + std::to_string(quality) + ".png"; }

}  // namespace

// A null row still gives an icon, using icon id 0 and quality 1. The frame is a centred child of
// the icon, so it moves and scales with it.
eng::Ptr<fw::ui::ImageView> forgeArmIcon(const db::Row* row) {
    auto icon = fw::ui::ImageView::create(Common::getArmIconById(row ? row->intOr("icon") : 0));
    auto frame = fw::ui::ImageView::create(qualityFrame(row ? row->intOr("quality") : 1));
    frame->setName("frame");
    const auto s = icon->getContentSize();
    frame->setPosition(s.width / 2, s.height / 2);
    icon->addChild(frame, 1);
    return icon;
}

forgeScene::forgeScene() {
    setName("ForgeScene");
    // The manager is held as a raw pointer that belongs to the player, so player_ has to stay set
    // for as long as mgr_ is used. Without a player mgr_ is null, which is why the methods below
    // test it.
    player_ = currentMainPlayer();
    mgr_ = player_ ? player_->getForgeManager() : nullptr;
    if (mgr_) mgr_->initData();

    if (auto root = app().loadCCSJsonFile(kLayout)) {
        root_ = root.get();
        addChild(root);
    }
    list_ = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    plate_ = widget("plate");
    center_ = widget("Center");
    if (!center_) center_ = this;  // a layout without it still runs its sequences
    auto bar = MainMenuLayer::create();
    toolBar_ = bar.get();
    addChild(bar, kToolBarZ);
    auto msg = MessageBoxLayer::create();
    msgBox_ = msg.get();
    addChild(msg, kToastZ);
    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    confirmBox_ = box.get();
    addChild(box, kConfirmZ);

    // Both armatures are centred on turnPic. Its centre is taken in world space because the
    // picture sits deep in the layout while the armatures are direct children of the scene;
    // without the picture they go to the middle of the window.
    const eng::Vec2 mid = [this] {
        auto* turn = widget("turnPic");
        const auto win = eng::director().getWinSize();
        return turn ? turn->convertToWorldSpace({turn->getContentSize().width / 2, turn->getContentSize().height / 2})
                    : eng::Vec2{win.width / 2, win.height / 2};
    }();
    // The export files must be registered before the armatures are created, since create looks
    // them up by name. onExit takes the registration back.
    eng::armatureDataManager().addArmatureFileInfo(kForgeAni);
    eng::armatureDataManager().addArmatureFileInfo(kStartAni);
    auto forge = eng::Armature::create("duanzao");
    forge->setPosition(mid);
    forgeAni_ = forge.get();
    addChild(forge, kAniZ);
    auto start = eng::Armature::create("duanzaokaishi");
    start->setPosition(mid);
    start->setVisible(false);
    startAni_ = start.get();
    addChild(start, kAniZ);

    // Hooks a tap handler to a named widget and skips names the layout lacks. The sound flag is
    // for buttons that should not play the normal click, here the two that start a run.
    auto press = [this](const char* name, std::function<void()> fn, bool sound = true) {
        if (auto* w = widget(name))
            w->addClickEventListener([fn = std::move(fn), sound](fw::ui::Widget*) {
                if (sound) app().playSound(SOUNDS_FX::NORMALBTN);
                fn();
            });
    };
    // Both tabs run the same toggle: the new mode follows from layer, not from which tab was
    // tapped.
    press("forgeSel", [this] { changeState(); });
    press("fuseSel", [this] { changeState(); });
    press("forgeBtn", [this] { if (!processing) forgeArm(); }, false);
    press("fuseBtn", [this] { if (!processing) fuseArm(); }, false);
    press("formulaBtn", [this] { processing ? toast(MESSAGE_TIPS("FORGE_WARN")) : showformulaLayer(); });
    press("ManualBtn", [this] { processing ? toast(MESSAGE_TIPS("FORGE_WARN")) : showManualLayer(); });
    // Recast and take work only while a reveal is on offer, so a tap at another time can't act on
    // an arm that isn't shown.
    press("recastBtn", [this] {
        if (!revealShown_) return;
        if (auto* info = widget("armInfo")) info->setVisible(false);
        recastVerify();
    });
    press("getBtn", [this] {
        if (!revealShown_) return;
        if (auto* info = widget("armInfo")) info->setVisible(false);
        // The arm is taken before the forge result is reset, and endRun comes last to read the
        // counts again and return the screen to idle.
        getArm();
        if (mgr_) mgr_->resetForgeResult();
        endRun();
    });
    if (auto* info = widget("armInfo")) {
        // Lookups that find nothing put null in this vector; the dynamic_cast in the loop below
        // drops them.
        std::vector<fw::ui::Widget*> labels{fw::ui::seekWidget(info, "name")};
        for (int k = 1; k <= kAttrSlots; ++k)
            if (auto* slot = fw::ui::seekWidget(info, "attr_" + std::to_string(k)))
                labels.insert(labels.end(), {fw::ui::seekWidget(slot, "name"), fw::ui::seekWidget(slot, "num")});
        for (auto* label : labels)
            if (auto* t = dynamic_cast<fw::ui::Text*>(label)) t->setFontName(TTF_FILE::FZDH);
    }

    setStuffList();
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainLayer();
    });
}

forgeScene::~forgeScene() = default;

fw::ui::Widget* forgeScene::widget(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

// The formula listener is in place before the request goes out, so its answer can't arrive
// unheard.
void forgeScene::onEnter() {
    eng::Scene::onEnter();
    if (mgr_) {
        formulaListener_ = mgr_->addEventListener(forgeMgr::GETFORMULA, [this](const nlohmann::json& e) { applyFormula(e); });
        mgr_->onFormulaReq();
    }
    // An idle screen follows the role's pushes, such as those of a run it stopped waiting for.
    if (player_)
        roleListener_ = player_->addEventListener(EVENT_CODE::UPDATEROLE, [this](const nlohmann::json&) {
            // Counts are not re-read while units lie on the plate: allStuff has those units taken
            // off, and a fresh read would make them available a second time.
            if (idleState && !processing) refreshCounts();
        });
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
    app().playMusic(SOUNDS_FX::FORGEBGMUSIC, true);
    if (root_) fw::ui::playTimeline(root_, "EnterAni");
    slowDown();
}

// Undoes onEnter and the armature setup. The listeners go first because their handlers capture
// this scene, and the armatures leave the tree before the data they were built from is removed.
void forgeScene::onExit() {
    formulaListener_ = {};
    armListener_ = {};
    roleListener_ = {};
    if (forgeAni_) forgeAni_->removeFromParent();
    if (startAni_) startAni_->removeFromParent();
    forgeAni_ = startAni_ = nullptr;
    eng::armatureDataManager().removeArmatureFileInfo(kForgeAni);
    eng::armatureDataManager().removeArmatureFileInfo(kStartAni);
    // The model keeps no item of a screen that has gone, and the answer of a run the screen
    // left is no one's.
    if (mgr_) {
        // Only a run still in progress is given up; runSeq_ is 0 until a run has had a number.
        if (processing && runSeq_) mgr_->abandon(runSeq_);
        mgr_->initData();
    }
    eng::Scene::onExit();
}

void forgeScene::toast(const std::string& text) { msgBox_->showText(text); }

void forgeScene::setForgeUIVisible(bool visible) {
    for (const char* part : {"Top", "Center", "Cover", "Bottom"})
        if (auto* w = widget(part)) w->setVisible(visible);
}

void forgeScene::setIdleState() {
    processing = false;
    idleState = true;
}

// Reads the owned amounts from the current player, with position p at index p - 1. No player, or a
// material the player has no entry for, counts as 0.
std::array<int64_t, forgeScene::kCapacity> forgeScene::getAllStuffInfo() const {
    std::array<int64_t, kCapacity> out{};
    auto player = currentMainPlayer();
    for (int pos = 1; pos <= kCapacity; ++pos)
        out[static_cast<size_t>(pos - 1)] = player ? player->getMaterialNumById(stuffId(pos)).value_or(0) : 0;
    return out;
}

// Finds a list item by tag, not by index. Tags are positions 1 to 10 in make mode but indices from
// 0 into armlist in fuse mode.
fw::ui::Widget* forgeScene::listItem(int tag) const {
    if (!list_) return nullptr;
    for (auto* item : list_->getItems())
        if (item->getTag() == tag) return item;
    return nullptr;
}

// Gives the centre of a list item's icon in plate coordinates. Going through world space takes in
// the list's scroll offset, so flights start and end where the item is now. A missing item or
// plate gives the origin.
eng::Vec2 forgeScene::platePoint(fw::ui::Widget* item) const {
    if (!item || !plate_) return {};
    auto* icon = fw::ui::seekWidget(item, "item");
    eng::Node* at = icon ? static_cast<eng::Node*>(icon) : item;
    const auto s = at->getContentSize();
    return plate_->convertToNodeSpace(at->convertToWorldSpace({s.width / 2, s.height / 2}));
}

// Items pop up one after the other, overshooting and then settling. Position 3 waits 0.24 s, grows
// for 0.08 s and settles for 0.06 s, so it is done at 0.38 s.
void forgeScene::popIn(fw::ui::Widget* item, int pos, float big, float settle) {
    item->setScale(0);
    item->runAction(eng::sequence(eng::delayTime((pos - 1) * 0.12), eng::scaleTo(0.08, big), eng::scaleTo(0.06, settle)));
}

// Re-reads the counts and rebuilds the list from scratch, so it belongs to moments when the plate
// is empty, such as construction and a mode change. If an item layout fails to load, the list
// stops at that position.
void forgeScene::setStuffList() {
    allStuff = getAllStuffInfo();
    if (!list_) return;
    list_->removeAllItems();
    for (int pos = 1; pos <= kCapacity; ++pos) {
        auto item = app().loadCCSJsonFile(kStuffItem);
        if (!item) return;
        item->setTag(pos);
        const std::string icon = Common::getMoneyIconByType(stuffId(pos));
        if (auto* btn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(item.get(), "item"))) {
            btn->loadTextures(icon, icon);
            // A grey copy lies over the coloured icon; setItemState shows it once the material has
            // run out.
            auto grey = fw::ui::ImageView::create(icon);
            grey->setName("grey");
            grey->setGrey(true);
            grey->setPosition(btn->getContentSize().width / 2, btn->getContentSize().height / 2);
            btn->addChild(grey, 1);
            btn->addClickEventListener([this, pos](fw::ui::Widget*) {
                if (processing) return;
                app().playSound(SOUNDS_FX::FORGEADD);
                if (!mgr_) return;
                // The plate limit is tested first so that a full plate gets a message; a tap
                // during a flight or on a used-up material does nothing.
                if (mgr_->getStuffNum() >= kCapacity) {
                    toast(MESSAGE_TIPS("FORGE_STUFF_ENOUGH"));
                    return;
                }
                if (actionFinish && allStuff[static_cast<size_t>(pos - 1)] > 0) addStuff(pos);
            });
            popIn(btn, pos, 1.3f, 1.0f);
        }
        if (auto* num = fw::ui::seekWidget(item.get(), "num")) num->setScale(kCountScale);
        // The item must be in the list before setItemState runs, because that method finds it
        // through its tag.
        list_->pushBackCustomItem(item.get());
        setItemState(pos);
    }
}

// Shows one material's count from allStuff. At zero or below the number disappears and the grey
// icon covers the coloured one.
void forgeScene::setItemState(int pos) {
    auto* item = listItem(pos);
    if (!item || pos < 1 || pos > kCapacity) return;
    const int64_t count = allStuff[static_cast<size_t>(pos - 1)];
    auto* num = fw::ui::seekWidget(item, "num");
    auto* grey = fw::ui::seekWidget(item, "grey");
    setText(num, std::to_string(count));
    if (num) num->setVisible(count > 0);
    if (grey) grey->setVisible(count <= 0);
}

void forgeScene::refreshCounts() {
    allStuff = getAllStuffInfo();
    // In fuse mode the list holds arms whose tags overlap the material positions, so only the
    // stored counts are updated there.
    if (layer == FORGE)
        for (int pos = 1; pos <= kCapacity; ++pos) setItemState(pos);
}

// Fills armlist from the manager's arms and builds one list item for each. An item's tag is its
// index in armlist, which addArm and markArm rely on, so the two must be rebuilt together.
void forgeScene::setArmList() {
    armlist.clear();
    if (mgr_)
        for (const auto& a : mgr_->getAllArms()) armlist.push_back({a, false});
    if (!list_) return;
    list_->removeAllItems();
    for (size_t i = 0; i < armlist.size(); ++i) {
        auto item = app().loadCCSJsonFile(kArmItem);
        if (!item) return;
        const int tag = static_cast<int>(i);
        item->setTag(tag);
        const db::Row& row = armlist[i].a->getArmDef();
        const std::string icon = Common::getArmIconById(row.intOr("icon"));
        const std::string frame = qualityFrame(row.intOr("quality"));
        if (auto* btn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(item.get(), "item"))) {
            btn->loadTextures(icon, icon);
            if (auto* f = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(btn, "frame"))) f->loadTexture(frame);
            const auto s = btn->getContentSize();
            // Grey copies of the icon and its frame start hidden; markArm shows them while the arm
            // is on the plate.
            for (auto [name, path] : {std::pair{"greyIcon", icon}, {"greyFrame", frame}}) {
                auto grey = fw::ui::ImageView::create(path);
                grey->setName(name);
                grey->setGrey(true);
                grey->setVisible(false);
                grey->setPosition(s.width / 2, s.height / 2);
                btn->addChild(grey, 2);
            }
            btn->addClickEventListener([this, tag](fw::ui::Widget*) {
                if (processing) return;
                app().playSound(SOUNDS_FX::FORGEADD);
                if (!mgr_) return;
                if (mgr_->getArmNum() >= kCapacity) {
                    toast(MESSAGE_TIPS("FUSE_ARM_ENOUGH"));
                    return;
                }
                // Each arm can be on the plate only once, so a selected one ignores further taps.
                if (static_cast<size_t>(tag) < armlist.size() && !armlist[static_cast<size_t>(tag)].selected) addArm(tag);
            });
            // popIn counts from 1 while these tags start at 0. The overshoot of 0.39 is 1.3 times
            // the resting 0.3, the same ratio as for materials.
            popIn(btn, tag + 1, 0.39f, kArmItemScale);
        }
        list_->pushBackCustomItem(item.get());
    }
}

// Switches between make and fuse mode. It refuses unless the screen is idle, because plate entries
// hold positions in the list about to be replaced. layer changes before the list is rebuilt, as
// resetPos and refreshCounts choose their data by it.
void forgeScene::changeState() {
    auto show = [this](const char* name, bool on) {
        if (auto* w = widget(name)) w->setVisible(on);
    };
    auto tabs = [this](const char* forgeImg, const char* fuseImg) {
        if (auto* b = dynamic_cast<fw::ui::Button*>(widget("forgeSel"))) b->loadTextures(forgeImg, forgeImg);
        if (auto* b = dynamic_cast<fw::ui::Button*>(widget("fuseSel"))) b->loadTextures(fuseImg, fuseImg);
    };
    if (layer == FORGE) {
        if (!idleState) return toast(MESSAGE_TIPS("FORGE_WARN"));
        layer = FUSE;
        setArmList();
        show("formulaBtn", false);
        show("ManualBtn", false);
        tabs("Json/ForgeScene/duanzao_off.png", "Json/ForgeScene/fenjie_on.png");
        show("forgeBtn", false);
        show("fuseBtn", true);
    } else {
        if (!idleState) return toast(MESSAGE_TIPS("FUSE_WARN"));
        layer = FORGE;
        setStuffList();
        show("formulaBtn", true);
        show("ManualBtn", true);
        tabs("Json/ForgeScene/duanzao_on.png", "Json/ForgeScene/fenjie_off.png");
        show("forgeBtn", true);
        show("fuseBtn", false);
    }
}

eng::Ptr<eng::Node> forgeScene::makeStuffPlateItem(int pos) {
    auto item = fw::ui::ImageView::create(Common::getMoneyIconByType(stuffId(pos)));
    item->setTouchEnabled(true);
    fw::ui::Widget* self = item.get();
    // The tag is read at tap time, not captured, because resetPos renumbers the row whenever an
    // item joins or leaves. The handler holds a plain pointer to its own widget, since an owning
    // one would keep the widget alive through itself.
    item->addClickEventListener([this, self](fw::ui::Widget*) { removeStuff(self->getTag()); });
    return item;
}

eng::Ptr<eng::Node> forgeScene::makeArmPlateItem(const arm& a) {
    auto item = forgeArmIcon(&a.getArmDef());
    item->setScale(kArmItemScale);
    item->setTouchEnabled(true);
    fw::ui::Widget* self = item.get();
    item->addClickEventListener([this, self](fw::ui::Widget*) { removeArm(self->getTag()); });
    return item;
}

// The entry must already be in the manager's row: the landing callback lays out that row, which
// moves the new icon from the plate's centre to its place and gives it its tag.
void forgeScene::flyIn(eng::Ptr<eng::Node> item, int listTag) {
    // Leaves idle at take-off, so the mode can't change while the icon is in the air; resetPos
    // sets actionFinish again on landing.
    idleState = false;
    actionFinish = false;
    item->setPosition(platePoint(listItem(listTag)));
    plate_->addChild(item);
    const auto s = plate_->getContentSize();
    item->runAction(eng::sequence(eng::moveTo(kFlight, {s.width / 2, s.height / 2}), eng::callFunc([this] { resetPos(); })));
}

// Shared by both modes. `place` counts from 1 in the plate row. Nothing happens during another
// flight or a run, or when the row has no such entry.
void forgeScene::flyBack(int place, std::function<void(int idx)> landed) {
    if (!actionFinish || processing || !mgr_) return;
    const bool stuffs = layer == FORGE;
    const forgeMgr::Entry* e = stuffs ? mgr_->getStuffBtnAndIdx(static_cast<size_t>(place))
                                      : mgr_->getArmBtnAndIdx(static_cast<size_t>(place));
    if (!e || !e->btn) return;
    actionFinish = false;
    eng::Node* btn = e->btn.get();
    // idx and the node pointer are copied out because the callback runs after the flight, when the
    // entry may sit elsewhere in the row.
    const int idx = e->idx;
    btn->runAction(eng::sequence(eng::moveTo(kFlight, platePoint(listItem(idx))), eng::callFunc([this, btn, idx, stuffs, landed] {
        // Its place now: the row may have been renumbered during the flight.
        const auto& row = stuffs ? mgr_->getUseStuff() : mgr_->getFuseArm();
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i].btn.get() == btn) {
                // The loop counts from 0 and the manager's places from 1, hence the + 1.
                stuffs ? mgr_->removeStuffByIdx(i + 1) : mgr_->removeArmByIdx(i + 1);
                break;
            }
        // Closes the gap and allows the next flight. The screen becomes idle again only when the
        // last item has left the plate.
        resetPos();
        if ((stuffs ? mgr_->getStuffNum() : mgr_->getArmNum()) == 0) idleState = true;
        landed(idx);
    })));
}

// Puts one unit on the plate. The count drops at take-off, not on landing, so the list shows at
// once what is left. The tap handler has already checked the count, the plate limit and that no
// flight is on.
void forgeScene::addStuff(int pos) {
    if (!mgr_ || !plate_) return;
    auto item = makeStuffPlateItem(pos);
    mgr_->addUseStuff(item, pos);
    flyIn(item, pos);
    --allStuff[static_cast<size_t>(pos - 1)];
    setItemState(pos);
}

void forgeScene::removeStuff(int place) {
    // The unit is credited only when its icon lands, after it has left the manager's row.
    flyBack(place, [this](int pos) {
        if (pos >= 1 && pos <= kCapacity) ++allStuff[static_cast<size_t>(pos - 1)];
        setItemState(pos);
    });
}

void forgeScene::markArm(int listPos, bool selected) {
    // A negative position turns into a huge size_t and fails this test, so it needs no check of
    // its own.
    if (static_cast<size_t>(listPos) < armlist.size()) armlist[static_cast<size_t>(listPos)].selected = selected;
    if (auto* li = listItem(listPos))
        for (const char* name : {"greyIcon", "greyFrame"})
            if (auto* g = fw::ui::seekWidget(li, name)) g->setVisible(selected);
}

// Puts the arm at a list index on the plate and greys its list item. Unlike a material it has no
// count: the selected flag alone shows that it is in use.
void forgeScene::addArm(int listPos) {
    if (!mgr_ || !plate_ || listPos < 0 || static_cast<size_t>(listPos) >= armlist.size()) return;
    auto item = makeArmPlateItem(*armlist[static_cast<size_t>(listPos)].a);
    mgr_->addFuseArm(item, listPos);
    flyIn(item, listPos);
    markArm(listPos, true);
}

void forgeScene::removeArm(int place) {
    flyBack(place, [this](int listPos) { markArm(listPos, false); });
}

// Spaces the current mode's row evenly around the plate's centre and renumbers it. It also ends
// the current flight, and does so before the early return, so a missing plate can't leave
// actionFinish false for good.
void forgeScene::resetPos(bool animate) {
    actionFinish = true;
    if (!mgr_ || !plate_) return;
    const auto& row = layer == FORGE ? mgr_->getUseStuff() : mgr_->getFuseArm();
    const auto s = plate_->getContentSize();
    const float n = static_cast<float>(row.size());
    for (size_t k = 1; k <= row.size(); ++k) {
        eng::Node* item = row[k - 1].btn.get();
        if (!item) continue;
        // With 3 items and a gap of 20 the x offsets from the centre are -20, 0 and 20; with 10
        // they run from -90 to 90.
        const eng::Vec2 at{s.width / 2 - (n - 1) * kItemGap / 2 + kItemGap * static_cast<float>(k - 1), s.height / 2};
        // The tag is the item's place from 1, the number its tap handler passes to removeStuff or
        // removeArm.
        item->setTag(static_cast<int>(k));
        if (animate)
            item->runAction(eng::moveTo(kRowMove, at));
        else
            item->setPosition(at);
    }
}

// Replaces the plate's contents with a recorded formula. The whole list is checked before anything
// changes, so a refused formula leaves the plate and counts as they were.
void forgeScene::applyFormula(const nlohmann::json& event) {
    const auto& list = plat::jsonArray(event, "data");
    if (!mgr_ || !plate_ || layer != FORGE || processing) {
        PLOG_WARN("forge") << "a formula arrived while it cannot be applied; ignored";
        return;
    }
    // Only whole units of forge materials, at most a plate's worth.
    int64_t units = 0;
    // An empty list is refused too. Entries add up across the list: 6 of one material and 5 of
    // another make 11 units, one more than the plate holds.
    bool valid = !list.empty();
    for (const auto& m : list) {
        const int64_t num = plat::jsonInt(m, "Num");
        if (stuffPos(plat::jsonInt(m, "Type")) == 0 || num < 1 || num > kCapacity)
            valid = false;
        else
            units += num;
    }
    if (!valid || units > kCapacity) {
        PLOG_WARN("forge") << "formula names no forge material or more than a plate holds; refused";
        toast(MESSAGE_TIPS("FORMULA_INVALID"));
        return;
    }
    // A fresh read gives back the units now on the plate, which the next line clears; the
    // formula's own units are then taken off these full counts.
    refreshCounts();
    mgr_->removeAllUseStuff();
    for (const auto& m : list) {
        const int pos = stuffPos(plat::jsonInt(m, "Type"));
        const int64_t num = plat::jsonInt(m, "Num");
        // If this leaves zero or less, setItemState shows the material as used up.
        allStuff[static_cast<size_t>(pos - 1)] = plat::satSub(allStuff[static_cast<size_t>(pos - 1)], num);
        setItemState(pos);
        for (int64_t n = 0; n < num; ++n) {
            auto item = makeStuffPlateItem(pos);
            plate_->addChild(item);
            mgr_->addUseStuff(item, pos);
        }
    }
    // Units are placed at once, without a flight. The call is still needed for their tags, without
    // which a tap could not tell which one to remove.
    resetPos(false);
    // The plate now holds units, so the mode is locked and role updates leave the counts alone.
    idleState = false;
    setForgeUIVisible(true);
    if (formulaLayer_) formulaLayer_->setVisible(false);
}

// The manual is built on first use and afterwards only shown and hidden. If its layout fails to
// load, manual_ stays null and the next tap tries again.
void forgeScene::showManualLayer() {
    if (!manual_) {
        auto root = app().loadCCSJsonFile(kManual);
        if (!root) return;
        root->setTouchEnabled(true);  // the screen below takes no taps while it shows
        manual_ = root.get();
        addChild(root, kManualZ);
        if (auto* note = dynamic_cast<fw::ui::Text*>(app().findWidget(manual_, "noteText", kManual))) {
            note->setFontName(TTF_FILE::FZDH);
            note->setTextColor({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b});
            note->setFontSize(21);
            note->setString(msgLines("FORGE_MANUAL_TXT"));
        }
        if (auto* title = dynamic_cast<fw::ui::Text*>(app().findWidget(manual_, "Title", kManual)))
            title->setString(MESSAGE_TIPS("FORGE_MANUAL_TITLE"));
        if (auto* close = app().findWidget(manual_, "close_Btn", kManual))
            close->addClickEventListener([this](fw::ui::Widget* b) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                manual_->setVisible(false);
                // The close button ignores taps for half a second after use, then works again for
                // the next time the manual is shown.
                b->setTouchEnabled(false);
                b->runAction(eng::sequence(eng::delayTime(0.5), eng::callFunc([b] { b->setTouchEnabled(true); })));
            });
    }
    manual_->setVisible(true);
}

// Hides the forge controls and shows the records layer, which is created once and kept.
// applyFormula reverses both when a formula is accepted; a refused one leaves the records open.
void forgeScene::showformulaLayer() {
    setForgeUIVisible(false);
    if (!formulaLayer_) {
        auto layer = formulaLayer::create(this);
        formulaLayer_ = layer.get();
        addChild(layer, kFormulaZ);
    }
    formulaLayer_->setVisible(true);
}

void installForgeSubsystem() {
    // The factory builds a new scene for each request and ignores the arguments.
    screens::registerScene("ForgeScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return forgeScene::create(); });
}
