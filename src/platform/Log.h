#pragma once
// Levelled logging. A line goes to one sink (stderr by default; tests capture it).
// Secrets never reach a log line: see Secret.h, which has no stream operator.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace plat {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

void setLogLevel(LogLevel level);
LogLevel logLevel();
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);
void logWrite(LogLevel level, std::string_view tag, std::string_view message);
const char* logLevelName(LogLevel level);

// One line, written when the statement ends: PLOG_WARN("net") << "bad frame " << id;
class LogLine {
public:
    LogLine(LogLevel level, std::string_view tag) : level_(level), tag_(tag) {}
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    ~LogLine() { logWrite(level_, tag_, stream_.str()); }
    template <class T>
    LogLine& operator<<(const T& v) {
        stream_ << v;
        return *this;
    }

private:
    LogLevel level_;
    std::string tag_;
    std::ostringstream stream_;
};

}  // namespace plat

// A one-pass loop rather than if/else, so that `if (x) PLOG_WARN(..) << ..;` has no dangling else.
#define PLOG_AT(level, tag)                                                                         \
    for (bool plog_on_ = static_cast<int>(level) >= static_cast<int>(::plat::logLevel()); plog_on_; \
         plog_on_ = false)                                                                          \
    ::plat::LogLine(level, tag)
#define PLOG_DEBUG(tag) PLOG_AT(::plat::LogLevel::Debug, tag)
#define PLOG_INFO(tag) PLOG_AT(::plat::LogLevel::Info, tag)
#define PLOG_WARN(tag) PLOG_AT(::plat::LogLevel::Warn, tag)
#define PLOG_ERROR(tag) PLOG_AT(::plat::LogLevel::Error, tag)
