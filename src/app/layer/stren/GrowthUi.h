#pragma once
// Small helpers the growth tabs share: the role's card bag, a label's text, a toast on the home
// scene, and a button that ignores touches for a while.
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
// Puts a picker on the running scene under the pop-up tag, in place of any picker there; false
// without a running scene.
bool openPicker(eng::Node* picker, int z);

}  // namespace growthui
