/*
 * Sends simulated touches and back keys through a ManualLoop and checks which nodes of the running
 * scene get them, and in what order. Stage starts a scene, and its buttons append what they
 * receive to one log. Each touch test then compares that log, or a count of its own, with what is
 * expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
struct Stage {
    support::ManualLoop loop;
    Ptr<Scene> scene = Scene::create();
    std::vector<std::string> log;
    Stage() { director().runWithScene(scene); }
    Node* button(const std::string& name, Rect r, int z = 0, Node* parent = nullptr) {
        auto b = Node::create();
        b->setName(name);
        b->setPosition(r.origin);
        b->setContentSize(r.size);
        // Returning false from began leaves the touch unclaimed, and no "ended" follows for that
        // node. The node is captured as a raw pointer because a Ptr inside its own callback would
        // keep it alive.
        b->setTouchCallbacks({.began = [this, n = b.get()](Touch& t) {
                                  if (!n->hitTest(t.location)) return false;
                                  log.push_back(n->getName() + " began");
                                  return true;
                              },
                              .ended = [this, name](Touch&) { log.push_back(name + " ended"); }});
        (parent ? parent : scene.get())->addChild(b, z);
        return b.get();
    }
};
}  // namespace

TEST(Input, TheTopMostTouchableNodeSwallowsTheTouch) {
    Stage s;
    s.button("below", Rect(0, 0, 100, 100));
    Node* panel = s.button("panel", Rect(0, 0, 200, 200), 5);
    s.button("on panel", Rect(10, 10, 50, 50), 0, panel);  // child draws above its parent
    s.loop.tap({20, 20});
    EXPECT_EQ(s.log, (std::vector<std::string>{"on panel began", "on panel ended"}));
    s.log.clear();
    s.loop.tap({150, 150});
    EXPECT_EQ(s.log, (std::vector<std::string>{"panel began", "panel ended"}));
    s.log.clear();
    panel->setSwallowTouches(false);
    panel->setVisible(false);  // hidden subtrees take no touches
    s.loop.tap({20, 20});
    EXPECT_EQ(s.log, (std::vector<std::string>{"below began", "below ended"}));
}

TEST(Input, ANonSwallowingClaimantLetsTheTouchThrough) {
    Stage s;
    s.button("below", Rect(0, 0, 100, 100));
    Node* over = s.button("over", Rect(0, 0, 100, 100), 1);
    over->setSwallowTouches(false);
    s.loop.tap({5, 5});
    // "over" has the higher z and is asked first; both claim the touch, so both get its end, in
    // the same order.
    EXPECT_EQ(s.log, (std::vector<std::string>{"over began", "below began", "over ended", "below ended"}));
}

TEST(Input, LongPressFiresOnceAfterItsTimeUnlessTheFingerMoves) {
    Stage s;
    Node* card = s.button("card", Rect(0, 0, 100, 100));
    int presses = 0;
    card->setLongPressTime(0.5);
    // These take the place of the callbacks from button(), and began claims the touch without a
    // hit test.
    auto cbs = Node::TouchCallbacks{.began = [](Touch&) { return true; }, .longPress = [&](Touch&) { ++presses; }};
    card->setTouchCallbacks(cbs);
    card->setLongPressTime(0.5);
    s.loop.touchDown({10, 10});
    // Four steps stay short of the 0.5 s; three more pass it.
    s.loop.run(4);
    EXPECT_EQ(presses, 0);
    s.loop.run(3);
    EXPECT_EQ(presses, 1);
    s.loop.touchUp({10, 10});
    // A second press, moved 30 units and then held for longer than the first one was, must leave
    // the count at 1.
    s.loop.touchDown({10, 10});
    s.loop.touchMove({40, 10});
    s.loop.run(10);
    EXPECT_EQ(presses, 1);
}

TEST(Input, BackKeyReachesRunningHandlersTopFirstAndNotCoveredScenes) {
    Stage s;
    std::vector<std::string> log;
    auto low = Node::create(), high = Node::create();
    low->setKeyHandler([&](Key) { log.push_back("low"); });
    high->setKeyHandler([&](Key) { log.push_back("high"); });
    s.scene->addChild(low, 0);
    s.scene->addChild(high, 1);
    s.loop.pressBack();
    // The key is not used up by the first handler: z 1 hears it, then z 0.
    EXPECT_EQ(log, (std::vector<std::string>{"high", "low"}));
    director().pushScene(Scene::create());
    s.loop.step(0.1);
    log.clear();
    s.loop.pressBack();
    EXPECT_TRUE(log.empty());
}
