#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/BlockFile.h"
#include "support/TempDir.h"

using namespace eng;

namespace {
// A file longer than the kept blocks hold, each byte telling its place.
struct Pattern {
    support::TempDir dir;
    std::string path = dir.file("font.ttf");
    std::vector<uint8_t> bytes;
    explicit Pattern(size_t n) {
        for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>((i * 7 + i / 251) & 0xff));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
    }
    std::vector<uint8_t> slice(size_t at, size_t n) const {
        at = std::min(at, bytes.size());
        return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(std::min(bytes.size(), at + n))};
    }
};
}  // namespace

// Reads through the stream give the file's bytes wherever they fall: inside a block, across
// block edges, from blocks read again after others took their place, and short at the end.
TEST(BlockFile, StreamsReadTheFilesBytesAcrossBlocksAndAtItsEnd) {
    const Sint64 B = BlockFile::kBlockBytes;
    const Pattern p(static_cast<size_t>(B) * (BlockFile::kBlocks + 5) + 123);
    const Sint64 size = static_cast<Sint64>(p.bytes.size());
    auto file = BlockFile::open(p.path);
    ASSERT_TRUE(file);
    SDL_RWops* rw = BlockFile::stream(file);
    ASSERT_TRUE(rw);
    EXPECT_EQ(SDL_RWsize(rw), size);
    struct Case { Sint64 at; size_t n; };
    const Case cases[] = {
        {0, 16}, {B - 3, 7}, {5, static_cast<size_t>(3 * B)},                // inside, across one and several edges
        {0, p.bytes.size()},                                                  // every block, the first ones gone
        {7, 9}, {size - 10, 10}, {size - 4, 20}, {size, 5}, {size + 100, 5},  // again after eviction; the end
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got(c.n, 0xEE);
        ASSERT_EQ(SDL_RWseek(rw, c.at, RW_SEEK_SET), c.at);
        const size_t n = SDL_RWread(rw, got.data(), 1, c.n);
        got.resize(n);
        EXPECT_EQ(got, p.slice(static_cast<size_t>(c.at), c.n)) << c.at << "+" << c.n;
        EXPECT_EQ(SDL_RWtell(rw), c.at + static_cast<Sint64>(n)) << c.at;
    }
    // Whole objects only, the position past what was read; seeks from the end and the position.
    uint32_t words[2] = {};
    ASSERT_EQ(SDL_RWseek(rw, -6, RW_SEEK_END), size - 6);
    EXPECT_EQ(SDL_RWread(rw, words, 4, 2), 1u);
    EXPECT_EQ(SDL_RWtell(rw), size);
    EXPECT_EQ(SDL_RWseek(rw, -B, RW_SEEK_CUR), size - B);
    EXPECT_EQ(SDL_RWseek(rw, -1, RW_SEEK_SET), -1);
    EXPECT_EQ(SDL_RWwrite(rw, words, 1, 1), 0u);
    // A second stream has its own position over the same file, which outlives the first.
    SDL_RWops* other = BlockFile::stream(file);
    file.reset();
    EXPECT_EQ(SDL_RWclose(rw), 0);
    uint8_t first[3] = {};
    EXPECT_EQ(SDL_RWread(other, first, 1, 3), 3u);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 3), p.slice(0, 3));
    SDL_RWclose(other);
    EXPECT_FALSE(BlockFile::open(p.dir.file("missing.ttf")));
}
