#include <gtest/gtest.h>

#include <SDL.h>

#include "EngineFiles.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
// Renders one frame of `scene` off-screen at w x h pixels and reads it back through a PNG.
struct Shot {
    EngineFiles files;
    support::ManualLoop loop;
    std::unique_ptr<SdlRenderer> r;
    Ptr<Texture> image;
    Shot(int w, int h) : r(SdlRenderer::createOffscreen(w, h)) {
        director().setDesignSize(r->designSize());
        director().setRenderer(r.get());
    }
    ~Shot() {
        director().reset();
        director().setRenderer(nullptr);
        director().setDesignSize({640, 960});
    }
    void take(Scene* scene) {
        director().runWithScene(scene);
        loop.step(0.1);
        ASSERT_TRUE(r->savePng(files.dir.file("res/shot.png")));
        image = textureCache().addImage("shot.png");
        ASSERT_FALSE(image->isPlaceholder());
    }
};
}  // namespace

TEST(SdlRenderer, ScalesTheDesignToTheTargetWidthWithYUp) {
    Shot s(320, 240);  // design 640 x 480
    EXPECT_EQ(s.r->designSize(), Size(640, 480));
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    auto red = LayerColor::create({255, 0, 0, 255}, 100, 100);  // bottom-left corner in design space
    scene->addChild(red);
    auto clip = ClippingNode::create();
    clip->setContentSize({100, 100});
    clip->setPosition(400, 300);
    clip->addChild(LayerColor::create({0, 255, 0, 255}, 300, 300));
    scene->addChild(clip);
    s.take(scene);
    EXPECT_EQ(s.image->pixel(10, 230), Color4B(255, 0, 0, 255));  // bottom-left in pixels
    EXPECT_EQ(s.image->pixel(10, 10), Color4B(0, 0, 255, 255));
    EXPECT_EQ(s.image->pixel(225, 65), Color4B(0, 255, 0, 255));  // inside the clip
    EXPECT_EQ(s.image->pixel(300, 20), Color4B(0, 0, 255, 255));  // clipped away
    Vec2 d = s.r->toDesign(10, 230);
    EXPECT_FLOAT_EQ(d.x, 20);
    EXPECT_FLOAT_EQ(d.y, 20);
}

TEST(SdlRenderer, DrawsTintedGreyAndMissingImagesAndCjkText) {
    Shot s(640, 480);
    s.files.png("w.png", 40, 40, {255, 255, 255, 255});
    auto scene = Scene::create();
    auto tinted = Sprite::create("w.png");
    tinted->setPosition(50, 50);
    tinted->setColor({255, 0, 0});
    auto grey = Sprite::create("w.png");
    grey->setPosition(150, 50);
    grey->setColor({255, 0, 0});
    grey->setGrey(true);  // white stays white, the tint is not applied
    auto missing = Sprite::create("none.png");
    missing->setPosition(300, 100);
    auto text = Label::create("中文", "Font/FZY4JW.TTF", 40);
    text->setPosition(500, 300);
    for (Node* n : {static_cast<Node*>(tinted.get()), static_cast<Node*>(grey.get()), static_cast<Node*>(missing.get()),
                    static_cast<Node*>(text.get())})
        scene->addChild(n);
    installTrueTypeFonts();
    text->setFontSize(41);  // re-measured with the real font
    s.take(scene);
    setFontService(nullptr);
    EXPECT_EQ(s.image->pixel(50, 430), Color4B(255, 0, 0, 255));
    EXPECT_EQ(s.image->pixel(150, 430), Color4B(255, 255, 255, 255));
    EXPECT_NE(s.image->pixel(300, 380), Color4B(0, 0, 0, 255));  // the placeholder's box
    int inked = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 450; x < 550; ++x) inked += s.image->pixel(x, y).r > 128;
    EXPECT_GT(inked, 100);
}

TEST(SdlRenderer, StencilsShowContentInsideOrOutsideTheStencil) {
    Shot s(320, 240);  // design 640 x 480, half scale
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    auto hole = LayerColor::create({255, 255, 255, 255}, 100, 100);
    hole->setPosition(100, 100);
    auto spotlight = ClippingNode::create(hole);
    spotlight->setInverted(true);
    spotlight->addChild(LayerColor::create({0, 0, 0, 255}));
    scene->addChild(spotlight);
    auto window = LayerColor::create({255, 255, 255, 255}, 100, 100);
    window->setPosition(400, 100);
    auto shown = ClippingNode::create(window);
    shown->addChild(LayerColor::create({255, 0, 0, 255}));
    scene->addChild(shown);
    s.take(scene);
    EXPECT_EQ(s.image->pixel(75, 165), Color4B(255, 255, 255, 255));  // in the hole
    EXPECT_EQ(s.image->pixel(20, 20), Color4B(0, 0, 0, 255));         // under the cover
    EXPECT_EQ(s.image->pixel(225, 165), Color4B(255, 0, 0, 255));     // inside the window
    EXPECT_EQ(s.image->pixel(300, 165), Color4B(0, 0, 0, 255));       // outside it: the cover only
}
