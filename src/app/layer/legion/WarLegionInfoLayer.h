#pragma once
// The pop-up of one ranked legion of the war: badge, name, level, members and leader; a touch on
// its panel hides it. Made once by the detail screen and refilled for every later row.
#include <nlohmann/json.hpp>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class WarLegionInfoLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/LegionInfo.json";
    static eng::Ptr<WarLegionInfoLayer> create() { return eng::make<WarLegionInfoLayer>(); }
    WarLegionInfoLayer();
    // An absent entry changes nothing.
    void setLegionInfo(const nlohmann::json* entry);
    fw::ui::Widget* root() const { return root_; }

private:
    fw::ui::Widget* root_ = nullptr;
};
