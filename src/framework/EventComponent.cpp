/*
 * Stores listeners under lower-cased event names and calls the matching ones when a record is
 * dispatched. The component owns the shared registry, while a Subscription holds a weak reference
 * and an id, so a handle can end its listener or outlive the component. Removal marks an entry
 * dead at once; erasing it waits until no dispatch is running.
 */
#include "framework/EventComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/Guard.h"
#include "platform/Log.h"

namespace fw {

struct Subscription::Registry {
    struct Entry {
        uint64_t id;
        std::string key;  // lower-cased event name
        EventListener fn;
        bool live = true;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    // Ids start at 1 because a Subscription with id 0 holds no listener.
    uint64_t nextId = 1;
    // Depth of dispatches under way; a listener may dispatch again, so this is a count and not a
    // flag.
    int dispatching = 0;

    void remove(uint64_t id) {
        for (auto& e : entries)
            if (e->id == id) e->live = false;
        if (!dispatching) sweep();
    }
    void sweep() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e->live; }),
                      entries.end());
    }
};

namespace {
std::string lowerKey(std::string_view name) {
    std::string k(name);
    // The unsigned char cast matters: std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
}  // namespace

Subscription::Subscription(Subscription&& o) noexcept : registry_(std::move(o.registry_)), id_(o.id_) { o.id_ = 0; }

Subscription& Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // Ends the listener this handle already owned before taking over the other one.
        reset();
        registry_ = std::move(o.registry_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void Subscription::reset() {
    if (id_)
        if (auto reg = registry_.lock()) reg->remove(id_);
    registry_.reset();
    id_ = 0;
}

bool Subscription::active() const {
    auto reg = registry_.lock();
    if (!reg || !id_) return false;
    for (auto& e : reg->entries)
        if (e->id == id_) return e->live;
    return false;
}

EventComponent::EventComponent() : registry_(std::make_shared<Subscription::Registry>()) {}
EventComponent::~EventComponent() = default;

Subscription EventComponent::addEventListener(std::string_view name, EventListener fn) {
    auto e = std::make_shared<Subscription::Registry::Entry>();
    e->id = registry_->nextId++;
    e->key = lowerKey(name);
    e->fn = std::move(fn);
    uint64_t id = e->id;
    registry_->entries.push_back(std::move(e));
    return Subscription(registry_, id);
}

void EventComponent::removeAllEventListenersForEvent(std::string_view name) {
    std::string k = lowerKey(name);
    for (auto& e : registry_->entries)
        if (e->key == k) e->live = false;
    if (!registry_->dispatching) registry_->sweep();
}

void EventComponent::removeAllEventListeners() {
    for (auto& e : registry_->entries) e->live = false;
    if (!registry_->dispatching) registry_->sweep();
}

bool EventComponent::hasEventListener(std::string_view name) const {
    std::string k = lowerKey(name);
    for (auto& e : registry_->entries)
        if (e->live && e->key == k) return true;
    return false;
}

size_t EventComponent::listenerCount() const {
    size_t n = 0;
    for (auto& e : registry_->entries) n += e->live ? 1 : 0;
    return n;
}

void EventComponent::dispatchEvent(const EventRecord& record) {
    if (!record.is_object() || !record.contains("name") || !record["name"].is_string()) {
        PLOG_WARN("event") << "dispatch of a record without a name ignored";
        return;
    }
    const std::string k = lowerKey(record["name"].get_ref<const std::string&>());
    // The registry may be dropped by a listener (the component's owner deleted): keep it alive.
    auto reg = registry_;
    // A snapshot of the matches fixes who can be called, and its shared pointers keep the entries
    // valid while listeners change the registry.
    std::vector<std::shared_ptr<Subscription::Registry::Entry>> due;
    for (auto& e : reg->entries)
        if (e->live && e->key == k) due.push_back(e);
    ++reg->dispatching;
    for (auto& e : due) {
        // An earlier listener in this pass may have removed this one.
        if (!e->live) continue;
        plat::guardCall(k, [&] { e->fn(record); });
    }
    --reg->dispatching;
    // Only the outermost dispatch sweeps: a nested one takes the count from 2 to 1 and leaves dead
    // entries in place.
    if (!reg->dispatching) reg->sweep();
}

void EventComponent::dispatch(std::string_view name) { dispatchEvent(EventRecord{{"name", std::string(name)}}); }

}  // namespace fw
