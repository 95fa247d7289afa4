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
    layer.setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [&layer](eng::Touch&) { layer.removeFromParent(); }});
}

}  // namespace

cardDetailLayer::cardDetailLayer(std::shared_ptr<playerCard> card) : eng::LayerColor({0, 0, 0, 200}), card_(std::move(card)) {
    setName("cardDetailLayer");
    dimmedPage(*this, card_ ? std::string(card_->getName()) + "  Lv." + std::to_string(card_->getLv()) : std::string());
    closeOnTouch(*this);
}

ArmEditLayer::ArmEditLayer() {
    setName("ArmEditLayer");
    auto label = eng::Label::create("装备", TTF_FILE::FZDH, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(320, 420);
    addChild(label);
}
