#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EngineFiles.h"
#include "engine/Director.h"
#include "engine/Actions.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "platform/Log.h"
#include "support/ManualLoop.h"

using namespace eng;

TEST(Textures, MissingImagesArePlaceholdersAndUnusedOnesArePurged) {
    EngineFiles files;
    files.png("a.png", 4, 2, {10, 20, 30, 255});
    auto s = Sprite::create("a.png");
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    auto missing = Sprite::create("nope.png");
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getContentSize(), Size(64, 64));
    files.text("bad.png", "not an image");
    EXPECT_TRUE(Sprite::create("bad.png")->isPlaceholder());

    textureCache().setPixelFormat("a.png", PixelFormat::RGB565);
    textureCache().removeUnusedTextures();  // a.png is held by s
    EXPECT_NE(textureCache().getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(textureCache().getTextureForKey("bad.png"), nullptr);  // its sprite is gone
    s.reset();
    textureCache().removeUnusedTextures();
    EXPECT_EQ(textureCache().getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(textureCache().addImage("a.png")->pixelFormat(), PixelFormat::RGB565);
}

// Images of 4x4 (64 bytes each) under a limit of three: a fourth drops the one asked for least
// recently among those nothing holds; a held one stays, however old.
TEST(Textures, UnusedTexturesPastTheLimitGoLeastRecentlyAskedFirst) {
    EngineFiles files;
    for (const char* n : {"a.png", "b.png", "c.png", "d.png", "e.png"}) files.png(n, 4, 4, {1, 2, 3, 255});
    auto& cache = textureCache();
    cache.setUnusedLimit(3 * 64);
    auto held = cache.addImage("a.png");
    cache.addImage("b.png");
    cache.addImage("c.png");
    cache.addImage("d.png");
    cache.addImage("b.png");  // b asked for again: c is now the oldest unused
    cache.addImage("e.png");
    EXPECT_NE(cache.getTextureForKey("a.png"), nullptr);  // the oldest, but in use
    EXPECT_NE(cache.getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("c.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("d.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("e.png"), nullptr);
    EXPECT_EQ(cache.unusedBytes(), 3u * 64);
    held.reset();  // a is unused now: it and then d make room for c
    cache.addImage("c.png");
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("d.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache.unusedBytes(), 3u * 64);
    cache.setUnusedLimit(TextureCache::kDefaultUnusedLimit);
}

TEST(Textures, GreyLookSumsChannelsKeepsAlphaAndTurnsOffAgain) {
    EngineFiles files;
    struct Case { Color4B in; Color4B grey; };
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},  // 0.4 * 3 passes 1: white stays white
        {{255, 0, 0, 200}, {102, 102, 102, 200}},      // red: 40 % grey, alpha kept
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Texture t("t", 1, 1, {c.in.r, c.in.g, c.in.b, c.in.a});
        EXPECT_EQ(t.greyCopy().pixel(0, 0), c.grey);
    }

    support::ManualLoop loop;
    files.png("b.png", 2, 2, {200, 10, 10, 255});
    auto scene = Scene::create();
    auto s = Sprite::create("b.png");
    s->setColor({10, 20, 30});
    s->setOpacity(100);
    scene->addChild(s);
    director().runWithScene(scene);
    auto& rec = director().nullRenderer();
    rec.setRecording(true);
    loop.step(0.1);
    const auto before = rec.records();
    s->setGrey(true);
    loop.step(0.1);
    ASSERT_EQ(rec.records().size(), 1u);
    EXPECT_TRUE(rec.records()[0].grey);
    s->setGrey(false);
    loop.step(0.1);
    EXPECT_EQ(rec.records(), before);
}

namespace {
// A one-colour GIF of w x h, its LZW data uncompressed: 8-bit codes, the table cleared before it
// would grow a bit.
std::vector<uint8_t> gif(uint16_t w, uint16_t h) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                              0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                              0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 7};
    std::vector<uint8_t> codes;
    for (uint64_t i = 0, n = uint64_t(w) * h; i < n; ++i) {
        if (i % 120 == 0) codes.push_back(128);  // clear
        codes.push_back(0);
    }
    codes.push_back(129);  // end
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}
}  // namespace

// The size cap holds for every format: a GIF (whatever its file is named) over 8192 pixels a side
// is refused like such a PNG, one within it decodes.
TEST(Textures, EveryFormatIsHeldToTheSizeCap) {
    struct Case { uint16_t w, h; bool decodes; };
    for (const Case c : {Case{16, 4, true}, Case{8192, 1, true}, Case{8193, 1, false}, Case{1, 9000, false}}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_EQ(TextureCache::decode(gif(c.w, c.h), w, h, rgba), c.decodes) << c.w << "x" << c.h;
        if (c.decodes) {
            EXPECT_EQ(rgba.size(), size_t(c.w) * c.h * 4);
        }
    }
}

TEST(Plist, ReadsNestedValuesAndRejectsMalformedInput) {
    auto v = parsePlist(R"(<?xml version="1.0"?><!DOCTYPE plist><plist version="1.0"><dict>
        <key>a</key><integer>3</integer><key>b</key><real>-1.5</real><key>c</key><true/>
        <!-- note --><key>d</key><array><string>x &amp; y</string><dict/></array></dict></plist>)");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"], 3);
    EXPECT_EQ((*v)["b"], -1.5);
    EXPECT_EQ((*v)["c"], true);
    EXPECT_EQ((*v)["d"][0], "x & y");
    for (const char* bad : {"", "<plist><dict><key>a</key></dict></plist>", "<plist><integer>x</integer></plist>",
                            "<plist><dict><key>a</key><string>open</dict></plist>", "<plist><array>",
                            // Not UTF-8, in a text and in a key: it would reach the records.
                            "<plist><string>\xff\xfe</string></plist>",
                            "<plist><dict><key>\xc0\xaf</key><true/></dict></plist>"})
        EXPECT_FALSE(parsePlist(bad)) << bad;
}

TEST(SpriteFrames, SheetFramesAnimateAndMissingFramesArePlaceholders) {
    EngineFiles files;
    support::ManualLoop loop;
    files.png("fx/sheet.png", 8, 4, {255, 255, 255, 255});
    files.text("fx/sheet.plist", R"(<plist><dict><key>frames</key><dict>
        <key>f_000.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><false/></dict>
        <key>f_001.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string><key>rotated</key><false/></dict>
        </dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)");
    ASSERT_TRUE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_FALSE(spriteFrameCache().addSpriteFramesWithFile("fx/none.plist"));
    auto s = Sprite::createWithSpriteFrameName("f_000.png");
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getSpriteFrame()->rect(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(Sprite::createWithSpriteFrameName("f_009.png")->isPlaceholder());

    auto scene = Scene::create();
    scene->addChild(s);
    director().runWithScene(scene);
    auto anim = Animation::fromFrameNames({"f_000.png", "f_001.png", "missing.png"}, 0.1);
    EXPECT_EQ(anim->frames().size(), 2u);
    s->runAction(repeatForever(animate(anim)));
    loop.step(0.05);
    EXPECT_EQ(s->getSpriteFrame()->name(), "f_000.png");
    loop.step(0.1);
    EXPECT_EQ(s->getSpriteFrame()->name(), "f_001.png");
    loop.step(0.1);
    EXPECT_EQ(s->getSpriteFrame()->name(), "f_000.png");

    spriteFrameCache().removeSpriteFramesFromFile("fx/sheet.plist");
    EXPECT_EQ(spriteFrameCache().getSpriteFrameByName("f_001.png"), nullptr);
}

// A frame list is kept parsed between the sprites that add it, never past a change of its bytes: a
// list rewritten in place gives its new frames, a malformed one in its place adds nothing (logged
// each time), and a named image of the wrong kind is no image rather than an exception.
TEST(SpriteFrames, AReplacedFrameListIsReadAgain) {
    EngineFiles files;
    files.png("fx/sheet.png", 8, 4, {255, 255, 255, 255});
    auto list = [](const char* frame, const char* meta) {
        return std::string("<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>") +
               frame + "</string></dict></dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>";
    };
    const char* named = "<key>textureFileName</key><string>sheet.png</string>";
    files.text("fx/sheet.plist", list("{{0,0},{4,4}}", named));
    ASSERT_TRUE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_EQ(spriteFrameCache().getSpriteFrameByName("f.png")->rect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(spriteFrameCache().getSpriteFrameByName("f.png")->texture()->name(), "fx/sheet.png");
    files.text("fx/sheet.plist", list("{{4,0},{4,4}}", named));
    ASSERT_TRUE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_EQ(spriteFrameCache().getSpriteFrameByName("f.png")->rect(), Rect(4, 0, 4, 4));

    int warnings = 0;
    const auto previous = plat::setLogSink([&](plat::LogLevel level, std::string_view, std::string_view) {
        if (level >= plat::LogLevel::Warn) ++warnings;
    });
    files.text("fx/sheet.plist", "<plist><dict><key>frames</key><array/></dict></plist>");
    EXPECT_FALSE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_FALSE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_EQ(warnings, 2);
    plat::setLogSink(previous);
    EXPECT_EQ(spriteFrameCache().getSpriteFrameByName("f.png")->rect(), Rect(4, 0, 4, 4));

    files.text("fx/sheet.plist", list("{{0,0},{2,2}}", "<key>textureFileName</key><integer>7</integer>"));
    ASSERT_TRUE(spriteFrameCache().addSpriteFramesWithFile("fx/sheet.plist"));
    EXPECT_TRUE(spriteFrameCache().getSpriteFrameByName("f.png")->texture()->isPlaceholder());
}

// Decoding on demand (the headless run): a PNG has its size at once and its pixels when first
// asked for; one whose header reads but whose data does not shows clear, logged; a file that is
// no image is still a placeholder.
TEST(Textures, OnDemandDecodingReadsTheSizeFirst) {
    EngineFiles files;
    files.png("a.png", 3, 2, {10, 20, 30, 255});
    files.png("whole.png", 5, 4, {1, 2, 3, 255});
    files.text("not.png", "not an image");
    {
        const auto whole = plat::FileUtils::instance().getStringFromFile("whole.png");
        ASSERT_TRUE(whole);
        files.text("cut.png", whole->substr(0, whole->size() - 20));  // into its pixel data
    }
    auto& cache = textureCache();
    cache.setDecodeOnDemand(true);
    auto a = cache.addImage("a.png");
    EXPECT_EQ(a->size(), Size(3, 2));
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_FALSE(a->holdsPixels());
    EXPECT_EQ(a->pixel(2, 1), Color4B(10, 20, 30, 255));
    EXPECT_TRUE(a->holdsPixels());

    int warnings = 0;
    const auto previous = plat::setLogSink([&](plat::LogLevel level, std::string_view, std::string_view) {
        if (level >= plat::LogLevel::Warn) ++warnings;
    });
    auto cut = cache.addImage("cut.png");
    EXPECT_EQ(cut->size(), Size(5, 4));
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(cut->pixel(4, 3), Color4B(0, 0, 0, 0));
    EXPECT_EQ(cut->pixels().size(), 5u * 4 * 4);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(cache.addImage("not.png")->isPlaceholder());
    plat::setLogSink(previous);
    cache.setDecodeOnDemand(false);
    cache.removeTexture("cut.png");
    EXPECT_TRUE(cache.addImage("cut.png")->isPlaceholder());
}
