/*
 * Draws the update run and passes its decisions on to the host. The scene owns the Launcher and is
 * its delegate: each display change comes in through onDisplayChanged(), which copies the run's
 * state into the labels, bar and retry box, while button releases go back through pressRetry() and
 * pressCancel(). Requests to start the game, reload or restart are forwarded to ModuleHost. Scenes
 * are meant to be made with create(), because the constructor neither builds the nodes nor starts
 * the run.
 */
#include "update/launcher/LauncherScene.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "platform/Log.h"
#include "update/ModuleHost.h"

namespace upd {
namespace {
int g_live = 0;
constexpr const char* kBoxDir = "res/Json/MessageBox/";

// A missing image keeps the size its art would have, so the screen stays laid out and usable.
eng::Ptr<eng::Sprite> image(const std::string& file, eng::Size fallback) {
    auto s = eng::Sprite::create(file);
    if (s->isPlaceholder()) s->setContentSize(fallback);
    return s;
}

// The size is read before the texture changes, so a button whose pressed image is missing keeps
// its touch area while held.
void showImage(eng::Sprite* s, const std::string& file) {
    eng::Size size = s->getContentSize();
    s->setTexture(file);
    if (s->isPlaceholder()) s->setContentSize(size);
}
}  // namespace

int LauncherScene::liveCount() { return g_live; }

eng::Ptr<LauncherScene> LauncherScene::create(ModuleHost& host, bool withLogo) {
    auto scene = eng::make<LauncherScene>(host, withLogo);
    // The nodes must exist before the run starts: with updating switched off, start() may call
    // startGame() before it returns.
    scene->initUI();
    scene->launcher_->start();
    return scene;
}

// The Launcher gets a reference to a scene still under construction. That works because its
// constructor only stores the reference and makes no call through it. The cast is possible only
// inside the class, as the Delegate base is private.
LauncherScene::LauncherScene(ModuleHost& host, bool withLogo)
    : host_(host), withLogo_(withLogo), launcher_(std::make_unique<Launcher>(host.launcherSettings(), static_cast<Launcher::Delegate&>(*this))) {
    setName("LauncherScene");
    ++g_live;
}

LauncherScene::~LauncherScene() { --g_live; }

void LauncherScene::initUI() {
    const eng::Size win = eng::director().getWinSize();
    // The layout is made for a height of 1136 and only ever grows: 2272 gives a scale of 2 and
    // puts the frame at 340 instead of 170, while 960 stays at 1.
    const float s = std::max(1.0f, win.height / 1136.0f);
    const eng::Vec2 centre{win.width / 2, win.height / 2};

    auto bg = image("bg/updateBg.png", win);
    bg->setPosition(centre);
    bg->setScale(s);
    addChild(bg, -1);

    if (withLogo_) {
        auto logo = image("Json/LoginScene/logo.png", {400, 200});
        logo->setPosition(centre.x, win.height * 0.7f);
        logo->setScale(s);
        addChild(logo, 1);
    }

    auto frame = image("res/gameloading/loadingtiao.png", {560, 36});
    frame->setPosition(centre.x, 170 * s);
    frame->setScale(s);
    addChild(frame, 1);
    auto bar = eng::ProgressBar::create("res/gameloading/loading.png", eng::ProgressBar::Direction::LeftToRight);
    // The bar is the frame's child, so it takes over the frame's scale and is placed in the
    // frame's own coordinates. Without art for either, it measures 552 by 28 inside 560 by 36.
    if (bar->isPlaceholder()) bar->setContentSize({frame->getContentSize().width - 8, frame->getContentSize().height - 8});
    bar->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    bar->setPercentage(0);
    frame->addChild(bar);
    // A plain pointer is enough for this and the other node members, because the node tree keeps
    // the nodes after the local pointers are gone.
    _progressBar = bar;

    auto text = eng::Label::create(STR_LCHER_BEGIN, "Arial", 42);
    text->setTextColor(eng::Color3B::white());
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(centre.x, 110 * s);
    addChild(text, 1);
    _textLabel = text;

    auto percent = eng::Label::create("0%", "黑体", 35);
    percent->setTextColor(eng::Color3B::white());
    percent->setAnchorPoint({0.5f, 0.5f});
    percent->setPosition(centre.x, 60 * s);
    percent->setVisible(false);
    addChild(percent, 1);
    _progressLabel = percent;

    auto box = image(std::string(kBoxDir) + "changguikuang.png", {520, 300});
    box->setPosition(centre);
    box->setVisible(false);
    box->setTouchEnabled(true);  // swallows touches meant for what lies below
    addChild(box, 100);
    confirmBox = box;
    // The message and buttons are placed as fractions of the box, so they follow the size of its
    // art. At the fallback size of 520 by 300 the message sits at (260, 186).
    const eng::Size bs = box->getContentSize();
    auto msg = eng::Label::create(STR_NETWORK_ERROR, "黑体", 28);
    msg->setTextColor(eng::Color3B{0, 0, 0});
    msg->setAnchorPoint({0.5f, 0.5f});
    msg->setPosition(bs.width / 2, bs.height * 0.62f);
    box->addChild(msg);
    auto cancel = makeButton(box, "bt_quxiao_normal.png", "bt_quxiao_click.png", &LauncherScene::pressCancel);
    cancel->setPosition(bs.width * 0.28f, bs.height * 0.22f);
    cancel->setName("cancel");
    auto retry = makeButton(box, "bt_queding_normal.png", "bt_queding_click.png", &LauncherScene::pressRetry);
    retry->setPosition(bs.width * 0.72f, bs.height * 0.22f);
    retry->setName("retry");
}

// A button that shows its pressed image while held and acts when released over it.
eng::Sprite* LauncherScene::makeButton(eng::Node* parent, const std::string& normal, const std::string& pressed,
                                       void (LauncherScene::*action)()) {
    auto b = image(kBoxDir + normal, {180, 70});
    eng::Sprite* raw = b.get();
    std::string n = kBoxDir + normal, p = kBoxDir + pressed;
    b->setTouchEnabled(true);
    // The callbacks are stored in the button itself, so they hold it as a plain pointer; an owning
    // one would make the button keep itself alive. The file names are captured by value because
    // the parameters end with this call.
    b->setTouchCallbacks({
        .began = [raw, p](eng::Touch& t) {
            // The box is hidden through its parent node and the buttons keep their own visible
            // flag, so the whole tree has to be asked.
            if (!raw->isVisibleInTree() || !raw->hitTest(t.getLocation())) return false;
            showImage(raw, p);
            return true;
        },
        .ended = [this, raw, n, action](eng::Touch& t) {
            // The normal image is restored before the action runs, since cancelling starts the
            // game from within that call. A release outside the button only restores the image.
            showImage(raw, n);
            if (raw->hitTest(t.getLocation())) (this->*action)();
        },
        .cancelled = [raw, n](eng::Touch&) { showImage(raw, n); },
    });
    parent->addChild(b);
    return raw;
}

void LauncherScene::pressRetry() { launcher_->onRetryPressed(); }
void LauncherScene::pressCancel() { launcher_->onCancelPressed(); }

void LauncherScene::onDisplayChanged() {
    // The labels are set by initUI(), so a change reported before that is ignored.
    if (!_textLabel) return;
    const Launcher& l = *launcher_;
    _textLabel->setString(l.statusText());
    _progressBar->setPercentage(static_cast<float>(l.percent()));
    _progressLabel->setVisible(l.percentVisible());
    _progressLabel->setString(l.percentText());
    // The box is touched only when its visibility changes; comparing with boxShown_ keeps repeated
    // updates from restarting the 0.2 s unfolding.
    if (l.retryBoxVisible() && !boxShown_) {
        confirmBox->setVisible(true);
        confirmBox->setScaleY(0);
        confirmBox->runAction(eng::scaleYTo(0.2, 1.0f));
    } else if (!l.retryBoxVisible() && boxShown_) {
        confirmBox->setVisible(false);
    }
    boxShown_ = l.retryBoxVisible();
}

// These calls arrive from inside the Launcher this scene owns, so the host must not destroy the
// scene before they return.
void LauncherScene::reloadLauncher(const std::string& code) { host_.reloadLauncher(code); }
void LauncherScene::restartMain() { host_.restartMain(); }

void LauncherScene::startGame(const std::optional<std::string>& gameCode) {
    PLOG_INFO("launcher") << "----------- GAME START -----------";
    host_.startGame(gameCode);
}

}  // namespace upd
