/*
 * Draws the login screen and passes its taps to a LoginFlow, which answers through the FlowView
 * callbacks set up in the constructor. The constructor loads the message schema, makes the two
 * boxes, starts the flow's web requests and then builds the widgets, most of which stay null if
 * the layout fails to load. The flow's data fills the world rows, the current world and the
 * directory line; a tap on a row goes back through onItemTapped to selectWorld, and the login
 * button goes to login. onEnter and onExit bracket the flow's active time. installLoginSubsystem
 * registers the scene and fills the hooks through which the application object and the channel SDK
 * reach each other.
 */
#include "app/scenes/LoginScene.h"

#include <algorithm>
#include <cstdlib>

#include "app/data/StoredVolume.h"
#include "app/data/Common.h"
#include "app/data/chainManagers.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/selectBeginCardLayer.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"
#include "platform/UserDefault.h"
#include "sdk/SdkManager.h"
#include "update/launcher/FileList.h"

using fw::ui::seekWidget;

namespace {

// Higher values draw over lower ones: the warning (99) covers the layout (10) and the notice (90),
// while the loading box (101) and the toast (200) stay above the confirm box (100).
constexpr int kLayoutZ = 10, kBgZ = -2, kWarnZ = 99, kLoadingZ = 101, kConfirmZ = 100, kToastZ = 200;
constexpr int kNoticeZ = 90, kNewRoleZ = 100;

// A failure is only logged and the scene is still built. With an empty path the load is never
// tried and err stays empty, so the log says "missing" instead.
void registerSchema() {
    const std::string path = plat::FileUtils::instance().fullPathForFilename(CONFIG_PROTOBUF_PATH);
    std::string err;
    if (path.empty() || !plat::protoCodec().loadDescriptorSetFile(path, &err))
        PLOG_ERROR("login") << "message schema " << CONFIG_PROTOBUF_PATH << " not loaded: " << (path.empty() ? "missing" : err);
}

int64_t readVersionCode() {
    return login::parseVersionCode(plat::FileUtils::instance().getStringFromFile("switch.txt"));
}

std::string currentWorldText(int64_t id, const std::string& name) {
    return login::worldNameText(MESSAGE_TIPS("SERVER_NAME"), id, name);
}

// The badge of a new world, made on first use.
eng::Node* newBadge(eng::Node* parent, eng::Node*& badge) {
    // The badge is cached in the caller's pointer, so later calls return the same node. Callers
    // use the result unchecked, so parent must not be null while there is no badge yet. On a 200
    // by 80 parent it sits at (174, 68).
    if (!badge && parent) {
        auto img = fw::ui::ImageView::create(loginScene::kNewBadge);
        img->setName("NewBadge");
        img->setTouchEnabled(false);
        const auto size = parent->getContentSize();
        img->setPosition(size.width - 26, size.height - 12);
        badge = img.get();
        parent->addChild(img, 5);
    }
    return badge;
}

// An empty stored volume means full volume. Built as a new string, not assigned from a literal:
// GCC 12's optimiser reports a false stringop-overflow on the literal assignment.
std::string storedVolume(const char* key) {
    std::string text = plat::UserDefault::instance().getStringForKey(key);
    return text.empty() ? std::string("1") : text;
}

}  // namespace

loginScene::loginScene() {
    setName("LoginScene");
    registerSchema();

    // Both boxes exist before the flow does, since the toast callback uses msgBox without a null
    // check.
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, kConfirmZ);
    confirm->hideConfirmBoxLayer();
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kToastZ);
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey();
    });
    versionCode_ = readVersionCode();

    // The flow keeps these callbacks and the scene owns the flow, so the captured this stays valid
    // for as long as flow_ exists.
    login::FlowView view;
    view.buildWorldList = [this](const std::vector<login::WorldRecord>& l) { buildWorldList(l); };
    view.showCurrentWorld = [this](const login::WorldRecord& w) { showCurrentWorld(w); };
    view.showDirectory = [this](login::DirState s) { showDirectory(s); };
    view.showLoading = [this](const std::string& t) { showLoading(t); };
    view.hideLoading = [this] {
        if (loadingBox_) loadingBox_->setVisible(false);
    };
    view.toast = [this](const std::string& t) { msgBox->showText(t); };
    view.backToWorldList = [this] { openWorldList(); };
    view.showNewRole = [this] { showNewRole(); };
    // The cast gives null when no new-role layer has been opened, and the call then does nothing.
    view.resumeNewRole = [this] {
        if (auto* layer = dynamic_cast<selectBeginCardLayer*>(newRole_)) layer->resendAfterReconnect();
    };
    view.showNotice = [this] { showNotice(); };
    view.enterMain = [] { app().enterMainLayer(); };
    flow_ = std::make_unique<login::LoginFlow>(std::move(view), login::flowOptions());
    // The widget pointers are still null here; the list, directory and loading callbacks return
    // early when their widget is missing.
    flow_->startWebRequests(versionCode_);

    buildScreen();
}

loginScene::~loginScene() = default;

void loginScene::buildScreen() {
    const auto win = eng::director().getWinSize();
    const eng::Vec2 centre{win.width / 2, win.height / 2};

    auto root = fw::ui::loadLayout(kLayout);
    if (root) {
        layout_ = root.get();
        addChild(root, kLayoutZ);
        layout_->setVisible(false);
        loginLayer_ = seekWidget(layout_, "LoginLayer");
        dirPanel_ = seekWidget(layout_, "Panel_DirList");
        list_ = seekWidget<fw::ui::ListView>(layout_, "SelSvrLayer");
        current_ = seekWidget(layout_, "CurrentSvr");
        if (current_) {
            currentLight_ = seekWidget<fw::ui::ImageView>(current_, "StatusLight");
            currentName_ = seekWidget<fw::ui::Text>(current_, "SvrName");
            current_->addClickEventListener([this](fw::ui::Widget*) {
                // panelLive_ turns true once the flow has named a current world. Until then a tap
                // makes the flow explain the wait instead of opening the list. openWorldList plays
                // the click sound itself, so this branch returns before the one below.
                if (panelLive_) {
                    openWorldList();
                    return;
                }
                app().playSound(SOUNDS_FX::NORMALBTN);
                flow_->explainWaiting();
            });
        }
        if (auto* btn = seekWidget(layout_, "LoginBtn"))
            btn->addClickEventListener([this](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                login();
            });
    } else {
        PLOG_ERROR("login") << "layout " << kLayout << " did not load";
    }

    auto bg = eng::Sprite::create("bg/loginBg.png");
    bg->setPosition(centre);
    addChild(bg, kBgZ);
    auto warn = eng::Sprite::create("bg/warn.png");
    warn->setPosition(centre);
    warn_ = warn.get();
    addChild(warn, kWarnZ);

    auto loading = eng::Sprite::create("Json/MainFrame/gonggaodi.png");
    loading->setPosition(centre.x, centre.y - 150);
    loading->setVisible(false);
    // The text is a child of the box, so showing or hiding the box takes the label with it.
    auto loadingText = eng::Label::create("", TTF_FILE::FZY4, 25);
    loadingText->setAnchorPoint({0.5f, 0.5f});
    const auto ls = loading->getContentSize();
    loadingText->setPosition(ls.width / 2, ls.height / 2);
    loadingLabel_ = loadingText.get();
    loading->addChild(loadingText);
    loadingBox_ = loading.get();
    addChild(loading, kLoadingZ);

    // Until the directory answers, a line over the current world says the list is on its way.
    if (loginLayer_) {
        auto label = Common::createLabel(MESSAGE_TIPS("SERVER_LIST_LOADING"), 320, 400, 22);
        dirLabel_ = label.get();
        loginLayer_->addChild(label, 5);
    }

    // The light stays grey until the directory has named the world.
    if (currentLight_) currentLight_->setGrey(true);

    // A file that is missing or does not parse leaves versionLabel_ null and the screen without a
    // version line. The label hangs on the scene, not on the layout, so hiding the layout does not
    // hide it.
    if (auto text = plat::FileUtils::instance().getStringFromFile(upd::kFileListName)) {
        if (auto list = upd::parseFileList(*text)) {
            auto label = eng::Label::create(MESSAGE_TIPS("VERSION") + list->versionText(), TTF_FILE::FZY4, 26);
            label->setAnchorPoint({0, 0.5f});
            label->setHorizontalAlignment(eng::HAlign::Left);
            label->setPosition(20, 30);
            versionLabel_ = label.get();
            addChild(label, kLayoutZ + 1);
        }
    }

    // Shows the world kept in the user defaults until showCurrentWorld replaces the name with the
    // flow's.
    auto& store = plat::UserDefault::instance();
    if (currentName_)
        currentName_->setString(currentWorldText(store.getIntegerForKey("worldId"), store.getStringForKey("worldName")));

    // The warning for 1 s, faded out over 0.5 s; then the login layout.
    warn->runAction(eng::sequence(eng::delayTime(1.0), eng::fadeOut(0.5), eng::hide(), eng::callFunc([this] {
                                      if (layout_) layout_->setVisible(true);
                                  })));
}

void loginScene::onEnter() {
    eng::Scene::onEnter();
    flow_->enter();

    auto& store = plat::UserDefault::instance();
    const std::string music = storedVolume("musicvol");
    const std::string sound = storedVolume("soundvol");
    // Writing the values back turns an empty entry into "1", so later readers of these keys find a
    // real volume.
    store.setStringForKey("musicvol", music);
    store.setStringForKey("soundvol", sound);
    auto& audio = plat::audio();
    audio.setMusicVolume(volumeOf(music));
    audio.setEffectsVolume(volumeOf(sound));
    app().playMusic(SOUNDS_FX::HOME, true);
    scheduleOnce(
        [](double) {
            // Reads the store again when the 0.1 s is over, so a volume changed in between counts.
            // Only the exact text "0" pauses the music.
            if (plat::UserDefault::instance().getStringForKey("musicvol") == "0") plat::audio().pauseMusic();
        },
        0.1);
}

void loginScene::onExit() {
    flow_->exit();
    eng::Scene::onExit();
}

void loginScene::login() { flow_->login(); }

// Appends rows in the order given and clears nothing, so a world passed twice gets two rows. If
// the row layout fails to load the whole build stops, as every row uses the same layout.
void loginScene::buildWorldList(const std::vector<login::WorldRecord>& listed) {
    if (!list_) return;
    for (const auto& w : listed) {
        auto item = fw::ui::loadLayout(kItemLayout);
        if (!item) {
            PLOG_ERROR("login") << "layout " << kItemLayout << " did not load";
            return;
        }
        // openWorldList finds the selected world's row by this tag. The tag is an int, so the id
        // has to fit in one.
        item->setTag(static_cast<int>(w.WorldID));
        // A fresh null pointer for each row makes newBadge create a separate badge instead of
        // reusing one.
        eng::Node* badge = nullptr;
        newBadge(item.get(), badge)->setVisible(w.NewFlag == 1);
        if (auto* light = seekWidget<fw::ui::ImageView>(item.get(), "StatusLight")) light->loadTexture(login::statusLight(w.StatFlag));
        if (auto* name = seekWidget<fw::ui::Text>(item.get(), "SvrName"))
            name->setString(login::worldNameText(MESSAGE_TIPS("SERVER_NAME_S"), w.WorldID, w.Name));
        if (auto* icon = seekWidget<fw::ui::ImageView>(item.get(), "StatusIcon")) icon->loadTexture(login::statusIcon(w.StatFlag));
        // The id is copied for the click handler because w refers to a list element that may be
        // gone by the time of the tap.
        const int64_t id = w.WorldID;
        if (auto* btn = seekWidget(item.get(), "SvrItemBtn"))
            btn->addClickEventListener([this, id](fw::ui::Widget*) { onItemTapped(id); });
        list_->pushBackCustomItem(item.get());
    }
}

// Ends the waiting state: the light loses its grey, and panelLive_ lets a tap on the current world
// open the list.
void loginScene::showCurrentWorld(const login::WorldRecord& w) {
    if (current_) newBadge(current_, currentBadge_)->setVisible(w.NewFlag == 1);
    if (currentLight_) {
        currentLight_->loadTexture(login::statusLight(w.StatFlag));
        currentLight_->setGrey(false);
    }
    if (currentName_) currentName_->setString(currentWorldText(w.WorldID, w.Name));
    panelLive_ = true;
}

// The line is hidden once the directory has answered. When it is unreachable, the connection
// failure stands above the usual loading text, as the line is still waiting for a list.
void loginScene::showDirectory(login::DirState s) {
    if (!dirLabel_) return;
    dirLabel_->setVisible(s != login::DirState::Answered);
    if (s == login::DirState::Unreachable)
        dirLabel_->setString(msgText("CONNECT_FAIL") + "\n" + MESSAGE_TIPS("SERVER_LIST_LOADING"));
    else
        dirLabel_->setString(MESSAGE_TIPS("SERVER_LIST_LOADING"));
}

void loginScene::openWorldList() {
    app().playSound(SOUNDS_FX::NORMALBTN);
    if (loginLayer_) loginLayer_->setVisible(false);
    if (dirPanel_) dirPanel_->setVisible(true);
    if (!list_) return;
    // The list is laid out before its inner height is read for the scroll position below.
    list_->doLayout();
    const auto* selected = flow_->selectedWorld();
    int index = 0;
    float itemHeight = 0;
    const auto& items = list_->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const bool mine = selected && items[i]->getTag() == selected->WorldID;
        // Every row gets its textures set again, not just the selected one, so the row highlighted
        // at an earlier opening goes back to the plain look.
        if (auto* btn = seekWidget<fw::ui::Button>(items[i], "SvrItemBtn")) {
            if (mine) btn->loadTextures("Json/LoginScene/dangqianqu.png", "Json/LoginScene/dangqianqu_click.png");
            else btn->loadTextures("Json/LoginScene/xuanqukuang.png", "Json/LoginScene/xuanqukuang_click.png");
        }
        if (mine) {
            index = static_cast<int>(i);
            itemHeight = items[i]->getContentSize().height;
        }
    }
    // A selected world without a row keeps index 0 and borrows the first row's height. With no
    // selection both index and height go into the calculation as 0.
    if (selected && itemHeight == 0 && !items.empty()) itemHeight = items[0]->getContentSize().height;
    const double percent = login::listJumpPercent(index, itemHeight, list_->getInnerContainerSize().height);
    // Capped at 100, so a row near the end cannot ask for a jump past the bottom.
    list_->jumpToPercentVertical(static_cast<float>(std::min(percent, 100.0)));
}

void loginScene::onItemTapped(int64_t worldId) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    // The lookup may miss; an id the flow does not know counts as not new and hides the badge.
    auto it = flow_->worldInfo().find(worldId);
    const bool isNew = it != flow_->worldInfo().end() && it->second.NewFlag == 1;
    if (current_) newBadge(current_, currentBadge_)->setVisible(isNew);
    // Id 0 stands for no world: the list stays open and the flow's selection is left alone.
    if (worldId == 0) return;
    if (dirPanel_) dirPanel_->setVisible(false);
    if (loginLayer_) loginLayer_->setVisible(true);
    flow_->selectWorld(worldId);
}

void loginScene::showLoading(const std::string& text) {
    // buildScreen sets loadingLabel_ before loadingBox_, so this one check covers both.
    if (!loadingBox_) return;
    loadingLabel_->setString(text);
    loadingBox_->setVisible(true);
}

void loginScene::showNewRole() {
    // newRole_ is never reset, so a scene makes at most one new-role layer however often the flow
    // asks.
    if (newRole_) return;
    auto layer = selectBeginCardLayer::create();
    newRole_ = layer.get();
    addChild(layer, kNewRoleZ);
}

void loginScene::showNotice() {
    auto notice = GameNoticeLayer::create(GameNoticeLayer::Options{2.5});
    addChild(notice, kNoticeZ);
}

void loginScene::onBackKey() {
    // When exitGame returns true the key press ends here. Otherwise the first press opens the exit
    // question and a second one closes it again without leaving the game.
    if (sdk::sdkManager().exitGame()) return;
    if (confirmBox->isShown()) {
        confirmBox->hideConfirmBoxLayer();
        return;
    }
    confirmBox->showConfirmMessageBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] { app().exit(); });
}

// ---- start-up ----

void installLoginSubsystem() {
    screens::registerScene("LoginScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return loginScene::create(); });
    auto& a = app();
    a.sdkLoginHook = [] { sdk::sdkManager().login(); };
    a.isSdkLoginHook = [] { return sdk::sdkManager().isLogin(); };
    // The session may already be gone, hence the null check; session keeping is stopped in either
    // case.
    a.closeSessionHook = [] {
        if (auto s = netPtr()) s->close();
        stopSessionKeeping();
    };
    auto& h = sdk::hooks();
    h.logout = [] { app().logout(); };
    h.enterGame = [] { app().enterGame(); };
    h.showExitConfirm = [] {
        // The hook can fire while another scene is running, so it searches the root scene's direct
        // children instead of using the login scene's own pointer. A box nested deeper is not
        // found, and with several the last one wins.
        ConfirmBoxLayer* box = nullptr;
        if (auto* root = app().rootScene())
            for (const auto& child : root->getChildren())
                if (auto* b = dynamic_cast<ConfirmBoxLayer*>(child.get())) box = b;
        if (!box) {
            PLOG_WARN("login") << "the running scene has no confirm box for the channel's exit";
            return;
        }
        // A box already on screen keeps its present question and its confirm action.
        if (!box->isShown()) box->showConfirmMessageBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] { app().exit(); });
    };
    h.pendingChargeType = [] {
        // Gives 0 both when there is no player and when the player has no charge type set.
        auto p = currentMainPlayer();
        return p ? p->transactionInfo().chargeType.value_or(0) : int64_t{0};
    };
    h.legionName = [] {
        // Gives an empty name when there is no player or the player has no legion manager.
        auto p = currentMainPlayer();
        auto* legion = p ? p->getLegionMgr() : nullptr;
        return legion ? legion->getLegionName() : std::string();
    };
    setEnterLoginSceneHook([] { app().enterLoginScene(); });

    // The manager is chosen last, when the hooks above are already in place. The lambdas ask for
    // sdkManager() at call time, so setting them earlier does not tie them to a manager.
    sdk::chooseSdkManager(CONFIG_TEST_VERSION, GAME_CHANNEL());
}
