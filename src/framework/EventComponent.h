#pragma once
// The event-dispatch component managers and screens carry. An event is a record with `name` and
// named data fields. Names compare without regard to case. Listeners run in the order added.
// addEventListener returns a Subscription that owns the listener: it ends when the subscriber
// drops it, so no callback outlives its object, and it is harmless after the component is gone.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using EventRecord = nlohmann::json;
using EventListener = std::function<void(const EventRecord&)>;

class EventComponent;

class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept;
    Subscription& operator=(Subscription&& o) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset();  // removes the listener now
    bool active() const;
    uint64_t id() const { return id_; }

private:
    friend class EventComponent;
    struct Registry;
    Subscription(std::weak_ptr<Registry> reg, uint64_t id) : registry_(std::move(reg)), id_(id) {}
    std::weak_ptr<Registry> registry_;
    uint64_t id_ = 0;
};

class EventComponent {
public:
    EventComponent();
    ~EventComponent();
    EventComponent(const EventComponent&) = delete;
    EventComponent& operator=(const EventComponent&) = delete;

    [[nodiscard]] Subscription addEventListener(std::string_view name, EventListener fn);
    // Removes exactly that listener, whatever its event.
    void removeEventListener(Subscription& handle) { handle.reset(); }
    void removeAllEventListenersForEvent(std::string_view name);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view name) const;

    // Calls every listener of record["name"]; each inside the error guard. Listeners added during
    // the dispatch are not called by it; listeners removed during it are not called after.
    void dispatchEvent(const EventRecord& record);
    // Shorthand: a record with only a name.
    void dispatch(std::string_view name);

    size_t listenerCount() const;

private:
    std::shared_ptr<Subscription::Registry> registry_;
};

// Keeps many subscriptions for one owner (a screen's on-enter set), all ended together.
class SubscriptionBag {
public:
    void add(Subscription s) { subs_.push_back(std::move(s)); }
    void clear() { subs_.clear(); }
    size_t size() const { return subs_.size(); }

private:
    std::vector<Subscription> subs_;
};

}  // namespace fw
