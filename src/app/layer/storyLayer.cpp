/*
 * Plays the tutorial story row by row in a layer whose constructor builds the screen and shows the
 * first row. storyPerform is the hub: it looks up the row for the guide manager's episode and
 * curStep, runs the row's effect, draws it and moves curStep on, so between taps curStep names the
 * next row. Each accepted tap on the mask calls it again. When the rows run out it goes on to the
 * next episode; a row with a guide index passes control to the guide manager. The node tree owns
 * the nodes, so code that removes one must also reset its pointer.
 */
#include "app/layer/storyLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/guideRules.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/guideFightLayer.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "message.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// Draw order from the back: background 0, figures 1, dialog box 2, touch mask 5, then black
// covers, title picker and closing picture at 10.
constexpr int kMaskZ = 5;
constexpr int kCoverZ = 10;
constexpr double kFade = 1.0;
constexpr double kSlide = 0.3;

const db::Row* storyRow(int64_t key) { return db::storyDef().row(key); }

int64_t field(int64_t key, const char* name) {
    const db::Row* row = storyRow(key);
    return row ? row->intOr(name) : 0;
}

int64_t nowSeconds() { return plat::clock().unixTime(); }

eng::Ptr<eng::LayerColor> fullScreen(eng::Color4B colour) {
    auto layer = eng::LayerColor::create(colour);
    layer->setContentSize(eng::director().getWinSize());
    return layer;
}

// The card in slot `position` of team 1, or null.
std::shared_ptr<playerCard> teamCard(int position) {
    auto player = currentMainPlayer();
    const cardManager* bag = player ? player->getCardManager() : nullptr;
    return bag ? bag->getTeamPlayerByIndex(1, position) : nullptr;
}

std::string cardName(int64_t kind) {
    const db::Row* row = db::cardDef().row(kind);
    return row ? std::string(row->strOr("name")) : std::string();
}

}  // namespace

storyLayer::storyLayer(int startRow) {
    setName("StoryLayer");
    setContentSize(eng::director().getWinSize());
    nameRes_ = playerdeps::onAnswer(MSG_TYPE::NAME_CHG_RES, [this](const nlohmann::json& res) { playerNameRes(res); });
    curStep = startRow > 0 ? startRow : 1;
    auto* guide = currentGuideManager();
    // Episode 0 is passed over at once, and nextEpisode puts curStep back to 1 whatever startRow
    // was.
    if (guide && guide->episode == 0) {
        nextEpisode();
    } else if (guide && guide->episode == 3) {
        auto player = currentMainPlayer();
        // The title has already been chosen, so the story resumes behind the picker, at the row
        // playerNameRes would go on with.
        if (player && player->getPlayerTitle() != 0) curStep = 7;
    }
    // The name and dialog labels must exist first, since storyPerform writes to them without a
    // null check.
    initLayout();
    storyPerform();
}

storyLayer::~storyLayer() = default;

void storyLayer::initLayout() {
    const auto win = eng::director().getWinSize();
    addMaskLayer();
    auto box = eng::Sprite::create(kDialogBox);
    box->setName("dialogBg");
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(win.width / 2, 124);
    dialogBg_ = box.get();
    addChild(box, 2);
    auto name = eng::Label::create("", TTF_FILE::FZY4, 30);
    name->setName("roleName");
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(60, 175);
    roleName_ = name.get();
    box->addChild(name);
    auto line = eng::Label::create("", TTF_FILE::FZY4, 28, {560, 145}, eng::HAlign::Left, eng::VAlign::Center);
    line->setName("dialog");
    line->setAnchorPoint({0, 0.5f});
    line->setPosition(40, 80);
    dialog_ = line.get();
    box->addChild(line);
}

void storyLayer::addMaskLayer() {
    removeMask();
    const auto win = eng::director().getWinSize();
    auto mask = fullScreen({0, 0, 0, 0});
    mask->setName("StoryMask");
    mask->setTouchEnabled(true);
    mask->setSwallowTouches(true);
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [this](eng::Touch&) { onMaskTouchEnded(); }});
    auto skip = fw::ui::Button::create("Json/GuideLayer/btn_skip_nor.png", "Json/GuideLayer/btn_skip_pre.png");
    skip->setName("StorySkip");
    skip->setPosition(win.width - 80, win.height - 50);
    skip->addClickEventListener([this](fw::ui::Widget*) { skipStory(); });
    mask->addChild(skip, 10);
    mask_ = mask.get();
    addChild(mask, kMaskZ);
}

void storyLayer::removeMask() {
    if (mask_) mask_->removeFromParent();
    mask_ = nullptr;
}

void storyLayer::onMaskTouchEnded() {
    // Times are whole seconds: a row shown at 100 ignores taps while the clock reads 100 and
    // accepts them from 101.
    if (nowSeconds() < showStart + 1) return;
    storyPerform();
}

void storyLayer::storyPerform() {
    if (removed_) return;
    auto* guide = currentGuideManager();
    setVisible(true);
    showStart = nowSeconds();
    const int episode = guide ? guide->episode : -1;
    if (episode < 0) {
        removeSelf();
        return;
    }
    const int64_t key = db::storyKey(episode, curStep);
    if (!storyRow(key)) {
        // No row at curStep means the episode is finished. Up to episode 23 the next one starts at
        // row 1 through a nested call; after that the layer goes.
        if (episode <= 23) {
            nextEpisode();
            // The nested call may remove the layer, and removed_ is read afterwards, so a
            // reference keeps it alive. In the constructor the count can still be 0, and dropping
            // a reference taken then would delete the half-built object.
            eng::Ptr<eng::Node> keep(referenceCount() > 0 ? this : nullptr);
            storyPerform();
            // After a removal or a handover to the guide the layer must stay without a mask.
            if (!removed_ && !handedOver_) addMaskLayer();
        } else {
            removeSelf();
        }
        return;
    }
    // Effects come first because they set blackScreen, which decides below whether the row is
    // drawn or only its caption changes. A row that ends the black screen is thus drawn normally
    // itself.
    specialHandling(key);
    const int index = static_cast<int>(field(key, "guide"));
    if (index == 0) {
        if (blackScreen) {
            if (tempLabel_) tempLabel_->setString(std::string(storyRow(key)->strOr("dialog")));
        } else {
            // Left goes before right: when it clears, it takes the figures of both sides, and
            // would remove a right figure added earlier.
            setLeftRole(key);
            setRightRole(key);
            setName(key);
            setDialog(key);
            setLayerBg(key);
        }
        ++curStep;
    } else {
        // curStep moves on before control leaves, so a later storyPerform continues after this
        // row.
        ++curStep;
        removeMask();
        newManGuide(index);
    }
}

void storyLayer::specialHandling(int64_t key) {
    const auto win = eng::director().getWinSize();
    switch (field(key, "other")) {
        case ENTER_ATTACK: {
            if (!attackCover_) {
                auto cover = fullScreen({0, 0, 0, 255});
                cover->setName("AttackCover");
                attackCover_ = cover.get();
                addChild(cover, kCoverZ);
            }
            // curStep still names this row here, as storyPerform counts on only afterwards;
            // onFirstFightFailed returns to it.
            attackRow_ = curStep;
            guideFightLayer::start(eng::weakly(this, [this] { onFirstFightFailed(); }));
            break;
        }
        case BLACKSCREEN: {
            blackScreen = true;
            // Consecutive black rows share one cover; only the caption's text changes.
            if (blackMask_) break;
            auto black = fullScreen({0, 0, 0, 255});
            black->setName("BlackMask");
            black->setOpacity(0);
            black->runAction(eng::fadeIn(kFade));
            blackMask_ = black.get();
            addChild(black, kCoverZ);
            auto caption =
                eng::Label::create("", TTF_FILE::FZY4, 30, {560, 150}, eng::HAlign::Center, eng::VAlign::Center);
            caption->setName("tempLabel");
            caption->setAnchorPoint({0.5f, 0.5f});
            caption->setPosition(win.width / 2, win.height / 2);
            caption->setOpacity(0);
            caption->runAction(eng::fadeIn(kFade));
            tempLabel_ = caption.get();
            black->addChild(caption);
            break;
        }
        case FADEIN_NEW:
            blackScreen = false;
            if (blackMask_) {
                blackMask_->runAction(eng::sequence(eng::fadeOut(kFade), eng::delayTime(kFade), eng::removeSelf()));
                if (tempLabel_) tempLabel_->runAction(eng::fadeOut(kFade));
            }
            // Cleared at once although the nodes fade and wait for two more seconds, so that a new
            // black row builds its own cover.
            blackMask_ = nullptr;
            tempLabel_ = nullptr;
            break;
        case GET_TITLE:
            // Without the mask no tap can move the story past the picker; playerNameRes puts it
            // back.
            removeMask();
            initSelectTitle();
            break;
        case ENTER_MAIN: {
            auto pic = eng::Sprite::create(formatText(kBackground, {field(key, "bg")}));
            pic->setName("EnterMainPic");
            pic->setAnchorPoint({0.5f, 0.5f});
            pic->setPosition(win.width / 2, win.height / 2);
            pic->runAction(eng::sequence(eng::fadeOut(kFade), eng::delayTime(kFade), eng::callFunc([] {
                                             if (hasApp()) app().enterMainScene();
                                         }),
                                         eng::removeSelf()));
            addChild(pic, kCoverZ);
            break;
        }
        default: break;
    }
}

void storyLayer::onFirstFightFailed() {
    // The fight could not start: uncover the story and let the next tap try its row again.
    if (attackCover_) attackCover_->removeFromParent();
    attackCover_ = nullptr;
    curStep = attackRow_;
}

// Codes -2 and -3 stand for the cards in slots 1 and 2 of team 1. Above 1000 the code is itself
// the picture id; other codes are card kinds whose icon is looked up, with 0 when the row is
// missing.
eng::Ptr<eng::Sprite> storyLayer::createRole(int64_t code) const {
    int64_t picture = 0;
    if (code == -2 || code == -3) {
        auto card = teamCard(code == -2 ? 1 : 2);
        if (!card) return nullptr;
        const db::Row* row = db::cardDef().row(card->getId());
        picture = row ? row->intOr("icon") : 0;
    } else if (code > 1000) {
        picture = code;
    } else {
        const db::Row* row = db::cardDef().row(code);
        picture = row ? row->intOr("icon") : 0;
    }
    auto figure = eng::Sprite::create(Common::getHugeIconPathById(picture));
    figure->setScale(kFigureScale);
    return figure;
}

void storyLayer::clearRoles() {
    for (auto* r : roles_) r->removeFromParent();
    roles_.clear();
}

void storyLayer::addRole(eng::Ptr<eng::Sprite> figure, bool right) {
    if (!figure) return;
    const float w = eng::director().getWinSize().width;
    figure->setName(right ? "RightRole" : "LeftRole");
    figure->setFlippedX(right);
    // Figures start half a window outside the edge and slide in by 520: at a width of 640 the left
    // one goes from -320 to 200, the right one from 960 to 440.
    figure->setPosition(right ? w + w / 2 : -w / 2, kFigureY);
    figure->runAction(eng::moveBy(kSlide, {right ? -kFigureSlide : kFigureSlide, 0}));
    roles_.push_back(figure.get());
    addChild(figure, 1);
}

void storyLayer::setLeftRole(int64_t key) {
    const int64_t left = field(key, "left");
    // 0 and -1 have no left figure, and clearing also removes what stood on the right.
    if (left == 0 || left == -1) {
        preRoleId = left;
        clearRoles();
        return;
    }
    if (left == preRoleId) return;
    preRoleId = left;
    clearRoles();
    addRole(createRole(left), false);
}

void storyLayer::setRightRole(int64_t key) {
    const int64_t right = field(key, "right");
    if (right != 0) addRole(createRole(right), true);
}

void storyLayer::setName(int64_t key) {
    const int64_t left = field(key, "left");
    std::string name;
    if (left == 0) {
        // With nobody on the left, a picture id on the right gives the name BOSS; otherwise the
        // name stays empty.
        if (field(key, "right") > 1000) name = "BOSS";
    } else if (left == -1) {
        if (auto player = currentMainPlayer()) name = player->getPlayerName();
    } else if (left == -2 || left == -3) {
        if (auto card = teamCard(left == -2 ? 1 : 2)) name = cardName(card->getId());
    } else {
        name = cardName(left);
    }
    roleName_->setString(name);
}

std::string storyLayer::address() {
    auto player = currentMainPlayer();
    if (!player) return {};
    const int64_t title = player->getPlayerTitle();
    // The picker offers six titles, but 6 has no text of its own here and falls back to the
    // player's name.
    if (title >= 1 && title <= 5) return msgText("PLAYERTITLE", static_cast<int>(title));
    return player->getPlayerName();
}

void storyLayer::setDialog(int64_t key) {
    const std::string line(storyRow(key)->strOr("dialog"));
    // The line is the format; the player's name only ever fills it.
    switch (field(key, "placeholder")) {
        case 1: dialog_->setString(formatText(line, {address()})); break;
        case 2: dialog_->setString(formatText(line, {address(), address()})); break;
        // Shown as it is, so a percent sign in such a line stays literal.
        default: dialog_->setString(line); break;
    }
}

void storyLayer::setLayerBg(int64_t key) {
    if (layerBg_) layerBg_->removeFromParent();
    layerBg_ = nullptr;
    const int64_t bg = field(key, "bg");
    if (bg == 0) return;
    const auto win = eng::director().getWinSize();
    // bg counts from 1, as 0 means no picture: 3 loads bg/heiye/2.png.
    auto pic = eng::Sprite::create(formatText(kBackground, {bg - 1}));
    pic->setName("layerBg");
    pic->setAnchorPoint({0.5f, 0.5f});
    pic->setPosition(win.width / 2, win.height / 2);
    layerBg_ = pic.get();
    addChild(pic, 0);
}

void storyLayer::initSelectTitle() {
    if (titlePanel_) return;
    const auto win = eng::director().getWinSize();
    auto panel = fullScreen({0, 0, 0, 0});
    panel->setName("titlePanel");
    panel->setTouchEnabled(true);
    panel->setSwallowTouches(true);
    panel->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    titlePanel_ = panel.get();
    dialog_->setVerticalAlignment(eng::VAlign::Top);
    chooseIdx = 1;
    for (int i = 1; i <= 6; ++i) {
        auto b = fw::ui::Button::create(formatText(i == 1 ? kTitleChosen : kTitleNormal, {i}));
        b->setName("TitleBtn_" + std::to_string(i));
        // Three columns and two rows: button 5 gets column 1, row 1, so it stands in the middle
        // column, 30 below the window's centre.
        const int col = (i - 1) % 3, row = (i - 1) / 3;
        b->setPosition(win.width / 2 + static_cast<float>(col - 1) * 190, win.height / 2 + 120 - static_cast<float>(row) * 150);
        b->addClickEventListener([this, i](fw::ui::Widget*) {
            for (int k = 1; k <= 6; ++k) chooseBtn_[k - 1]->loadTextureNormal(formatText(k == i ? kTitleChosen : kTitleNormal, {k}));
            chooseIdx = i;
        });
        chooseBtn_[i - 1] = b.get();
        panel->addChild(b);
    }
    auto ok = fw::ui::Button::create(kConfirmNormal, kConfirmPressed);
    ok->setName("TitleConfirm");
    ok->setScale(0.9f);
    ok->setPosition(win.width - 100, 175);
    ok->addClickEventListener([this](fw::ui::Widget*) {
        auto req = playerdeps::request(MSG_TYPE::NAME_CHG_REQ);
        // Confirming only sends the choice; the player's title changes when playerNameRes accepts
        // the answer.
        req["Title"] = chooseIdx;
        playerdeps::send(MSG_TYPE::NAME_CHG_REQ, req);
    });
    confirm_ = ok.get();
    panel->addChild(ok);
    addChild(panel, kCoverZ);
}

void storyLayer::playerNameRes(const nlohmann::json& res) {
    auto* guide = currentGuideManager();
    // curStep is 7 once row 6 has opened the picker. An answer that reports failure, or comes with
    // no picker open, changes nothing.
    if (plat::jsonInt(res, "Succ") != 0 || !guide || guide->episode != 3 || curStep != 7 || !titlePanel_) return;
    if (auto player = currentMainPlayer()) player->setPlayerTitle(plat::jsonInt(res, "Title"));
    titlePanel_->removeFromParent();
    titlePanel_ = nullptr;
    chooseBtn_ = {};
    confirm_ = nullptr;
    dialog_->setVerticalAlignment(eng::VAlign::Center);
    // The mask goes back before storyPerform, because the next row may be a guide row that takes
    // it away again.
    addMaskLayer();
    nameRes_.reset();
    storyPerform();
}

void storyLayer::newManGuide(int index) {
    // Never reset: storyPerform reads it after a nested call to learn that the guide has taken
    // over.
    handedOver_ = true;
    setVisible(false);
    if (auto* guide = currentGuideManager()) guide->storyGuideByIdx(index);
}

void storyLayer::nextEpisode() {
    if (auto* guide = currentGuideManager()) guide->archiveEpisode();
    curStep = 1;
}

void storyLayer::skipStory() {
    if (auto* guide = currentGuideManager()) guide->saveToMaxEpisode();
    removeMask();
    removeSelf();
    // The layer may be destroyed once removeSelf returns, so nothing after it may touch a member.
    guiderules::showHomeAfterSkip();
}

void storyLayer::removeSelf() {
    if (removed_) return;
    removed_ = true;
    nameRes_.reset();
    if (!getParent()) return;  // gone at creation: onEnter removes it
    // removeFromParent may drop the last reference, and this one holds the layer until the call
    // has returned.
    eng::Ptr<eng::Node> keep(this);
    removeFromParent();
}

void storyLayer::onEnter() {
    eng::Layer::onEnter();
    // The constructor may have ended the story before there was a parent. Removal waits for a
    // scheduled call rather than running inside onEnter itself.
    if (removed_) scheduleOnce([this](double) { removeFromParent(); }, 0);
}
