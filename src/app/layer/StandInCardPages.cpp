#include "app/layer/StandInCardPages.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {
eng::Ptr<eng::Label> centred(const std::string& text, float size, float x, float y) {
    auto label = eng::Label::create(text, TTF_FILE::FZDH, size);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(x, y);
    return label;
}
}  // namespace

newCardLayer::newCardLayer(int64_t cardId, int64_t /*armId*/, int64_t cardWid, bool /*drop*/)
    : eng::LayerColor({0, 0, 0, 200}), cardId_(cardId), wid_(cardWid) {
    setName("newCardLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    const db::Row* row = cardId > 0 ? db::cardDef().row(cardId) : nullptr;
    auto pic = eng::Sprite::create(Common::getHugeIconPathById(row ? row->intOr("icon") : 0));
    pic->setName("picture");
    pic->setPosition(win.width / 2, win.height / 2 + 80);
    pic->setScale(0.2f);
    addChild(pic.get(), 2);
    picture_ = pic.get();
    auto info = eng::Node::create();
    info->setName("InfoBar");
    info->setCascadeOpacityEnabled(true);
    info->addChild(centred(row ? std::string(row->strOr("name")) : std::string(), 36, win.width / 2, win.height / 2 - 150));
    if (row)
        info->addChild(centred("品阶 " + std::to_string(row->intOr("grade")) + "   职业 " + std::to_string(row->intOr("career")),
                               24, win.width / 2, win.height / 2 - 195));
    auto more = centred("详情", 28, win.width / 2 + 210, win.height / 2 - 250);
    more->setName("moreBtn");
    moreBtn_ = more.get();
    info->addChild(more);
    info->setOpacity(0);
    addChild(info.get(), 3);
    info_ = info.get();
    pic->runAction(eng::ease(eng::scaleTo(0.5, 1.0f), eng::Ease::BackOut));
    info->runAction(eng::sequence(eng::delayTime(kInfoDelay), eng::fadeIn(kInfoFade), eng::callFunc([this] { over_ = true; })));
}

void newCardLayer::onEnter() {
    eng::LayerColor::onEnter();
    app().playSound(SOUNDS_FX::NEW);
}

void newCardLayer::skipToAniEnded() {
    for (eng::Node* n : {picture_, info_}) n->stopAllActions();
    picture_->setScale(1.0f);
    info_->setOpacity(255);
    over_ = true;
}

eng::Rect newCardLayer::btnRect() const {
    const auto box = moreBtn_->getBoundingBox();
    const auto origin = info_->convertToWorldSpace(box.origin);
    return {origin.x, origin.y, box.size.width, box.size.height};
}

cardBaseDetailLayer::cardBaseDetailLayer(int64_t cardId, bool flag)
    : eng::LayerColor({0, 0, 0, 200}), cardId_(cardId), flag_(flag) {
    setName("cardBaseDetailLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    const db::Row* row = db::cardDef().row(cardId);
    auto pic = eng::Sprite::create(Common::getHugeIconPathById(row ? row->intOr("icon") : 0));
    pic->setPosition(win.width / 2, win.height / 2 + 100);
    addChild(pic.get());
    addChild(centred(row ? std::string(row->strOr("name")) : std::string(), 34, win.width / 2, win.height / 2 - 120));
    auto des = centred(row ? std::string(row->strOr("des")) : std::string(), 22, win.width / 2, win.height / 2 - 170);
    des->setDimensions(520, 0);
    addChild(des);
    setTouchEnabled(true);
    setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [this](eng::Touch&) { removeFromParent(); }});
}
