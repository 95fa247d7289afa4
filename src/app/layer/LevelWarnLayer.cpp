/*
 * Shows a full-window warning assembled from one of two picture sets. The warning type picks a
 * static Kind, which names the folder and pictures and gives the place and start time of the text
 * pictures. The constructor creates the sprites first, then plays the sound and starts the mask,
 * frame and banner actions, which run without further calls.
 */
#include "app/layer/LevelWarnLayer.h"

#include <string>
#include <vector>

#include "app/MyApp.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {
// texts and delays run in parallel: the constructor walks texts and reads delays at the same
// index, so delays needs at least as many entries.
struct Kind {
    const char* folder;
    const char* mask;
    const char* frame;
    const char* banner;
    std::vector<eng::Vec2> texts;  // on the frame
    std::vector<double> delays;    // pop-in times
};

const Kind* kindOf(int type) {
    static const Kind boss{"Json/WarnLayer/boss/", "red.png", "frame.png", "banner.png",
                           {{102, 86}, {172, 86}, {242, 86}, {312, 86}, {392, 86}, {472, 86}, {552, 86}},
                           {0.08, 0.16, 0.24, 0.32, 0.5, 0.58, 0.66}};
    static const Kind hole{"Json/WarnLayer/hole/", "lanping.png", "sanjiaoxing.png", "bjingshi.png",
                           {{140, 180}, {240, 180}, {220, 80}, {320, 80}, {390, 80}},
                           {0.08, 0.16, 0.24, 0.32, 0.4}};
    // The sets are static, so the pointer stays valid; other types give nullptr.
    return type == LevelWarnLayer::BOSS ? &boss : type == LevelWarnLayer::HOLE ? &hole : nullptr;
}

// One cycle takes two seconds: one down to low and one back to fully opaque.
eng::ActionPtr pulse(uint8_t low) {
    return eng::repeatForever(eng::sequence(eng::fadeTo(1.0, low), eng::fadeTo(1.0, 255)));
}
}  // namespace

eng::Ptr<LevelWarnLayer> LevelWarnLayer::create(int type) { return eng::make<LevelWarnLayer>(type); }

LevelWarnLayer::LevelWarnLayer(int type) {
    setName("LevelWarnLayer");
    const Kind* k = kindOf(type);
    if (!k) return;  // an empty layer: the owner still runs its own schedule
    const auto win = eng::director().getWinSize();
    const std::string dir = k->folder;
    auto mask = eng::Sprite::create(dir + k->mask);
    mask->setName("mask");
    mask->setPosition(win.width / 2, win.height / 2);
    addChild(mask, 0);
    auto frame = eng::Sprite::create(dir + k->frame);
    frame->setName("frame");
    frame->setPosition(win.width / 2, win.height / 2);
    addChild(frame, 1);
    auto top = eng::Sprite::create(dir + k->banner);
    top->setName("bannerTop");
    top->setAnchorPoint({0, 0.5f});
    top->setPosition(0, win.height - 20);
    addChild(top, 2);
    auto bottom = eng::Sprite::create(dir + k->banner);
    bottom->setName("bannerBottom");
    bottom->setAnchorPoint({1, 0.5f});
    bottom->setPosition(win.width, 20);
    addChild(bottom, 2);
    for (size_t i = 0; i < k->texts.size(); ++i) {
        auto text = eng::Sprite::create(dir + "text" + std::to_string(i + 1) + ".png");
        text->setName("text" + std::to_string(i + 1));
        text->setPosition(k->texts[i]);
        text->setOpacity(0);
        // The text waits invisible at eight times its size, then turns opaque and shrinks to
        // normal in 0.1 seconds. The last boss text starts at 0.66 and is in place at about 0.76.
        text->setScale(8);
        frame->addChild(text);
        // The sprite owns the action, so the callback takes a plain pointer; an owning one would
        // make the sprite keep itself alive.
        eng::Sprite* t = text.get();
        text->runAction(eng::sequence(eng::delayTime(k->delays[i]), eng::callFunc([t] { t->setOpacity(255); }),
                                      eng::scaleTo(0.1, 1)));
    }
    app().playSound(SOUNDS_FX::BOSSWARN);
    mask->runAction(pulse(52));
    frame->runAction(pulse(168));
    // The banners start at opposite window edges and move 1000 units in opposite directions, then
    // stop.
    top->runAction(eng::moveBy(3.5, {-1000, 0}));
    bottom->runAction(eng::moveBy(3.5, {1000, 0}));
}
