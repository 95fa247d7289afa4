/*
 * Turns the exception being handled into a text report and hands it to the installed sink, or to
 * stderr when there is none. The catch block of guardCall enters at reportCurrentException, which
 * adds a native backtrace and goes through reportScriptError and formatScriptError. The sink is
 * one process-wide variable, read and replaced without a lock.
 */
#include "platform/Guard.h"

#include <execinfo.h>

#include <cstdio>
#include <exception>
#include <string>

namespace plat {
namespace {
ErrorReportSink g_sink;
const std::string kDashes(40, '-');

std::string nativeTrace() {
    void* frames[32];
    int n = backtrace(frames, 32);
    std::string out;
    char** names = backtrace_symbols(frames, n);
    if (!names) return out;
    // Skip the reporter's own frames: start at the caller of the guard.
    for (int i = 3; i < n; ++i) {
        out += "\t";
        out += names[i];
        out += "\n";
    }
    // backtrace_symbols returns one malloc'd block that holds the array and its strings, so a
    // single free releases it all.
    std::free(names);
    return out;
}
}  // namespace

ErrorReportSink setErrorReportSink(ErrorReportSink sink) {
    ErrorReportSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

std::string formatScriptError(std::string_view message, std::string_view trace) {
    std::string s;
    s += kDashes;
    s += "\nERROR: ";
    s += message;
    s += "\n\n";
    s += trace;
    if (!trace.empty() && trace.back() != '\n') s += "\n";
    s += kDashes;
    s += "\n";
    return s;
}

void reportScriptError(std::string_view message, std::string_view trace) {
    std::string text = formatScriptError(message, trace);
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
}

namespace detail {
void reportCurrentException(std::string_view where) noexcept {
    try {
        std::string message;
        try {
            // Needs an exception in flight, or the bare throw calls std::terminate. The inner
            // handlers only choose the message; the outer one catches what building or delivering
            // the report throws, a throwing sink included.
            throw;
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            message = "unknown exception";
        }
        std::string trace = "stack traceback:\n\tin ";
        trace += where;
        trace += "\n";
        trace += nativeTrace();
        reportScriptError(message, trace);
    } catch (...) {
        std::fputs("ERROR: failed to report an exception\n", stderr);
    }
}
}  // namespace detail

}  // namespace plat
