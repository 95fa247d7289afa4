#pragma once
// The free rename a role is offered once: a name field with a random name from the name table, a
// button for another random name, and a confirm button locked for 1 s after each press. The
// server checks the name; an accepted one renames the role and closes the dialog, a refusal shows
// its toast and keeps the dialog. There is no close button.
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class TextField;
}  // namespace fw::ui
class MessageBoxLayer;

class RenameLayer : public eng::Layer {
public:
    static constexpr const char* kName = "RenameLayer";
    static constexpr const char* kLayout = "Json/SelectBeginCard/ReNameLayer.json";
    static constexpr double kLockSeconds = 1.0;

    static eng::Ptr<RenameLayer> create() { return eng::make<RenameLayer>(); }
    RenameLayer();

    std::string getNameByNameLib();
    void playerNameReq(const std::string& name);
    void playerNameRes(const nlohmann::json& res);

    fw::ui::TextField* nameInput() const { return input_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    fw::ui::Widget* widget(const std::string& name) const;

private:
    fw::ui::Widget* root_ = nullptr;
    fw::ui::TextField* input_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    int64_t clickTimes_ = 1;
    fw::Subscription nameRes_;
};
