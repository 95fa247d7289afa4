#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "EngineFiles.h"
#include "engine/ClippingNode.h"
#include "engine/DemoScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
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
    // `frames` > 1: what is drawn at a steady size has its cached copies by the last one.
    void take(Scene* scene, const std::string& name = "shot.png", int frames = 1) {
        ASSERT_TRUE(r);
        if (director().getRunningScene() != scene) director().runWithScene(scene);
        for (int i = 0; i < frames; ++i) loop.step(0.1);
        ASSERT_TRUE(r->savePng(files.dir.file("res/" + name)));
        image = textureCache().addImage(name);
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
    // A stencil inside a rectangle clip shows its content where both let it through only.
    auto band = LayerColor::create({255, 255, 255, 255}, 640, 60);
    band->setPosition(-300, 50);  // within the clip, placed at (300, 280)
    auto inBand = ClippingNode::create(band);
    auto blue = LayerColor::create({0, 0, 255, 255});
    blue->setPosition(-300, -280);
    inBand->addChild(blue);
    auto clip = ClippingNode::create();
    clip->setContentSize({200, 200});
    clip->setPosition(300, 280);
    clip->addChild(inBand);
    scene->addChild(clip);
    s.take(scene);
    EXPECT_EQ(s.image->pixel(200, 60), Color4B(0, 0, 255, 255));  // in the band and the clip
    EXPECT_EQ(s.image->pixel(100, 60), Color4B(0, 0, 0, 255));     // in the band, left of the clip
    EXPECT_EQ(s.image->pixel(200, 90), Color4B(0, 0, 0, 255));     // in the clip, under the band
    EXPECT_EQ(s.image->pixel(75, 165), Color4B(255, 255, 255, 255));  // in the hole
    EXPECT_EQ(s.image->pixel(20, 20), Color4B(0, 0, 0, 255));         // under the cover
    EXPECT_EQ(s.image->pixel(225, 165), Color4B(255, 0, 0, 255));     // inside the window
    EXPECT_EQ(s.image->pixel(300, 165), Color4B(0, 0, 0, 255));       // outside it: the cover only
}

namespace {
// Every texel differs from its neighbours, so a shifted, flipped or mis-scaled source shows; a
// quarter is translucent unless `opaque`.
void patternPng(const EngineFiles& files, const std::string& name, int w, int h, bool opaque = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
                s->format, static_cast<Uint8>(x * 255 / w), static_cast<Uint8>(y * 255 / h),
                static_cast<Uint8>((x + y) % 2 ? 40 : 220), static_cast<Uint8>(x < w / 4 && !opaque ? 160 : 255));
    IMG_SavePNG(s, files.dir.file("res/" + name).c_str());
    SDL_FreeSurface(s);
}

// A rectangle clip of `size` at `at`, or a stencil of the pattern image scaled by `scale`, holding
// `content`; a fill.
void addClip(Node& parent, Size size, Vec2 at, Node* content) {
    auto clip = ClippingNode::create();
    clip->setContentSize(size);
    clip->setPosition(at);
    clip->addChild(content);
    parent.addChild(clip);
}
void addFill(Node& parent, Color4B color, Size size, Vec2 at, float rotation = 0) {
    auto fill = LayerColor::create(color, size.width, size.height);
    fill->setPosition(at);
    fill->setRotation(rotation);
    parent.addChild(fill);
}
ClippingNode* addStencil(Node& parent, float scale, Vec2 at, Node* content) {
    auto shape = Sprite::create("p.png");
    shape->setScale(scale);
    auto stencil = ClippingNode::create(shape.get());
    stencil->setPosition(at);
    stencil->addChild(content);
    parent.addChild(stencil);
    return stencil.get();
}

// Sprites 1:1, scaled, flipped, tinted, translucent, rotated; nine-slice boxes; opaque and
// translucent fills; a clip and a stencil. `fractions` moves and scales them off whole pixels.
Ptr<Scene> spriteScene(bool fractions) {
    const float f = fractions ? 0.37f : 0;
    auto scene = Scene::create();
    auto bg = Sprite::create("p.png");
    bg->setAnchorPoint({0, 0});
    bg->setScale(20, 30);
    scene->addChild(bg);
    struct Place {
        Vec2 at;
        float sx, sy, rot;
        bool flipX, flipY;
        Color3B tint;
        uint8_t opacity;
    };
    const Color3B white{255, 255, 255};
    const Place places[] = {
        {{60, 60}, 1, 1, 0, false, false, white, 255},          {{150, 70}, 2, 2, 0, false, false, white, 255},
        {{260, 80}, 3, 1, 0, false, false, white, 255},         {{380, 80}, 1, 2, 0, true, false, white, 255},
        {{480, 80}, 2, 3, 0, false, true, white, 255},          {{580, 80}, -1, 1, 0, false, false, {255, 120, 40}, 200},
        {{60, 200}, 1, 1, 0, true, true, {80, 200, 255}, 90},   {{160, 200}, 2, 2, 0, false, false, white, 128},
        {{300, 200}, 1.4f, 1.4f, 30, false, false, white, 255}, {{440, 200}, 1, 1, 90, false, false, white, 180},
    };
    for (const Place& p : places) {
        auto s = Sprite::create("p.png");
        s->setPosition(p.at.x + f, p.at.y + f);
        s->setScale(p.sx * (1 + f), p.sy * (1 + f / 2));
        s->setRotation(p.rot);
        s->setFlippedX(p.flipX);
        s->setFlippedY(p.flipY);
        s->setColor(p.tint);
        s->setOpacity(p.opacity);
        scene->addChild(s);
    }
    auto box = Scale9Sprite::create("p.png", Rect(10, 10, 12, 12));
    box->setPreferredSize({310 + f, 134 + f});
    box->setPosition(180 + f, 380);
    box->setOpacity(220);
    scene->addChild(box);
    scene->addChild(LayerColor::create({0, 0, 0, 128}));
    addFill(*scene, {30, 200, 90, 255}, {90 + f, 40 + f}, {400 + f, 330 + f});
    addFill(*scene, {250, 250, 0, 100}, {80, 50}, {520, 330}, 20);
    auto inClip = Sprite::create("p.png");
    inClip->setScale(7);
    inClip->setPosition(60, 40);
    addClip(*scene, {150, 90}, {30 + f, 500 + f}, inClip.get());
    auto under = LayerColor::create({200, 40, 200, 180}, 200, 160);
    under->setPosition(-100, -80);
    addStencil(*scene, 5, {400, 560}, under.get())->setInverted(true);
    return scene;
}
Ptr<Scene> wholePixels() { return spriteScene(false); }
Ptr<Scene> fractions() { return spriteScene(true); }
}  // namespace

// Pixels of `a` more than `by` away from `b` in a channel.
int offPixels(const Texture& a, const Texture& b, int by = 2) {
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            off += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)}) > by;
        }
    return off;
}

// Pixels of the frame just taken more than `by` away from the same scene drawn whole into `shot`
// (-1 when a frame is missing); later frames redraw in part again. A shot's name is read back
// once: each whole frame of a test needs its own.
int offFromWhole(Shot& s, Scene* scene, const char* shot = "whole.png", int by = 0) {
    Ptr<Texture> partial = s.image;
    s.r->setPartialRedraw(false);
    s.take(scene, shot);
    s.r->setPartialRedraw(true);
    return partial && s.image ? offPixels(*partial, *s.image, by) : -1;
}

// The fast paths for unrotated quads leave the pixels the triangle path draws: the same on whole
// pixels at 1:1 and whole scales; where the triangle path rounds edges and texel picks to half
// pixels (fractions, scaled targets), a few per cent of pixels, at edges, a pixel apart. Steady
// frames draw scaled images from their cached 1:1 copies.
TEST(SdlRenderer, FastPathsDrawWhatTheTrianglePathDraws) {
    struct Case {
        const char* name;
        int w, h;
        Ptr<Scene> (*scene)();
        int maxOffPerMille;
        int frames = 1;
    };
    const Case cases[] = {{"whole pixels", 640, 960, wholePixels, 0},
                          {"engine demo", 640, 960, makeDemoScene, 0},
                          {"fractions", 640, 960, fractions, 40},
                          {"window size", 480, 720, wholePixels, 10},
                          {"engine demo, small", 333, 500, makeDemoScene, 35},
                          {"whole pixels, steady", 640, 960, wholePixels, 0, 3},
                          {"fractions, steady", 640, 960, fractions, 40, 3},
                          {"window size, steady", 480, 720, wholePixels, 10, 3}};
    installTrueTypeFonts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot s(c.w, c.h);
        s.r->setPartialRedraw(false);  // steady frames draw every call, from the copies
        patternPng(s.files, "p.png", 32, 32);
        s.r->setFastPaths(false);
        s.take(c.scene().get(), "triangles.png");
        Ptr<Texture> ref = s.image;
        s.r->setFastPaths(true);
        s.take(c.scene().get(), "fast.png", c.frames);
        ASSERT_TRUE(ref && s.image);
        if (c.frames > 1) {
            EXPECT_GT(s.r->scaledCopies(), 0u);
        }
        EXPECT_LE(offPixels(*s.image, *ref), c.w * c.h * c.maxOffPerMille / 1000);
    }
    setFontService(nullptr);
}

// Images turned to another angle on every frame (no copy is ever kept for them) draw what the
// triangle path draws: at several angles, tinted, translucent, clipped, partly off the target,
// on whole frames and on frames that redraw only what turned, at the design's size and scaled.
TEST(SdlRenderer, TurnedImagesDrawWhatTheTrianglePathDraws) {
    struct Turned {
        Vec2 at;
        float scale, degrees;
        Color3B tint;
        uint8_t opacity;
    };
    const Turned turned[] = {
        {{120, 150}, 1.5f, 7, {255, 255, 255}, 255},   {{320, 160}, 2, 30, {255, 120, 40}, 255},
        {{520, 170}, 1.2f, 45, {255, 255, 255}, 120},  {{150, 420}, 3.3f, 123.4f, {80, 200, 255}, 200},
        {{460, 430}, 2.5f, 200, {255, 255, 255}, 255}, {{630, 700}, 4, 333, {200, 255, 120}, 230},
        {{8.6f, 940.2f}, 3, 71, {255, 255, 255}, 255},
    };
    struct Case {
        const char* name;
        int w, h;
        bool partial;
    };
    const Case cases[] = {{"whole frames", 640, 960, false},
                          {"redrawing what turned", 640, 960, true},
                          {"scaled target", 480, 720, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot s(c.w, c.h);
        s.r->setPartialRedraw(c.partial);
        patternPng(s.files, "p.png", 32, 32);
        // Opaque stripes beneath, exact on every path (a scaled translucent backdrop's copy is a
        // value off in places).
        auto scene = Scene::create();
        scene->addChild(LayerColor::create({40, 60, 80, 255}));
        for (int i = 0; i < 6; ++i)
            addFill(*scene, {static_cast<uint8_t>(250 - i * 40), static_cast<uint8_t>(i * 45), 120, 255},
                    {640, 72}, {0, 40.0f + i * 160});
        std::vector<Sprite*> sprites;
        for (const Turned& t : turned) {
            auto sp = Sprite::create("p.png");
            sp->setPosition(t.at);
            sp->setScale(t.scale);
            sp->setColor(t.tint);
            sp->setOpacity(t.opacity);
            scene->addChild(sp);
            sprites.push_back(sp.get());
        }
        auto clipped = Sprite::create("p.png");
        clipped->setScale(5);
        clipped->setPosition(70, 50);
        sprites.push_back(clipped.get());
        addClip(*scene, {150, 90}, {380, 600}, clipped.get());
        const auto turnBy = [&](float extra) {
            for (size_t i = 0; i < sprites.size(); ++i)
                sprites[i]->setRotation((i < std::size(turned) ? turned[i].degrees : 52) + extra);
        };
        turnBy(0);
        s.r->setFastPaths(false);
        s.take(scene.get(), "triangles.png");
        Ptr<Texture> want = s.image;
        s.r->setFastPaths(true);
        for (float extra : {3.1f, 1.7f, 0.0f}) {
            turnBy(extra);
            s.take(scene.get(), "turned" + std::to_string(extra) + ".png");
        }
        ASSERT_TRUE(want && s.image);
        EXPECT_EQ(offPixels(*s.image, *want, 0), 0);
        if (c.partial) {
            EXPECT_LT(s.r->redrawnPixels(), static_cast<size_t>(c.w) * c.h);
        }
    }
}

// A cached copy goes with what it was made of: once a sprite or a nine-slice box is resized,
// recoloured, faded or shows another image, the next frames draw what the triangle path draws.
TEST(SdlRenderer, CachedCopiesFollowChanges) {
    struct Case {
        const char* name;
        void (*change)(Sprite& sprite, Scale9Sprite& box);
    };
    const Case cases[] = {
        {"resized", [](Sprite& sp, Scale9Sprite& box) { sp.setScale(2.5f, 1.5f); box.setPreferredSize({200, 90}); }},
        {"recoloured", [](Sprite& sp, Scale9Sprite& box) { sp.setColor({255, 80, 0}); box.setColor({0, 90, 255}); }},
        {"faded", [](Sprite& sp, Scale9Sprite& box) { sp.setOpacity(90); box.setOpacity(60); }},
        {"other image", [](Sprite& sp, Scale9Sprite&) { sp.setTexture("q.png"); }},
        {"greyed", [](Sprite& sp, Scale9Sprite& box) { sp.setGrey(true); box.setGrey(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot s(320, 480);
        s.r->setPartialRedraw(false);
        patternPng(s.files, "p.png", 32, 32);
        patternPng(s.files, "q.png", 20, 28);
        const auto scene = [&](bool changed) {
            auto sc = Scene::create();
            sc->addChild(LayerColor::create({40, 60, 80, 255}));
            auto sp = Sprite::create("p.png");
            sp->setPosition(200, 300);
            sp->setScale(3);
            auto box = Scale9Sprite::create("p.png", Rect(10, 10, 12, 12));
            box->setPreferredSize({300, 120});
            box->setPosition(320, 700);
            if (changed) c.change(*sp, *box);
            sc->addChild(sp);
            sc->addChild(box);
            return std::make_tuple(sc, sp, box);
        };
        const Ptr<Scene> ref = std::get<0>(scene(true));
        s.r->setFastPaths(false);
        s.take(ref.get(), "triangles.png");
        Ptr<Texture> want = s.image;
        auto [shown, sprite, box] = scene(false);
        s.r->setFastPaths(true);
        s.take(shown.get(), "before.png", 3);
        EXPECT_GT(s.r->scaledCopies(), 0u);
        c.change(*sprite, *box);
        for (int frames : {1, 3}) {
            s.take(shown.get(), "after" + std::to_string(frames) + ".png", frames);
            ASSERT_TRUE(want && s.image);
            EXPECT_EQ(offPixels(*s.image, *want), 0) << frames << " frame(s) after";
        }
    }
}

// Drawn on whole-pixel edges, a scaled image's pixels depend on its box's size, not on where it
// stands: tiles of a list at other fractional places share one copy. An image gliding by
// fractions of a pixel, its box's size the same frame after frame, gets none (each frame would
// draw it elsewhere, and a copy only pays when drawn again).
TEST(SdlRenderer, OneCopyServesABoxOfOneSizeWhereverItStands) {
    Shot s(320, 480);
    patternPng(s.files, "p.png", 32, 32);
    auto scene = Scene::create();
    for (float x : {100.25f, 300.75f, 420.5f}) {
        auto tile = Sprite::create("p.png");
        tile->setPosition(x, 400.4f + x / 10);
        tile->setScale(1.5f);
        scene->addChild(tile);
    }
    s.r->setFastPaths(false);
    s.take(scene.get(), "triangles.png");
    Ptr<Texture> want = s.image;
    s.r->setFastPaths(true);
    s.take(scene.get(), "tiles.png", 3);
    EXPECT_EQ(s.r->scaledCopies(), 1u);
    ASSERT_TRUE(want && s.image);
    EXPECT_EQ(offPixels(*s.image, *want), 0);
    auto glider = Sprite::create("p.png");
    glider->setScale(2.5f);
    scene->addChild(glider);
    for (int frame = 1; frame <= 6; ++frame) {
        glider->setPosition(200 + 0.3f * frame, 700);
        s.take(scene.get(), "glide.png");
    }
    EXPECT_EQ(s.r->scaledCopies(), 1u);
}

namespace {
// The pixels of an image file as decoded straight from it (none when it does not decode).
std::vector<uint8_t> decodedFile(const std::string& name, int& w, int& h) {
    std::vector<uint8_t> px;
    const auto bytes = plat::FileUtils::instance().getDataFromFile(name);
    if (!bytes || !TextureCache::decode(*bytes, w, h, px)) px.clear();
    return px;
}

// A 320 x 480 target with the pattern image p.png, and its pixels as decoded from the file.
struct PatternShot : Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> file;
    PatternShot() : Shot(320, 480) {
        patternPng(files, "p.png", 32, 32);
        file = decodedFile("p.png", w, h);
    }
};
}  // namespace

// What the renderer keeps for later frames (scaled copies, translucent fills, a stencil's
// canvases) stays while a screen draws with it and goes a few seconds after the last draw: the
// next screen does not carry the last one's.
TEST(SdlRenderer, KeptPixelsGoSomeFramesAfterTheirLastDraw) {
    Shot s(320, 480);
    s.r->setPartialRedraw(false);  // every frame draws every call
    patternPng(s.files, "p.png", 32, 32);
    auto scene = Scene::create();
    auto shown = Node::create();
    auto big = Sprite::create("p.png");
    big->setPosition(200, 300);
    big->setScale(3);
    shown->addChild(big);
    addFill(*shown, {0, 0, 0, 100}, {300, 200}, {100, 500});
    addStencil(*shown, 4, {400, 600}, LayerColor::create({200, 40, 200, 180}, 200, 160).get());
    scene->addChild(shown);
    director().runWithScene(scene);
    // Copies, fills and canvases all kept, or none.
    const auto each = [&](bool kept, const char* when) {
        const SdlRenderer::KeptBytes k = s.r->keptBytes();
        for (size_t bytes : {k.copies, k.solids, k.targets}) EXPECT_EQ(bytes > 0, kept) << when;
    };
    s.loop.run(200);
    each(true, "drawn on every frame");
    shown->setVisible(false);
    s.loop.run(60);
    EXPECT_GT(s.r->keptBytes().total(), 0u) << "a second without them is not yet long enough";
    s.loop.run(120);
    each(false, "three seconds later");
    shown->setVisible(true);
    s.loop.run(3);
    EXPECT_GT(s.r->keptBytes().total(), 0u) << "drawn again, they come back";
}

// An image from a file that nothing asks to draw for some seconds lets its pixels go (a hidden
// panel's background) and reads its file again when drawn again, the same; one made in code
// has no file to go back to and stays. The cache lets go of those never drawn.
TEST(SdlRenderer, ImagesUndrawnForAWhileGoBackToTheirFiles) {
    PatternShot s;
    ASSERT_FALSE(s.file.empty());
    const Ptr<Texture> made = make<Texture>("made", s.w, s.h, s.file);
    auto scene = Scene::create();
    auto panel = Node::create();
    for (float x : {150.0f, 450.0f}) {
        auto sp = x < 300 ? Sprite::create("p.png") : Sprite::createWithSpriteFrame(SpriteFrame::ofTexture(made).get());
        sp->setPosition(x, 500);
        sp->setScale(2.5f);
        panel->addChild(sp);
    }
    scene->addChild(panel);
    const Ptr<Texture> tex = textureCache().addImage("p.png");
    s.take(scene.get(), "first.png", 3);
    const Ptr<Texture> first = s.image;
    const size_t both = s.r->imageBytes();
    EXPECT_EQ(both, tex->pixelBytes() + made->pixelBytes());
    panel->setVisible(false);
    s.loop.run(400);
    EXPECT_EQ(s.r->imageBytes(), made->pixelBytes());
    EXPECT_FALSE(tex->holdsPixels());
    EXPECT_EQ(tex->pixels(), s.file);
    panel->setVisible(true);
    s.take(scene.get(), "again.png", 3);
    EXPECT_EQ(s.r->imageBytes(), both);
    EXPECT_EQ(offPixels(*s.image, *first), 0);

    // Never drawn: the cache lets its pixels go, and they read the same afterwards.
    patternPng(s.files, "q.png", 20, 28);
    const Ptr<Texture> hidden = textureCache().addImage("q.png");
    const std::vector<uint8_t> q = hidden->pixels();
    textureCache().releaseUndrawnPixels();
    EXPECT_FALSE(hidden->holdsPixels());
    EXPECT_EQ(hidden->pixels(), q);
    EXPECT_EQ(s.r->imageBytes(), both) << "drawn images stay";
}

namespace {
// Scaled, rotated and translucent images, a nine-slice box, text, fills, a scrolled clip and a
// stencil, overlapping one another.
struct Busy {
    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> sprite, turned, member;
    Ptr<Scale9Sprite> box;
    Ptr<Label> label;
    Ptr<Node> group, scrolled;
    Ptr<LayerColor> inStencil;
    Busy() {
        auto bg = Sprite::create("p.png");
        bg->setAnchorPoint({0, 0});
        bg->setScale(20, 30);
        scene->addChild(bg);
        box = Scale9Sprite::create("p.png", Rect(10, 10, 12, 12));
        box->setPreferredSize({300, 120});
        box->setPosition(240, 700);
        box->setOpacity(220);
        scene->addChild(box);
        sprite = Sprite::create("p.png");
        sprite->setPosition(150, 700);
        sprite->setScale(2);
        scene->addChild(sprite);
        turned = Sprite::create("p.png");
        turned->setPosition(330, 660);
        turned->setScale(1.5f);
        turned->setRotation(30);
        scene->addChild(turned);
        label = Label::create("甲乙 text", "", 30);
        label->setPosition(200, 500);
        scene->addChild(label);
        addFill(*scene, {0, 0, 0, 100}, {260, 120}, {120, 460});
        // Drawn by the triangle path and lines, whose pixels may depend on the clip: the sprite
        // and the label overlap them in part.
        addFill(*scene, {250, 250, 0, 100}, {80, 50}, {100, 650}, 20);
        auto missing = Sprite::create("gone.png");
        missing->setContentSize({90, 60});
        missing->setPosition(270, 505);
        scene->addChild(missing);
        group = Node::create();
        group->setPosition(420, 420);
        for (int i = 0; i < 3; ++i) {
            auto s = Sprite::create("p.png");
            s->setPosition(40.0f * i, 20.0f * i);
            group->addChild(s);
        }
        member = dynamic_cast<Sprite*>(group->getChildren()[1].get());
        scene->addChild(group);
        scrolled = Node::create();
        auto row = Sprite::create("p.png");
        row->setScale(3);
        row->setPosition(60, 40);
        scrolled->addChild(row);
        auto band = LayerColor::create({200, 60, 20, 160}, 180, 30);
        band->setPosition(10, 80);
        scrolled->addChild(band);
        addClip(*scene, {200, 120}, {40, 60}, scrolled.get());
        inStencil = LayerColor::create({40, 200, 220, 200}, 160, 160);
        inStencil->setPosition(-80, -80);
        addStencil(*scene, 3, {520, 120}, inStencil.get());
    }
};
}  // namespace

namespace {
// Three steady frames, then `change`: the frame of the change and the next, redrawn in part, are
// compared with a frame drawn whole. Returns the pixels the frame of the change redrew.
template <class Change>
size_t redrawnAgainstWhole(Shot& s, Scene* scene, Change&& change) {
    s.take(scene, "before.png", 3);
    change();
    s.take(scene, "changed.png");
    const size_t redrawn = s.r->redrawnPixels();
    Ptr<Texture> changed = s.image;
    s.take(scene, "next.png");
    Ptr<Texture> next = s.image;
    s.r->setPartialRedraw(false);
    s.take(scene, "whole.png");
    s.r->setPartialRedraw(true);
    EXPECT_TRUE(changed && next && s.image);
    if (changed && next && s.image) {
        EXPECT_EQ(offPixels(*changed, *s.image), 0);
        EXPECT_EQ(offPixels(*next, *s.image, 0), 0);
    }
    return redrawn;
}
}  // namespace

// A frame that redraws only what changed holds the pixels of a frame drawn whole: on the frame
// of the change, where what moved is drawn by the triangle path before it has a copy, a value or
// two apart at most; from the next on, when it is drawn from its copy, exactly.
TEST(SdlRenderer, RedrawingWhatChangedDrawsWhatAWholeFrameDraws) {
    struct Case {
        const char* name;
        void (*change)(Busy& b);
    };
    const Case cases[] = {
        {"text", [](Busy& b) { b.label->setString("丙丁 other"); }},
        {"colour", [](Busy& b) { b.sprite->setColor({255, 80, 0}); }},
        {"opacity", [](Busy& b) { b.box->setOpacity(90); }},
        {"child moved", [](Busy& b) { b.sprite->setPosition(171.5f, 688); }},
        {"child hidden", [](Busy& b) { b.member->setVisible(false); }},
        {"child added",
         [](Busy& b) {
             auto s = Sprite::create("q.png");
             s->setPosition(60, 0);
             b.group->addChild(s);
         }},
        {"child removed", [](Busy& b) { b.member->removeFromParent(); }},
        {"scrolled", [](Busy& b) { b.scrolled->setPositionY(-37); }},
        {"turned", [](Busy& b) { b.turned->setRotation(41); }},
        {"other image", [](Busy& b) { b.sprite->setTexture("q.png"); }},
        {"inside a stencil", [](Busy& b) { b.inStencil->setColor({250, 250, 0}); }},
        {"nothing", [](Busy&) {}},
    };
    installTrueTypeFonts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot s(640, 960);
        patternPng(s.files, "p.png", 32, 32);
        patternPng(s.files, "q.png", 20, 28);
        Busy busy;
        const size_t redrawn = redrawnAgainstWhole(s, busy.scene.get(), [&] { c.change(busy); });
        EXPECT_LT(redrawn, 640u * 960 / 2);
        if (std::string(c.name) == "nothing") EXPECT_EQ(redrawn, 0u);
        else EXPECT_GT(redrawn, 0u);
    }
    setFontService(nullptr);
}

// Images the copies' budget leaves on the triangle path are redrawn whole when a change touches
// them (four screens of scaled layers; the copies hold three).
TEST(SdlRenderer, ImagesWithoutCopiesAreRedrawnWhole) {
    Shot s(320, 480);
    patternPng(s.files, "p.png", 32, 32);
    auto scene = Scene::create();
    for (int i = 0; i < 4; ++i) {
        auto layer = Sprite::create("p.png");
        layer->setAnchorPoint({0, 0});
        layer->setScale(20.5f - i * 0.1f, 30);
        layer->setOpacity(static_cast<uint8_t>(120 + i * 30));
        scene->addChild(layer);
    }
    auto small = Sprite::create("p.png");
    small->setPosition(300, 400);
    scene->addChild(small);
    s.take(scene.get(), "before.png", 3);
    small->setColor({255, 60, 60});
    s.take(scene.get(), "changed.png");
    EXPECT_EQ(s.r->redrawnPixels(), 320u * 480);  // the layer without a copy, whole
    EXPECT_EQ(offFromWhole(s, scene.get()), 0);
}

// Where the copies' budget cannot hold every scaled image of a screen, those that have a copy keep
// it: an image changed among them does not make them trade copies frame after frame, each trade
// a change to redraw.
TEST(SdlRenderer, AScreenOverTheCopiesBudgetKeepsTheCopiesItHas) {
    Shot s(320, 480);
    patternPng(s.files, "p.png", 32, 32);
    auto scene = Scene::create();
    for (int i = 0; i < 60; ++i) {  // about one and a half budgets, each a size of its own
        auto tile = Sprite::create("p.png");
        tile->setPosition(60.0f + (i % 6) * 100, 60.0f + (i / 6) * 90);
        tile->setScale(4 + 0.1f * i);
        scene->addChild(tile);
    }
    auto changed = Sprite::create("p.png");
    changed->setPosition(320, 480);
    scene->addChild(changed);
    s.take(scene.get(), "before.png", 4);
    changed->setScale(2.5f);
    s.take(scene.get(), "changed.png", 2);  // drawn anew, then from its copy
    const size_t copies = s.r->scaledCopies();
    for (int frame = 0; frame < 3; ++frame) {
        s.take(scene.get(), "steady.png");
        EXPECT_EQ(s.r->redrawnPixels(), 0u) << "steady frame " << frame;
    }
    EXPECT_EQ(s.r->scaledCopies(), copies);
}

namespace {
// A dark backdrop with a white 32 x 32 sprite at (100, 100) on it.
Ptr<Scene> spriteOnBackdrop(Shot& s, Ptr<Sprite>& a) {
    s.files.png("w.png", 32, 32, {255, 255, 255, 255});
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({40, 60, 80, 255}));
    a = Sprite::create("w.png");
    a->setPosition(100, 100);
    scene->addChild(a);
    return scene;
}
}  // namespace

// An unchanged frame redraws nothing (once the second has drawn the scaled images anew from their
// copies); a changed image redraws its box (its old and new one when it moves) and the calls
// under it, not the rest.
TEST(SdlRenderer, RedrawsOnlyWhatChanged) {
    Shot s(320, 480);  // design 640 x 960, half scale
    Ptr<Sprite> a;
    auto scene = spriteOnBackdrop(s, a);
    auto b = Sprite::create("w.png");
    b->setPosition(500, 800);
    scene->addChild(b);
    s.take(scene.get());
    EXPECT_EQ(s.r->redrawnPixels(), 320u * 480);
    s.take(scene.get(), "copies.png");
    EXPECT_EQ(s.r->redrawnDraws(), 4u);  // the two sprites, a half-size image each, and the backdrop under them
    s.take(scene.get(), "same.png");
    EXPECT_EQ(s.r->redrawnPixels(), 0u);
    EXPECT_EQ(s.r->redrawnDraws(), 0u);
    a->setColor({255, 0, 0});
    s.take(scene.get(), "red.png");
    EXPECT_GT(s.r->redrawnPixels(), 16u * 16);
    EXPECT_LE(s.r->redrawnPixels(), 18u * 18);
    EXPECT_EQ(s.r->redrawnDraws(), 2u);  // the backdrop and the sprite
    EXPECT_EQ(s.image->pixel(50, 430), Color4B(255, 0, 0, 255));
    a->setPosition(140, 100);
    s.take(scene.get(), "moved.png");
    EXPECT_EQ(s.r->redrawnDraws(), 3u);  // the backdrop where it was, the backdrop and the sprite where it is
    EXPECT_LE(s.r->redrawnPixels(), 2u * 18 * 18);
    EXPECT_EQ(s.image->pixel(50, 430), Color4B(40, 60, 80, 255));  // where it was
    EXPECT_EQ(s.image->pixel(70, 430), Color4B(255, 0, 0, 255));
    EXPECT_EQ(s.image->pixel(250, 80), Color4B(255, 255, 255, 255));  // the other one, kept
}

// A panel of opaque nine-slice pieces over the window hides the screen beneath it: what moves
// there redraws nothing, and a frame drawn in part holds the pixels of a whole one, whether the
// panel covers all, lets the screen through, falls short of an edge or goes.
TEST(SdlRenderer, WhatAnOpaquePanelCoversIsNotDrawn) {
    struct Beneath {
        Ptr<Scene> scene = Scene::create();
        Ptr<Sprite> turned, scaled, top;
        Ptr<LayerColor> inStencil;
        Ptr<Scale9Sprite> panel;
    };
    struct Case {
        const char* name;
        uint8_t opacity;
        Size panel;
        void (*change)(Beneath& b);
        bool redrawsNothing;
    };
    const auto moveBeneath = [](Beneath& b) {
        b.turned->setRotation(47);
        b.scaled->setColor({255, 60, 60});
        b.inStencil->setColor({250, 250, 0});
    };
    const Case cases[] = {
        {"covered", 255, {640, 960}, moveBeneath, true},
        {"seen through", 200, {640, 960}, moveBeneath, false},
        {"out at an edge", 255, {600, 960}, moveBeneath, false},
        {"panel gone", 255, {640, 960}, [](Beneath& b) { b.panel->setVisible(false); }, false},
        {"on the panel", 255, {640, 960}, [](Beneath& b) { b.top->setColor({0, 255, 0}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot s(320, 480);
        patternPng(s.files, "p.png", 32, 32);
        patternPng(s.files, "o.png", 40, 40, true);
        Beneath b;
        b.scene->addChild(LayerColor::create({40, 60, 80, 255}));
        b.turned = Sprite::create("p.png");
        b.turned->setPosition(620, 500);  // over the edge a narrower panel leaves open
        b.turned->setScale(1.5f);
        b.turned->setRotation(30);
        b.scene->addChild(b.turned);
        b.scaled = Sprite::create("p.png");
        b.scaled->setPosition(300, 300);
        b.scaled->setScale(3.3f);
        b.scene->addChild(b.scaled);
        b.inStencil = LayerColor::create({40, 200, 220, 200}, 160, 160);
        b.inStencil->setPosition(-80, -80);
        addStencil(*b.scene, 3, {300, 700}, b.inStencil.get());
        // Off whole pixels, as a layout fitted to the window's height places it.
        b.panel = Scale9Sprite::create("o.png", Rect(12, 12, 16, 16));
        b.panel->setPreferredSize({c.panel.width + 0.7f, c.panel.height + 0.9f});
        b.panel->setAnchorPoint({0, 0});
        b.panel->setPosition(-0.35f, -0.4f);
        b.panel->setOpacity(c.opacity);
        b.scene->addChild(b.panel);
        b.top = Sprite::create("p.png");
        b.top->setPosition(200.3f, 600.6f);
        b.top->setScale(2);
        b.scene->addChild(b.top);
        // The first frame, before any copy: the panel's slices drawn by the triangle path cover too.
        s.take(b.scene.get(), "first.png");
        EXPECT_EQ(offFromWhole(s, b.scene.get(), "first-whole.png", 2), 0);
        const size_t redrawn = redrawnAgainstWhole(s, b.scene.get(), [&] { c.change(b); });
        if (c.redrawsNothing) EXPECT_EQ(redrawn, 0u);
        else EXPECT_GT(redrawn, 0u);
    }
}

// A software window keeps its last frame in its own surface, so it redraws only what changed
// too; after a window event (the window system may have replaced the surface) it draws whole.
TEST(SdlRenderer, ASoftwareWindowRedrawsOnlyWhatChanged) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    Shot s(320, 480, Target::Window);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_TRUE(s.r);
    Ptr<Sprite> a;
    auto scene = spriteOnBackdrop(s, a);
    s.take(scene.get(), "first.png", 3);
    EXPECT_EQ(s.r->redrawnPixels(), 0u);
    a->setColor({255, 0, 0});
    s.take(scene.get(), "red.png");
    EXPECT_GT(s.r->redrawnPixels(), 0u);
    EXPECT_LE(s.r->redrawnPixels(), 18u * 18);
    EXPECT_EQ(s.image->pixel(50, 430), Color4B(255, 0, 0, 255));
    EXPECT_EQ(s.image->pixel(200, 200), Color4B(40, 60, 80, 255));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    s.r->pumpEvents(director());
    s.take(scene.get(), "exposed.png");
    EXPECT_EQ(s.r->redrawnPixels(), 320u * 480);
    EXPECT_EQ(s.image->pixel(50, 430), Color4B(255, 0, 0, 255));
}

// A resized window shows the whole frame, scaled to fit between bars, and a click lands where
// the player sees it; back at its first size it draws by the fast paths again.
TEST(SdlRenderer, AResizedWindowLetterboxesTheFrameAndMapsTheMouseThroughTheSameScaling) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    Shot s(320, 480, Target::Window);  // design 640 x 960
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_TRUE(s.r);
    Ptr<Sprite> a;
    auto scene = spriteOnBackdrop(s, a);
    std::vector<Vec2> touches;
    scene->setTouchEnabled(true);
    scene->setTouchCallbacks({.began = [&](Touch& t) {
        touches.push_back(t.location);
        return true;
    }});
    s.take(scene.get(), "first.png", 2);

    s.r->resizeWindow(640, 720);  // wider than the frame's shape: its height rules
    s.r->pumpEvents(director());
    s.take(scene.get(), "wide.png");
    ASSERT_EQ(s.image->width(), 640);
    ASSERT_EQ(s.image->height(), 720);
    // 480 x 720 of frame, centred: bars of 80 pixels left and right.
    EXPECT_EQ(s.image->pixel(40, 360), Color4B(0, 0, 0, 255));
    EXPECT_EQ(s.image->pixel(600, 360), Color4B(0, 0, 0, 255));
    EXPECT_EQ(s.image->pixel(320, 100), Color4B(40, 60, 80, 255));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(s.r->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 80 + 240;  // the frame's centre
    e.button.y = 360;
    SDL_PushEvent(&e);
    s.r->pumpEvents(director());
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].x, 320, 2);
    EXPECT_NEAR(touches[0].y, 480, 2);

    s.r->resizeWindow(320, 480);
    s.r->pumpEvents(director());
    s.take(scene.get(), "back.png", 2);
    EXPECT_EQ(s.image->width(), 320);
    EXPECT_EQ(s.image->pixel(200, 200), Color4B(40, 60, 80, 255));
    EXPECT_EQ(s.r->redrawnPixels(), 0u);  // the partial redraw is back
}

// What an opaque fill covers whole leaves no pixel of its own: changes under it redraw nothing,
// and a redraw over it skips it; once the cover goes, the frame is what a whole frame draws.
TEST(SdlRenderer, WhatAnOpaqueFillCoversIsNotDrawnAgain) {
    Shot s(320, 480);  // design 640 x 960, half scale
    Ptr<Sprite> under;
    auto scene = spriteOnBackdrop(s, under);
    auto cover = LayerColor::create({200, 180, 20, 255}, 200, 200);
    cover->setPosition(40, 40);
    scene->addChild(cover);
    const auto sprite = [&](Vec2 at) {
        auto sp = Sprite::create("w.png");
        sp->setPosition(at);
        scene->addChild(sp);
        return sp;
    };
    const auto edge = sprite({240, 150});   // half on the cover
    const auto above = sprite({180, 180});  // on it
    s.take(scene.get(), "steady.png", 3);
    under->setColor({255, 0, 0});
    s.take(scene.get(), "recoloured.png");
    EXPECT_EQ(s.r->redrawnPixels(), 0u);
    under->setPosition(110.5f, 90);
    s.take(scene.get(), "moved.png");
    EXPECT_EQ(s.r->redrawnPixels(), 0u);
    above->setColor({0, 255, 0});
    s.take(scene.get(), "above.png");
    EXPECT_EQ(s.r->redrawnDraws(), 3u);  // the backdrop, the cover and the sprite on it
    edge->setColor({0, 0, 255});
    s.take(scene.get(), "edge.png");
    EXPECT_GT(s.r->redrawnPixels(), 0u);
    cover->setVisible(false);
    s.take(scene.get(), "uncovered.png");
    Ptr<Texture> uncovered = s.image;
    EXPECT_EQ(uncovered->pixel(55, 435), Color4B(255, 0, 0, 255));
    EXPECT_EQ(offFromWhole(s, scene.get()), 0);
}

// A stencil composes the pixels of its own box, not the target's; one with nothing inside
// composes nothing.
TEST(SdlRenderer, AStencilComposesOnlyItsBox) {
    Shot s(320, 480);  // design 640 x 960, half scale
    patternPng(s.files, "p.png", 32, 32);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({40, 60, 80, 255}));
    addStencil(*scene, 3, {450, 600}, Node::create().get());
    s.take(scene.get(), "empty.png");
    EXPECT_EQ(s.r->composedPixels(), 0u);
    auto inside = LayerColor::create({40, 200, 220, 200}, 80, 80);
    inside->setPosition(-40, -40);
    addStencil(*scene, 3, {200, 300}, inside.get());  // 96 design units, 48 pixels
    const size_t box = 52 * 52;                       // with a pixel of margin
    s.take(scene.get(), "first.png");
    EXPECT_GT(s.r->composedPixels(), 0u);
    EXPECT_LE(s.r->composedPixels(), box);
    s.take(scene.get(), "steady.png", 3);
    EXPECT_EQ(s.r->composedPixels(), 0u);
    inside->setColor({250, 250, 0});
    s.take(scene.get(), "changed.png");
    EXPECT_GT(s.r->composedPixels(), 0u);
    EXPECT_LE(s.r->composedPixels(), box);
    EXPECT_EQ(offFromWhole(s, scene.get()), 0);
}

// A scaled image that slides by fractions of a pixel keeps drawing from its copy, whose pixels
// the triangle path draws wherever it stands; one zooming through a pixel size gets no copy
// (made for one frame, it would cost more than it saves).
TEST(SdlRenderer, ASlidingScaledImageDrawsFromItsCopy) {
    Shot s(320, 480);
    patternPng(s.files, "p.png", 32, 32);
    const auto scene = [](float x) {
        auto sc = Scene::create();
        sc->addChild(LayerColor::create({40, 60, 80, 255}));
        auto sp = Sprite::create("p.png");
        sp->setScale(3.25f);  // 52 pixels wherever it stands
        sp->setPosition(x, 400);
        sc->addChild(sp);
        return std::make_pair(sc, sp);
    };
    auto [shown, sprite] = scene(200);
    s.take(shown.get(), "steady.png", 3);
    for (float x : {201.37f, 203.1f, 204.9f, 180.25f}) {
        SCOPED_TRACE(x);
        sprite->setPositionX(x);
        s.take(shown.get(), "slid.png");
        EXPECT_EQ(s.r->scaledDraws(), 0u);
        Ptr<Texture> slid = s.image;
        s.r->setFastPaths(false);
        auto ref = scene(x).first;
        s.take(ref.get(), "triangles.png");
        s.r->setFastPaths(true);
        ASSERT_TRUE(slid && s.image);
        EXPECT_EQ(offPixels(*slid, *s.image), 0);
    }
    const size_t copies = s.r->scaledCopies();
    for (int i = 1; i <= 4; ++i) {
        sprite->setScale(3.9f + 0.002f * i);
        s.take(shown.get(), "zoomed.png");
    }
    EXPECT_EQ(s.r->scaledCopies(), copies);
}

namespace {
// Counts what it renders; renders a small opaque box for any text.
struct CountingFonts : FontService {
    int renders = 0;
    float lineWidth(std::string_view text, const std::string&, float size) override { return size * text.size() / 2; }
    float lineHeight(const std::string&, float size) override { return size; }
    Ptr<Texture> render(const std::vector<std::string>&, const TextStyle&, Size box) override {
        ++renders;
        const int w = std::max(1, static_cast<int>(box.width)), h = std::max(1, static_cast<int>(box.height));
        return make<Texture>("text", w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    }
};
}  // namespace

// A missing image's initials are laid out once, not every frame; another size lays them out anew.
TEST(SdlRenderer, PlaceholderInitialsAreRenderedOncePerSize) {
    Shot s(320, 480);
    auto owned = std::make_unique<CountingFonts>();
    CountingFonts* counting = owned.get();
    setFontService(std::move(owned));
    auto scene = Scene::create();
    auto missing = Sprite::create("gone.png");
    missing->setPosition(300, 300);
    scene->addChild(missing);
    s.take(scene.get(), "a.png", 4);
    EXPECT_EQ(counting->renders, 1);
    missing->setContentSize({40, 40});
    s.take(scene.get(), "b.png", 2);
    EXPECT_EQ(counting->renders, 2);
    EXPECT_EQ(s.image->pixel(150, 330), Color4B(255, 255, 255, 255));  // the initials' box, drawn
    setFontService(nullptr);
}

// The slices of a nine-slice box tile its pixels: off whole pixels (a layout fitted to the window's
// height, then the window's scale), neither the first frame nor the steady ones show what lies
// beneath at a seam, on the reference path as on the fast ones.
TEST(SdlRenderer, NineSliceSeamsShowNothingBeneath) {
    Shot s(480, 720);
    s.files.png("red.png", 40, 32, {220, 40, 30, 255});
    const Color4B beneath{20, 30, 200, 255};
    struct Box {
        float x, y, w, h;
    };
    const Box boxes[] = {{31.3f, 101.7f, 90, 32}, {180.55f, 240.2f, 133.3f, 47.9f}, {400.1f, 500.45f, 71.7f, 260.3f}};
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({beneath.r, beneath.g, beneath.b, 255}));
    auto fitted = Node::create();
    fitted->setScale(960.0f / 1136);
    scene->addChild(fitted);
    for (const Box& b : boxes) {
        auto box = Scale9Sprite::create("red.png", Rect(14, 14, 12, 4));
        box->setAnchorPoint({0, 0});
        box->setPreferredSize({b.w, b.h});
        box->setPosition(b.x, b.y);
        fitted->addChild(box);
    }
    const float f = 960.0f / 1136, px = 0.75f;  // the fitted node's scale, the window's
    for (bool fast : {false, true})
        for (int frames : {1, 3}) {
            SCOPED_TRACE(std::string(fast ? "fast" : "reference") + ", frames " + std::to_string(frames));
            s.r->setFastPaths(fast);
            s.take(scene.get(), "seams.png", frames);
            ASSERT_TRUE(s.image);
            int holes = 0;
            for (const Box& b : boxes) {
                // The box's pixels less one on every side (y down from the top).
                const int x0 = static_cast<int>(std::ceil(b.x * f * px)) + 1;
                const int x1 = static_cast<int>((b.x + b.w) * f * px) - 1;
                const int y0 = static_cast<int>(std::ceil((960 - (b.y + b.h) * f) * px)) + 1;
                const int y1 = static_cast<int>((960 - b.y * f) * px) - 1;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) holes += s.image->pixel(x, y) == beneath;
            }
            EXPECT_EQ(holes, 0);
        }
}

// A software target's texture is the image's one copy: the image lets its own pixels go once
// uploaded, gives them back unchanged when read (the grey look is made from them), takes them
// back when the renderer goes, and draws the same on the next renderer.
TEST(SdlRenderer, UploadedImagesAreHeldOnceAndDrawTheSame) {
    PatternShot s;
    ASSERT_FALSE(s.file.empty());
    auto scene = Scene::create();
    auto sp = Sprite::create("p.png");
    sp->setPosition(200, 300);
    sp->setScale(3);
    scene->addChild(sp);
    const Ptr<Texture> tex = textureCache().addImage("p.png");
    const size_t cached = textureCache().bytes();
    s.take(scene.get(), "first.png");
    const Ptr<Texture> first = s.image;
    EXPECT_FALSE(tex->holdsPixels());
    EXPECT_EQ(textureCache().bytes() - first->pixelBytes(), cached);  // the bound counts the pixels wherever they are
    EXPECT_EQ(tex->pixels(), s.file);

    Texture plain("plain", s.w, s.h, s.file);
    auto grey = Sprite::create("p.png");
    grey->setGrey(true);
    grey->setPosition(400, 300);
    scene->addChild(grey);
    s.take(scene.get(), "grey.png");
    EXPECT_EQ(tex->greyCopy().pixels(), plain.greyCopy().pixels());
    grey->removeFromParent();

    s.r = SdlRenderer::createOffscreen(320, 480);  // the first renderer and its textures go
    ASSERT_TRUE(s.r);
    director().setRenderer(s.r.get());
    EXPECT_TRUE(tex->holdsPixels());
    EXPECT_EQ(tex->pixels(), s.file);
    s.take(scene.get(), "second.png");
    EXPECT_FALSE(tex->holdsPixels());
    EXPECT_EQ(offPixels(*s.image, *first), 0);
}

namespace {
// Open descriptors of the file at `path`: SDL_ttf keeps a face's file open while the face lives.
int openCount(const std::string& path) {
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        n += std::filesystem::read_symlink(fd.path(), ec) == path;
    }
    return n;
}
}  // namespace

// The text service opens a font file a few times for any number of sizes and draws and measures
// at each size what a face opened at that size does, whatever sizes came before.
TEST(SdlRenderer, FewFacesServeEverySizeAndDrawAsAFaceOfThatSize) {
    const std::string path = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no system CJK font";
    EngineFiles files;
    installTrueTypeFonts();
    const int before = openCount(path);
    const std::string text = "中文 Ab9";
    for (int pt : {20, 33, 20, 48, 33, 16, 60, 24, 20, 48}) {
        SCOPED_TRACE(pt);
        TextStyle st;
        st.font = "Font/none.ttf";
        st.size = static_cast<float>(pt);
        st.color = {255, 255, 255};
        const float width = fonts().lineWidth(text, st.font, st.size);
        const Ptr<Texture> got = fonts().render({text}, st, {width, fonts().lineHeight(st.font, st.size)});
        TTF_Font* own = TTF_OpenFont(path.c_str(), pt);
        ASSERT_TRUE(own && got);
        int ow = 0, oh = 0;
        TTF_SizeUTF8(own, text.c_str(), &ow, &oh);
        EXPECT_EQ(width, static_cast<float>(ow));
        EXPECT_EQ(fonts().lineHeight(st.font, st.size), static_cast<float>(TTF_FontLineSkip(own)));
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(own, text.c_str(), {255, 255, 255, 255});
        ASSERT_TRUE(drawn);
        SDL_Surface* ref = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        ASSERT_TRUE(ref);
        int off = 0;
        for (int y = 0; y < std::min(ref->h, got->height()); ++y)
            for (int x = 0; x < std::min(ref->w, got->width()); ++x)
                off += static_cast<const uint8_t*>(ref->pixels)[y * ref->pitch + x * 4 + 3] != got->pixel(x, y).a;
        EXPECT_EQ(off, 0);
        SDL_FreeSurface(ref);
        TTF_CloseFont(own);
    }
    EXPECT_LE(openCount(path), before + 3);  // six sizes
    setFontService(nullptr);
}
