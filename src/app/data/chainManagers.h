#pragma once
// The base of the feature managers that follow the role object's loading chain: an owner and
// answer handlers that go with the manager.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class playerCard;

class chainManager : public fw::EventComponent {
protected:
    explicit chainManager(mainPlayer& owner) : owner_(owner) {}
    void handle(int msgType, std::function<void(const nlohmann::json&)> fn);
    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
};
