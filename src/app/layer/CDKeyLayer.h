#pragma once
// The gift-code box over the settings: a field for the code and a redeem button locked for 3 s
// after each press. Redemption is the gift-code web service's: the box posts the code with the
// role's identity and shows the answer as its own toast. It keeps nothing; closing it drops every
// request still under way, so no answer reaches a gone box.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "platform/Http.h"

namespace fw::ui {
class Widget;
class TextField;
}  // namespace fw::ui
class MessageBoxLayer;

class CDKeyLayer : public eng::Layer {
public:
    static constexpr const char* kName = "CDKeyLayer";
    static constexpr const char* kLayout = "Json/CDKeyLayer/CDKeyLayer.json";
    static constexpr double kLockSeconds = 3.0;
    static constexpr int kToastZ = 200;
    // The answer is two short fields; the request gives up after this long.
    static constexpr uint64_t kMaxAnswerBytes = 4096;
    static constexpr double kConnectSeconds = 5.0;
    static constexpr double kRequestSeconds = 10.0;

    static eng::Ptr<CDKeyLayer> create() { return eng::make<CDKeyLayer>(); }
    CDKeyLayer();

    // Posts the code exactly as typed (also when empty; the form encoding carries any byte) and
    // shows the answer.
    void sendCDKey(const std::string& code);

    fw::ui::TextField* editBox() const { return editBox_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    fw::ui::Widget* widget(const std::string& name) const;
    size_t requestsUnderWay() const;

private:
    void onAnswer(const plat::HttpEvent& e);
    void close();

    fw::ui::Widget* root_ = nullptr;
    fw::ui::TextField* editBox_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    std::vector<plat::ScopedHttpRequest> requests_;
};
