#pragma once
// A static table: integer keys (never negative) mapped to rows, held in ascending key order.
// Lookup by key never walks the table: a direct index when the keys are dense, else a binary
// search. Rows keep their addresses for the life of the table, so readers may hold pointers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/db/Row.h"

namespace db {

class Table {
public:
    explicit Table(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    const Row* row(int64_t key) const;
    Row* row(int64_t key);
    bool has(int64_t key) const { return row(key) != nullptr; }

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // Every row, in ascending key order.
    std::span<const Row> rows() const { return rows_; }
    std::span<Row> rows() { return rows_; }
    // The rows of keys 1, 2, 3 … up to the first key without a row (key 0 is not visited).
    std::span<const Row> run() const;
    std::span<Row> run();
    size_t runLength() const { return run().size(); }
    std::optional<int64_t> maxKey() const;
    // The existing rows with lo <= key <= hi, ascending.
    std::span<const Row> range(int64_t lo, int64_t hi) const;
    std::span<Row> range(int64_t lo, int64_t hi);

    // Builds a table from its data file. Problems (malformed file, bad rows) are logged with the
    // table's name; a malformed file gives an empty table, a bad row is skipped.
    static Table parse(std::string name, std::string_view jsonText);

private:
    std::pair<size_t, size_t> runBounds() const;
    std::pair<size_t, size_t> rangeBounds(int64_t lo, int64_t hi) const;
    std::optional<size_t> indexOf(int64_t key) const;
    void buildIndex();

    std::string name_;
    std::vector<Row> rows_;
    std::vector<int32_t> dense_;  // key -> row index (-1 none) when the keys are dense
};

}  // namespace db
