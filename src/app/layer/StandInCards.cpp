/*
 * Draws two card screens. The owned-card page is a dimmed layer with a title that closes on touch.
 * The reveal builds a picture and a group of text lines, enters an unrecorded card in the book,
 * and runs a timed animation whose end sets over_. Callers can poll that flag or force the end
 * with skipToAniEnded.
 */
#include "app/layer/StandInCards.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/Layout.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

// A dimmed full-screen layer that keeps the touches below it away, with a title.
void dimmedPage(eng::LayerColor& layer, const std::string& title) {
    const auto win = eng::director().getWinSize();
    layer.setContentSize(win);
    layer.setTouchEnabled(true);
    layer.setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    auto label = eng::Label::create(title, TTF_FILE::FZDH, 32);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height - 160);
    layer.addChild(label);
}

void closeOnTouch(eng::LayerColor& layer) {
    // Used after dimmedPage, whose callbacks have no ended step. The began step is given again so
    // that the touch is still claimed and its release reaches ended.
    layer.setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [&layer](eng::Touch&) { layer.removeFromParent(); }});
}

}  // namespace

cardDetailLayer::cardDetailLayer(std::shared_ptr<playerCard> card) : eng::LayerColor({0, 0, 0, 200}), card_(std::move(card)) {
    setName("cardDetailLayer");
    // A null card gives an empty title, and the page still opens and closes.
    dimmedPage(*this, card_ ? std::string(card_->getName()) + "  Lv." + std::to_string(card_->getLv()) : std::string());
    closeOnTouch(*this);
}

newCardLayer::newCardLayer(int64_t cardId, int64_t /*armId*/, int64_t /*cardWid*/, bool drop)
    : eng::LayerColor({0, 0, 0, 190}), cardId_(cardId) {
    setName("newCardLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    // An id of 0 or less skips the table. Without a row the reveal shows icon 0 and an empty name,
    // leaves out the grade line and does not touch the book.
    const db::Row* row = cardId > 0 ? db::cardDef().row(cardId) : nullptr;
    auto pic = eng::Sprite::create(Common::getHugeIconPathById(row ? row->intOr("icon") : 0));
    pic->setPosition(win.width / 2, win.height / 2 + 60);
    pic->setScale(0.2f);
    addChild(pic.get());
    picture_ = pic.get();
    auto info = eng::Node::create();
    auto line = [&](const std::string& text, float y, int size) {
        auto label = eng::Label::create(text, TTF_FILE::FZDH, static_cast<float>(size));
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(win.width / 2, y);
        info->addChild(label);
    };
    line(row ? std::string(row->strOr("name")) : std::string(), win.height / 2 - 150, 34);
    if (row)
        line("品阶 " + std::to_string(row->intOr("grade")) + "   职业 " + std::to_string(row->intOr("career")),
             win.height / 2 - 195, 24);
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    if (drop && row && bag && bag->isNewCard(cardId)) line("新", win.height / 2 + 260, 40);
    // The texts are children of info, so its opacity must cascade for the fade to reach them.
    info->setCascadeOpacityEnabled(true);
    info->setOpacity(drop ? 0 : 255);
    addChild(info.get());
    info_ = info.get();
    // This comes after the isNewCard check above, so that check sees the bag as it was before the
    // card was entered.
    if (bag && row && !bag->isCardInBook(cardId)) bag->insertBookInfo(cardId);
    app().playSound(SOUNDS_FX::NEW);
    // Without a drop the reveal is over after 0.5 s of scaling and 0.5 s of waiting, so at 1 s.
    // With a drop this sequence leaves over_ alone, and the one on info sets it after the 2 s
    // delay and 2 s fade, at 4 s.
    pic->runAction(eng::sequence(eng::ease(eng::scaleTo(0.5, 1.0f), eng::Ease::BackOut), eng::delayTime(drop ? 0 : 0.5),
                                 eng::callFunc([this, drop] {
                                     if (!drop) over_ = true;
                                 })));
    if (drop)
        info->runAction(eng::sequence(eng::delayTime(kInfoDelay), eng::fadeIn(kInfoFade),
                                      eng::callFunc([this] { over_ = true; })));
}

void newCardLayer::skipToAniEnded() {
    for (eng::Node* n : {picture_, info_}) {
        // Stopping the actions also discards the callback that would have set over_, so the final
        // opacity, scale and flag are all set by hand here.
        n->stopAllActions();
        n->setOpacity(255);
    }
    picture_->setScale(1.0f);
    over_ = true;
}

eng::Rect newCardLayer::btnRect() const {
    const auto win = eng::director().getWinSize();
    // In a 640 by 960 window this spans x 470 to 590 and y 260 to 320.
    return {win.width / 2 + 150, win.height / 2 - 220, 120, 60};
}
