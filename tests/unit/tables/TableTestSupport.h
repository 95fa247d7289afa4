#pragma once
// Points the table engine at a folder for one test and drops every loaded table on both ends.
#include <string>
#include <vector>

#include "app/data/db/Tables.h"
#include "platform/Log.h"

namespace tabletest {

inline std::string fixtureDir(const std::string& sub) { return std::string(GAME_FIXTURES_DIR) + "/tables/" + sub; }
inline std::string shippedDataDir() { return std::string(GAME_SOURCE_RES_DIR) + "/data"; }

class TablesAt {
public:
    explicit TablesAt(const std::string& folder) {
        db::resetTables();
        db::setTableFolder(folder);
    }
    ~TablesAt() {
        db::resetTables();
        db::setTableFolder("");
    }
    TablesAt(const TablesAt&) = delete;
    TablesAt& operator=(const TablesAt&) = delete;
};

// Collects log lines of the "db" tag while alive.
class DbLog {
public:
    DbLog() {
        prev_ = plat::setLogSink([this](plat::LogLevel, std::string_view tag, std::string_view msg) {
            if (tag == "db") lines.emplace_back(msg);
        });
    }
    ~DbLog() { plat::setLogSink(prev_); }
    DbLog(const DbLog&) = delete;
    DbLog& operator=(const DbLog&) = delete;
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    plat::LogSink prev_;
};

}  // namespace tabletest
