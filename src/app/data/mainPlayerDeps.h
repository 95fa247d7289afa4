#pragma once
// What the role object and its managers need from the rest of the client: the current session
// (answer handlers owned by the subscriber, requests from the message templates), the toasts, the
// server clock and reconnect objects, and a few values of the application object and tables.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/EventComponent.h"

namespace playerdeps {

// Registers a handler for an answer id on the current session; it ends with the subscription.
fw::Subscription onAnswer(int msgType, std::function<void(const nlohmann::json& data)> handler);
// The request template of an id (an empty record for ids without one).
nlohmann::json request(int msgType);
void send(int msgType, const nlohmann::json& body);
// Whether the session is connected, so that a send reaches the server.
bool canSend();

// The application object's toasts: the error text of an answer code (none for a code without
// one) and a plain text.
void showErrorTips(int64_t code);
void showMsgTips(const std::string& text);
// A system tip: a new toast on the running scene (z-order 100) that fades in over 0.2 s.
void showSysTip(const std::string& text);

// Pushes the legion-war fight view with the scout result of its enter answer.
void pushLegionAttackView(int64_t spy);

// Creates the server clock and the reconnect object for this login; the clock takes the login
// answer's server time and starts its tick.
void startLoginServices(int64_t svrTime);
void startClockTick();
// The server time now (the server clock's reading; the device's time before the first login).
int64_t svrNow();
// The desktop build (no channel payment); the iOS price list.
bool isDesktop();
bool iosPrices();
// "1" when the new-role layer was shown in this run, else "0".
std::string isNewRole();
// The description of money id 3 (diamonds).
std::string diamondDesc();

// The implementations behind the functions above; tests replace members and restore them.
struct Backend {
    std::function<fw::Subscription(int, std::function<void(const nlohmann::json&)>)> onAnswer;
    std::function<void(int, const nlohmann::json&)> send;
    std::function<bool()> canSend;
    std::function<void(int64_t)> showErrorTips;
    std::function<void(const std::string&)> showMsgTips;
    std::function<void(const std::string&)> showSysTip;
    std::function<void(int64_t)> startLoginServices;
    std::function<void()> startClockTick;
    std::function<int64_t()> svrNow;
    std::function<std::string()> isNewRole;
};
Backend& backend();

}  // namespace playerdeps
