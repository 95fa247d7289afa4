// The script player on the headless director and the manual clock.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "framework/ui/Button.h"
#include "framework/ui/TextField.h"
#include "host/ScriptPlayer.h"
#include "support/ManualLoop.h"

namespace {

// A test puts named nodes in a scene, hands a script to play and steps the clock with runFor until
// the script leaves a result. The player's frame is called from the director's input poll, so the
// script advances as loop.step runs. result is empty while the script is going, then holds 0, or 1
// with the reason in player->error(). Taps come back as clock times in vectors the test owns,
// shots as paths in the stage.
struct Stage {
    support::ManualLoop loop;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    std::unique_ptr<host::ScriptPlayer> player;
    std::optional<int> result;
    std::vector<std::string> shots;  // paths the capture was asked for
    // Read when a shot is taken, not in play, so a test can set it any time before that step.
    bool shotOk = true;

    Stage() { eng::director().runWithScene(scene); }
    // The poll captures this stage, so it is taken out before the members it uses are destroyed.
    ~Stage() { eng::director().setInputPoll(nullptr); }

    // ASSERT_TRUE leaves this helper, not the test: after a parse error no poll is installed and
    // result stays empty.
    void play(const std::string& script) {
        std::string err;
        auto steps = host::parseInputScript(script, "s.tour", &err);
        ASSERT_TRUE(steps) << err;
        player = std::make_unique<host::ScriptPlayer>(std::move(*steps), "/shots",
                                                      [this](const std::string& path, std::function<void(bool)> done) {
                                                          // The capture answers inside the call, so the player
                                                          // has its shot's outcome in the same frame.
                                                          shots.push_back(path);
                                                          done(shotOk);
                                                      });
        eng::director().setInputPoll([this] {
            // The first result is kept, and the player is not asked for another frame after it.
            if (!result) result = player->frame();
        });
    }
    // Steps of 0.1 s until the script ends or `seconds` have passed.
    void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest count, so a product just under a whole number loses no
        // step: 3 seconds give 30.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5) && !result; ++i) loop.step(0.1);
    }
    // With the anchor at the corner, r is the button's rectangle in its parent's space. The
    // pointer is borrowed and lives as long as the parent keeps the button.
    fw::ui::Button* button(const std::string& name, eng::Rect r, eng::Node* parent, std::vector<double>* taps) {
        auto b = fw::ui::Button::create();
        b->setName(name);
        b->setAnchorPoint({0, 0});
        b->setPosition(r.origin);
        b->setContentSize(r.size);
        b->addClickEventListener([this, taps](fw::ui::Widget*) { taps->push_back(loop.clock().monotonic()); });
        parent->addChild(b);
        return b.get();
    }
};

}  // namespace

TEST(ScriptPlayer, TapsANamedButtonOnceItAppears) {
    Stage s;
    std::vector<double> okTaps, hiddenTaps;
    s.play("wait Dialog/OkButton 5\ntap Dialog/OkButton\n");
    s.runFor(1);
    EXPECT_FALSE(s.result);  // still waiting

    auto dialog = eng::Node::create();
    dialog->setName("Dialog");
    s.scene->addChild(dialog);
    // Added before the visible button of the same name, so a search that stopped at the first
    // match would find the wrong one.
    s.button("OkButton", {300, 100, 80, 40}, dialog.get(), &hiddenTaps)->setVisible(false);
    s.button("OkButton", {100, 100, 80, 40}, dialog.get(), &okTaps);
    dialog->setScale(0);  // about to pop in: not on screen yet
    s.runFor(1);
    EXPECT_FALSE(s.result);
    dialog->setScale(1);
    s.runFor(1);
    EXPECT_EQ(s.result, 0) << s.player->error();
    EXPECT_EQ(okTaps.size(), 1u);  // the shown one of the two
    EXPECT_TRUE(hiddenTaps.empty());
}

// A cleared slot fades its frame out and keeps the card on it shown: the card stops the fade at
// itself, so its own opacity reads 0 while its children draw in full.
TEST(ScriptPlayer, ACardOnAFadedOutFrameIsOnScreenAndAFadedOutButtonIsNot) {
    Stage s;
    std::vector<double> cardTaps, fadedTaps;
    auto frame = eng::Node::create();
    frame->setName("Frame");
    s.scene->addChild(frame);
    auto card = eng::Node::create();
    card->setName("Card");
    card->setTag(11);
    card->setContentSize({100, 100});
    card->setCascadeOpacityEnabled(false);
    frame->addChild(card);
    s.button("Face", {0, 0, 100, 100}, card.get(), &cardTaps);
    s.button("Faded", {200, 0, 100, 100}, frame.get(), &fadedTaps);
    frame->setOpacity(0);
    s.play("wait Frame/Card#11 2\ntap Card#11\ntap Faded\n");
    s.runFor(3);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.player->error(), "s.tour:3: no widget 'Faded' on screen");
    EXPECT_EQ(cardTaps.size(), 1u);
    EXPECT_TRUE(fadedTaps.empty());
}

TEST(ScriptPlayer, StepsRunAtTheirTimesOnTheGameClock) {
    Stage s;
    std::vector<double> taps;
    const double t0 = s.loop.clock().monotonic();
    for (int tag : {1, 2}) {
        auto item = eng::Node::create();
        item->setName("Item");
        item->setTag(tag);
        s.scene->addChild(item);
        // Item 1's button spans x 200 to 300 and Item 2's 400 to 500, so the point 250 50 falls
        // inside the first.
        s.button("Btn", {tag * 200.0f, 0, 100, 100}, item.get(), &taps);
    }
    // +1 after the previous step, @3 from the start, a point tap on Item 1's button.
    s.play("+1 tap Item#2/Btn\n@3 tap 250 50\n+0.5 tap Item#1/Btn\n");
    s.runFor(10);
    ASSERT_EQ(s.result, 0) << s.player->error();
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_NEAR(taps[0] - t0, 1.1, 1e-6);  // the script starts on the first frame, at 0.1
    // The @ time counts from the start, 0.1 + 3, whatever ran before; the next + counts from this
    // tap, 3.1 + 0.5.
    EXPECT_NEAR(taps[1] - t0, 3.1, 1e-6);
    EXPECT_NEAR(taps[2] - t0, 3.6, 1e-6);
}

TEST(ScriptPlayer, TapsWaitForASceneChangeToEnd) {
    Stage s;
    std::vector<double> taps;
    auto next = eng::Scene::create();
    next->setName("Next");
    s.button("Go", {0, 0, 100, 100}, next.get(), &taps);
    s.play("tap Go\n");
    const double t0 = s.loop.clock().monotonic();
    // The change starts after play, so the script is ready to tap during the whole second it
    // takes.
    eng::director().replaceScene(next, 1.0);
    s.runFor(3);
    ASSERT_EQ(s.result, 0) << s.player->error();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_GE(taps[0] - t0, 1.0);
}

TEST(ScriptPlayer, FailuresEndTheScriptWithTheirPlace) {
    struct Case {
        const char* script;
        // Must exceed a wait's own limit, as 3 does for the wait of 2, or the case would end
        // without a result.
        double runSeconds;
        bool shotOk;
        const char* error;
    };
    const Case cases[] = {
        {"wait Stage\ntap Missing\n", 1, true, "s.tour:2: no widget 'Missing' on screen"},
        {"tap Stage/Stage\n", 1, true, "s.tour:1: no widget 'Stage/Stage' on screen"},  // a path goes down
        {"wait Later 2\n", 3, true, "s.tour:1: timed out after 2 s waiting for 'Later'"},
        {"text 李四\n", 1, true, "s.tour:1: no text field has the focus"},
        {"shot a.png\n", 1, false, "s.tour:1: could not write /shots/a.png"},
    };
    for (const auto& c : cases) {
        Stage s;
        s.scene->setName("Stage");
        s.shotOk = c.shotOk;
        s.play(c.script);
        s.runFor(c.runSeconds);
        EXPECT_EQ(s.result, 1) << c.script;
        EXPECT_EQ(s.player->error(), c.error);
    }
}

TEST(ScriptPlayer, TextGoesToTheFocusedFieldAndShotsToTheShotsFolder) {
    Stage s;
    auto field = fw::ui::TextField::create();
    field->setName("Name");
    field->setContentSize({200, 40});
    field->setPosition({320, 480});
    s.scene->addChild(field);
    // The tap gives the field the focus that text needs, and backspace must remove one whole
    // character, which is three bytes in UTF-8.
    s.play("tap Name\ntext 李四王\nkey backspace\nshot name.png\n");
    s.runFor(2);
    ASSERT_EQ(s.result, 0) << s.player->error();
    EXPECT_EQ(field->getString(), "李四");
    EXPECT_EQ(s.shots, std::vector<std::string>{"/shots/name.png"});
}
