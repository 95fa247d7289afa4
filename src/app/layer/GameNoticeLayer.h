#pragma once
// The game notice: the notice text (GAME_NOTICE INFO) in a scroll view with an "OKBtn" that
// removes the layer. With options the box starts at scale 0 and pops in after the delay.
#include <optional>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
class Text;
}  // namespace fw::ui

class GameNoticeLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/SettingLayer/GameNoticeLayer.json";
    struct Options {
        double delay = 0;
    };
    static eng::Ptr<GameNoticeLayer> create(std::optional<Options> options = std::nullopt) {
        return eng::make<GameNoticeLayer>(options);
    }
    explicit GameNoticeLayer(std::optional<Options> options);

    // The text's inset from the scroll view's sides.
    static constexpr float kTextMargin = 14;
    // The text's height: 50 per 60 bytes, at least 520.
    static float textHeight(size_t bytes);

    fw::ui::Widget* box() const { return box_; }
    fw::ui::Text* text() const { return text_; }
    fw::ui::Widget* okButton() const { return ok_; }

private:
    fw::ui::Widget* box_ = nullptr;
    fw::ui::Text* text_ = nullptr;
    fw::ui::Widget* ok_ = nullptr;
};
using gameNoticeLayer = GameNoticeLayer;
