// The table engine: every way readers reach rows, absent versus 0, sharing and run-time fields,
// loading through the search path, and bad data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TableTestSupport.h"
#include "app/data/db/RewardItem.h"
#include "platform/FileUtils.h"

using namespace tabletest;

namespace {
std::vector<int64_t> keysOf(std::span<const db::Row> rows) {
    std::vector<int64_t> k;
    for (const auto& r : rows) k.push_back(r.key());
    return k;
}
}  // namespace

TEST(TableEngine, AccessForms) {
    TablesAt at(fixtureDir("engine"));
    db::Table& t = db::table("keys");
    ASSERT_EQ(t.size(), 6u);
    // Key 0 is an ordinary key; a key without a row is absent.
    ASSERT_NE(t.row(0), nullptr);
    EXPECT_EQ(t.row(0)->strOr("name"), "零");
    EXPECT_EQ(t.row(4), nullptr);
    EXPECT_EQ(t.row(10), nullptr);
    EXPECT_EQ(t.row(-1), nullptr);
    // Every row ascending, including 0; the run from key 1 stops at the first gap and skips 0.
    EXPECT_EQ(keysOf(t.rows()), (std::vector<int64_t>{0, 1, 2, 3, 5, 9}));
    EXPECT_EQ(keysOf(t.run()), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(t.runLength(), 3u);
    EXPECT_EQ(t.maxKey(), 9);
    EXPECT_EQ(keysOf(t.range(2, 6)), (std::vector<int64_t>{2, 3, 5}));
    EXPECT_EQ(keysOf(t.range(5, 5)), (std::vector<int64_t>{5}));
    EXPECT_TRUE(t.range(6, 8).empty());
    EXPECT_TRUE(t.range(9, 1).empty());
}

TEST(TableEngine, AbsentIsNeitherZeroNorEmpty) {
    TablesAt at(fixtureDir("engine"));
    const db::Row& r = *db::table("keys").row(2);
    struct Case {
        const char* field;
        bool present;
        std::optional<int64_t> asInt;
        std::optional<std::string_view> asString;
    } cases[] = {
        {"name", true, std::nullopt, ""},                 // empty string, present
        {"privilege3", false, std::nullopt, std::nullopt},  // null in the file: the row lacks it
        {"privilege15", false, std::nullopt, std::nullopt}, // no such field at all
        {"rewardId1", true, 0, std::nullopt},              // zero, present
        {"rewardNum2", true, 5000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(r.has(c.field), c.present);
        EXPECT_EQ(r.getInt(c.field), c.asInt);
        EXPECT_EQ(r.getString(c.field), c.asString);
    }
    EXPECT_EQ(r.intOr("privilege15", -7), -7);
    // A numbered family member named at run time.
    EXPECT_EQ(db::table("keys").row(3)->getString(db::FieldName::numbered("privilege", 3)), "c");
    EXPECT_FALSE(db::table("keys").row(1)->has(db::FieldName::numbered("privilege", 3)));
}

TEST(TableEngine, RewardListStopsAtFirstEmptyOrAbsentSlot) {
    TablesAt at(fixtureDir("engine"));
    auto list = [](int64_t key) { return db::rewardList(*db::table("keys").row(key), db::kRewardTriples); };
    EXPECT_EQ(list(1), (std::vector<db::RewardItem>{{3, 3, 100}}));               // slot 2 type 0
    EXPECT_EQ(list(2), (std::vector<db::RewardItem>{{4, 0, 30}, {3, 1, 5000}}));  // stamina has id 0
    EXPECT_EQ(list(3), (std::vector<db::RewardItem>{{1, 301, 1}}));               // slot 2 absent
    EXPECT_TRUE(list(0).empty());
    // A present slot of type 0 is returned as an empty slot; a missing one is absent.
    EXPECT_EQ(db::rewardSlot(*db::table("keys").row(1), db::kRewardTriples, 2), db::RewardItem{});
    EXPECT_EQ(db::rewardSlot(*db::table("keys").row(3), db::kRewardTriples, 2), std::nullopt);
}

TEST(TableEngine, RowsAreSharedAndRuntimeFieldsSeenByEveryReader) {
    TablesAt at(fixtureDir("engine"));
    EXPECT_FALSE(db::isLoaded("keys"));
    db::Table& first = db::table("keys");
    EXPECT_TRUE(db::isLoaded("keys"));
    db::Table& second = db::table("keys");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.row(5), second.row(5));

    db::Row* row = first.row(5);
    EXPECT_FALSE(row->has("count"));
    EXPECT_TRUE(row->setRuntime("count", 3));
    EXPECT_EQ(second.row(5)->getInt("count"), 3);
    EXPECT_TRUE(row->setRuntime("count", 0));
    EXPECT_EQ(second.row(5)->getInt("count"), 0);
    EXPECT_TRUE(row->setRuntime("count", db::Value(std::string("x"))));
    EXPECT_EQ(second.row(5)->getString("count"), "x");
    // Design fields stay as loaded.
    {
        DbLog log;
        EXPECT_FALSE(row->setRuntime("name", db::Value(std::string("改"))));
        EXPECT_FALSE(row->setRuntime("rewardId1", 1));
        EXPECT_EQ(log.count("design field"), 2);
    }
    EXPECT_EQ(second.row(5)->strOr("name"), "五");
    EXPECT_EQ(second.row(5)->getInt("rewardId1"), 100501);
    // Readers that hold rows across further lookups still see them.
    EXPECT_EQ(db::table("keys").row(5), row);
}

TEST(TableEngine, LoadedThroughSearchPathOnceAndNeverReloaded) {
    namespace fs = std::filesystem;
    auto& fu = plat::FileUtils::instance();
    const auto savedRoots = fu.searchPaths();
    const std::string savedWritable = fu.writablePath();
    const fs::path tmp = fs::temp_directory_path() / ("tables_sp_" + std::to_string(::getpid()));
    fs::create_directories(tmp / "res" / "data");
    fs::create_directories(tmp / "w" / "upd" / "data");
    auto writeTable = [](const fs::path& p, const char* name) {
        std::ofstream(p) << "{\"fields\":[\"name\"],\"types\":\"s\",\"rows\":[[1,\"" << name << "\"]]}";
    };
    writeTable(tmp / "res" / "data" / "shipped.json", "shipped");
    writeTable(tmp / "res" / "data" / "updated.json", "old");
    writeTable(tmp / "w" / "upd" / "data" / "updated.json", "new");
    fu.setWritablePath((tmp / "w").string());
    fu.setSearchPaths({(tmp / "res").string()});

    TablesAt at("");
    EXPECT_EQ(db::table("shipped").row(1)->strOr("name"), "shipped");
    EXPECT_EQ(db::table("updated").row(1)->strOr("name"), "new");  // the update wins
    // Loaded: removing or changing the file changes nothing.
    writeTable(tmp / "res" / "data" / "shipped.json", "changed");
    EXPECT_EQ(db::table("shipped").row(1)->strOr("name"), "shipped");

    fu.setWritablePath(savedWritable);
    std::vector<std::string> roots(savedRoots.begin() + 1, savedRoots.end());
    fu.setSearchPaths(roots);
    fs::remove_all(tmp);
}

TEST(TableEngine, BadFilesReportOnceWithTheirNameAndReadEmpty) {
    TablesAt at(fixtureDir("engine"));
    for (const char* name : {"missing", "malformed", "wrongshape"}) {
        SCOPED_TRACE(name);
        DbLog log;
        EXPECT_TRUE(db::table(name).empty());
        EXPECT_EQ(db::table(name).row(1), nullptr);
        EXPECT_TRUE(db::table(name).run().empty());
        EXPECT_EQ(db::table(name).maxKey(), std::nullopt);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.count(std::string("table ") + name), 1);
    }
    DbLog log;
    EXPECT_TRUE(db::table("../escape").empty());
    EXPECT_EQ(log.count("refused"), 1);
}

TEST(TableEngine, BadRowsAreReportedAndSkipped) {
    TablesAt at(fixtureDir("engine"));
    DbLog log;
    db::Table& t = db::table("badrows");
    EXPECT_EQ(keysOf(t.rows()), (std::vector<int64_t>{1, 7, 8}));
    EXPECT_EQ(t.row(7)->strOr("name"), "good too");  // the first of a repeated key
    EXPECT_FALSE(t.row(8)->has("name"));
    EXPECT_EQ(log.count("table badrows"), 6);  // five per-row lines, then a total
    EXPECT_EQ(log.count("7 bad rows in all"), 1);
}

// A row keeps its texts side by side: each field reads back exactly, a copy is a row of its own
// (run-time fields included), and a walk visits every field with its value.
TEST(TableEngine, RowsKeepEachTextApartAndCopyWhole) {
    db::Row row(7);
    const std::string longText = "一段比短字符串缓冲长得多的中文说明文字";
    row.addDesignField("zName", db::Value(longText));
    row.addDesignField("aEmpty", db::Value(std::string()));
    row.addDesignField("mLevel", db::Value(int64_t{-3}));
    row.addDesignField("bTag", db::Value(std::string("ab")));
    row.seal();
    ASSERT_TRUE(row.setRuntime("count", db::Value(std::string("x"))));
    db::Row copy = row;
    ASSERT_TRUE(copy.setRuntime("count", 5));
    for (const db::Row* r : {&row, &copy}) {
        EXPECT_EQ(r->getString("zName"), longText);
        EXPECT_EQ(r->getString("aEmpty"), "");
        EXPECT_EQ(r->getString("bTag"), "ab");
        EXPECT_EQ(r->getInt("mLevel"), -3);
        EXPECT_EQ(r->getString("mLevel"), std::nullopt);
        EXPECT_EQ(r->getInt("zName"), std::nullopt);
    }
    EXPECT_EQ(row.getString("count"), "x");
    EXPECT_EQ(copy.getInt("count"), 5);
    std::map<std::string, db::Value> seen;
    row.forEachField([&](db::FieldName f, const db::Value& v) { seen.emplace(std::string(f.str()), v); });
    EXPECT_EQ(seen, (std::map<std::string, db::Value>{{"zName", longText},
                                                     {"aEmpty", std::string()},
                                                     {"mLevel", int64_t{-3}},
                                                     {"bTag", std::string("ab")},
                                                     {"count", std::string("x")}}));
}
