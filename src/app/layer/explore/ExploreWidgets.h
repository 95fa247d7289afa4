#pragma once
// What the explore screen and its two layers share: a layout loaded and scaled as one widget tree,
// widget lookup by name, and the small setters they draw with (each does nothing for a widget the
// layout lacks or of another kind).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
}
class exploreManager;

namespace exploreui {

// The layout's tree scaled to the screen (an empty widget when the file cannot be read), added to
// `parent`.
fw::ui::Widget* loadInto(eng::Node* parent, const char* layout);
fw::ui::Widget* find(eng::Node* parent, const std::string& name, const char* layout);
// A button (or any widget) that plays `sound` and runs `fn` on release.
void onPress(fw::ui::Widget* w, const char* sound, std::function<void()> fn);
void setText(fw::ui::Widget* w, const std::string& text);
// An image view's picture or a button's face.
void setImage(fw::ui::Widget* w, const std::string& path);
void setShown(fw::ui::Widget* w, bool on);
// The award tip: the money's icon and the amount; it grows from flat in 0.05 s, stays 1.5 s and
// hides; a new award restarts it.
void showAwardTip(fw::ui::Widget* tip, fw::ui::Widget* pic, fw::ui::Widget* num, int64_t money, int64_t amount);
// The explore model of the current role, or null.
exploreManager* model();

}  // namespace exploreui
