#pragma once
// Read-only zip archives (the update program's packages). A bad or truncated archive, a missing
// or damaged entry is an error value with a message, never a crash. Entry names are the
// archive's own text: check them with FileUtils::isSafeRelativePath before using one as a path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace plat {

class ZipArchive {
public:
    // nullptr on failure, with the reason in *error when given.
    static std::unique_ptr<ZipArchive> openFile(const std::string& path, std::string* error = nullptr);
    // The archive keeps its own copy of the bytes.
    static std::unique_ptr<ZipArchive> openMemory(std::string bytes, std::string* error = nullptr);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Every entry's name in archive order (folders end in '/').
    std::vector<std::string> entryNames() const;
    bool contains(const std::string& name) const;
    // The whole content of one entry; nullopt (with the reason) when missing, encrypted, damaged
    // (checksum mismatch) or larger than maxBytes.
    std::optional<std::string> read(const std::string& name, std::string* error = nullptr,
                                    uint64_t maxBytes = kDefaultMaxEntryBytes) const;

    static constexpr uint64_t kDefaultMaxEntryBytes = 256ull << 20;

private:
    ZipArchive(zip* z, std::string bytes) : zip_(z), bytes_(std::move(bytes)) {}
    zip* zip_;
    std::string bytes_;  // backing store of a memory archive; must outlive zip_
};

}  // namespace plat
