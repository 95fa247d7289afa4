/*
 * Builds the gift-code box and carries a code from the text field to the web service and its
 * answer back to a toast. A press of the redeem button runs sendCDKey, which posts the form and
 * stores the request's handle; the events of that request then come to onAnswer, which shows a
 * text for a well-formed answer and only logs a failure. close() ends it all: it lets go of the
 * text input, drops the handles and removes the box.
 */
#include "app/layer/CDKeyLayer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Log.h"

CDKeyLayer::CDKeyLayer() {
    setName(kName);
    setContentSize(eng::director().getWinSize());
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        root_ = root.get();
        root->setContentSize(getContentSize());
        root->setTouchEnabled(true);  // the settings below take no touch while the box is up
        addChild(root);
    }
    auto toast = MessageBoxLayer::create();
    msgBox_ = toast.get();
    addChild(toast, kToastZ);

    editBox_ = dynamic_cast<fw::ui::TextField*>(widget("EditBox"));
    if (auto* get = widget("GetBtn"))
        get->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The lock lasts 3 s but a request may take 10, so presses at 0, 3, 6 and 9 s can
            // leave four requests under way at once.
            w->setTouchEnabled(false);
            w->runAction(eng::sequence(eng::delayTime(kLockSeconds), eng::callFunc([w] { w->setTouchEnabled(true); })));
            sendCDKey(editBox_ ? editBox_->getString() : std::string());
        });
    if (auto* around = widget("Panel_Center")) {
        around->setTouchEnabled(true);
        around->addClickEventListener([this](fw::ui::Widget*) { close(); });
    }
}

fw::ui::Widget* CDKeyLayer::widget(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

size_t CDKeyLayer::requestsUnderWay() const {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [](const auto& r) { return r.active(); }));
}

void CDKeyLayer::sendCDKey(const std::string& code) {
    const auto player = currentMainPlayer();
    if (!player) {
        PLOG_WARN("cdkey") << "no role: the gift code is not sent";
        return;
    }
    const auto& customer = CONFIG_CUSTOMER_DATA();
    // The library encodes every value, so a code can never add or override a field.
    auto request = plat::HttpRequest::postForm(CDKEY_URL(),
                                               {{"uin", std::to_string(player->getUin())},
                                                {"cdkey", code},
                                                {"regionid", std::to_string(customer.regionId)},
                                                {"worldid", std::to_string(customer.worldId)}},
                                               kRequestSeconds);
    request.connectTimeout = kConnectSeconds;
    request.maxBodyBytes = kMaxAnswerBytes;
    // Finished handles stay in the list until the next send drops them here, which is why
    // requestsUnderWay counts the active ones instead of taking the size.
    std::erase_if(requests_, [](const plat::ScopedHttpRequest& r) { return !r.active(); });
    // The callback holds a bare `this`, so the handle must go into requests_: dropping it there is
    // what keeps a late answer from a removed box.
    const auto id = plat::http().send(std::move(request), [this](const plat::HttpEvent& e) { onAnswer(e); });
    requests_.emplace_back(id);
}

void CDKeyLayer::onAnswer(const plat::HttpEvent& e) {
    switch (e.kind) {
        case plat::HttpEvent::Kind::Progress: return;
        case plat::HttpEvent::Kind::Failed:
            PLOG_WARN("cdkey") << "gift-code request failed" << (e.timedOut ? " (timed out)" : "") << ": " << e.error;
            return;
        case plat::HttpEvent::Kind::Completed: break;
    }
    if (e.status != 200) {
        PLOG_WARN("cdkey") << "gift-code service answered HTTP " << e.status;
        return;
    }
    // With exceptions turned off, a malformed or empty body parses to a discarded value, which is
    // no object and ends in the warning below.
    const auto answer = nlohmann::json::parse(e.body, nullptr, false);
    if (!answer.is_object()) {
        PLOG_WARN("cdkey") << "gift-code answer is not a JSON object (" << e.body.size() << " bytes)";
        return;
    }
    const auto flg = answer.find("flg");
    // Only a boolean true counts as success; a 1 or the string "true" falls through to the refusal
    // branch.
    if (flg != answer.end() && flg->is_boolean() && flg->get<bool>()) {
        msgBox_->showText(MESSAGE_TIPS("GET_SUCCESS"));
        return;
    }
    const auto info = answer.find("info");
    if (info == answer.end() || !info->is_string()) {
        PLOG_WARN("cdkey") << "gift-code refusal without a text";
        return;
    }
    msgBox_->showText(info->get<std::string>());  // a plain label: the service's text is never markup
}

void CDKeyLayer::close() {
    if (editBox_) editBox_->detachWithIME();
    requests_.clear();
    removeFromParent();
}
