#pragma once
// The parsed forms of files read again and again (layouts, frame lists), each kept with the bytes
// it was parsed from. A lookup hands over the bytes just read and gets the kept form only when they
// are the same: a file replaced in any way (an update, a rewrite in place within the clock's
// granularity, another search path) is parsed again, and reading stays cheap next to parsing. A
// parse that fails keeps nothing, so a bad file is refused (and logged by its parser) every time.
// Bounded by the bytes of the files held: past the limit the least recently asked for go, and a
// file larger than the limit is parsed but not kept. One thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace plat {

template <class T>
class ParsedFileCache {
public:
    explicit ParsedFileCache(size_t limitBytes) : limit_(limitBytes) {}

    // The form `parse` (std::optional<T>(std::string_view)) makes of `bytes`, the file `key`'s, or
    // nullptr when it makes none.
    template <class Parse>
    std::shared_ptr<const T> get(const std::string& key, std::string_view bytes, Parse&& parse) {
        if (const auto it = entries_.find(key); it != entries_.end()) {
            if (it->second.bytes == bytes) {
                it->second.used = ++clock_;
                return it->second.value;
            }
            held_ -= it->second.bytes.size();
            entries_.erase(it);
        }
        std::optional<T> parsed = parse(bytes);
        if (!parsed) return nullptr;
        auto value = std::make_shared<const T>(std::move(*parsed));
        if (bytes.size() <= limit_) {
            held_ += bytes.size();
            entries_[key] = {std::string(bytes), value, ++clock_};
            trim();
        }
        return value;
    }

    void clear() {
        entries_.clear();
        held_ = 0;
    }
    void setLimit(size_t bytes) {
        limit_ = bytes;
        trim();
    }
    size_t limit() const { return limit_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return held_; }

private:
    struct Entry {
        std::string bytes;
        std::shared_ptr<const T> value;
        uint64_t used = 0;
    };
    void trim() {
        while (held_ > limit_ && !entries_.empty()) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            held_ -= oldest->second.bytes.size();
            entries_.erase(oldest);
        }
    }

    std::unordered_map<std::string, Entry> entries_;
    size_t limit_;
    size_t held_ = 0;
    uint64_t clock_ = 0;
};

}  // namespace plat
