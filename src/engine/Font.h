#pragma once
// Measuring and rendering text. The default service measures approximately (ASCII half the
// font size wide, everything else the full size) and renders nothing, which is all headless
// runs need; the SDL build installs the TrueType service.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
    std::string font;  // file path; missing files fall back to the system CJK font
    float size = 24;
    Color3B color;
    int outline = 0;  // px; 0: none
    Color4B outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 128};
    Vec2 shadowOffset{2, -2};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
};

class FontService {
public:
    virtual ~FontService() = default;
    // Width of one line of text (no wrapping).
    virtual float lineWidth(std::string_view text, const std::string& font, float size) = 0;
    virtual float lineHeight(const std::string& font, float size) = 0;
    // The lines laid out in a box of `box` (pixels), or nullptr when the service renders nothing.
    virtual Ptr<Texture> render(const std::vector<std::string>& lines, const TextStyle& style, Size box) = 0;
};

FontService& fonts();
// Installs a service (nullptr: the approximate one). Returns the previous one.
std::unique_ptr<FontService> setFontService(std::unique_ptr<FontService> s);

// Splits UTF-8 text into lines: at '\n', and where a line would pass `maxWidth` (> 0): at the
// last space or next to the last wide character, keeping runs of ASCII ("X100") whole and
// closing punctuation on its line; else between characters.
std::vector<std::string> wrapText(std::string_view text, const std::string& font, float size, float maxWidth);

}  // namespace eng
