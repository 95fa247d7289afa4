#pragma once
// The confirm box: a dimmed full-screen layer holding a question with a confirm and a cancel
// button. The buttons act on the callbacks of the latest showing.
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace eng {
class Label;
}
namespace fw::ui {
class Widget;
}

class ConfirmBoxLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/MessageBox/ConfirmMessageBox.json";

    static eng::Ptr<ConfirmBoxLayer> create() { return eng::make<ConfirmBoxLayer>(); }
    ConfirmBoxLayer();

    void showConfirmMessageBox(const std::string& text, std::function<void()> confirm,
                               std::function<void()> cancel = {});
    // Hides the box; no callback runs.
    void hideConfirmBoxLayer();
    bool isShown() const { return isVisible(); }

    // The parts, for the screens and tests (nullptr where the layout lacks them).
    eng::Label* textLabel() const { return label_; }
    fw::ui::Widget* msgBox() const { return msgBox_; }
    fw::ui::Widget* confirmButton() const { return confirmBtn_; }
    fw::ui::Widget* cancelButton() const { return cancelBtn_; }
    const std::string& text() const;

private:
    void load();
    void onConfirm();
    void onCancel();

    bool loaded_ = false;
    fw::ui::Widget* msgBox_ = nullptr;
    fw::ui::Widget* confirmBtn_ = nullptr;
    fw::ui::Widget* cancelBtn_ = nullptr;
    eng::Label* label_ = nullptr;
    std::function<void()> confirm_, cancel_;
};
using confirmBoxLayer = ConfirmBoxLayer;
