// The barrage on the manual clock: the scripted barrage of section 7011 with its timing, the
// comment barrage once per layer behind the switch and only for its own subject, its draws within
// their bounds from its own generator.
#include <gtest/gtest.h>

#include "../../support/FakeHttpClient.h"
#include "../../../tools/testserver/CommentService.h"
#include "SocialTestSupport.h"
#include "app/data/CommentManager.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/guideOverlay.h"
#include "engine/Label.h"
#include "platform/Codec.h"
#include "platform/Random.h"
#include "platform/UserDefault.h"

using nlohmann::json;

namespace {

struct Barrage : hometest::HomeFixture {
    std::shared_ptr<support::FakeHttpClient> web = std::make_shared<support::FakeHttpClient>();
    std::shared_ptr<plat::HttpClient> before;
    testserver::CommentService service{json{{"comments",
                                             {{{"type", 1}, {"kid", 11}, {"num", 1}, {"nickname", "a"}, {"message", "<i>卡</i>"}},
                                              {{"type", 1}, {"kid", 11}, {"num", 1}, {"nickname", "b"}, {"message", "好"}},
                                              {{"type", 3}, {"kid", 7011}, {"num", 1}, {"nickname", "c"}, {"message", "难"}}}}}};

    void SetUp() override {
        HomeFixture::SetUp();
        before = plat::installHttpClient(web);
        web->on(testserver::CommentService::kPath, [this](const plat::HttpRequest& r) { return service.answer(r.form); });
        home();
    }
    void TearDown() override {
        HomeFixture::TearDown();
        plat::installHttpClient(before);
    }
    barrageLayer* fly(int kind, int64_t id) {
        auto b = eng::make<barrageLayer>(kind, id);
        running()->addChild(b.get(), 999);
        return b.get();
    }
    size_t asked() { return web->sentTo(testserver::CommentService::kPath).size(); }
    static size_t flying(barrageLayer* b) {
        size_t n = 0;
        for (const auto& l : b->barrages()) n += l->getParent() != nullptr;
        return n;
    }
};

TEST_F(Barrage, TheScriptedBarrageKeepsItsTimetableAndIgnoresTheSwitch) {
    plat::UserDefault::instance().setIntegerForKey("barrageConfig", 1);
    auto* b = fly(2, barrageLayer::kGuideSection);
    EXPECT_EQ(asked(), 0u);
    ASSERT_EQ(b->barrages().size(), 23u);
    ASSERT_EQ(b->centred().size(), 7u);
    EXPECT_EQ(flying(b), 23u);
    for (const auto& l : b->barrages()) {
        EXPECT_GE(l->getFontSize(), 25);
        EXPECT_LE(l->getFontSize(), 60);
        EXPECT_GE(l->getPositionY(), 100);
        EXPECT_LE(l->getPositionY(), 860);
        EXPECT_EQ(l->getPositionX(), 640);
    }
    // Each centred line shows from its time for its duration, red or white, at its height.
    struct Row {
        double at, lasts;
        float y;
        eng::Color3B c;
    };
    const Row rows[] = {{2, 3, 810, {255, 0, 0}},       {3, 3, 760, {255, 0, 0}}, {4, 3.5, 410, {255, 255, 255}},
                        {4.5, 3, 360, {255, 0, 0}},      {5, 3, 460, {255, 0, 0}}, {5.5, 2, 560, {255, 0, 0}},
                        {6, 2, 510, {255, 0, 0}}};
    double t = 0;
    auto until = [&](double to) {
        while (t + 1e-9 < to) {
            loop.step(0.05);
            t += 0.05;
        }
    };
    for (double probe = 0.5; probe < 10; probe += 0.5) {
        until(probe + 0.025);
        for (size_t i = 0; i < 7; ++i) {
            const auto& l = b->centred()[i];
            const bool due = probe >= rows[i].at && probe < rows[i].at + rows[i].lasts;
            const bool shown = l->getParent() && l->isVisible();
            EXPECT_EQ(shown, due) << "line " << i + 1 << " at " << probe;
            if (!shown) continue;
            EXPECT_EQ(l->getPositionX(), 320);
            EXPECT_EQ(l->getPositionY(), rows[i].y);
            EXPECT_EQ(l->getTextColor().r, rows[i].c.r);
            EXPECT_EQ(l->getTextColor().g, rows[i].c.g);
            EXPECT_EQ(l->getFontSize(), 35);
        }
    }
    // At most 3 s of waiting and 8 s of crossing: all gone by 11 s.
    until(11.1);
    EXPECT_EQ(flying(b), 0u);
    // In the extreme mode the same section gets the comment barrage.
    plat::UserDefault::instance().setIntegerForKey("barrageConfig", 0);
    auto* extreme = fly(3, barrageLayer::kGuideSection);
    EXPECT_EQ(asked(), 1u);
    loop.step(0.1);
    ASSERT_EQ(extreme->barrages().size(), 1u);
    EXPECT_EQ(extreme->barrages()[0]->getString(), "难");
}

TEST_F(Barrage, CommentsFlyOnceOnlyForTheirSubjectAndOnlyWithTheSwitchOn) {
    // Switched off: the answer flies nothing and leaves the barrage waiting.
    plat::UserDefault::instance().setIntegerForKey("barrageConfig", 1);
    auto* b = fly(1, 11);
    EXPECT_EQ(asked(), 1u);
    loop.step(0.1);
    EXPECT_TRUE(b->barrages().empty());
    EXPECT_TRUE(b->showOnce());
    // Another subject's answer is not this barrage's.
    plat::UserDefault::instance().setIntegerForKey("barrageConfig", 0);
    player->getCommentManager()->getAllCommentReq(3, 7011);
    loop.step(0.1);
    EXPECT_TRUE(b->showOnce());
    // Its own answer, switched on: one label per comment, in order, plain text.
    player->getCommentManager()->getAllCommentReq(1, 11);
    loop.step(0.1);
    ASSERT_EQ(b->barrages().size(), 2u);
    EXPECT_EQ(b->barrages()[0]->getString(), "<i>卡</i>");
    EXPECT_FALSE(b->showOnce());
    for (const auto& l : b->barrages()) {
        EXPECT_GE(l->getFontSize(), 30);
        EXPECT_LE(l->getFontSize(), 50);
        EXPECT_GE(l->getPositionY(), 50);
        EXPECT_LE(l->getPositionY(), 910);
    }
    // The panel's later lists fly nothing more.
    player->getCommentManager()->getAllCommentReq(1, 11);
    loop.step(0.1);
    EXPECT_EQ(b->barrages().size(), 2u);
    // Waits up to 5 s, crosses in up to 20 s.
    loop.run(253);
    EXPECT_EQ(flying(b), 0u);

    // No comments: nothing flies, and the once is spent. Leaving drops the listener.
    auto* empty = fly(2, 99);
    loop.step(0.1);
    EXPECT_TRUE(empty->barrages().empty());
    EXPECT_FALSE(empty->showOnce());
    const auto listeners = player->getCommentManager()->listenerCount();
    empty->removeFromParent();
    EXPECT_EQ(player->getCommentManager()->listenerCount(), listeners - 1);
    // A failed list request publishes nothing: the page goes on without a barrage.
    web->failOn(testserver::CommentService::kPath);
    auto* failed = fly(1, 11);
    loop.step(0.1);
    EXPECT_TRUE(failed->barrages().empty());
    EXPECT_TRUE(failed->showOnce());
}

TEST_F(Barrage, SeedsDifferByIndexAndTheGlobalGeneratorIsLeftAlone) {
    // 1700000123 reversed is 3210000071.
    EXPECT_EQ(barrageLayer::seedFor(1'700'000'123, 1, 5), 32100u);
    EXPECT_EQ(barrageLayer::seedFor(1'700'000'123, 1, 8), 32100000u);
    EXPECT_NE(barrageLayer::seedFor(1'700'000'123, 1, 5), barrageLayer::seedFor(1'700'000'123, 2, 5));
    EXPECT_EQ(barrageLayer::seedFor(7, 3, 5), 12u);  // "21"

    plat::random().seed(42);
    plat::Random fresh(42);
    auto* b = fly(2, barrageLayer::kGuideSection);
    loop.step(0.1);
    ASSERT_FALSE(b->barrages().empty());
    EXPECT_EQ(plat::random().range(0, 1'000'000), fresh.range(0, 1'000'000));
}

}  // namespace

TEST_F(Barrage, LinesKeepOffAGuidedStepsTargetAndAwayFromTheOpenCommentPanel) {
    // A guided step's overlay on the page's scene, its target a button-sized box mid-screen.
    auto overlay = eng::Node::create();
    overlay->setName(guideOverlay::kOverlayName);
    auto target = eng::Node::create();
    target->setName(guideOverlay::kTargetName);
    target->setPosition(200, 380);
    target->setContentSize({240, 160});
    overlay->addChild(target);
    running()->addChild(overlay, 200);
    auto crosses = [](const eng::Label& l, eng::Rect r, float margin) {
        const auto s = l.getContentSize();
        const auto o = l.convertToWorldSpace({0, 0});
        return o.x < r.maxX() + margin && r.minX() - margin < o.x + s.width && o.y < r.maxY() + margin &&
               r.minY() - margin < o.y + s.height;
    };
    const eng::Rect box{200, 380, 240, 160};
    auto* b = fly(2, barrageLayer::kGuideSection);
    size_t kept = 0;
    for (int frame = 0; frame < 11 * 60; ++frame) {  // the scripted lines' 11 s at most, frame by frame
        loop.step(1.0 / 60);
        for (const auto* lines : {&b->barrages(), &b->centred()})
            for (const auto& l : *lines) {
                if (!l->getParent() || !l->isVisible()) continue;
                // Over the target: not drawn. Well clear of its margin: drawn.
                if (crosses(*l, box, 0)) {
                    EXPECT_EQ(l->getOpacity(), 0) << l->getString() << " at frame " << frame;
                    ++kept;
                } else if (!crosses(*l, box, 2 * barrageLayer::kGuideClearance)) {
                    EXPECT_EQ(l->getOpacity(), 255) << l->getString() << " at frame " << frame;
                }
            }
    }
    EXPECT_GT(kept, 0u);  // some lines did fly across the target's band
    overlay->removeFromParent();

    // The page's comment panel, open over the page: no line flies over it until it closes.
    auto panel = eng::make<commentLayer>(1, 11);
    running()->addChild(panel.get(), 50);
    auto* cards = fly(1, 11);
    panel->showCommentLayer();
    loop.step(0.1);
    EXPECT_FALSE(cards->isVisible());
    panel->setVisible(false);
    loop.step(0.1);
    EXPECT_TRUE(cards->isVisible());
}
