/*
 * Plays the reveal of one card over the full window: backdrop, quality picture, drop animation and
 * the card's texts. The constructor builds everything and decides between the animated start and
 * the end pose. bShowAniOver joins the parts: the end of the animation, the fallback fade or
 * skipToAniEnded sets it, and until then onMore opens nothing. onEnter and onExit start and stop
 * the sound, and onExit also releases the animation.
 */
#include "app/layer/NewCardLayer.h"

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/arm.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

cardManager* bag() {
    const auto& player = currentMainPlayer();
    return player ? player->getCardManager() : nullptr;
}

void loadInto(fw::ui::Widget* root, const char* name, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(root ? fw::ui::seekWidget(root, name) : nullptr)) img->loadTexture(path);
}

}  // namespace

newCardLayer::newCardLayer(int64_t cardId, int64_t /*armId: the reveal shows cards only*/, int64_t wid, bool drop)
    : dropCard(drop), cardId_(cardId), wid_(wid) {
    setName("newCardLayer");
    const db::Row* found = db::cardDef().row(cardId_);
    if (!found) PLOG_WARN("card") << "reveal of card kind " << cardId_ << ", which the tables lack";
    // An unknown card kind is revealed with the defaults of an empty row, so the code below needs
    // no further null tests.
    const db::Row& def = found ? *found : emptyRow();
    const auto win = eng::director().getWinSize();

    // A full-screen show: whatever screen opened it stays hidden behind the whole window, not only
    // behind the layout's scaled box and the quality picture.
    auto backdrop = eng::LayerColor::create(kBackdrop, win.width, win.height);
    backdrop->setName("backdrop");
    addChild(backdrop, 0);

    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that can't be loaded; root_ is used unchecked from
    // here on, also by skipToAniEnded.
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    addChild(root, 3);
    app().setWidgetScale(root_);
    // The fade acts on root_ alone. The two bars must pass the opacity on as well, or their own
    // children would show at full strength before the fade.
    root_->setCascadeOpacityEnabled(true);
    for (const char* bar : {"CardBar", "InfoBar"})
        if (auto* w = fw::ui::seekWidget(root_, bar)) w->setCascadeOpacityEnabled(true);

    auto bg = eng::Sprite::create("photo/newAssets/quality/" + std::to_string(def.intOr("quality")) + ".png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 1);

    if (auto* more = fw::ui::seekWidget(root_, "moreBtn")) {
        // Measured after the layout has been added and scaled, so the two converted corners give
        // the button's rectangle as it stands in the window.
        const auto size = more->getContentSize();
        const auto lo = more->convertToWorldSpace({0, 0}), hi = more->convertToWorldSpace({size.width, size.height});
        btnRect_ = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        more->addClickEventListener([this](fw::ui::Widget*) { onMore(); });
    }

    auto* cards = bag();
    const bool inBook = cards && cards->isCardInBook(cardId_);
    // A dropped card always plays the full show, and the bag decides whether it is marked as new.
    // Otherwise the book decides: a card not in it is new and animated, a known one goes to the
    // end pose. Without a bag, a card that isn't a drop counts as new.
    if (dropCard) {
        new_ = cards && cards->isNewCard(cardId_);
        startsHidden_ = true;
    } else if (!inBook) {
        new_ = true;
        startsHidden_ = true;
    }
    if (auto* mark = fw::ui::seekWidget(root_, "new"); mark && new_) mark->setVisible(true);
    root_->setOpacity(startsHidden_ ? 0 : 255);

    loadInto(root_, "namePic", "photo/newAssets/cardname/" + std::to_string(cardId_) + ".png");
    loadInto(root_, "GradePic", cardart::gradeIconPath(def.intOr("grade")));
    loadInto(root_, "CareerPic", cardart::careerDetailPath(def.intOr("career")));
    if (auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root_, "name"))) {
        name->setFontName(TTF_FILE::FZDH);
        name->setString(std::string(def.strOr("name")));
    }
    // Without a name picture the image widget is hidden, so that it doesn't show the layout's own
    // content.
    if (!plat::FileUtils::instance().isFileExist("photo/newAssets/cardname/" + std::to_string(cardId_) + ".png"))
        if (auto* pic = fw::ui::seekWidget(root_, "namePic")) pic->setVisible(false);  // the name label says it
    if (auto* info = fw::ui::seekWidget(root_, "InfoBar")) {
        auto line = fw::ui::Text::create(std::string(def.strOr("dialog")), TTF_FILE::FZDH, 25);
        line->setName("dialog");
        line->setTextColor({255, 255, 255});
        line->ignoreContentAdaptWithSize(false);
        line->setTextAreaSize({580, 120});
        line->setContentSize({580, 120});
        line->setTextHorizontalAlignment(eng::HAlign::Left);
        line->setTextVerticalAlignment(eng::VAlign::Center);
        line->setAnchorPoint({0, 0});
        line->setPosition(30, 60);
        info->addChild(line, 1);
    }

    // The file must be registered before the armature is created by name; onExit takes the
    // registration back.
    const bool loaded = eng::armatureDataManager().addArmatureFileInfo(kArmatureFile);
    auto armature = eng::Armature::create("kapaidiaoluo");
    armature->setPosition(win.width / 2, win.height / 2);
    // Sizes follow the window height against 960: a height of 960 gives scale 4, and 1280 gives
    // about 5.33.
    armature->setScale(4 * win.height / 960);
    if (auto* bone = armature->getBone("juese")) {
        bone->setTexture(Common::getHugeIconPathById(def.intOr("icon")));
        bone->setScale(0.3f);
    }
    animation_ = armature.get();
    addChild(armature, 2);
    if (!loaded || !armature->hasData()) {
        PLOG_WARN("card") << "the card-drop animation is missing: the portrait drops in by itself";
        auto portrait = eng::Sprite::create(Common::getHugeIconPathById(def.intOr("icon")));
        portrait->setName("portrait");
        portrait->setPosition(win.width / 2, win.height / 2 + 40);
        const float scale = 1.3f * win.height / 960;
        // The portrait grows from a fifth of its final size: at a height of 960 from 0.26 to 1.3.
        // skipToAniEnded repeats the final scale, so the two formulas have to change together.
        portrait->setScale(0.2f * scale);
        portrait->runAction(eng::ease(eng::scaleTo(kDropIn, scale), eng::Ease::BackOut));
        addChild(portrait, 2);
        portrait_ = portrait.get();
        if (!startsHidden_) skipToAniEnded();  // a card already in the book: the end pose at once
    } else {
        // Set before the movement starts, so its completion can't be missed.
        armature->getAnimation().setMovementEventCallback([this](eng::Armature*, eng::MovementEventType type, const std::string&) {
            if (type == eng::MovementEventType::Complete) bShowAniOver = true;
        });
        armature->getAnimation().play("ceshi", 0);
        if (!startsHidden_) skipToAniEnded();  // a card already in the book: the end pose at once
    }
    if (startsHidden_) {
        // An armature without data sends no completion event. In that case the end of the fade
        // marks the show as over, or the details button would stay without effect.
        const bool ownEnd = !animation_->hasData();
        root_->runAction(eng::sequence(eng::delayTime(kFadeWait), eng::fadeIn(kFadeTime), eng::callFunc([this, ownEnd] {
                                           if (ownEnd) bShowAniOver = true;
                                       })));
    }
}

void newCardLayer::skipToAniEnded() {
    // The end pose is given as a frame number, and dividing by the frame rate turns it into the
    // time to jump to.
    if (animation_ && animation_->hasData()) animation_->getAnimation().gotoAndPlay(kEndPoseFrame / kArmatureFps);
    if (portrait_) {
        portrait_->stopAllActions();
        portrait_->setScale(1.3f * eng::director().getWinSize().height / 960);
    }
    // Cancels a waiting or running fade, which would otherwise go on changing the opacity set
    // below.
    root_->stopAllActions();
    root_->setOpacity(255);
    bShowAniOver = true;
}

void newCardLayer::onMore() {
    // Presses during the animation are ignored.
    if (!bShowAniOver) return;
    auto* cards = bag();
    auto card = cards ? cards->getCardByWid(wid_) : nullptr;
    // Without a bag, or with a wid_ the bag doesn't know, there are no details to open.
    if (!card) return;
    if (auto* scene = eng::director().getRunningScene()) scene->addChild(cardDetailLayer::create(*card), kDetailZ);
    auto* more = fw::ui::seekWidget(root_, "moreBtn");
    // The button is locked for kMoreLock seconds so that quick repeated presses don't stack
    // several detail layers.
    more->setTouchEnabled(false);
    more->runAction(eng::sequence(eng::delayTime(kMoreLock), eng::callFunc([more] { more->setTouchEnabled(true); })));
}

eng::Ptr<eng::Node> newCardLayer::createSkipButton(newCardLayer* reveal) {
    auto skip = fw::ui::Button::create(kSkipPicture);
    skip->setName("skipBtn");
    const auto win = eng::director().getWinSize();
    skip->setPosition(win.width / 2, 133);
    // The button is a separate node and may outlive the reveal's place in the scene, so its
    // listener holds a counted reference. The button itself is captured raw, because a counted
    // reference to it in its own listener would keep it alive for ever.
    eng::Ptr<newCardLayer> keep(reveal);
    fw::ui::Button* raw = skip.get();
    skip->addClickEventListener([keep, raw](fw::ui::Widget*) {
        keep->skipToAniEnded();
        raw->setVisible(false);
    });
    skip->runAction(eng::repeatForever(eng::sequence(eng::fadeOut(0.5), eng::fadeIn(0.5))));
    // A second action beside the blinking: the endless repeat never finishes, so a removal placed
    // after it in a sequence would never come.
    skip->runAction(eng::sequence(eng::delayTime(kSkipSeconds), eng::removeSelf()));
    return skip;
}

void newCardLayer::onEnter() {
    eng::Layer::onEnter();
    sound_ = plat::audio().playEffect(SOUNDS_FX::NEW);
}

void newCardLayer::onExit() {
    plat::audio().stopEffect(sound_);  // the reveal's music-like sound ends with the reveal
    sound_ = 0;
    if (animation_) {
        // The armature goes before its file data is released below. The cleared pointer matters
        // because the skip button can still call skipToAniEnded on a reveal that has left the
        // scene.
        animation_->removeFromParent();
        animation_ = nullptr;
    }
    eng::armatureDataManager().removeArmatureFileInfo(kArmatureFile);
    eng::Layer::onExit();
}
