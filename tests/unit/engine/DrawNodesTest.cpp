/*
 * Checks what the drawing nodes send to the renderer, using the null renderer's list of draw
 * records in place of pixels. A Stage turns recording on and runs a scene; after a loop step the
 * records describe the latest frame in drawing order, with corners, colour, clip depth and image
 * name. Stretched boxes, progress bars, particles and colour layers are checked by their geometry,
 * counts or alpha. The clipping tests go further and ask which subtrees are visited at all, and
 * whether the remembered extent of a subtree outside the clip is dropped when something in it
 * changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "EngineFiles.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/Scale9Sprite.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
struct Stage {
    EngineFiles files;
    support::ManualLoop loop;
    Ptr<Scene> scene = Scene::create();
    // A reference to the director's own renderer, so the recording switch and the records belong
    // to what the loop draws with.
    NullRenderer& rec = director().nullRenderer();
    Stage() {
        rec.setRecording(true);
        director().runWithScene(scene);
    }
    // Holds for upright quads only: corner 0 is the lower left, corner 1 the lower right, and
    // corner 2 lies on the top edge.
    float width(const DrawRecord& r) const { return r.quad[1].x - r.quad[0].x; }
    float height(const DrawRecord& r) const { return r.quad[2].y - r.quad[0].y; }
};
}  // namespace

TEST(Scale9Sprite, CornersKeepTheirSizeWhileTheCentreStretches) {
    Stage s;
    s.files.png("box.png", 30, 30, {255, 255, 255, 255});
    // The one-pixel centre at 15 leaves borders of 15 on the left and top and 14 on the right and
    // bottom of the 30-pixel image.
    auto box = Scale9Sprite::create("box.png", Rect(15, 15, 1, 1));
    box->setAnchorPoint({0, 0});
    box->setPreferredSize({520, 120});
    s.scene->addChild(box);
    s.loop.step(0.1);
    const auto& r = s.rec.records();
    ASSERT_EQ(r.size(), 9u);
    // Rows from the image's top: top-left corner first, bottom-right last.
    EXPECT_FLOAT_EQ(s.width(r[0]), 15);
    EXPECT_FLOAT_EQ(s.height(r[0]), 15);
    // The y axis points up, so the top row ends at the full height of 120 and the last piece
    // touches y 0.
    EXPECT_FLOAT_EQ(r[0].quad[2].y, 120);
    EXPECT_FLOAT_EQ(s.width(r[4]), 520 - 15 - 14);  // the right border is 30 - 16
    // The centre takes what the borders leave: 491 by 91.
    EXPECT_FLOAT_EQ(s.height(r[4]), 120 - 15 - 14);
    EXPECT_FLOAT_EQ(s.height(r[8]), 14);
    EXPECT_EQ(r[8].quad[1], Vec2(520, 0));

    auto missing = Scale9Sprite::create("gone.png", Rect(1, 1, 1, 1));
    missing->setPreferredSize({50, 40});
    s.scene->addChild(missing);
    s.loop.step(0.1);
    // A missing image still draws something, marked as a placeholder, instead of failing.
    EXPECT_EQ(s.rec.records().back().kind, DrawRecord::Placeholder);
}

TEST(ProgressBar, DrawsThePercentageInItsDirection) {
    Stage s;
    s.files.png("bar.png", 200, 20, {0, 255, 0, 255});
    // Expected lower left corner and size of the drawn part at 25 percent. A bar growing from the
    // right starts at 200 - 50 = 150, one growing from the top at 20 - 5 = 15.
    struct Case { ProgressBar::Direction d; float x0, y0, w, h; };
    const Case cases[] = {
        {ProgressBar::Direction::LeftToRight, 0, 0, 50, 20},
        {ProgressBar::Direction::RightToLeft, 150, 0, 50, 20},
        {ProgressBar::Direction::BottomToTop, 0, 0, 200, 5},
        {ProgressBar::Direction::TopToBottom, 0, 15, 200, 5},
    };
    for (const auto& c : cases) {
        // Takes the previous bar away, so that the frame holds exactly one record.
        s.scene->removeAllChildren();
        auto bar = ProgressBar::create("bar.png", c.d);
        bar->setAnchorPoint({0, 0});
        bar->setPercentage(25);
        s.scene->addChild(bar);
        s.loop.step(0.1);
        ASSERT_EQ(s.rec.records().size(), 1u);
        const auto& r = s.rec.records()[0];
        EXPECT_FLOAT_EQ(r.quad[0].x, c.x0);
        EXPECT_FLOAT_EQ(r.quad[0].y, c.y0);
        EXPECT_FLOAT_EQ(s.width(r), c.w);
        EXPECT_FLOAT_EQ(s.height(r), c.h);
    }
    auto bar = ProgressBar::create("bar.png");
    s.scene->addChild(bar);
    bar->runAction(progressTo(1.0, 80));
    s.loop.run(5);
    // The action starts from the bar's initial 0, so half of its second gives half of 80.
    EXPECT_NEAR(bar->getPercentage(), 40, 1e-3);
    // Read back before another step, as the action is still running and would set the value again.
    bar->setPercentage(140);
    EXPECT_EQ(bar->getPercentage(), 100);
}

TEST(ClippingNode, ClipsDrawingAndTouchesToItsRegion) {
    Stage s;
    auto clip = ClippingNode::create();
    clip->setContentSize({100, 100});
    auto inner = Node::create();
    inner->setContentSize({300, 300});
    int touches = 0;
    // Counts the touch and claims it, so the count tells how many taps got through the clip.
    inner->setTouchCallbacks({.began = [&](Touch&) { return ++touches > 0; }});
    clip->addChild(inner);
    s.scene->addChild(clip);
    s.loop.tap({50, 50});
    s.loop.tap({200, 200});  // inside inner, outside the clip
    EXPECT_EQ(touches, 1);

    auto hole = LayerColor::create({255, 255, 255, 255}, 40, 40);
    auto spot = ClippingNode::create(hole);
    // Inverted, the cover is kept outside the stencil's shape and leaves a hole where the stencil
    // lies.
    spot->setInverted(true);
    spot->addChild(LayerColor::create({0, 0, 0, 150}));
    s.scene->addChild(spot);
    s.loop.step(0.1);
    const auto& r = s.rec.records();
    // The first clip and its plain child draw nothing, so both records come from the spotlight.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].color, Color4B(255, 255, 255, 255));  // the stencil
    EXPECT_EQ(r[1].color, Color4B(0, 0, 0, 150));        // the cover, drawn inside the stencil pass
    EXPECT_EQ(r[1].clipDepth, 1);
}

TEST(ParticleSystem, EmitsFromItsPropertyListAndRemovesItselfWhenDone) {
    Stage s;
    s.files.text("particle/star.plist", R"(<plist><dict>
        <key>maxParticles</key><integer>10</integer><key>duration</key><real>0.5</real>
        <key>particleLifespan</key><real>1</real><key>speed</key><real>100</real><key>angle</key><real>90</real>
        <key>gravityy</key><real>0</real><key>textureFileName</key><string>star.png</string>
        </dict></plist>)");
    auto p = ParticleSystem::create("particle/star.plist");
    EXPECT_EQ(p->config().maxParticles, 10);
    // The texture's name in the list is taken relative to the folder of the list itself.
    EXPECT_EQ(p->config().texture, "particle/star.png");
    p->setAutoRemoveOnFinish(true);
    s.scene->addChild(p);
    s.loop.run(5);
    // The rate is the maximum divided by the lifespan, 10 a second here, so the 0.5 s of emission
    // gives 5.
    EXPECT_EQ(p->getParticleCount(), 5u);  // 10 per second of life
    EXPECT_FALSE(p->isActive());
    // The youngest particle is born by 0.5 s and lives for 1 s. At 1.6 s all are gone and the
    // system has taken itself out of the scene.
    s.loop.run(11);
    EXPECT_EQ(s.scene->getChildrenCount(), 0u);

    auto none = ParticleSystem::create("particle/missing.plist");
    s.scene->addChild(none);
    s.loop.run(3);
    // A missing file gives a system that can be added and stepped but emits nothing.
    EXPECT_EQ(none->getParticleCount(), 0u);
}

// Counts are held between 0 and 5000, and a value that is not a number becomes 0. The limits must
// come before the cast, because converting an out-of-range or NaN floating value to an integer is
// undefined in C++.
TEST(ParticleSystem, CountsBeyondTheCapOrNotNumbersAreClampedBeforeConversion) {
    struct Case {
        const char* value;
        int count;
    } cases[] = {{"<integer>503333333333333333333333</integer>", 5000}, {"<real>-1e40</real>", 0},
                 {"<real>nan</real>", 0}, {"<real>inf</real>", 5000}, {"<real>12.7</real>", 12}};
    for (const auto& c : cases) {
        EmitterConfig cfg;
        ASSERT_TRUE(ParticleSystem::parseConfig(std::string("<plist><dict><key>maxParticles</key>") + c.value +
                                                    "</dict></plist>",
                                                "", cfg))
            << c.value;
        EXPECT_EQ(cfg.maxParticles, c.count) << c.value;
    }
}

TEST(LayerColor, KeepsItsDimToItselfWhileItsChildrenDrawOpaque) {
    Stage s;
    auto dim = LayerColor::create({0, 0, 0, 120});
    auto box = LayerColor::create({200, 180, 120, 255}, 100, 100);
    auto dot = LayerColor::create({255, 255, 255, 255}, 10, 10);
    dim->addChild(box);
    box->addChild(dot);
    s.scene->addChild(dim);
    s.loop.step(0.1);
    const auto& r = s.rec.records();
    ASSERT_EQ(r.size(), 3u);
    // If the dim layer passed its opacity down, the box and the dot would be recorded at 120 as
    // well.
    EXPECT_EQ(r[0].color.a, 120);
    EXPECT_EQ(r[1].color.a, 255);
    EXPECT_EQ(r[2].color.a, 255);
    // A fade of the dim layer itself still reaches only its fill.
    dim->setOpacity(60);
    s.loop.step(0.1);
    // Setting the opacity replaces the fill's alpha; multiplying it with the first 120 would give
    // 28.
    EXPECT_EQ(s.rec.records()[0].color.a, 60);
    EXPECT_EQ(s.rec.records()[1].color.a, 255);
}

// Under a clip, subtrees whose boxes all lie outside it are not visited; one that reaches in at a
// corner is, as is a box-less container whose child is inside, and a node that draws beyond its
// box (particles) always is.
TEST(ClippingNode, SkipsSubtreesWhollyOutsideTheClip) {
    Stage s;
    auto clip = ClippingNode::create();
    clip->setContentSize({100, 100});
    clip->setPosition(200, 200);
    s.scene->addChild(clip);
    // Adds a 40 by 40 sprite placed by its centre. The raw pointer stays valid because the parent
    // holds the sprite.
    const auto sprite = [&](Node* parent, const std::string& name, Vec2 at) {
        auto sp = Sprite::create(name);
        sp->setContentSize({40, 40});
        sp->setPosition(at);
        parent->addChild(sp);
        return sp.get();
    };
    sprite(clip, "inside.png", {50, 50});
    // Covers x from -35 to 5 and y from 95 to 135, so only the clip's top left corner is reached.
    sprite(clip, "corner.png", {-15, 115});  // 5 x 5 of it inside
    sprite(clip, "below.png", {50, -30});
    Sprite* above = sprite(clip, "above.png", {50, 200});
    // Having no size, it cannot be judged by its own box; its children decide. Its offset of -300
    // puts "held.png" at x 50, inside, and "heldaway.png" at -300, outside.
    auto holder = Node::create();  // no box of its own
    holder->setPosition(-300, 0);
    clip->addChild(holder);
    sprite(holder, "held.png", {350, 50});
    sprite(holder, "heldaway.png", {0, 50});
    auto fx = ParticleSystem::create(EmitterConfig{});
    fx->setPosition(-200, -200);
    clip->addChild(fx);
    s.loop.step(0.1);
    std::set<std::string> drawn;
    // Records without an image name are left out, so only the sprites are compared.
    for (const auto& r : s.rec.records())
        if (!r.name.empty()) drawn.insert(r.name);
    EXPECT_EQ(drawn, (std::set<std::string>{"inside.png", "corner.png", "held.png"}));
    // Asked directly, since an emitter has no image among the sprites' names to show that it was
    // visited.
    EXPECT_TRUE(fx->mayDrawIn(Rect(200, 200, 100, 100), clip->nodeToWorldTransform()));

    // Now covers y from 70 to 110. Having been skipped in the frame before must not keep it out of
    // this one.
    above->setPositionY(90);  // scrolled into view
    s.loop.step(0.1);
    drawn.clear();
    for (const auto& r : s.rec.records()) drawn.insert(r.name);
    EXPECT_TRUE(drawn.count("above.png"));
}

namespace {
// A node whose box holds a part hanging under no parent (as a widget's image), and that asks
// for it, counting how often it is asked.
class Holder : public Node {
public:
    // Not a child, so walking the children does not find it; the answer of drawsInsideBox() has to
    // account for it.
    Ptr<Node> part = Node::create();
    // Mutable because the question is const. The count shows whether the subtree was walked again
    // or answered from what is remembered.
    mutable int asked = 0;
    bool overhangs = false;
    bool drawsInsideBox() const override {
        ++asked;
        const Rect b = part->getBoundingBox(), box(0, 0, getContentSize().width, getContentSize().height);
        // Touching the edge counts as inside: a part of the same size as the box fits exactly.
        return !overhangs && b.minX() >= box.minX() && b.minY() >= box.minY() && b.maxX() <= box.maxX() &&
               b.maxY() <= box.maxY();
    }
    void setOverhangs(bool on) {
        overhangs = on;
        // A plain flag is invisible to the node, so the remembered extent has to be dropped by
        // hand; otherwise the old answer would stand.
        boundsChanged();
    }
};
// Given in world coordinates. The list stands at 200, 200, so the view spans 0 to 100 in the
// list's own coordinates.
constexpr Rect kView(200, 200, 100, 100);
}  // namespace

// A subtree found wholly outside a clip is not walked again on the next frames, and any change
// that could bring it in (of it, in it, or of a part it holds) has it asked anew.
TEST(ClippingNode, KeepsWhatAnOutsideSubtreeCoversUntilItChanges) {
    struct List {
        Ptr<Node> list = Node::create();  // no box of its own, as a scrolled container
        Ptr<Holder> row = make<Holder>();
        Ptr<Sprite> leaf = Sprite::create("leaf.png"), hidden = Sprite::create("hidden.png");
        List() {
            list->setPosition(200, 200);
            row->setContentSize({40, 40});
            row->setPosition(50, -100);  // below the view
            row->part->setContentSize({40, 40});
            for (Sprite* s : {leaf.get(), hidden.get()}) {
                s->setContentSize({40, 40});
                s->setPosition(20, 20);
                row->addChild(s);
            }
            // Would lie inside the view, 170 above the row's lower edge, but must not count while
            // it is invisible.
            hidden->setPosition(20, 170);
            hidden->setVisible(false);
            list->addChild(row);
        }
        // Asks the list directly, without drawing. The shift stands for a movement of the parents,
        // which changes the transform but nothing within the list.
        bool mayDraw(Vec2 shift = {}) const { return list->mayDrawIn(kView, Affine{1, 0, 0, 1, shift.x, shift.y}); }
    };
    EngineFiles files;
    {
        List l;
        EXPECT_FALSE(l.mayDraw());
        EXPECT_FALSE(l.mayDraw());
        EXPECT_FALSE(l.mayDraw({-500, 0}));  // elsewhere: still answered by what it covers
        // Three questions, one of them under another transform, cost a single walk of the row.
        EXPECT_EQ(l.row->asked, 1);
        // Lifts the row from y -100 to 20. The remembered extent must follow the transform and not
        // repeat the earlier refusal.
        EXPECT_TRUE(l.mayDraw({0, 120}));  // scrolled into view
    }
    struct Change { const char* what; std::function<void(List&)> apply; };
    // Each change alone brings something into the view or takes away the certainty that the row
    // draws within its box. The turned row, for example, has its anchor at y 120, three heights
    // up; a half turn puts it 80 to 120 above its position of -100, so it reaches from -20 to 20.
    const Change changes[] = {
        {"leaf moved in", [](List& l) { l.leaf->setPosition(20, 170); }},
        {"leaf grown", [](List& l) { l.leaf->setContentSize({40, 400}); }},
        {"leaf scaled", [](List& l) { l.leaf->setScale(10); }},
        {"row moved in", [](List& l) { l.row->setPositionY(20); }},
        {"row turned about a far anchor", [](List& l) { l.row->setAnchorPoint({0, 3}), l.row->setRotation(180); }},
        {"child added in", [](List& l) {
             auto s = Sprite::create("new.png");
             s->setContentSize({40, 40});
             s->setPosition(20, 170);
             l.row->addChild(s);
         }},
        {"hidden child shown", [](List& l) { l.hidden->setVisible(true); }},
        {"held part overhangs", [](List& l) { l.row->part->setContentSize({40, 400}); }},
        {"the node says it overhangs", [](List& l) { l.row->setOverhangs(true); }},
    };
    for (const auto& c : changes) {
        // A new list for each change, so that an earlier one cannot be what makes the answer true.
        List l;
        // Also needed to fill the memory: without a first answer there would be nothing out of
        // date for the change to clear.
        ASSERT_FALSE(l.mayDraw()) << c.what;
        c.apply(l);
        EXPECT_TRUE(l.mayDraw()) << c.what;
    }
}
