#pragma once
// Small helpers the growth tabs share: the role's card bag, a label's text, a toast on the home
// scene, a button that ignores touches for a while, and a label shrunk to its room.
#include <string>

class cardManager;
namespace eng {
class Node;
}
namespace fw::ui {
class Widget;
}

namespace growthui {

cardManager* cardBag();
void setText(fw::ui::Widget* w, const std::string& text);
void toast(const std::string& text);
void lockFor(fw::ui::Widget* button, double seconds);
// A label wider than `room` (a long name, a large amount) shrinks to it rather than running into
// its neighbour; one that fits keeps its size.
void fitWidth(eng::Node* label, float room);
// Puts a picker on the running scene under the pop-up tag, in place of any picker there; false
// without a running scene.
bool openPicker(eng::Node* picker, int z);

}  // namespace growthui
