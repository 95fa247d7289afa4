#pragma once
// The new-role layer: a name (typed or drawn from the name table) and one of three camps on a page
// view. The name request goes first; an accepted name sends the camp of the page shown then; an
// accepted camp asks the card book, which starts the login's loading chain. A refused camp lets
// the player pick a page and confirm again. The layer stays until the home scene replaces the
// login scene.
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class Button;
class CheckBox;
class PageView;
class TextField;
}  // namespace fw::ui
class MessageBoxLayer;

namespace newrole {
// The name box in `holder`: its frame and the field "NameField", which keeps the text to valid
// UTF-8 of at most NAME_MAX_CHARS characters (the text goes to the server as typed). The new
// role's layer and the rename dialog share it.
fw::ui::TextField* addNameBox(eng::Node& holder);
}  // namespace newrole

class selectBeginCardLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/SelectBeginCard/SelectBeginCard.json";
    static constexpr float kLockSeconds = 1.0f;

    static eng::Ptr<selectBeginCardLayer> create() { return eng::make<selectBeginCardLayer>(); }
    selectBeginCardLayer();

    enum class State { Naming, CampSent, ChoosingCamp, Loading };
    State state() const { return state_; }

    // A new random name into the input.
    void randomName();
    // A reconnect logged the role in again: the camp or card-book request still unanswered went
    // with the old connection and goes again. A name goes again with the confirm button.
    void resendAfterReconnect();

    fw::ui::TextField* nameInput() const { return input_; }
    fw::ui::PageView* pageView() const { return pages_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    int currentPage() const;  // 1..3

private:
    void onConfirm();
    void onNameRes(const nlohmann::json& res);
    void onCampRes(const nlohmann::json& res);
    void sendCamp();
    void turnPage(int delta, fw::ui::Widget* button);
    void onPageEvent();
    void lockFor(fw::ui::Widget* w);

    State state_ = State::Naming;
    int clickTimes_ = 1;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::TextField* input_ = nullptr;
    fw::ui::PageView* pages_ = nullptr;
    fw::ui::CheckBox* marks_[3] = {nullptr, nullptr, nullptr};
    MessageBoxLayer* msgBox_ = nullptr;
    fw::Subscription nameRes_, campRes_;
};
using SelectBeginCardLayer = selectBeginCardLayer;
