#pragma once
// The static tables. Each is read from data/<name>.json through the file search path (so an
// update in upd/ replaces it) the first time it is asked for, and only then; every reader gets
// the same rows and nothing reloads them. A missing or malformed file is reported once and the
// table reads as empty.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/data/db/Table.h"
#include "app/data/db/TableNames.h"

namespace db {

Table& table(std::string_view name);
bool isLoaded(std::string_view name);
// The names of all shipped tables.
std::span<const std::string_view> tableNames();

// Tests: read tables from this absolute folder instead of the search path ("" restores it), and
// drop every loaded table. Both invalidate rows and tables that readers still hold.
void setTableFolder(std::string folder);
void resetTables();

#define GAME_DB_DECLARE(n) Table& n();
GAME_DB_TABLES(GAME_DB_DECLARE)
#undef GAME_DB_DECLARE

}  // namespace db
