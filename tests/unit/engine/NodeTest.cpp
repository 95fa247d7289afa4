/*
 * Checks the node tree: child order, ownership, transforms, opacity, and how hooks, timers and
 * actions follow a node in and out of the running scene. The first tests work on loose nodes and
 * need no loop. Those about running nodes create a ManualLoop first, hand a scene to the director
 * and then step time by hand. Several depend on exactly who holds a reference to a node, so where
 * a local Ptr ends matters as much as the calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
std::vector<std::string> namesOf(const Node& n) {
    std::vector<std::string> out;
    for (auto& c : n.getChildren()) out.push_back(c->getName());
    return out;
}
Ptr<Node> named(const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    return n;
}
}  // namespace

TEST(Node, ChildrenAreOrderedByZThenArrivalAndReorderKeepsArrival) {
    auto root = Node::create();
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);
    root->addChild(d, 0);
    // Levels -1 and 0 put b and d first; a and c tie at 1, and a arrived earlier.
    EXPECT_EQ(namesOf(*root), (std::vector<std::string>{"b", "d", "a", "c"}));
    a->setLocalZOrder(0);  // joins d's level; a was added first
    EXPECT_EQ(namesOf(*root), (std::vector<std::string>{"b", "a", "d", "c"}));
    d->setLocalZOrder(5);
    EXPECT_EQ(namesOf(*root), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(root->getChildByName("c"), c.get());
    c->setTag(7);
    EXPECT_EQ(root->getChildByTag(7), c.get());
    EXPECT_EQ(root->getChildByName("zz"), nullptr);
}

TEST(Node, AChildCannotHaveTwoParentsNorContainItsAncestor) {
    auto p1 = named("p1"), p2 = named("p2"), kid = named("kid");
    p1->addChild(kid);
    // Refused, not treated as a move: a child has to leave its old parent before it can join
    // another.
    p2->addChild(kid);
    EXPECT_EQ(kid->getParent(), p1.get());
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    // p1 is the parent of kid, so accepting this would close a cycle of nodes owning each other.
    kid->addChild(p1);
    EXPECT_EQ(kid->getChildrenCount(), 0u);
}

TEST(Node, ParentOwnsChildrenAndRemovalReleasesThem) {
    auto root = Node::create();
    Node* raw = new Node();
    root->addChild(raw);
    EXPECT_EQ(raw->referenceCount(), 1u);
    // The parent holds the one reference until here. This makes it two, and removeChild takes it
    // back to one; without it, raw would dangle after the removal.
    Ptr<Node> held(raw);
    root->removeChild(raw);
    EXPECT_EQ(raw->referenceCount(), 1u);
    EXPECT_EQ(raw->getParent(), nullptr);
}

TEST(Node, WorldTransformAndHitTestFollowAnchorScaleAndRotation) {
    auto root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    auto box = Node::create();
    box->setContentSize({10, 20});
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(10, 10);
    root->addChild(box);
    // Box spans local (-5..5, -10..10) around (10,10) in root, root doubles and moves by 100.
    Vec2 bl = box->convertToWorldSpace({0, 0});
    // The corner is at (10 - 5, 10 - 10) = (5, 0) in root; doubled and moved by 100 that is (110,
    // 100).
    EXPECT_FLOAT_EQ(bl.x, 110);
    EXPECT_FLOAT_EQ(bl.y, 100);
    // In world units the box covers x 110 to 130 and y 100 to 140, so x 135 misses. Turned by 90
    // degrees about its centre (120, 120), it covers x 100 to 140 and y 110 to 130, which swaps
    // the two results.
    EXPECT_TRUE(box->hitTest({120, 120}));
    EXPECT_FALSE(box->hitTest({135, 120}));
    box->setRotation(90);  // clockwise: the tall box lies down
    EXPECT_TRUE(box->hitTest({135, 120}));
    EXPECT_FALSE(box->hitTest({120, 135}));
    Vec2 back = box->convertToNodeSpace(box->convertToWorldSpace({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);
}

TEST(Node, OpacityCascadesUnlessTheParentKeepsIt) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 * 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // A dim layer's alpha stays its own: the box on it is drawn opaque.
    auto dim = LayerColor::create({0, 0, 0, 120});
    auto box = Node::create();
    dim->addChild(box);
    EXPECT_EQ(box->getDisplayedOpacity(), 255);
}

TEST(Node, EnterAndExitHooksFollowTheRunningTree) {
    support::ManualLoop loop;
    auto scene = Scene::create();
    std::vector<std::string> log;
    auto kid = named("kid");
    kid->setOnEnterCallback([&] { log.push_back("enter"); });
    kid->setOnEnterTransitionDidFinishCallback([&] { log.push_back("done"); });
    kid->setOnExitCallback([&] { log.push_back("exit"); });
    scene->addChild(kid);
    // The scene is not running yet, so joining it calls no hook.
    EXPECT_TRUE(log.empty());
    director().runWithScene(scene);
    EXPECT_TRUE(kid->isRunning());
    kid->removeFromParent();
    auto late = named("late");
    late->setOnEnterCallback([&] { log.push_back("late enter"); });
    scene->addChild(late);
    // The first two entries come from runWithScene itself, with no loop step needed. A node added
    // to a scene that already runs enters at once.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "done", "exit", "late enter"}));
    EXPECT_FALSE(kid->isRunning());
}

TEST(Node, TimersRunOnlyWhileRunningAndStopWhenRemoved) {
    support::ManualLoop loop;
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto kid = Node::create();
    int ticks = 0;
    // A timer may be set before the node is in the tree; it waits there and counts once the node
    // runs.
    kid->schedule([&](double) { ++ticks; }, 0.1);
    loop.run(3);
    EXPECT_EQ(ticks, 0);  // not in the tree yet
    scene->addChild(kid);
    loop.run(3);
    EXPECT_EQ(ticks, 3);
    kid->removeFromParent(false);  // kept: paused, not stopped
    loop.run(2);
    scene->addChild(kid);
    loop.run(1);
    EXPECT_EQ(ticks, 4);
    // Removal with the default argument drops the timer for good, so adding the node again does
    // not bring it back and the count stays at 4.
    kid->removeFromParent();
    scene->addChild(kid);
    loop.run(3);
    EXPECT_EQ(ticks, 4);
}

TEST(Node, ANodeRemovedByItsOwnTimerLivesUntilTheCallbackReturns) {
    support::ManualLoop loop;
    auto scene = Scene::create();
    director().runWithScene(scene);
    // The scene holds the only reference, since the timer below captures a plain pointer. Its
    // removeFromParent() thus gives up the last owner while the callback is still running.
    Node* kid = new Node();
    kid->setName("self-removing");
    scene->addChild(kid);
    std::string seen;
    kid->scheduleOnce([kid, &seen](double) {
        kid->removeFromParent();
        seen = kid->getName();  // still alive here
    }, 0.1);
    loop.run(2);
    EXPECT_EQ(seen, "self-removing");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A timer or action whose callback holds the last reference of its node: the node goes when the
// scheduler or the node drops that callback, inside the loop's own update.
TEST(Node, ACallbackHoldingTheLastReferenceOfItsNodeReleasesItInsideTheUpdate) {
    support::ManualLoop loop;
    auto scene = Scene::create();
    director().runWithScene(scene);
    struct Case {
        const char* name;
        std::function<void(Node*)> hold;  // gives the node a callback holding its last reference
    };
    // Each callback keeps a Ptr to the node it was set on. The delays are longer than the three
    // steps run below, so the callbacks are dropped by the removal and not used up by firing.
    const Case cases[] = {
        {"timer", [](Node* n) { n->scheduleOnce([keep = Ptr<Node>(n)](double) {}, 5.0); }},
        {"repeating timer", [](Node* n) { n->schedule([keep = Ptr<Node>(n)](double) {}, 0.5); }},
        {"action", [](Node* n) { n->runAction(sequence(delayTime(5.0), callFunc([keep = Ptr<Node>(n)] {}))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool gone = false;
        {
            // This Ptr ends with the block, which leaves the scene and the callback as the holders
            // of the node.
            auto kid = Node::create();
            kid->setOnExitCallback([&gone] { gone = true; });
            scene->addChild(kid);
            c.hold(kid.get());
        }
        // Removed from another timer's callback, as a screen leaving on a timer is, while later
        // timers go on.
        scheduler().scheduleOnce([&](double) { scene->removeAllChildren(); }, 0.1);
        ScopedTimer later(scheduler().schedule([](double) {}, 0.1));
        loop.run(3);
        EXPECT_TRUE(gone);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST(Node, AWeakCallbackDoesNothingOnceItsOwnerWent) {
    support::ManualLoop loop;
    int calls = 0;
    std::function<void(int)> cb;
    {
        auto owner = Node::create();
        cb = weakly(owner.get(), [&calls](int n) { calls += n; });
        cb(2);
        EXPECT_EQ(calls, 2);
        WeakPtr<Node> w(owner.get());
        EXPECT_EQ(w.get(), owner.get());
    }
    // A strong reference inside cb would have kept the owner alive and made the sum 7.
    cb(5);
    EXPECT_EQ(calls, 2);
}
