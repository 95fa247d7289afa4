// The drawn art has one drawer a file. Each build-time drawer lists the files it wrote
// (res/.drawn/NAME.list in the build): a file that two of them write holds whichever ran last,
// and a built file that the committed art holds too hides the committed one, whose drawer is then
// silently lost (the arm icons were drawn twice so, at two sizes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(DrawnArt, EveryFileHasOneDrawer) {
    const fs::path out = GAME_BUILD_RES_DIR, committed = GAME_SOURCE_RES_DIR;
    std::map<std::string, std::vector<std::string>> drawers;
    size_t lists = 0;
    for (const auto& e : fs::directory_iterator(out / ".drawn")) {
        if (e.path().extension() != ".list") continue;
        ++lists;
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) drawers[line].push_back(e.path().stem().string());
    }
    ASSERT_GT(lists, 10u);
    for (const auto& [path, by] : drawers) {
        std::string names;
        for (const auto& n : by) names += " " + n;
        EXPECT_EQ(by.size(), 1u) << path << " is drawn by" << names;
    }
    // Whoever wrote it, a drawer of this build or one of an earlier build (delete it then).
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const std::string path = fs::relative(e.path(), out).generic_string();
        if (path.starts_with("CMakeFiles/") || path.starts_with(".drawn/")) continue;
        EXPECT_FALSE(fs::exists(committed / path))
            << path << " in the build hides the committed one (a drawer's, or left by an earlier build: delete it)";
    }
}
