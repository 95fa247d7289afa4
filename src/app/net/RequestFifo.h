#pragma once
// The requests a screen has sent and not yet seen answered, oldest first: their sub-codes, or a
// record of each where the answer needs more than the code. Answers arrive in the order the
// requests were sent on one connection, so an answer belongs to the oldest request still waiting,
// whatever was sent after it. What waited on an earlier connection is never answered: it is
// dropped once a new connection has been made, so a lost answer shifts no later one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "app/net/ConnectionCount.h"

template <class Request>
class RequestQueue {
public:
    void sent(Request r) { requests_.push_back({netconn::current(), std::move(r)}); }
    // The request the arriving answer belongs to, taken off the queue; none for an answer nobody
    // waits for.
    std::optional<Request> answered() {
        dropStale();
        if (requests_.empty()) return std::nullopt;
        Request r = std::move(requests_.front().second);
        requests_.pop_front();
        return r;
    }
    template <class Pred>
    bool anyWaiting(Pred pred) const {
        return std::any_of(requests_.begin(), requests_.end(),
                           [&](const Entry& e) { return e.first == netconn::current() && pred(e.second); });
    }
    size_t pending() const {
        return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                 [](const Entry& e) { return e.first == netconn::current(); }));
    }
    void clear() { requests_.clear(); }

private:
    using Entry = std::pair<uint64_t, Request>;  // the connection it was sent on, the request
    void dropStale() {
        while (!requests_.empty() && requests_.front().first != netconn::current()) requests_.pop_front();
    }
    std::deque<Entry> requests_;
};

using RequestFifo = RequestQueue<int>;
