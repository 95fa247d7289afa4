/*
 * Provides a content layer that shows only its name, with its behaviour read from a Spec, and a
 * table that registers one factory per layer name. The Spec decides z-order, frame state, how the
 * layer leaves, and whether it holds a back-key listener between onEnter and onExit.
 */
#include "app/layer/StandInLayers.h"

#include "app/MyApp.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"

StandInContentLayer::StandInContentLayer(std::string title, Spec spec, int argument)
    : title_(std::move(title)), spec_(spec), argument_(argument) {
    setName(title_);
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    // An argument of 0 shows the title alone; 3 would show "CureLayer 3".
    auto label = eng::Label::create(argument_ ? title_ + " " + std::to_string(argument_) : title_, TTF_FILE::FZY4, 30);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height / 2);
    addChild(label);
}

void StandInContentLayer::onLeaveAction(std::function<void()> action) {
    auto done = once(std::move(action));
    switch (spec_.wayOut) {
        case WayOut::AtOnce: done(); break;
        case WayOut::AniOut: runAction(eng::sequence(eng::fadeOut(kAniOutSeconds), eng::callFunc(done))); break;
        case WayOut::MoveOut:
            // The action runs after the slide and the extra wait: with a wait of 0.6 that is 0.3 +
            // 0.6 = 0.9 s.
            runAction(eng::sequence(eng::moveBy(kAniOutSeconds, {-getContentSize().width, 0}),
                                    eng::delayTime(spec_.moveOutWait), eng::callFunc(done)));
            break;
    }
}

void StandInContentLayer::onEnter() {
    ContentLayer::onEnter();
    if (spec_.backKeyCloser) {
        uint64_t id = 0;
        app().getBackKeyPadManager().addListener([] { app().enterMainLayer(); }, &id);
        closerId_ = id;
    }
}

void StandInContentLayer::onExit() {
    // An id of 0 means no listener is held. It is cleared after removal so that another exit does
    // not remove the same id twice.
    if (closerId_) app().getBackKeyPadManager().removeListener(closerId_);
    closerId_ = 0;
    ContentLayer::onExit();
}

void registerStandInLayers(const std::function<void(std::string_view, LayerFactory)>& layer) {
    using S = layerManager::STATE;
    using W = StandInContentLayer::WayOut;
    struct Entry {
        const char* name;
        StandInContentLayer::Spec spec;
    };
    // Entries that stop after the frame state keep the defaults: no extra wait and no back-key
    // listener.
    static const Entry entries[] = {
        {"CureLayer", {20, W::AniOut, S::CURE}},
        {"StrenLayer", {10, W::AniOut, S::STREN}},
        {"CardScoreLayer", {20, W::AniOut, S::CLEAR}},
        {"NormalBattleLayer", {20, W::MoveOut, S::CLEAR, 0.6, true}},
        {"EliteBattleLayer", {20, W::MoveOut, S::CLEAR, 0.6, true}},
        {"NaIncidentLayer", {20, W::MoveOut, S::CLEAR, 0.8, true}},
        {"NaInvasionLayer", {20, W::AniOut, S::NAINVASION}},
        {"ExecutionLayer", {20, W::AtOnce, S::CLEAR}},
    };
    for (const auto& e : entries) {
        const std::string name = e.name;
        const auto spec = e.spec;
        // The factory can be called after this loop has ended, so it holds its own copies of the
        // name and spec.
        layer(name, [name, spec](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
            return eng::make<StandInContentLayer>(name, spec, sceneArg<int>(a, 0));
        });
    }
}
