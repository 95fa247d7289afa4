#include <gtest/gtest.h>

#include <set>

#include "../engine/EngineFiles.h"
#include "UiTestSupport.h"
#include "framework/ui/RichText.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"

namespace {

using namespace fw::ui;

TEST(TableView, BuildsOnlyVisibleRowsAndReusesCellsThatScrollOut) {
    uitest::Stage stage;
    int created = 0, reused = 0;
    std::vector<size_t> touched;
    TableViewSource src;
    src.numberOfCells = [](TableView&) { return size_t{1000}; };
    src.cellSize = [](TableView&, size_t) { return eng::Size{300, 100}; };
    src.cellAtIndex = [&](TableView& t, size_t idx) {
        eng::Ptr<TableViewCell> cell = t.dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();  // emptied and refilled
        } else {
            ++created;
            cell = TableViewCell::create();
        }
        auto label = Text::create(std::to_string(idx));
        label->setName("Label");
        cell->addChild(label.get());
        return cell;
    };
    src.cellTouched = [&](TableView&, TableViewCell* c) { touched.push_back(c->getIdx()); };
    auto table = TableView::create(src, {300, 350});
    stage.add(table);
    table->reloadData();

    // 350 high over rows of 100, top shown: rows 0..3.
    EXPECT_EQ(table->visibleRange(), (IndexRange{0, 4}));
    EXPECT_EQ(created, 4);
    EXPECT_EQ(table->visibleCellCount(), 4u);
    EXPECT_EQ(static_cast<Text*>(seekWidget(table->cellAtIndex(3), "Label"))->getString(), "3");
    // Row 0's cell sits at the top of the content.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 100000 - 100);

    table->jumpToPercentVertical(50);
    for (int i = 0; i < 20; ++i) table->setInnerContainerPosition(table->getInnerContainerPosition() + eng::Vec2{0, 37});
    EXPECT_LE(created, 5);  // never more cells than rows in sight (+1 while straddling)
    EXPECT_GT(reused, 0);
    EXPECT_LE(table->visibleCellCount(), 5u);
    const IndexRange r = table->visibleRange();
    for (size_t i = r.first; i < r.last; ++i) {
        ASSERT_TRUE(table->cellAtIndex(i)) << i;
        EXPECT_EQ(static_cast<Text*>(seekWidget(table->cellAtIndex(i), "Label"))->getString(), std::to_string(i));
    }

    // A tap on a row names it; a drag does not.
    table->jumpToTop();
    stage.loop.tap({150, 325});
    stage.loop.touchDown({150, 325});
    stage.loop.touchMove({150, 300});
    stage.loop.touchUp({150, 300});
    EXPECT_EQ(touched, std::vector<size_t>{0});

    // Fewer rows after a reload: cells are handed back, not rebuilt.
    src.numberOfCells = [](TableView&) { return size_t{2}; };
    table->setDataSource(src);
    const int before = created;
    table->reloadData();
    EXPECT_EQ(table->visibleCellCount(), 2u);
    EXPECT_EQ(created, before);
}

TEST(TableView, RowsInSpanCoversPartlyVisibleRows) {
    const std::vector<float> offsets = {0, 10, 30, 60, 100};
    struct Case {
        float start, length;
        IndexRange expect;
    };
    const Case cases[] = {{0, 10, {0, 1}}, {5, 10, {0, 2}}, {10, 20, {1, 2}}, {95, 50, {3, 4}},
                          {100, 10, {4, 4}}, {-20, 15, {0, 0}}, {0, 0, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(TableView::rowsInSpan(offsets, c.start, c.length), c.expect) << c.start << "+" << c.length;
}

// Screens set their counters and names every frame: the same text, font, size or box again
// measures nothing and keeps the rendered text; another text is laid out anew.
TEST(Text, SetToWhatItAlreadyShowsIsNotLaidOutAgain) {
    struct CountingFonts : eng::FontService {
        int measured = 0;
        float lineWidth(std::string_view text, const std::string&, float size) override {
            ++measured;
            return size * static_cast<float>(text.size()) / 2;
        }
        float lineHeight(const std::string&, float size) override { return size; }
        eng::Ptr<eng::Texture> render(const std::vector<std::string>&, const eng::TextStyle&, eng::Size) override {
            return nullptr;
        }
    };
    auto owned = std::make_unique<CountingFonts>();
    CountingFonts* fonts = owned.get();
    auto previous = eng::setFontService(std::move(owned));
    for (const bool boxed : {false, true}) {
        auto text = Text::create("伤害 120", "Font/a.ttf", 20);
        if (boxed) text->setTextAreaSize({200, 60});
        const int before = fonts->measured;
        text->setString("伤害 120");
        text->setFontName("Font/a.ttf");
        text->setFontSize(20);
        if (boxed) text->setTextAreaSize({200, 60});
        EXPECT_EQ(fonts->measured, before) << boxed;
        text->setString("伤害 1200");
        EXPECT_GT(fonts->measured, before) << boxed;
        EXPECT_EQ(text->getVirtualRenderer()->getLines(), (std::vector<std::string>{"伤害 1200"}));
        EXPECT_FLOAT_EQ(text->getContentSize().width, boxed ? 200.0f : 20.0f * 11 / 2);
    }
    eng::setFontService(std::move(previous));
}

TEST(TextField, KeepsToItsLimitAndRefusesBadText) {
    uitest::Stage stage;
    auto field = TextField::create("名字");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    std::vector<TextField::EventType> events;
    field->addEventListener([&](TextField*, TextField::EventType e) { events.push_back(e); });
    field->setContentSize({300, 45});
    field->setPosition(320, 480);
    stage.add(field);
    EXPECT_EQ(field->getDisplayedText(), "名字");

    auto& input = TextInput::instance();
    EXPECT_FALSE(input.insertText("x"));  // nobody has the focus
    stage.loop.tap({320, 480});
    ASSERT_EQ(input.focused(), field.get());

    struct Case {
        const char* in;
        bool accepted;
        const char* after;
    };
    const Case cases[] = {
        {"ab", true, "ab"},
        {"\xE4\xB8", false, "ab"},                   // cut sequence
        {"c\xFF", false, "ab"},                      // bad byte: nothing of it is taken
        {"中文字", true, "ab中文"},                   // only what fits
        {"d", false, "ab中文"},                      // full
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input.insertText(c.in), c.accepted) << c.in;
        EXPECT_EQ(field->getString(), c.after);
    }
    // The desktop's text events arrive through the director's input while the field has focus.
    EXPECT_TRUE(eng::director().input().wantsText());
    eng::director().input().textBackspace();  // a whole character, not a byte
    EXPECT_EQ(field->getString(), "ab中");
    EXPECT_FALSE(field->setString("\xC0\xAF"));
    EXPECT_EQ(field->getString(), "ab中");
    EXPECT_TRUE(field->setString("一二三四五六"));
    EXPECT_EQ(field->getString(), "一二三四");
    field->setPasswordEnabled(true);
    EXPECT_EQ(field->getDisplayedText(), "****");

    EXPECT_TRUE(input.insertText("\n"));  // return ends the input
    EXPECT_EQ(input.focused(), nullptr);
    EXPECT_FALSE(eng::director().input().wantsText());
    EXPECT_EQ(events.front(), TextField::EventType::AttachWithIME);
    EXPECT_EQ(events.back(), TextField::EventType::DetachWithIME);

    // A field that goes away while focused leaves no focus behind.
    stage.loop.tap({320, 480});
    field->removeFromParent();
    field.reset();
    EXPECT_EQ(input.focused(), nullptr);
}

TEST(RichText, WrapsInItsBoxAndPlacesCustomNodes) {
    auto rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize({100, 50});
    // The headless font service: CJK characters are as wide as the size.
    rich->pushBackElement(RichElementText::create(1, {255, 0, 0}, 255, "红色文字很长", "", 20));
    auto icon = eng::Node::create();
    icon->setContentSize({30, 30});
    rich->pushBackElement(RichElementCustomNode::create(2, {}, 255, icon.get()));
    EXPECT_EQ(rich->getContentSize(), (eng::Size{100, 50}));  // the box
    ASSERT_EQ(rich->textRenderers().size(), 2u);
    EXPECT_EQ(rich->textRenderers()[0]->getString(), "红色文字很");
    EXPECT_EQ(rich->textRenderers()[1]->getString(), "长");
    EXPECT_EQ(rich->textRenderers()[0]->getTextColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(icon->getParent(), rich.get());
    EXPECT_FLOAT_EQ(icon->getPositionX(), 20);  // after "长" on the second line
    EXPECT_EQ(rich->getRenderedSize().width, 100);

    rich->ignoreContentAdaptWithSize(true);  // one line, as large as the content
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 6 * 20 + 30);
    EXPECT_EQ(rich->textRenderers().size(), 1u);
}

}  // namespace

#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"

namespace {

// What one headless frame draws for a single widget.
std::vector<eng::DrawRecord> drawOf(uitest::Stage& stage, eng::Ptr<Widget> w) {
    stage.scene->removeAllChildren();
    stage.add(w);
    auto& r = eng::director().nullRenderer();
    r.setRecording(true);
    eng::director().drawScene();
    r.setRecording(false);
    return r.records();
}

TEST(DefaultLook, MissingArtStillDrawsSomethingVisible) {
    uitest::Stage stage;
    using K = eng::DrawRecord::Kind;
    const auto kinds = [](const std::vector<eng::DrawRecord>& recs) {
        std::set<K> k;
        for (const auto& r : recs) k.insert(r.kind);
        return k;
    };
    // An image whose file is missing: the engine's placeholder, named after the file.
    auto img = ImageView::create("photo/none.png");
    const auto imgDraw = drawOf(stage, img);
    ASSERT_EQ(imgDraw.size(), 1u);
    EXPECT_EQ(imgDraw[0].kind, K::Placeholder);
    EXPECT_EQ(imgDraw[0].name, "photo/none.png");
    // A button without art: a face of filled shapes (and its title, drawn by the label).
    auto btn = Button::create("Json/none.png");
    btn->setTitleText("确定");
    EXPECT_EQ(kinds(drawOf(stage, btn)), std::set<K>{K::Fill});
    // A panel whose background is missing: a translucent box, not the placeholder.
    auto panel = Layout::create();
    panel->setContentSize({100, 100});
    panel->setBackGroundImage("Json/none.png");
    const auto panelDraw = drawOf(stage, panel);
    EXPECT_EQ(kinds(panelDraw), std::set<K>{K::Fill});
    EXPECT_LT(panelDraw.front().color.a, 255);
    // A panel with no background draws nothing at all.
    auto empty = Layout::create();
    empty->setContentSize({100, 100});
    EXPECT_TRUE(drawOf(stage, empty).empty());
}

TEST(DefaultLook, AButtonThatIsNotBrightLooksDisabled) {
    uitest::Stage stage;
    EngineFiles files;
    files.png("Json/btn.png", 8, 4, {200, 60, 20, 255});
    files.png("Json/btn_off.png", 8, 4, {90, 90, 90, 255});
    // Without a disabled image: the normal face, greyed, while not bright or not enabled.
    auto plain = Button::create("Json/btn.png");
    ASSERT_EQ(drawOf(stage, plain).size(), 1u);
    EXPECT_FALSE(drawOf(stage, plain)[0].grey);
    plain->setBright(false);
    EXPECT_TRUE(drawOf(stage, plain)[0].grey);
    plain->setBright(true);
    plain->setEnabled(false);
    EXPECT_TRUE(drawOf(stage, plain)[0].grey);
    // With one: that image as it is.
    auto withOff = Button::create("Json/btn.png", "", "Json/btn_off.png");
    withOff->setBright(false);
    const auto off = drawOf(stage, withOff);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(off[0].grey);
    EXPECT_EQ(off[0].name, "Json/btn_off.png");
    // Its title dims with it, and comes back when the button is bright again.
    auto titled = Button::create("Json/btn.png");
    titled->setTitleText("军团");
    const auto titleColour = [&] {
        drawOf(stage, titled);
        return titled->getTitleRenderer()->getColor();
    };
    const eng::Color3B lit = titleColour();
    titled->setBright(false);
    const eng::Color3B dim = titleColour();
    EXPECT_LT(dim.r, lit.r);
    EXPECT_LT(dim.g, lit.g);
    titled->setBright(true);
    EXPECT_EQ(titleColour(), lit);
}

// A screen drawn at the height-based scale is narrower than the window: its dim still covers all.
TEST(DefaultLook, AWidgetScaledScreensDimCoversTheWindow) {
    uitest::Stage stage;
    const eng::Size win = eng::director().getWinSize();
    for (eng::Size rootSize : {eng::Size{640, 1136}, eng::Size{640, 960}}) {
        auto root = Layout::create();
        root->setContentSize(rootSize);
        auto dim = Layout::create();  // the whole layout: stretched
        dim->setContentSize(rootSize);
        dim->setBackGroundColor({0, 0, 0});
        dim->setBackGroundColorOpacity(150);
        root->addChild(dim.get());
        auto frame = Layout::create();  // a box inside it: kept to its own size
        frame->setContentSize({300, 200});
        frame->setPosition(100, 100);
        frame->setBackGroundColor({60, 40, 30});
        root->addChild(frame.get());
        Widget::setWidgetScale(root.get());
        const auto recs = drawOf(stage, root);
        ASSERT_EQ(recs.size(), 2u);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : recs[0].quad) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        EXPECT_NEAR(x0, 0, 0.5) << rootSize.height;
        EXPECT_NEAR(x1, win.width, 0.5);
        EXPECT_NEAR(y0, 0, 0.5);
        EXPECT_NEAR(y1, win.height, 0.5);
        float w = 0;
        for (const auto& p : recs[1].quad) w = std::max(w, p.x);
        EXPECT_LT(w, win.width);
        EXPECT_FALSE(frame->backGroundColorCoversWindow());
    }
}

// A pop-up laid into a screen already fitted (the stunt detail over the growth hub): its dim too.
TEST(DefaultLook, APopUpsDimInsideAFittedScreenCoversTheWindow) {
    uitest::Stage stage;
    const eng::Size win = eng::director().getWinSize();
    auto screen = Layout::create();
    screen->setContentSize({640, 960});
    Widget::setWidgetScale(screen.get());
    auto popup = Layout::create();
    popup->setContentSize({640, 1136});
    auto dim = Layout::create();
    dim->setContentSize({640, 1136});
    dim->setBackGroundColor({0, 0, 0});
    dim->setBackGroundColorOpacity(140);
    popup->addChild(dim.get());
    auto frame = Layout::create();
    frame->setContentSize({460, 300});
    frame->setPosition(90, 450);
    frame->setBackGroundColor({60, 40, 30});
    popup->addChild(frame.get());
    Widget::coverWindowWithBackdrops(popup.get());
    screen->addChild(popup.get());
    const auto recs = drawOf(stage, screen);
    ASSERT_EQ(recs.size(), 2u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : recs[0].quad) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    EXPECT_LE(x0, 0.5f);
    EXPECT_GE(x1, win.width - 0.5f);
    EXPECT_LE(y0, 0.5f);
    EXPECT_GE(y1, win.height - 0.5f);
    EXPECT_FALSE(frame->backGroundColorCoversWindow());
}

// The same for a backdrop picture as large as the layout: it grows to the window, a smaller one not.
TEST(DefaultLook, AWidgetScaledScreensBackdropPictureCoversTheWindow) {
    uitest::Stage stage;
    EngineFiles files;
    files.png("Json/bg.png", 8, 8, {60, 40, 30, 255});
    const eng::Size win = eng::director().getWinSize();
    auto root = Layout::create();
    root->setContentSize({640, 1136});
    auto bg = ImageView::create("Json/bg.png");
    bg->ignoreContentAdaptWithSize(false);
    bg->setContentSize({640, 1136});
    bg->setPosition(320, 568);
    root->addChild(bg.get());
    auto card = ImageView::create("Json/bg.png");
    card->ignoreContentAdaptWithSize(false);
    card->setContentSize({300, 400});
    card->setPosition(320, 568);
    root->addChild(card.get());
    Widget::setWidgetScale(root.get());
    const auto recs = drawOf(stage, root);
    ASSERT_EQ(recs.size(), 2u);
    auto span = [](const eng::DrawRecord& r) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : r.quad) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        return eng::Rect(x0, y0, x1 - x0, y1 - y0);
    };
    const eng::Rect back = span(recs[0]), front = span(recs[1]);
    EXPECT_LE(back.minX(), 0.5f);
    EXPECT_GE(back.maxX(), win.width - 0.5f);
    EXPECT_LE(back.minY(), 0.5f);
    EXPECT_GE(back.maxY(), win.height - 0.5f);
    EXPECT_NEAR(front.size.width, 300 * win.height / 1136, 0.5);
    // A root panel with the backdrop as its own background picture.
    auto panel = Layout::create();
    panel->setContentSize({640, 960});
    panel->setBackGroundImage("Json/bg.png");
    Widget::setWidgetScale(panel.get());
    const auto own = drawOf(stage, panel);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_LE(span(own[0]).minX(), 0.5f);
    EXPECT_GE(span(own[0]).maxX(), win.width - 0.5f);
}

// Slicing on without insets cuts the picture in thirds: its frame keeps its width whatever the
// box's size (a stretched frame grew past what lies inside it).
TEST(DefaultLook, ANineSlicedImageWithoutInsetsKeepsItsCorners) {
    uitest::Stage stage;
    EngineFiles files;
    files.png("Json/frame.png", 30, 30, {200, 160, 100, 255});
    auto img = ImageView::create("Json/frame.png");
    img->setScale9Enabled(true);
    img->ignoreContentAdaptWithSize(false);
    img->setContentSize({300, 90});
    img->setAnchorPoint({0, 0});
    const auto recs = drawOf(stage, img);
    ASSERT_EQ(recs.size(), 9u);
    std::vector<std::pair<float, float>> sizes;
    for (const auto& r : recs) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : r.quad) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        sizes.emplace_back(x1 - x0, y1 - y0);
    }
    for (size_t corner : {0u, 2u, 6u, 8u}) {
        EXPECT_FLOAT_EQ(sizes[corner].first, 10) << corner;
        EXPECT_FLOAT_EQ(sizes[corner].second, 10) << corner;
    }
    EXPECT_FLOAT_EQ(sizes[4].first, 280);
    EXPECT_FLOAT_EQ(sizes[4].second, 70);
}

}  // namespace

#include "framework/ui/ListView.h"
#include "framework/ui/PageView.h"

namespace {

TEST(Containers, ChildrenAddedThroughAnyPointerLandInTheInnerArea) {
    auto scroll = ScrollView::create();
    eng::Node* asNode = scroll.get();
    auto cell = Layout::create();
    asNode->addChild(cell.get(), 100);  // as a screen does with a widget found by name
    EXPECT_EQ(cell->getParent(), scroll->getInnerContainer());
    EXPECT_EQ(cell->getLocalZOrder(), 100);
    asNode->removeAllChildren();
    EXPECT_EQ(scroll->getInnerContainer()->getParent(), scroll.get());  // the inner area stays
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0u);

    auto list = ListView::create();
    eng::Node* listNode = list.get();
    for (int i = 0; i < 3; ++i) {
        auto item = Layout::create();
        item->setContentSize({100, 40});
        listNode->addChild(item.get());
    }
    EXPECT_EQ(list->getItems().size(), 3u);

    auto pages = PageView::create();
    static_cast<eng::Node*>(pages.get())->addChild(Layout::create().get());
    EXPECT_EQ(pages->getPages().size(), 1u);
}

}  // namespace

namespace {

// A list draws the rows in view, partly visible ones included, and none of the others.
TEST(Containers, AScrolledListDrawsTheRowsInView) {
    uitest::Stage stage;
    EngineFiles files;
    eng::NullRenderer& rec = eng::director().nullRenderer();
    rec.setRecording(true);
    auto list = ListView::create();
    list->setContentSize({200, 250});
    for (int i = 0; i < 10; ++i) {
        auto row = ImageView::create("row" + std::to_string(i) + ".png");
        row->setContentSize({200, 100});
        list->pushBackCustomItem(row.get());
    }
    stage.add(list);
    const auto drawn = [&] {
        stage.loop.step(0.1);
        std::set<std::string> names;
        for (const auto& r : rec.records())
            if (!r.name.empty()) names.insert(r.name);
        return names;
    };
    list->jumpToTop();
    EXPECT_EQ(drawn(), (std::set<std::string>{"row0.png", "row1.png", "row2.png"}));
    list->jumpToBottom();
    EXPECT_EQ(drawn(), (std::set<std::string>{"row7.png", "row8.png", "row9.png"}));
}

}  // namespace
