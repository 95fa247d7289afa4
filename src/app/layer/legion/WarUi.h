#pragma once
// Small shared pieces of the legion-war screens: the legion manager, the legion scene's toast,
// typed widget lookup, and the texts and percentages that several war screens draw alike.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "framework/ui/Widget.h"

class legionMgr;
class legionScene;
class RichTextEx;

namespace warui {

legionMgr* manager();
// The running legion scene, or nullptr.
legionScene* scene();
// The legion scene's toast; the app's toast when the legion scene is not the root.
void toast(const std::string& text);
void setText(eng::Node* root, const char* name, const std::string& text);
template <class T>
T* find(eng::Node* root, const char* name) {
    return root ? fw::ui::seekWidget<T>(root, name) : nullptr;
}
// floor(hp / max × 100), 0 for a maximum of 0 or less, within 0 to 100.
float hpPercent(int64_t hp, int64_t max);
// A town's name by its type (1 to 4); "" for any other.
std::string townName(int64_t type);
// A server or player text made safe to stand inside rich-text markup.
std::string plain(const std::string& text);
// The pickers' confirm button in place of the card count (hidden) of the picker's layout.
fw::ui::Widget* placeConfirmButton(fw::ui::Widget* root, const char* normal, const char* pressed, const char* disabled);
// One line of rich text, sized to its content: centred on `at`, or starting at it when `left`.
// Call again after each text change.
void placeLine(RichTextEx* rich, eng::Vec2 at, bool left = false);
// "hh:mm:ss" of a count down.
std::string clockText(int64_t seconds);

}  // namespace warui

#include <ctime>
namespace warui {
// The date-time of a server time in the device's time zone (all zero when it cannot be read).
std::tm localTime(int64_t unixTime);
}  // namespace warui
