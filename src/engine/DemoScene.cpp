/*
 * Builds one scene by hand from generated textures, labels, a bar and a sprite, and returns it
 * without running it. The box and bar textures go into the shared texture cache first, under the
 * same keys that the sprites are then created with. Positions are offsets from the middle of the
 * design size, so the layout stays centred when the height changes.
 */
#include "engine/DemoScene.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/Scale9Sprite.h"
#include "engine/Texture.h"

namespace eng {

Ptr<Scene> makeDemoScene() {
    auto& cache = textureCache();
    // The key check keeps a second call from generating and adding the texture again.
    if (!cache.getTextureForKey("demo/box.png"))
        cache.addTexture("demo/box.png", makeRoundedBoxTexture("demo/box.png", 32, 32, 12, {250, 236, 210, 255},
                                                               {138, 65, 44, 255}, 3));
    if (!cache.getTextureForKey("demo/bar.png"))
        cache.addTexture("demo/bar.png", makeRoundedBoxTexture("demo/bar.png", 400, 24, 12, {90, 190, 80, 255},
                                                               {40, 110, 40, 255}, 2));
    const Size win = director().getWinSize();
    const Vec2 mid{win.width / 2, win.height / 2};
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({32, 36, 52, 255}));

    // The 2 by 2 middle starts at 15, which leaves 15 pixels on each side of the 32 pixel texture
    // (15 + 2 + 15) for the corners.
    auto box = Scale9Sprite::create("demo/box.png", Rect(15, 15, 2, 2));
    box->setPreferredSize({520, 300});
    box->setPosition(mid + Vec2(0, 80));
    scene->addChild(box);

    auto title = Label::create("欢迎来到卡牌世界", "Font/FZDHTJW.TTF", 40, {480, 60}, HAlign::Center, VAlign::Center);
    title->setTextColor({255, 246, 220});
    title->enableOutline({138, 65, 44, 255}, 2);
    title->setPosition(mid + Vec2(0, 150));
    scene->addChild(title);

    auto body = Label::create("九宫格框、进度条与缺图占位", "Font/FZY4JW.TTF", 26, {480, 90}, HAlign::Center, VAlign::Center);
    body->setTextColor({120, 57, 47});
    body->setPosition(mid + Vec2(0, 70));
    scene->addChild(body);

    auto frame = Scale9Sprite::create("demo/box.png", Rect(15, 15, 2, 2));
    // The frame is 12 larger than the 400 by 24 bar texture both ways; sharing the bar's position,
    // it leaves a rim of 6 on each side.
    frame->setPreferredSize({412, 36});
    frame->setPosition(mid + Vec2(0, -20));
    scene->addChild(frame);
    auto bar = ProgressBar::create("demo/bar.png");
    bar->setPosition(mid + Vec2(0, -20));
    scene->addChild(bar);
    // The bar moves only as mainLoop updates the actions; drawing alone leaves it where it is.
    bar->runAction(progressFromTo(1.0, 0, 75));

    auto missing = Sprite::create("card/hero.png");
    // The size is given by hand, since no texture is registered here under this key.
    missing->setContentSize({120, 160});
    missing->setPosition(mid + Vec2(0, -200));
    scene->addChild(missing);
    return scene;
}

}  // namespace eng
