/*
 * Serves reads of one open file from a small cache of fixed-size blocks, and wraps that cache as
 * SDL streams. A stream's read goes through BlockFile::read, which asks block() for one block
 * after another and copies from each. The file handle and the cache belong to the BlockFile, while
 * a stream owns only a position and a share of the file, so closing the last holder closes the
 * handle.
 */
#include "engine/BlockFile.h"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {
struct Reader {
    std::shared_ptr<BlockFile> file;
    Sint64 at = 0;
};
Reader& reader(SDL_RWops* c) { return *static_cast<Reader*>(c->hidden.unknown.data1); }
}  // namespace

std::shared_ptr<BlockFile> BlockFile::open(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return std::shared_ptr<BlockFile>(new BlockFile(rw, size));
}

BlockFile::~BlockFile() { SDL_RWclose(file_); }

size_t BlockFile::read(Sint64 at, uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n && at >= 0 && at < size_) {
        const std::vector<uint8_t>* b = block(at / kBlockBytes);
        // A failed block ends the read early; the bytes already copied still count.
        if (!b) break;
        const size_t off = static_cast<size_t>(at % kBlockBytes);
        const size_t k = std::min(n - done, b->size() - off);
        std::memcpy(out + done, b->data() + off, k);
        done += k;
        at += static_cast<Sint64>(k);
    }
    return done;
}

// The pointer holds only until the next call, which may refill that slot or move the vectors;
// read() copies before asking again.
const std::vector<uint8_t>* BlockFile::block(Sint64 index) {
    size_t slot = kept_.size();
    if (auto it = std::find(kept_.begin(), kept_.end(), index); it != kept_.end()) {
        slot = static_cast<size_t>(it - kept_.begin());
        used_[slot] = ++uses_;
        return &bytes_[slot];
    }
    if (kept_.size() < kBlocks) {
        kept_.push_back(-1);
        used_.push_back(0);
        bytes_.emplace_back();
    } else {
        slot = static_cast<size_t>(std::min_element(used_.begin(), used_.end()) - used_.begin());
    }
    const Sint64 at = index * kBlockBytes;
    std::vector<uint8_t>& bytes = bytes_[slot];
    // The slot is marked empty before its bytes are overwritten, so a failed read can't leave a
    // half-filled block to be found under its old index.
    kept_[slot] = -1;
    // The last block is short: in a file of 5000 bytes, block 2 starts at 4096 and holds 904.
    bytes.resize(static_cast<size_t>(std::min(kBlockBytes, size_ - at)));
    if (SDL_RWseek(file_, at, RW_SEEK_SET) != at || SDL_RWread(file_, bytes.data(), 1, bytes.size()) != bytes.size())
        return nullptr;
    kept_[slot] = index;
    used_[slot] = ++uses_;
    return &bytes;
}

SDL_RWops* BlockFile::stream(const std::shared_ptr<BlockFile>& file) {
    if (!file) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = [](SDL_RWops* c) { return reader(c).file->size(); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        Reader& r = reader(c);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? r.at : r.file->size();
        if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) return -1;
        // Seeking before the start fails and leaves the position alone; past the end is allowed,
        // and reads there return 0.
        if (offset < -base) return -1;
        return r.at = base + offset;
    };
    rw->read = [](SDL_RWops* c, void* ptr, size_t size, size_t count) -> size_t {
        Reader& r = reader(c);
        if (size == 0 || count > SIZE_MAX / size) return 0;
        const size_t got = r.file->read(r.at, static_cast<uint8_t*>(ptr), size * count);
        r.at += static_cast<Sint64>(got);
        // Only whole items are counted, though the position passes a partial one: with 10 bytes
        // left, three items of 4 return 2 and advance by 10.
        return got / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* c) {
        delete &reader(c);
        SDL_FreeRW(c);
        return 0;
    };
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Reader{file, 0};
    return rw;
}

}  // namespace eng
