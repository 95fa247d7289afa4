#pragma once
// Line layout of rich text, apart from any node: items (text runs and fixed boxes) flow left to
// right; with a box width, an item that overruns the line goes on to the next one, a text run
// being cut there (after the last space when the cut falls inside a word of spaced text, else
// between any two characters). Text is measured by an injected function so the rule is testable
// without fonts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::ui {

struct RichItem {
    enum class Kind { Text, Box } kind = Kind::Text;
    std::string_view text;  // Text
    std::string font;       // Text
    float fontSize = 0;     // Text
    float width = 0;        // Box
    float height = 0;       // Box
};

struct RichPiece {
    size_t item = 0;
    size_t begin = 0, end = 0;  // byte range of the item's text (Text)
    size_t line = 0;
    float x = 0;
    float width = 0, height = 0;
};

struct RichLine {
    float top = 0;     // distance from the top of the content to the line's top, downwards
    float height = 0;  // the tallest piece on it
};

struct RichLayout {
    std::vector<RichPiece> pieces;
    std::vector<RichLine> lines;
    float width = 0;   // widest line
    float height = 0;  // sum of the lines' heights
};

struct TextExtent {
    float width = 0, height = 0;
};
using RichMeasure = std::function<TextExtent(std::string_view text, const std::string& font, float size)>;

// boxWidth <= 0: one line, no wrapping.
RichLayout layoutRichText(const std::vector<RichItem>& items, float boxWidth, const RichMeasure& measure);

}  // namespace fw::ui
