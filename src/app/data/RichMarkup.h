#pragma once
// The markup of rich texts, apart from any node: a text with colour, size and font tags, entities,
// newlines and tabs becomes a list of elements. RichTextEx turns the elements into its node.
//
//   <#rgb> <#rrggbb>   colour          <!>      default colour and size, font FZY4
//   <+n> <-n> <*n> </n> size step       <n>      size n
//   <font name> <font_name>             font (only the client's own fonts)
//   &lt; &gt; &amp; &quot; &#039;      entities
// Other tags are ignored; a '<' that no '>' follows ends the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RichColor {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const RichColor&) const = default;
};

struct RichElement {
    enum class Kind { Text, NewLine, Tab };
    Kind kind = Kind::Text;
    std::string text;  // Text, entities decoded
    RichColor color;
    float size = 0;    // Text: font size; Tab: its width is twice this
    std::string font;
};

struct RichMarkupState {
    float defaultSize = 30;
    RichColor defaultColor;
    // Carried from one text to the next; only <!> restores it.
    std::string font;
};

// Sizes of text elements are kept within this range, whatever the tags ask for.
inline constexpr float kRichMinFontSize = 4;
inline constexpr float kRichMaxFontSize = 200;

std::vector<RichElement> parseRichMarkup(std::string_view text, RichMarkupState& state);

std::string htmlDecode(std::string_view text);
std::string htmlEncode(std::string_view text);
