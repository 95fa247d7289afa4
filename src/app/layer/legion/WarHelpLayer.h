#pragma once
// The rules pop-up of the legion war (kind 1, from the map and the cities) or of its sign-up
// (kind 2): the lines of the rules table in a scroll view whose height follows the text's length.
#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}
namespace eng {
class Label;
}

class WarHelpLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/HelpLayer.json";
    static constexpr int WAR_HELP = 1, SIGNUP_HELP = 2;
    static constexpr float kWidth = 450, kMinHeight = 520;

    // bytes / 60 × 50, at least the minimum.
    static float textHeight(size_t bytes);

    static eng::Ptr<WarHelpLayer> create(int kind) { return eng::make<WarHelpLayer>(kind); }
    explicit WarHelpLayer(int kind);

    fw::ui::Widget* root() const { return root_; }
    eng::Label* text() const { return text_; }

private:
    fw::ui::Widget* root_ = nullptr;
    eng::Label* text_ = nullptr;
};
