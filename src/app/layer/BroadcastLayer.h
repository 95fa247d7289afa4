#pragma once
// The broadcast marquee, until the social subsystem lands with its legion-war reminder: a strip
// near the top of the screen in which the recruit notices scroll from right to left, one after
// another, hidden when none is left. It takes no touches.
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace eng {
class Label;
}

class BroadcastLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/MainFrame/Notice.json";
    static constexpr float kSpeed = 80;  // px per second

    static eng::Ptr<BroadcastLayer> create() { return eng::make<BroadcastLayer>(); }
    BroadcastLayer();

    // Rolls the next recruit notice, and at its end the one after it; hides the strip when none
    // is left or a notice has a kind without a text.
    void playNextMsg();
    // Scrolls one text across the strip, then calls onEnd; a roll still running is dropped.
    void roll(const std::string& text, std::function<void()> onEnd);

    eng::Node* strip() const { return strip_; }
    const std::string& text() const;

private:
    eng::Node* strip_ = nullptr;
    eng::Label* label_ = nullptr;
};
