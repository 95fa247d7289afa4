#pragma once
// The toast: a text in a box, shown for a moment. showText is the reusable form (hides itself),
// showTextWithTime the one-shot form (removes itself).
#include <string>

#include "engine/Node.h"

namespace eng {
class Label;
}

class MessageBoxLayer : public eng::Node {
public:
    static eng::Ptr<MessageBoxLayer> create() { return eng::make<MessageBoxLayer>(); }
    MessageBoxLayer();

    // At (x, y), the screen centre by default; a new call restarts the sequence with the new text.
    void showText(const std::string& text);
    void showText(const std::string& text, float x, float y);
    void showTextWithTime(const std::string& text, double fadeSeconds);

    const std::string& text() const;
    eng::Label* label() const { return label_; }

private:
    void start(const std::string& text, double fadeSeconds, bool removeAtEnd);
    eng::Label* label_ = nullptr;
};
using messageBoxLayer = MessageBoxLayer;
