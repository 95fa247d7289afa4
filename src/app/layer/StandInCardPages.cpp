/*
 * Draws a full-screen page for one card kind, looked up by id in the card table: picture above the
 * middle, name and wrapped description below. The constructor does all the work, and a touch
 * removes the page.
 */
#include "app/layer/StandInCardPages.h"

#include <string>

#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "config.h"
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

cardBaseDetailLayer::cardBaseDetailLayer(int64_t cardId, bool flag)
    : eng::LayerColor({0, 0, 0, 200}), cardId_(cardId), flag_(flag) {
    setName("cardBaseDetailLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    // An id without a row still opens the page, with icon 0 and empty texts, so it can be closed
    // as usual.
    const db::Row* row = db::cardDef().row(cardId);
    auto pic = eng::Sprite::create(Common::getHugeIconPathById(row ? row->intOr("icon") : 0));
    pic->setPosition(win.width / 2, win.height / 2 + 100);
    addChild(pic.get());
    addChild(centred(row ? std::string(row->strOr("name")) : std::string(), 34, win.width / 2, win.height / 2 - 120));
    auto des = centred(row ? std::string(row->strOr("des")) : std::string(), 22, win.width / 2, win.height / 2 - 170);
    des->setDimensions(520, 0);
    addChild(des);
    setTouchEnabled(true);
    // Returning true from began claims the touch, so that ended follows and closes the page on
    // release.
    setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [this](eng::Touch&) { removeFromParent(); }});
}
