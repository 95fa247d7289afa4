#pragma once
// The smallest text a screen may show: every visible text of a tree whose glyphs stand less than
// a floor high on the screen, with the scale of its ancestors applied. Screens call nothing here;
// tests and the screen tour use it to keep captions and counts readable.
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace fw::ui {

struct SmallText {
    std::string path;  // node names from the root, "/"-joined
    std::string text;
    float height;      // design pixels on the screen
};

// 16 design pixels: 12 pixels in the 480 × 720 window.
inline constexpr float kTextFloor = 16;

std::vector<SmallText> textsBelowFloor(const eng::Node& root, float floor = kTextFloor);

}  // namespace fw::ui
