#pragma once
// The requests a screen has sent and not yet seen answered, oldest first: their sub-codes, or a
// record of each where the answer needs more than the code. Answers arrive in the order the
// requests were sent on one session, so an answer belongs to the oldest request still waiting,
// whatever was sent after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

template <class Request>
class RequestQueue {
public:
    void sent(Request r) { requests_.push_back(std::move(r)); }
    // The request the arriving answer belongs to, taken off the queue; none for an answer nobody
    // waits for.
    std::optional<Request> answered() {
        if (requests_.empty()) return std::nullopt;
        Request r = std::move(requests_.front());
        requests_.pop_front();
        return r;
    }
    template <class Pred>
    bool anyWaiting(Pred pred) const {
        return std::any_of(requests_.begin(), requests_.end(), pred);
    }
    size_t pending() const { return requests_.size(); }
    void clear() { requests_.clear(); }

private:
    std::deque<Request> requests_;
};

using RequestFifo = RequestQueue<int>;
template <class Code>
using BasicRequestFifo = RequestQueue<Code>;
