/*
 * Works out by hand where text runs and boxes should fall, then checks layoutRichText against
 * those numbers. Each test builds a list of items with textItem and box and passes it in with a
 * line width and fixedMeasure, so no font is involved. The result holds lines and pieces, and each
 * piece points back to its item by index, so the same item list is needed to read it.
 */
#include <gtest/gtest.h>

#include "framework/ui/RichTextLayout.h"
#include "platform/Utf8.h"

namespace {

using namespace fw::ui;

// Every character is `size` wide and `size` high: widths are easy to reason about.
TextExtent fixedMeasure(std::string_view text, const std::string&, float size) {
    // Counts characters, not bytes: "中文" at size 20 is 40 wide although it takes six bytes.
    return {static_cast<float>(plat::utf8::length(text)) * size, size};
}

RichItem textItem(std::string_view s, float size = 10) {
    RichItem i;
    i.text = s;
    i.fontSize = size;
    return i;
}

RichItem box(float w, float h) {
    RichItem i;
    i.kind = RichItem::Kind::Box;
    i.width = w;
    i.height = h;
    return i;
}

// Rebuilds what each line shows. An item cut by wrapping has one piece per line, and begin and end
// are offsets into that item's own text.
std::vector<std::string> lineTexts(const std::vector<RichItem>& items, const RichLayout& l) {
    std::vector<std::string> lines(l.lines.size());
    for (const auto& p : l.pieces) {
        const auto& it = items[p.item];
        lines[p.line] += it.kind == RichItem::Kind::Box ? std::string("[]") : std::string(it.text.substr(p.begin, p.end - p.begin));
    }
    return lines;
}

TEST(RichTextLayout, AutoSizeKeepsOneLineAndSumsWidths) {
    const std::vector<RichItem> items = {textItem("中文", 20), box(5, 50), textItem("ab", 10)};
    // A width of 0 means no limit, so nothing wraps.
    const RichLayout l = layoutRichText(items, 0, fixedMeasure);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.width, 40 + 5 + 20);
    EXPECT_FLOAT_EQ(l.height, 50);
    EXPECT_FLOAT_EQ(l.pieces[2].x, 45);
}

TEST(RichTextLayout, BoxWrapsRunsAtCharactersOrSpaces) {
    struct Case {
        const char* name;
        std::vector<RichItem> items;
        float width;
        std::vector<std::string> lines;
    };
    // In the spaced case four characters fit in 40, but "ab c" is cut back to the last space,
    // which stays on the upper line.
    const Case cases[] = {
        {"CJK cut anywhere", {textItem("一二三四五六七")}, 30, {"一二三", "四五六", "七"}},
        {"spaced text cut after a space", {textItem("ab cd ef")}, 40, {"ab ", "cd ", "ef"}},
        {"a run continues after the previous one", {textItem("abc"), textItem("defgh")}, 50, {"abcde", "fgh"}},
        {"a box that overruns starts a line", {textItem("abcd"), box(20, 10), textItem("x")}, 50, {"abcd", "[]x"}},
        {"box as wide as the line pushes on", {textItem("ab"), box(50, 1), textItem("cd")}, 50, {"ab", "[]", "cd"}},
        {"too narrow for one character still progresses", {textItem("abc")}, 5, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        const RichLayout l = layoutRichText(c.items, c.width, fixedMeasure);
        EXPECT_EQ(lineTexts(c.items, l), c.lines) << c.name;
    }
}

TEST(RichTextLayout, LinesStackDownwardsByTheirTallestPiece) {
    const std::vector<RichItem> items = {textItem("ab", 10), textItem("c", 30), box(55, 4), textItem("d", 10)};
    // The first line takes 20 + 30 = 50 of 60. The 55 wide box starts the second, and "d" would
    // reach 65, so it starts a third at 30 + 4 = 34.
    const RichLayout l = layoutRichText(items, 60, fixedMeasure);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_FLOAT_EQ(l.lines[0].height, 30);
    EXPECT_FLOAT_EQ(l.lines[1].top, 30);
    EXPECT_FLOAT_EQ(l.lines[1].height, 4);
    EXPECT_FLOAT_EQ(l.lines[2].top, 34);
    EXPECT_FLOAT_EQ(l.height, 44);
    // The widest line counts, not the limit of 60.
    EXPECT_FLOAT_EQ(l.width, 55);
}

}  // namespace
