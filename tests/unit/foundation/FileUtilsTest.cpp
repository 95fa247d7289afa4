/*
 * These tests run the file helpers against real folders: the check of relative names, the lookup
 * through the search paths, the atomic write, and the removal of folders and left-over
 * temporaries. Lookup state lives in the FileUtils singleton, so the fixture points it at a
 * private folder before each test. Two rules recur: links are never followed, and a failed or
 * interrupted write must not leave its temporary behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/FileUtils.h"

using plat::FileUtils;

// A good name is relative and made of non-empty parts, none of them "." or "..". "a..b/c" passes
// because its dots are inside a longer name, while "a/" fails on the empty part after the slash.
TEST(PathValidator, TableOfNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"res/a.png", true},     {"flist.txt", true},        {"lib/32b/game.zip", true},
        {"a..b/c", true},        {"", false},                {"/etc/passwd", false},
        {"../x", false},         {"a/../../x", false},       {"a/./b", false},
        {"a//b", false},         {"a/", false},              {"a\\b", false},
        {"C:/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::isSafeRelativePath(c.name), c.ok) << c.name;
    // The explicit length keeps the zero byte in the view. Passed as a plain literal, the name
    // would end at "a" and be accepted.
    EXPECT_FALSE(FileUtils::isSafeRelativePath(std::string_view("a\0b", 3)));
}

class FileUtilsTest : public ::testing::Test {
protected:
    // The folder name holds the seed and the test's name, which keeps tests apart. It is emptied
    // first in case an earlier run left files under the same name.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("fu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "w");
        std::filesystem::create_directories(root / "res");
        fu.setWritablePath((root / "w").string());
        fu.setSearchPaths({(root / "res").string()});
    }
    // The search paths are cleared because the singleton outlives the fixture and would go on
    // pointing at the deleted folder.
    void TearDown() override {
        std::filesystem::remove_all(root);
        fu.setSearchPaths({});
    }
    std::filesystem::path root;
    FileUtils& fu = FileUtils::instance();
};

TEST_F(FileUtilsTest, UpdFolderWinsAfterTheCacheIsPurged) {
    ASSERT_TRUE(FileUtils::writeFileAtomic((root / "res/a.txt").string(), "shipped"));
    EXPECT_EQ(fu.getStringFromFile("a.txt").value_or(""), "shipped");
    // SetUp creates only w, so the atomic write must also create the missing upd folder.
    ASSERT_TRUE(FileUtils::writeFileAtomic((root / "w/upd/a.txt").string(), "updated"));
    EXPECT_EQ(fu.getStringFromFile("a.txt").value_or(""), "shipped");  // resolved path cached
    fu.purgeCachedEntries();
    EXPECT_EQ(fu.getStringFromFile("a.txt").value_or(""), "updated");
    // From the search path res this name does lead to an existing file, so the empty result comes
    // from refusing "..".
    EXPECT_FALSE(fu.getStringFromFile("../res/a.txt"));
    EXPECT_FALSE(fu.getStringFromFile("missing.txt"));
}

// The tree holds a link to a folder outside it. Removal must delete the link itself and leave the
// target's contents.
TEST_F(FileUtilsTest, RemoveDirectoryNeverFollowsLinks) {
    auto keep = root / "keep";
    std::filesystem::create_directories(keep);
    ASSERT_TRUE(FileUtils::writeFileAtomic((keep / "precious").string(), "x"));
    auto tree = root / "w/upd/tree";
    std::filesystem::create_directories(tree);
    std::filesystem::create_directory_symlink(keep, tree / "link");
    EXPECT_TRUE(FileUtils::removeDirectory(tree.string()));
    EXPECT_FALSE(std::filesystem::exists(tree));
    EXPECT_TRUE(std::filesystem::exists(keep / "precious"));
    EXPECT_FALSE(FileUtils::removeFile(keep.string()));  // a folder is not a file
}

// A folder already has the target's name, so the final replace fails whatever rights the test runs
// with. The one entry left is that folder, which shows the temporary was cleaned up.
TEST_F(FileUtilsTest, AtomicWriteReportsFailureAndLeavesNoTemp) {
    std::string err;
    auto dir = root / "ro";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(dir / "x.txt");  // a folder where the file should go
    EXPECT_FALSE(FileUtils::writeFileAtomic((dir / "x.txt").string(), "data", &err));
    EXPECT_FALSE(err.empty());
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

// A temporary is recognised by ".tmp." and a process number at the end of its name. It goes if
// that process is this one or no longer exists, unless the callback claims the file. Process 1
// always runs, and 999999999 is above any number Linux hands out.
TEST_F(FileUtilsTest, StaleTemporariesOfDeadWritersAreRemovedOthersStay) {
    namespace fs = std::filesystem;
    const fs::path dir = root / "w/upd";
    const std::string mine = std::to_string(::getpid());
    struct Case {
        const char* name;
        bool stays;
    } cases[] = {
        {"game.zip.tmp.", false},              // this process's own (it writes nothing at start)
        {"res/deep/a.png.tmp.999999999", false},  // no such process
        {"b.png.tmp.1", true},                 // a live writer's
        {"listed.tmp.999999999", true},        // a real file that only looks like one
        {"c.png.tmp.x1", true},
        {"d.png.tmp", true},
        {"e.png", true},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        // The own process number is known only at run time, so the first case gets it appended
        // here and again in the checking loop.
        if (name.ends_with(".tmp.")) name += mine;
        ASSERT_TRUE(FileUtils::writeFileAtomic((dir / name).string(), "x"));
    }
    fs::create_directories(root / "outside");
    // This file would count as stale by its name, so following the link would delete it and raise
    // the count to 3.
    ASSERT_TRUE(FileUtils::writeFileAtomic((root / "outside/f.tmp.999999999").string(), "x"));
    fs::create_directory_symlink(root / "outside", dir / "link");

    // The callback gets the path relative to the swept folder, and true means keep. The two
    // removed are the own temporary and the one in res/deep, so subfolders are searched too.
    EXPECT_EQ(FileUtils::removeStaleTemporaries(dir.string(), [](const std::string& rel) { return rel == "listed.tmp.999999999"; }), 2u);
    for (const auto& c : cases) {
        std::string name = c.name;
        if (name.ends_with(".tmp.")) name += mine;
        EXPECT_EQ(fs::exists(dir / name), c.stays) << name;
    }
    EXPECT_TRUE(fs::exists(root / "outside/f.tmp.999999999"));  // links are not followed
}
