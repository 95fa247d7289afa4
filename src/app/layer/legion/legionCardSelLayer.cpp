/*
 * Holds what the pickers derived from it share: loading the layout and list, the back button, and
 * telling a held press from a scroll. onTouchBegan records the place and time of a touch, and
 * onTouchMoved measures against them. buildBase calls virtual hooks such as resetCardLayer, so it
 * has to run after construction, as initUI does through make.
 */
#include "app/layer/legion/legionCardSelLayer.h"

#include "app/MyApp.h"
#include "app/layer/legion/LegionCardLayer.h"
#include "config.h"
#include "engine/Input.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

namespace {
int64_t wallSeconds() { return plat::clock().unixTime(); }
}  // namespace

legionCardSelLayer::legionCardSelLayer() {
    setName("legionCardSelLayer");
}

void legionCardSelLayer::close() {
    // Removal may drop the last reference; this one holds the layer until the function returns.
    eng::Ptr<legionCardSelLayer> keep(this);
    removeFromParent();
}

void legionCardSelLayer::buildBase() {
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget replaces a layout that fails to load, so the steps below have a root to work
    // on.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    app().setWidgetScale(uiWidget);
    resetCardLayer();
    const eng::Size screen = layoutScreen();
    initTableView(screen.width, screen.height - 428, 0, -704);
    addListBackground(screen);
    addBackKeyPadEvent();
}

void legionCardSelLayer::addBackKeyPadEvent() {
    if (auto* back = widget("BackBtn")) {
        back->setSwallowTouches(true);
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            close();
        });
    }
}

// The edges count as inside: a touch begun at x = 100 accepts 55 to 145.
bool legionCardSelLayer::pointRectJudge(float x, float y) const {
    return !(x < touchBeganX_ - kPressSquare || x > touchBeganX_ + kPressSquare || y < touchBeganY_ - kPressSquare ||
             y > touchBeganY_ + kPressSquare);
}

void legionCardSelLayer::setCardTouchFunc(LegionCardLayer* tile) {
    tile->setTouchEnabled(true);
    // Touches pass on, so the list can still scroll under a finger resting on a tile.
    tile->setSwallowTouches(false);
    tile->setTouchCallbacks({
        .began = [this, tile](eng::Touch& t) { return onTouchBegan(t.location.x, t.location.y, tile); },
        .moved = [this, tile](eng::Touch& t) { onTouchMoved(t.location.x, t.location.y, tile); },
        .ended = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
        .cancelled = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
    });
}

bool legionCardSelLayer::onTouchBegan(float x, float y, LegionCardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    if (tile->getTouchLayer()->hitTest({x, y})) tile->getBlackMask()->setVisible(true);
    touchBeganX_ = x;
    touchBeganY_ = y;
    touchBegan_ = wallSeconds();
    isExecute_ = false;
    return true;
}

void legionCardSelLayer::onTouchMoved(float x, float y, LegionCardLayer* tile) {
    // Tested only when a move arrives, not by a timer. isExecute_ limits a press to one detail
    // call, until onTouchBegan clears it.
    if (!pointRectJudge(x, y) || isExecute_ || wallSeconds() - touchBegan_ < 2) return;
    if (!tile->getTouchLayer()->hitTest({x, y})) return;
    isExecute_ = true;
    showDetailLayer(tile->record());
}
