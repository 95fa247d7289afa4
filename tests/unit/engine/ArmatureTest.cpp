/*
 * Loads small skeletal animations from JSON and checks their playback and the parser's limits. The
 * data manager keeps parsed files by reference count; an Armature made by name looks its data up
 * there, and its animation then moves the bones and reports movement and frame events as the loop
 * is stepped. The manager is shared by the whole process, so the Stage empties it at the end of a
 * test. The last two tests call the parser directly and need neither loop nor scene.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
// The body's keys make x and opacity grow in a straight line over the first 0.5 s, so 0.2 s gives
// x 40 and opacity 102. The glow has no image in its bone and gets one only from its key at 0.4 s.
const char* kHeal = R"({
  "name": "heal",
  "bones": [ {"name": "body", "image": "fx/body.png"}, {"name": "glow", "parent": "body", "z": 1} ],
  "movements": {
    "play": { "duration": 1.0,
              "tracks": { "body": [ {"t": 0, "x": 0, "opacity": 0}, {"t": 0.5, "x": 100, "opacity": 255} ],
                          "glow": [ {"t": 0.4, "image": "fx/glow.png"} ] },
              "events": [ {"t": 0, "name": "begin"}, {"t": 0.5, "name": "hit"} ] },
    "idle": { "duration": 0.4, "loop": true, "events": [ {"t": 0.2, "name": "tick"} ] }
  }
})";

struct Stage {
    EngineFiles files;
    support::ManualLoop loop;
    Ptr<Scene> scene = Scene::create();
    Stage() {
        files.text("fx/heal.json", kHeal);
        director().runWithScene(scene);
    }
    // Without this, reference counts left by one test would carry over into the next.
    ~Stage() { armatureDataManager().clear(); }
};
}  // namespace

TEST(Armature, BackgroundLoadCompletesOnceEvenWhenTheFileIsAlreadyLoaded) {
    Stage s;
    std::vector<std::string> log;
    auto& m = armatureDataManager();
    ASSERT_TRUE(m.addArmatureFileInfo("fx/heal.json"));
    // The file already has one reference from the load above; this request adds a second although
    // nothing needs to be read.
    m.addArmatureFileInfoAsync("fx/heal.json", [&](bool ok) { log.push_back(ok ? "again ok" : "again failed"); });
    m.addArmatureFileInfoAsync("fx/none.json", [&](bool ok) { log.push_back(ok ? "none ok" : "none failed"); });
    EXPECT_TRUE(log.empty());  // never from inside the call
    s.loop.run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"again ok", "none failed"}));
    EXPECT_EQ(m.referenceCount("fx/heal.json"), 2);
    // Two loads need two removals: the data survives the first and goes with the second.
    m.removeArmatureFileInfo("fx/heal.json");
    EXPECT_NE(m.getArmatureData("heal"), nullptr);
    m.removeArmatureFileInfo("fx/heal.json");
    EXPECT_EQ(m.getArmatureData("heal"), nullptr);
    // Creating an armature by an unknown name still yields an object, so callers have to ask
    // hasData().
    EXPECT_FALSE(Armature::create("heal")->hasData());
}

TEST(Armature, PlaysKeysFramesEventsAndReportsCompletion) {
    Stage s;
    ASSERT_TRUE(armatureDataManager().addArmatureFileInfo("fx/heal.json"));
    auto a = Armature::create("heal");
    ASSERT_TRUE(a->hasData());
    s.scene->addChild(a);
    std::vector<std::string> log;
    a->getAnimation().setMovementEventCallback([&](Armature*, MovementEventType t, const std::string& m) {
        log.push_back(m + (t == MovementEventType::Start ? " start" : t == MovementEventType::Complete ? " complete" : " loop"));
    });
    a->getAnimation().setFrameEventCallback([&](Armature*, const std::string& e, const std::string&) { log.push_back(e); });
    // A refused play reports nothing: the log checked below begins with "play start".
    EXPECT_FALSE(a->getAnimation().play("nope"));
    ASSERT_TRUE(a->getAnimation().play("play"));
    Sprite* body = a->getBone("body");
    Sprite* glow = a->getBone("glow");
    s.loop.run(2);
    EXPECT_NEAR(body->getPositionX(), 40, 1e-3);
    EXPECT_NEAR(body->getOpacity(), 102, 1);
    EXPECT_FALSE(glow->isVisible());  // no image until 0.4 s
    s.loop.run(3);
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getImageName(), "fx/glow.png");
    // Brings the time to 1.1 s, past the duration of 1.0, so completion is reported once.
    s.loop.run(6);
    EXPECT_EQ(log, (std::vector<std::string>{"play start", "begin", "hit", "play complete"}));
    EXPECT_TRUE(a->getAnimation().isComplete());

    // A jump lands on that pose and plays on to the end, skipping the events it passed.
    log.clear();
    ASSERT_TRUE(a->getAnimation().play("play"));
    ASSERT_TRUE(a->getAnimation().gotoAndPlay(0.45));
    EXPECT_NEAR(body->getPositionX(), 90, 1e-3);
    EXPECT_TRUE(glow->isVisible());
    ASSERT_TRUE(a->getAnimation().gotoAndPlay(0.55));  // past "hit"
    s.loop.run(6);
    // "begin" sits at time 0 and is logged although the jump came before any loop step; "hit" at
    // 0.5 s was jumped over.
    EXPECT_EQ(log, (std::vector<std::string>{"play start", "begin", "play complete"}));
    ASSERT_TRUE(a->getAnimation().gotoAndPlay(5));  // clamped to the end
    EXPECT_DOUBLE_EQ(a->getAnimation().getCurrentTime(), 1.0);

    log.clear();
    a->getAnimation().play("idle");
    s.loop.run(9);  // 0.9 s of a 0.4 s loop
    // Ticks fall at 0.2 and 0.6 s and the loop ends at 0.4 and 0.8 s. The event times start over
    // with each pass.
    EXPECT_EQ(log, (std::vector<std::string>{"idle start", "tick", "idle loop", "tick", "idle loop"}));
}

TEST(Armature, MalformedFilesAreRefused) {
    const char* bad[] = {
        "[]",
        R"({"bones": [], "movements": {"a": {}}})",                            // no duration
        R"({"bones": [{"name": "b", "parent": "later"}], "movements": {}})",  // parent unknown
        R"({"movements": {}})",
        "{",
    };
    for (const char* text : bad) {
        std::string why;
        // A refusal must also give its reason through the last argument.
        EXPECT_FALSE(ArmatureDataManager::parse(text, "x", &why)) << text;
        EXPECT_FALSE(why.empty());
    }
}

// Numbers beyond a field's type stop at its limits.
TEST(Armature, NumbersBeyondAFieldsRangeStopAtItsLimits) {
    // Converting a floating value that int cannot hold is undefined in C++, so the limit has to be
    // applied before the cast.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // About 3.4e38, so 2.77e39 is too large for the float field as well, while the 19 and 20 digit
    // integers overflow only the int.
    constexpr float kFar = std::numeric_limits<float>::max();
    struct Case {
        const char* number;
        int z;
        float x;
    } cases[] = {
        {"2.77e39", kMax, kFar},
        {"-2.77e39", kMin, -kFar},
        {"9223372036854775807", kMax, 9223372036854775807.0f},
        {"18446744073709551615", kMax, 18446744073709551615.0f},
        {"-9223372036854775808", kMin, -9223372036854775808.0f},
        {"3.75", 3, 3.75f},
        {"-7", -7, -7},
    };
    for (const auto& c : cases) {
        // The same number goes into an int field and a float field, so one case checks both
        // conversions. For 3.75 the int drops the fraction and the float keeps it.
        const std::string text = std::string(R"({"bones": [{"name": "b", "z": )") + c.number + R"(, "x": )" + c.number +
                                 R"(}], "movements": {}})";
        const auto data = ArmatureDataManager::parse(text, "x");
        ASSERT_TRUE(data) << c.number;
        ASSERT_EQ(data->bones.size(), 1u);
        EXPECT_EQ(data->bones[0].z, c.z) << c.number;
        EXPECT_EQ(data->bones[0].x, c.x) << c.number;
    }
}
