#pragma once
// Counts the connects completed in this run. A request is answered, if at all, on the connection
// it was sent on: whatever still waits from an earlier connection waits in vain, and a request
// the session dropped while it was down belongs to that earlier connection too.
#include <cstdint>

namespace netconn {

inline uint64_t& countRef() {
    static uint64_t n = 0;
    return n;
}
// The number of the current connection.
inline uint64_t current() { return countRef(); }
// A connect completed: the session calls it (tests stand in for a reconnect with it).
inline void connected() { ++countRef(); }

}  // namespace netconn
