/*
 * Keeps the process's one set of parsed tables and fills it on demand. A lookup by name returns
 * the held table or loads, parses and stores it; a load that fails stores an empty table, so its
 * file is not tried again until a reset. The generated accessors sit on top: each holds a pointer
 * to its table and compares a generation number with the store's to learn when that pointer has
 * gone stale.
 */
#include "app/data/db/Tables.h"

#include <map>
#include <memory>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace db {
namespace {

// The tables are owned through pointers, so a Table& stays valid while others are added.
// std::less<> lets find take a string_view without building a string.
struct Store {
    std::map<std::string, std::unique_ptr<Table>, std::less<>> tables;
    std::string folder;
    // Starts at 1 because each accessor's `seen` starts at 0, which makes its first call fetch the
    // table.
    uint64_t generation = 1;
};

Store& store() {
    static Store s;
    return s;
}

Table load(std::string_view name) {
    std::string n(name);
    // The name becomes part of a file path, so it must be a bare name: a slash is refused even
    // where the path would otherwise pass.
    if (!plat::FileUtils::isSafeRelativePath(n) || n.find('/') != std::string::npos) {
        PLOG_ERROR("db") << "table name refused: " << n;
        return Table(n);
    }
    // A table folder set for tests replaces the search path.
    const std::string file = store().folder.empty() ? "data/" + n + ".json" : store().folder + "/" + n + ".json";
    const std::string where =
        store().folder.empty() ? plat::FileUtils::instance().fullPathForFilename(file) : file;
    if (where.empty() || !plat::FileUtils::exists(where)) {
        PLOG_ERROR("db") << "table " << n << ": missing (" << file << "); it reads as empty";
        return Table(n);
    }
    auto text = plat::FileUtils::readFile(where);
    if (!text) {
        PLOG_ERROR("db") << "table " << n << ": unreadable (" << where << "); it reads as empty";
        return Table(n);
    }
    return Table::parse(n, *text);
}

}  // namespace

Table& table(std::string_view name) {
    auto& s = store();
    if (auto it = s.tables.find(name); it != s.tables.end()) return *it->second;
    auto t = std::make_unique<Table>(load(name));
    // Taken before the pointer is moved into the map; the move leaves the Table itself where it
    // is.
    Table& ref = *t;
    s.tables.emplace(std::string(name), std::move(t));
    return ref;
}

bool isLoaded(std::string_view name) { return store().tables.find(name) != store().tables.end(); }

std::span<const std::string_view> tableNames() {
#define GAME_DB_NAME(n) std::string_view(#n),
    static const std::string_view names[] = {GAME_DB_TABLES(GAME_DB_NAME)};
#undef GAME_DB_NAME
    return names;
}

void setTableFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Affects later loads only: tables already held stay in the store until resetTables.
    store().folder = std::move(folder);
}

void resetTables() {
    store().tables.clear();
    // Without this step the accessors would go on returning pointers to the tables just destroyed.
    ++store().generation;
}

// Each accessor remembers its table until the store is reset, so a reader's lookup costs no
// name search.
#define GAME_DB_DEFINE(n)                                          \
    Table& n() {                                                   \
        static Table* cached = nullptr;                            \
        static uint64_t seen = 0;                                  \
        if (seen != store().generation) {                          \
            cached = &table(#n);                                   \
            seen = store().generation;                             \
        }                                                          \
        return *cached;                                            \
    }
GAME_DB_TABLES(GAME_DB_DEFINE)
#undef GAME_DB_DEFINE

}  // namespace db
