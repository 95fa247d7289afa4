#pragma once
// Every callback the loop runs (timer, action, listener, network, HTTP and host callbacks, touch)
// runs inside guardCall: an exception ends only that callback, is printed the way the start-up
// error hook prints, and the game runs on. State the callback changed before throwing stays.
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Prints: a line of 40 '-', the heading and message, an empty line, the call trace, the dashed line.
void reportScriptError(std::string_view message, std::string_view trace);

// Sink for reports (tests capture them); empty restores stderr. Returns the previous one.
using ErrorReportSink = std::function<void(const std::string& text)>;
ErrorReportSink setErrorReportSink(ErrorReportSink sink);

// Formats a report exactly as it is printed.
std::string formatScriptError(std::string_view message, std::string_view trace);

// Runs fn; returns false when it threw (after reporting). `where` names the callback for the trace.
template <class Fn>
bool guardCall(std::string_view where, Fn&& fn) noexcept;

namespace detail {
void reportCurrentException(std::string_view where) noexcept;
}

template <class Fn>
bool guardCall(std::string_view where, Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        detail::reportCurrentException(where);
        return false;
    }
}

}  // namespace plat
