/*
 * Drives buttons, a list and a page view with simulated touches and checks what their listeners
 * report. Each test puts widgets on its own uitest::Stage and sends touches through stage.loop,
 * while the listeners write to a local log, counter or vector that the test then inspects. A stage
 * keeps its widgets and their state from one step to the next, so the records are cleared between
 * steps and later steps build on where earlier ones ended.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListView.h"
#include "framework/ui/PageView.h"
#include "platform/Guard.h"

namespace {

using namespace fw::ui;

// The listeners hold the log by reference and the name by copy, so the log has to exist for as
// long as touches are sent to the button.
eng::Ptr<Button> button(const std::string& name, eng::Vec2 at, std::vector<std::string>& log) {
    auto b = Button::create();
    b->setName(name);
    b->setContentSize({100, 50});
    b->setPosition(at);
    b->addTouchEventListener([&log, name](Widget*, TouchEventType t) {
        // Indexed by the enum's numeric value, so the order here has to match that of
        // TouchEventType.
        static const char* names[] = {"began", "moved", "ended", "canceled"};
        log.push_back(name + " " + names[static_cast<int>(t)]);
    });
    b->addClickEventListener([&log, name](Widget*) { log.push_back(name + " click"); });
    return b;
}

TEST(WidgetTouch, TheTopMostButtonSwallowsTheTouch) {
    uitest::Stage stage;
    std::vector<std::string> log;
    stage.add(button("below", {100, 100}, log), 1);
    Button* above = stage.add(button("above", {120, 100}, log), 2);  // overlaps "below"
    stage.loop.tap({110, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "above ended", "above click"}));

    // Disabled or hidden, it lets the touch through to the one below.
    for (bool disable : {true, false}) {
        log.clear();
        // Just one property is off in each pass: first disabled but visible, then enabled but
        // hidden.
        above->setEnabled(!disable);
        above->setVisible(disable);
        stage.loop.tap({110, 100});
        EXPECT_EQ(log, (std::vector<std::string>{"below began", "below ended", "below click"}));
    }
    above->setVisible(true);
    above->setEnabled(true);

    // Released outside: cancelled, no click; the pressed look shows only while inside.
    log.clear();
    stage.loop.touchDown({110, 100});
    EXPECT_EQ(above->currentLook(), Button::Look::Pressed);
    stage.loop.touchMove({400, 400});
    EXPECT_EQ(above->currentLook(), Button::Look::Normal);
    stage.loop.touchUp({400, 400});
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "above moved", "above canceled"}));
}

TEST(WidgetTouch, AThrowingListenerDoesNotStopTheGame) {
    uitest::Stage stage;
    auto b = Button::create();
    b->setContentSize({100, 100});
    b->setPosition(100, 100);
    int clicks = 0;
    // Throws on the press and again on the release; the click must still be counted and the text
    // must reach the report sink.
    b->addTouchEventListener([](Widget*, TouchEventType) { throw std::runtime_error("boom"); });
    b->addClickEventListener([&](Widget*) { ++clicks; });
    stage.add(b);
    std::string reports;
    auto prev = plat::setErrorReportSink([&](const std::string& r) { reports += r; });
    stage.loop.tap({100, 100});
    // The sink writes to a local string, so the previous one goes back before that string is gone.
    plat::setErrorReportSink(prev);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(reports.find("boom"), std::string::npos);
}

TEST(WidgetTouch, DraggingAButtonInAListScrollsTheListInstead) {
    uitest::Stage stage;
    std::vector<std::string> log;
    auto list = ListView::create();
    list->setContentSize({200, 200});
    for (int i = 0; i < 10; ++i) {
        auto b = button("item" + std::to_string(i), {}, log);
        list->pushBackCustomItem(b.get());
    }
    stage.add(list);
    const float top = list->getInnerContainerPosition().y;
    EXPECT_FLOAT_EQ(top, -300);  // 10 x 50 in a 200 high view, top shown
    // item0 sits at the top: its box is y 150..200.
    stage.loop.touchDown({100, 175});
    stage.loop.touchMove({100, 180});  // within the take-over distance: still a press
    stage.loop.touchMove({100, 230});
    stage.loop.touchUp({100, 230});
    EXPECT_EQ(log, (std::vector<std::string>{"item0 began", "item0 moved", "item0 moved", "item0 canceled"}));
    // The list follows the whole drag from the press point: 230 - 175 = 55, including the 5 moved
    // before it took over.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 55);

    log.clear();
    list->jumpToBottom();
    // At the bottom the last 50 high item fills y 0..50, so 25 is its middle.
    stage.loop.tap({100, 25});  // the last item
    EXPECT_EQ(log.back(), "item9 click");
    EXPECT_EQ(list->getCurSelectedIndex(), 9u);
}

TEST(WidgetTouch, PageViewTurnsPastItsThresholdAndReportsWhenSettled) {
    uitest::Stage stage;
    auto pages = PageView::create();
    pages->setContentSize({400, 300});
    for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
    pages->setCustomScrollThreshold(80);  // a fifth of the width
    std::vector<size_t> turns;
    pages->addEventListener([&](PageView* p, PageView::EventType) { turns.push_back(p->getCurrentPageIndex()); });
    stage.add(pages);

    struct Case {
        float drag;  // to the left is towards the next page
        size_t page;
    };
    // Each drag starts from the page the one before left: -79 falls short of 80 and stays on 0,
    // -81 turns to 1, -300 to 2, and 150 goes back to 1.
    const Case cases[] = {{-79, 0}, {-81, 1}, {-300, 2}, {-300, 2} /* no page after the last */, {150, 1}};
    for (const Case& c : cases) {
        turns.clear();
        stage.loop.touchDown({200, 150});
        stage.loop.touchMove({200 + c.drag, 150});
        stage.loop.touchUp({200 + c.drag, 150});
        EXPECT_TRUE(turns.empty());  // reported once settled, not at release
        stage.loop.run(4, 0.1);
        // One report is due even if the page stays the same. The braces make a vector with the
        // single element c.page, where parentheses would make c.page zeros.
        EXPECT_EQ(turns, std::vector<size_t>{c.page}) << "drag " << c.drag;
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400.0f * c.page);
    }
    turns.clear();
    pages->setCurrentPageIndex(0);  // a jump reports nothing
    stage.loop.run(4, 0.1);
    EXPECT_TRUE(turns.empty());
    // Goes from page 0 to 2 and reports just the page it settles on, not page 1 on the way.
    pages->scrollToPage(2);
    stage.loop.run(4, 0.1);
    EXPECT_EQ(turns, std::vector<size_t>{2});
}

}  // namespace
