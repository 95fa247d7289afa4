#pragma once
// Loads a code package: a zip holding one module ("module.so"), found by relative path through
// the search path. A copy in upd/ is used only when its bytes match the digest the caller
// vouches for; otherwise (no digest, a mismatch, a bad archive) the shipped copy is used. The
// digest is checked on the very bytes the module is taken from, and the module is loaded from
// an in-memory file, so nothing on disk can change between the check and the load.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(void* handle, int fd, std::string origin) : handle_(handle), fd_(fd), origin_(std::move(origin)) {}
    LoadedModule(LoadedModule&& o) noexcept : handle_(o.handle_), fd_(o.fd_), origin_(std::move(o.origin_)) {
        o.handle_ = nullptr;
        o.fd_ = -1;
    }
    LoadedModule& operator=(LoadedModule&& o) noexcept;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { unload(); }

    explicit operator bool() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;
    // Where the module came from: "upd" or "shipped".
    const std::string& origin() const { return origin_; }
    void unload();

private:
    void* handle_ = nullptr;
    // The in-memory file stays open while the module is mapped: the loader knows a module by its
    // path, and a reused descriptor number would make it hand back the old module.
    int fd_ = -1;
    std::string origin_;
};

inline constexpr const char* kModuleEntryName = "module.so";

// `relPath` such as "lib/32b/game.zip". Empty on failure, with the reason in *why.
LoadedModule loadPackage(const std::string& relPath, const std::optional<std::string>& code, std::string* why);

// The digest the current file list gives `name`: upd/flist.txt when it reads as a list of this
// app version, else the shipped list.
std::optional<std::string> listedCode(const std::string& name, int64_t appVersion);

}  // namespace host
