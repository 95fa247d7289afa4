#pragma once
// The sub-codes of the requests a screen has sent and not yet seen answered, oldest first. Answers
// arrive in the order the requests were sent on one session, so an answer belongs to the oldest
// code still waiting, whatever was sent after it.
#include <cstddef>
#include <deque>
#include <optional>

class RequestFifo {
public:
    void sent(int code) { codes_.push_back(code); }
    // The code the arriving answer belongs to, taken off the queue; none for an answer nobody
    // waits for.
    std::optional<int> answered() {
        if (codes_.empty()) return std::nullopt;
        const int code = codes_.front();
        codes_.pop_front();
        return code;
    }
    size_t pending() const { return codes_.size(); }
    void clear() { codes_.clear(); }

private:
    std::deque<int> codes_;
};
