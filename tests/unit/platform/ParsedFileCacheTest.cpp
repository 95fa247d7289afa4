#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ParsedFileCache.h"

namespace {

// A "parse" that counts its runs and refuses any text starting with '!'.
struct Parser {
    int runs = 0;
    std::optional<std::string> operator()(std::string_view bytes) {
        ++runs;
        if (!bytes.empty() && bytes.front() == '!') return std::nullopt;
        return "parsed " + std::string(bytes);
    }
};

}  // namespace

// The same bytes give the kept parse; bytes that differ in any way (same size, same key) are parsed
// again; a refused parse keeps nothing, also not the good one it replaced.
TEST(ParsedFileCache, KeptOnlyWhileTheBytesAreTheSame) {
    plat::ParsedFileCache<std::string> cache(1024);
    Parser parse;
    auto first = cache.get("a.json", "one", std::ref(parse));
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.get("a.json", "one", std::ref(parse)), first);
    EXPECT_EQ(parse.runs, 1);

    EXPECT_EQ(*cache.get("a.json", "two", std::ref(parse)), "parsed two");
    EXPECT_EQ(parse.runs, 2);

    EXPECT_FALSE(cache.get("a.json", "!ad", std::ref(parse)));
    EXPECT_FALSE(cache.get("a.json", "!ad", std::ref(parse)));  // refused again, by the parser
    EXPECT_EQ(parse.runs, 4);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(*cache.get("a.json", "two", std::ref(parse)), "parsed two");
    EXPECT_EQ(parse.runs, 5);
}

// Past the limit the file asked for least recently goes; one larger than the limit is parsed
// each time and never kept.
TEST(ParsedFileCache, BoundedByTheBytesOfTheFilesHeld) {
    plat::ParsedFileCache<std::string> cache(10);
    Parser parse;
    cache.get("a", "aaaa", std::ref(parse));
    cache.get("b", "bbbb", std::ref(parse));
    cache.get("a", "aaaa", std::ref(parse));  // b is now the oldest
    cache.get("c", "cccc", std::ref(parse));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.bytes(), 8u);
    EXPECT_EQ(parse.runs, 3);
    cache.get("a", "aaaa", std::ref(parse));
    cache.get("c", "cccc", std::ref(parse));
    EXPECT_EQ(parse.runs, 3);
    cache.get("b", "bbbb", std::ref(parse));
    EXPECT_EQ(parse.runs, 4);

    const std::string big(11, 'x');
    EXPECT_EQ(*cache.get("big", big, std::ref(parse)), "parsed " + big);
    cache.get("big", big, std::ref(parse));
    EXPECT_EQ(parse.runs, 6);
    EXPECT_LE(cache.bytes(), 10u);
    cache.setLimit(4);
    EXPECT_EQ(cache.size(), 1u);
}
