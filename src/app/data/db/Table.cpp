/*
 * Loads a table from JSON text and answers lookups by key, by key range and for the unbroken run
 * of keys from 1. parse checks the document's shape, drops bad rows one by one, sorts the rest by
 * key, removes repeats and builds the index last. The lookups rely on that result: rows_ is sorted
 * with unique keys from 0 up, and dense_, when filled, maps a key to its position in rows_.
 */
#include "app/data/db/Table.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace db {

// An empty dense_ means that no direct index was built, and the key is then found by binary
// search. Both ways give the same answer.
std::optional<size_t> Table::indexOf(int64_t key) const {
    if (!dense_.empty()) {
        if (key < 0 || static_cast<uint64_t>(key) >= dense_.size()) return std::nullopt;
        // -1 marks a key within the index's reach that has no row.
        int32_t i = dense_[static_cast<size_t>(key)];
        return i < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(i));
    }
    auto it = std::lower_bound(rows_.begin(), rows_.end(), key,
                               [](const Row& r, int64_t k) { return r.key() < k; });
    if (it == rows_.end() || it->key() != key) return std::nullopt;
    return static_cast<size_t>(it - rows_.begin());
}

const Row* Table::row(int64_t key) const {
    auto i = indexOf(key);
    return i ? &rows_[*i] : nullptr;
}

Row* Table::row(int64_t key) {
    auto i = indexOf(key);
    return i ? &rows_[*i] : nullptr;
}

// Returns positions in rows_, the end excluded. With keys 0, 1, 2, 3, 5 the run starts at position
// 1 and stops at 4, where key 5 stands instead of 4, so the result is {1, 4}. Without a key 1 the
// run is empty.
std::pair<size_t, size_t> Table::runBounds() const {
    auto first = indexOf(1);
    if (!first) return {0, 0};
    size_t end = *first;
    while (end < rows_.size() && rows_[end].key() == static_cast<int64_t>(end - *first) + 1) ++end;
    return {*first, end};
}

std::span<const Row> Table::run() const {
    auto [b, e] = runBounds();
    return std::span<const Row>(rows_).subspan(b, e - b);
}

std::span<Row> Table::run() {
    auto [b, e] = runBounds();
    return std::span<Row>(rows_).subspan(b, e - b);
}

std::optional<int64_t> Table::maxKey() const {
    if (rows_.empty()) return std::nullopt;
    return rows_.back().key();
}

// Both lo and hi are included, and neither needs a row of its own. With keys 2, 4, 7, the range 3
// to 7 gives positions {1, 3}, the rows 4 and 7. A reversed range is empty.
std::pair<size_t, size_t> Table::rangeBounds(int64_t lo, int64_t hi) const {
    auto b = std::lower_bound(rows_.begin(), rows_.end(), lo,
                              [](const Row& r, int64_t k) { return r.key() < k; });
    auto e = hi < lo ? b
                     : std::upper_bound(b, rows_.end(), hi, [](int64_t k, const Row& r) { return k < r.key(); });
    return {static_cast<size_t>(b - rows_.begin()), static_cast<size_t>(e - rows_.begin())};
}

std::span<const Row> Table::range(int64_t lo, int64_t hi) const {
    auto [b, e] = rangeBounds(lo, hi);
    return std::span<const Row>(rows_).subspan(b, e - b);
}

std::span<Row> Table::range(int64_t lo, int64_t hi) {
    auto [b, e] = rangeBounds(lo, hi);
    return std::span<Row>(rows_).subspan(b, e - b);
}

void Table::buildIndex() {
    dense_.clear();
    if (rows_.empty()) return;
    // The rows are sorted, so the last key is the greatest. Ten rows get a direct index up to a
    // top key of 10 * 4 + 64 = 104; at 105 dense_ stays empty and indexOf searches.
    int64_t top = rows_.back().key();
    // A direct index only where it costs little memory over the rows themselves.
    if (top > static_cast<int64_t>(rows_.size()) * 4 + 64) return;
    dense_.assign(static_cast<size_t>(top) + 1, -1);
    for (size_t i = 0; i < rows_.size(); ++i) dense_[static_cast<size_t>(rows_[i].key())] = static_cast<int32_t>(i);
}

namespace {
constexpr int kMaxReportedRows = 5;
}

// A fault in the document's frame gives an empty table that keeps its name, while a fault in one
// row costs only that row. Both are logged and neither is thrown.
Table Table::parse(std::string name, std::string_view jsonText) {
    Table t(std::move(name));
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // the next check catches.
    auto doc = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    const char* bad = nullptr;
    if (doc.is_discarded() || !doc.is_object())
        bad = "not a JSON object";
    else if (!doc.contains("fields") || !doc["fields"].is_array())
        bad = "no \"fields\" list";
    else if (!doc.contains("types") || !doc["types"].is_string())
        bad = "no \"types\" string";
    else if (!doc.contains("rows") || !doc["rows"].is_array())
        bad = "no \"rows\" list";
    if (!bad) {
        for (const auto& f : doc["fields"])
            if (!f.is_string() || f.get_ref<const std::string&>().empty()) bad = "a field name is not a string";
    }
    // Read only when the checks passed, because "types" may otherwise be missing or not a string.
    const std::string types = bad ? std::string() : doc["types"].get<std::string>();
    if (!bad && types.size() != doc["fields"].size()) bad = "\"types\" does not match \"fields\"";
    // Each letter types the field at the same position, 'i' for a whole number and 's' for text,
    // so the row loop can treat whatever is not 'i' as text.
    if (!bad && types.find_first_not_of("is") != std::string::npos) bad = "a type is neither 'i' nor 's'";
    if (bad) {
        PLOG_ERROR("db") << "table " << t.name_ << ": malformed data (" << bad << "); it reads as empty";
        return t;
    }

    // The names are interned once here, so filling the cells needs no further name lookups.
    std::vector<FieldName> fields;
    for (const auto& f : doc["fields"]) fields.emplace_back(f.get_ref<const std::string&>());

    int badRows = 0;
    // Counts every bad row but logs only the first few, so a badly broken table does not flood the
    // log.
    auto reject = [&](size_t index, const std::string& why) {
        if (++badRows <= kMaxReportedRows) {
            PLOG_ERROR("db") << "table " << t.name_ << ": row " << index << " skipped: " << why;
        }
    };
    const auto& rows = doc["rows"];
    t.rows_.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (!r.is_array() || r.empty()) {
            reject(i, "not a list");
            continue;
        }
        // buildIndex uses keys as positions in dense_, so a negative key must not get in.
        if (!r[0].is_number_integer() || r[0].get<int64_t>() < 0) {
            reject(i, "key is not a whole number from 0 up");
            continue;
        }
        // Cell 0 is the key, so a table of 3 fields needs rows of 4 cells.
        if (r.size() != fields.size() + 1) {
            reject(i, "holds " + std::to_string(r.size() - 1) + " values for " + std::to_string(fields.size()) + " fields");
            continue;
        }
        Row row(r[0].get<int64_t>());
        std::string why;
        // Stops at the first bad cell; the row is then dropped whole, not kept with a field
        // missing.
        for (size_t k = 0; k < fields.size() && why.empty(); ++k) {
            const auto& v = r[k + 1];
            if (v.is_null()) continue;  // absent in this row
            // A whole number above INT64_MAX is held as unsigned and would not keep its value as
            // int64_t, so it is refused before the conversion.
            if (types[k] == 'i') {
                if (!v.is_number_integer())
                    why = "field " + std::string(fields[k].str()) + " is not a whole number";
                else if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
                    why = "field " + std::string(fields[k].str()) + " is out of range";
                else
                    row.addDesignField(fields[k], Value(v.get<int64_t>()));
            } else {
                if (!v.is_string())
                    why = "field " + std::string(fields[k].str()) + " is not a string";
                else
                    row.addDesignField(fields[k], Value(v.get<std::string>()));
            }
        }
        if (!why.empty()) {
            reject(i, why);
            continue;
        }
        // Sealing sorts the fields, which every later lookup in the row depends on.
        row.seal();
        t.rows_.push_back(std::move(row));
    }
    // Stable, so rows with equal keys keep their order in the data, and the first of them is the
    // one that stays.
    std::stable_sort(t.rows_.begin(), t.rows_.end(), [](const Row& a, const Row& b) { return a.key() < b.key(); });
    // A repeated key keeps its first row.
    auto dup = std::adjacent_find(t.rows_.begin(), t.rows_.end(),
                                  [](const Row& a, const Row& b) { return a.key() == b.key(); });
    if (dup != t.rows_.end()) {
        std::vector<Row> unique;
        unique.reserve(t.rows_.size());
        for (auto& r : t.rows_) {
            // The comparison is with the last row kept, so three rows of one key leave one and
            // count two as bad.
            if (!unique.empty() && unique.back().key() == r.key()) {
                if (++badRows <= kMaxReportedRows) {
                    PLOG_ERROR("db") << "table " << t.name_ << ": repeated key " << r.key() << " skipped";
                }
                continue;
            }
            unique.push_back(std::move(r));
        }
        t.rows_ = std::move(unique);
    }
    // The total covers rejected rows and repeated keys; up to the limit each had its own line, so
    // no total is needed.
    if (badRows > kMaxReportedRows) {
        PLOG_ERROR("db") << "table " << t.name_ << ": " << badRows << " bad rows in all";
    }
    t.rows_.shrink_to_fit();
    // Must come after the sorting and the removal of repeats, because the index stores final
    // positions in rows_.
    t.buildIndex();
    return t;
}

}  // namespace db
