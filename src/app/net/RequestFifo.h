#pragma once
// The sub-codes of the requests a screen has sent and not yet seen answered, oldest first. Answers
// arrive in the order the requests were sent on one session, so an answer belongs to the oldest
// code still waiting, whatever was sent after it. A screen whose requests differ by card keeps
// the card's instance id as the code (BasicRequestFifo<int64_t>).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

template <class Code>
class BasicRequestFifo {
public:
    void sent(Code code) { codes_.push_back(code); }
    // The code the arriving answer belongs to, taken off the queue; none for an answer nobody
    // waits for.
    std::optional<Code> answered() {
        if (codes_.empty()) return std::nullopt;
        const Code code = codes_.front();
        codes_.pop_front();
        return code;
    }
    size_t pending() const { return codes_.size(); }
    void clear() { codes_.clear(); }

private:
    std::deque<Code> codes_;
};

using RequestFifo = BasicRequestFifo<int>;
