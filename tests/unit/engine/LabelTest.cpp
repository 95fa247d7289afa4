#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"

using namespace eng;
using Lines = std::vector<std::string>;

// Headless measuring: ASCII is half the font size wide, other characters the full size.
TEST(Label, WrapsAtSpacesOrNextToCjkCharactersAndAtNewlines) {
    struct Case { const char* text; float width; Lines lines; };
    const Case cases[] = {
        {"ab cd ef", 0, {"ab cd ef"}},
        {"ab cd ef", 50, {"ab cd", "ef"}},        // 10 px a letter at size 20
        {"abcdefgh", 50, {"abcde", "fgh"}},       // no space: between characters
        {"一二三四五", 60, {"一二三", "四五"}},
        {"钻石X100", 60, {"钻石", "X100"}},      // an amount is not cut after its "X1"
        {"钻石 X100", 70, {"钻石", "X100"}},
        {"一二三。四", 60, {"一二", "三。四"}},  // a comma or full stop never starts a line
        {"X1000000", 40, {"X100", "0000"}},      // a run wider than the box still breaks
        {"甲\n乙丙", 100, {"甲", "乙丙"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, "", 20, c.width), c.lines) << c.text;
}

TEST(Label, ContentSizeIsTheBoxOrTheMeasuredText) {
    auto free = Label::create("abcd", "Font/FZY4JW.TTF", 20);
    EXPECT_EQ(free->getContentSize(), Size(40, 24));
    EXPECT_FLOAT_EQ(free->getSingleLineWidth(), 40);
    auto boxed = Label::create("一二三四五", "", 20, {60, 0});
    EXPECT_EQ(boxed->getLines().size(), 2u);
    EXPECT_EQ(boxed->getContentSize(), Size(60, 48));  // a box of height 0 grows with the text
    boxed->setDimensions(60, 90);
    EXPECT_EQ(boxed->getContentSize(), Size(60, 90));
    boxed->setString("一");
    EXPECT_EQ(boxed->getLines(), (Lines{"一"}));
}
