#include "app/layer/StandInLayers.h"

#include "app/MyApp.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"

CDKeyLayer::CDKeyLayer() : eng::LayerColor({0, 0, 0, 160}) {
    setName("CDKeyLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto label = eng::Label::create("CDKeyLayer", TTF_FILE::FZY4, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height / 2);
    addChild(label);
    setTouchEnabled(true);
    setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [this](eng::Touch&) { removeFromParent(); }});
}
