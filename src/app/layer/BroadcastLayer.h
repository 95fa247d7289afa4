#pragma once
// The broadcast marquee: a strip near the top of its host screen in which one line scrolls from
// the right edge to the left. It plays the server's recent recruit notices one after another, or
// one reminder of the legion war's phase, and hides when nothing is left. It takes no touches.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Scene.h"

class RichTextEx;

class BroadcastLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/MainFrame/Notice.json";
    static constexpr float kSpeed = 80;  // px per second
    static constexpr float kFontSize = 26;
    static constexpr float kBelowMiddle = 10;

    // The strip's bottom edge this far below the screen's top, unless its host gives another.
    static constexpr float kBelowTop = 210;

    static eng::Ptr<BroadcastLayer> create(float belowTop = kBelowTop) { return eng::make<BroadcastLayer>(belowTop); }
    explicit BroadcastLayer(float belowTop = kBelowTop);

    // While a visible sibling stands at local z-order `z` (a page that fills its host's screen
    // and leaves the strip no room), the marquee is not drawn; its roll goes on beneath.
    void hideUnderSiblingsAt(int z);

    // Rolls the next recruit notice, and at its end the one after it; hides the strip when none
    // is left or a notice has a kind without a text. A notice of a card the tables do not hold is
    // skipped.
    void playNextMsg();
    // Rolls the legion-war reminder of the current phase once; hides the strip when none applies.
    void playWarMsg();
    // Scrolls one line of rich markup across the strip, then calls onEnd; a roll still running is
    // dropped without its end step.
    void roll(const std::string& markup, std::function<void()> onEnd);

    // The notice line: the format of the notice's kind, filled with the player's name and the
    // card's name, both escaped so that neither becomes markup. None for a kind without a text or
    // a card the tables do not hold.
    static std::optional<std::string> noticeLine(const nlohmann::json& notice);
    // The NOTICE_MESSAGE key of the reminder for a legion id and war phase record; none when no
    // reminder applies.
    static std::optional<std::string> warMsgKey(int64_t legionId, const nlohmann::json& phase);

    eng::Node* strip() const { return strip_; }
    RichTextEx* line() const { return rich_; }
    // What the line shows, as plain text.
    std::string text() const;

private:
    void hide();
    bool covered() const;

    std::optional<int> coverZ_;

    eng::Node* strip_ = nullptr;
    RichTextEx* rich_ = nullptr;
};
