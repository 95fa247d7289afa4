#pragma once
// A read-only file read through a few kept blocks of it, for readers that seek before every
// small read (a font's glyphs: measuring a character loads its glyph several times, and a
// plain file stream drops its buffer at every seek, so that each load cost system calls).
// Streams of one file share its blocks; each has its own position.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class BlockFile {
public:
    static constexpr Sint64 kBlockBytes = 2048;
    static constexpr size_t kBlocks = 128;

    // Null when the file cannot be opened or sized.
    static std::shared_ptr<BlockFile> open(const std::string& path);
    ~BlockFile();
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    Sint64 size() const { return size_; }
    // Up to `n` bytes at `at`: fewer at the end of the file or where it cannot be read.
    size_t read(Sint64 at, uint8_t* out, size_t n);
    // A stream over the file that keeps it open until the stream is closed; null when none can
    // be made.
    static SDL_RWops* stream(const std::shared_ptr<BlockFile>& file);

private:
    BlockFile(SDL_RWops* file, Sint64 size) : file_(file), size_(size) {}
    // The bytes of block `index`, read in place of the least recently used one when not kept;
    // null when the file cannot be read there.
    const std::vector<uint8_t>* block(Sint64 index);

    SDL_RWops* file_;
    Sint64 size_;
    std::vector<Sint64> kept_;  // block index of each slot (-1: none)
    std::vector<uint64_t> used_;
    std::vector<std::vector<uint8_t>> bytes_;
    uint64_t uses_ = 0;
};

}  // namespace eng
