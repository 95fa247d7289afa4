/*
 * Holds the process-wide level and sink, both without a lock, and writes each line that passes the
 * level. The PLOG macros test the level before building a line; logWrite tests it again for direct
 * callers.
 */
#include "platform/Log.h"

#include <cstdio>

namespace plat {
namespace {
LogLevel g_level = LogLevel::Info;
LogSink g_sink;
}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel logLevel() { return g_level; }

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
        case LogLevel::Off: break;
    }
    return "?";
}

void logWrite(LogLevel level, std::string_view tag, std::string_view message) {
    // Levels compare by number: with Warn (2) set, Info (1) is dropped and Error (3) passes.
    if (level < g_level) return;
    if (g_sink) {
        g_sink(level, tag, message);
        return;
    }
    // A string_view need not end in NUL, so both texts are printed by length.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", logLevelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace plat
