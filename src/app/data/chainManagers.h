#pragma once
// Stand-ins for the feature managers of later features: each sends its queries, moves the loading
// chain on its answers exactly as the chain needs, places its purchases through the role object,
// and answers the getters other screens call with empty data. The full managers replace them one
// by one.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class playerCard;

// Base of the stand-ins: owner and answer handlers.
class chainManager : public fw::EventComponent {
protected:
    explicit chainManager(mainPlayer& owner) : owner_(owner) {}
    void handle(int msgType, std::function<void(const nlohmann::json&)> fn);
    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
};
