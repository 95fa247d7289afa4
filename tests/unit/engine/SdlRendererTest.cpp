#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "EngineFiles.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
// SDL video without a display: the offscreen driver's windows get the renderer a desktop window
// gets (OpenGL where the machine has it), unlike the software target of screenshots. What the GL
// driver keeps allocated for the process is not ours to report: leak checking pauses meanwhile.
struct WindowVideo {
    WindowVideo() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
        setenv("LP_NUM_THREADS", "0", 1);  // the software GL draws on this thread
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    ~WindowVideo() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
};

enum class Target { Offscreen, Window };

// Renders one frame of `scene` at w x h pixels (off-screen, or in a window as the desktop does)
// and reads it back through a PNG.
struct Shot {
    std::unique_ptr<WindowVideo> video;
    EngineFiles files;
    support::ManualLoop loop;
    std::unique_ptr<SdlRenderer> r;
    Ptr<Texture> image;
    Shot(int w, int h, Target t = Target::Offscreen) {
        if (t == Target::Window) {
            video = std::make_unique<WindowVideo>();
            r = SdlRenderer::createWindow(w, h, "test");
        } else {
            r = SdlRenderer::createOffscreen(w, h);
        }
        if (!r) return;
        director().setDesignSize(r->designSize());
        director().setRenderer(r.get());
    }
    ~Shot() {
        director().reset();
        director().setRenderer(nullptr);
        director().setDesignSize({640, 960});
    }
    void take(Scene* scene) {
        ASSERT_TRUE(r);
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

// A dim layer over a picture lets the picture through, in the window as in a screenshot.
TEST(SdlRenderer, TranslucentFillsBlendOverWhatIsBelow) {
    for (Target t : {Target::Window, Target::Offscreen}) {
        SCOPED_TRACE(t == Target::Window ? "window" : "off-screen");
        Shot s(320, 240, t);  // design 640 x 480
        s.files.png("pic.png", 200, 200, {200, 100, 40, 255});
        auto scene = Scene::create();
        auto pic = Sprite::create("pic.png");
        pic->setPosition(320, 240);
        scene->addChild(pic);
        scene->addChild(LayerColor::create({0, 0, 0, 128}));
        auto glow = LayerColor::create({255, 255, 255, 64}, 100, 100);
        glow->setPosition(0, 380);
        scene->addChild(glow);
        s.take(scene);
        if (!s.image) continue;
        const auto near = [](Color4B got, Color4B want) {
            return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2 &&
                   got.a == 255;
        };
        EXPECT_PRED2(near, s.image->pixel(160, 120), Color4B(100, 50, 20, 255));  // the picture, dimmed
        EXPECT_PRED2(near, s.image->pixel(20, 20), Color4B(64, 64, 64, 255));     // the glow over the dim
        EXPECT_PRED2(near, s.image->pixel(300, 220), Color4B(0, 0, 0, 255));      // the dim over the clear
    }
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
