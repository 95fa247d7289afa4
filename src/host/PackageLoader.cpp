/*
 * Chooses which copy of a code package to run, unzips its module in memory and maps it with
 * dlopen. loadPackage tries the update copy first, comparing its MD5 with the digest passed in,
 * and then turns to the shipped roots. fromBytes and openModule do the unpacking and mapping, and
 * the resulting LoadedModule owns both the handle and the descriptor. listedCode looks such a
 * digest up in the file list.
 */
#include "host/PackageLoader.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/ZipArchive.h"
#include "update/launcher/Digest.h"
#include "update/launcher/FileList.h"

namespace host {
namespace {
constexpr const char* kTag = "package";

// dlopen wants a path, so the descriptor is named through /proc; the path is good only while the
// descriptor is open.
std::string fdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The search path without upd/: where the shipped files are.
std::vector<std::string> shippedRoots() {
    auto roots = plat::FileUtils::instance().searchPaths();
    // Compared as plain strings, so the entry is removed only if the search path spells it exactly
    // like updatePath().
    std::erase(roots, plat::FileUtils::instance().updatePath());
    return roots;
}

// Writes the module into an anonymous in-memory file and loads it from there.
void* openModule(const std::string& bytes, const std::string& label, int& fdOut, std::string* why) {
    int fd = ::memfd_create(label.c_str(), MFD_CLOEXEC);
    if (fd < 0) {
        *why = std::string("memfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    size_t off = 0;
    // write() may take fewer bytes than it was given, so the loop goes on from `off`; an
    // interrupted call is simply repeated.
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = std::string("write: ") + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        off += static_cast<size_t>(n);
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps
    // the module's symbols from resolving those of modules loaded later.
    void* h = ::dlopen(fdPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        *why = std::string("dlopen: ") + ::dlerror();
        ::close(fd);
        return nullptr;
    }
    // Set on success only: the failure paths have closed the descriptor themselves, and the caller
    // must not own it.
    fdOut = fd;
    return h;
}

LoadedModule fromBytes(std::string bytes, const std::string& relPath, const std::string& origin, std::string* why) {
    std::string err;
    auto zip = plat::ZipArchive::openMemory(std::move(bytes), &err);
    if (!zip) {
        *why = "bad archive: " + err;
        return {};
    }
    // A module is code of our own build, verified by its digest before this: the cap only guards
    // against a runaway archive, and a sanitizer build's module comes close to the default 256 MB.
    constexpr uint64_t kMaxModuleBytes = 1ull << 30;
    auto so = zip->read(kModuleEntryName, &err, kMaxModuleBytes);
    if (!so) {
        *why = "no module in the package: " + err;
        return {};
    }
    int fd = -1;
    void* h = openModule(*so, relPath, fd, why);
    if (!h) return {};
    return LoadedModule(h, fd, origin);
}
}  // namespace

LoadedModule& LoadedModule::operator=(LoadedModule&& o) noexcept {
    // Without this test a self-move would unload the very module it is meant to keep.
    if (this != &o) {
        unload();
        handle_ = o.handle_;
        fd_ = o.fd_;
        origin_ = std::move(o.origin_);
        o.handle_ = nullptr;
        o.fd_ = -1;
    }
    return *this;
}

// The pointer is valid only while the module is mapped, so it must not be used after unload().
void* LoadedModule::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

// Does nothing on an empty or already unloaded object, so the destructor may follow an explicit
// call. The probe below needs fd_ still open: RTLD_NOLOAD returns a handle only if the module is
// still mapped, and that handle counts as a reference which must be closed again.
void LoadedModule::unload() {
    if (!handle_) return;
    ::dlclose(handle_);
    handle_ = nullptr;
    // A module that stays mapped (the loader may keep one) keeps its descriptor, and so its name.
    if (void* still = ::dlopen(fdPath(fd_).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(still);
        PLOG_INFO(kTag) << origin_ << " module stays mapped after unloading";
    } else {
        ::close(fd_);
    }
    fd_ = -1;
}

LoadedModule loadPackage(const std::string& relPath, const std::optional<std::string>& code, std::string* why) {
    auto& fu = plat::FileUtils::instance();
    fu.purgeCachedEntries();
    std::string reason;
    // Joined without a separator, here and for the shipped roots, so each root must end in '/'.
    const std::string updCopy = fu.updatePath() + relPath;
    if (plat::FileUtils::isSafeRelativePath(relPath) && plat::FileUtils::isRegularFile(updCopy)) {
        auto bytes = plat::FileUtils::readFile(updCopy);
        if (!code) {
            PLOG_WARN(kTag) << "upd/" << relPath << " is not loaded: the file list gives no digest for it";
        } else if (!bytes || upd::fileDataMd5(*bytes) != *code) {
            PLOG_WARN(kTag) << "upd/" << relPath << " is not loaded: its digest differs from " << *code;
        } else {
            // A failure here is not final: the shipped copies come next, and `reason` is kept in
            // case none is found.
            auto m = fromBytes(std::move(*bytes), relPath, "upd", &reason);
            if (m) {
                PLOG_INFO(kTag) << "loaded upd/" << relPath;
                return m;
            }
            PLOG_WARN(kTag) << "upd/" << relPath << " is not loaded: " << reason;
        }
    }
    for (const auto& root : shippedRoots()) {
        // A missing or unreadable copy moves the search to the next root, but one that was read
        // and did not load ends it.
        if (!plat::FileUtils::isRegularFile(root + relPath)) continue;
        auto bytes = plat::FileUtils::readFile(root + relPath);
        if (!bytes) continue;
        auto m = fromBytes(std::move(*bytes), relPath, "shipped", &reason);
        if (m) {
            PLOG_INFO(kTag) << "loaded " << root << relPath;
            return m;
        }
        PLOG_ERROR(kTag) << root << relPath << " is not loaded: " << reason;
        break;
    }
    // `reason` stays empty when no copy got as far as being unpacked, which includes an update
    // copy turned down over its digest.
    if (why) *why = reason.empty() ? "no package " + relPath : reason;
    return {};
}

std::optional<std::string> listedCode(const std::string& name, int64_t appVersion) {
    std::optional<upd::FileList> list;
    if (auto text = plat::FileUtils::readFile(plat::FileUtils::instance().updatePath() + upd::kFileListName))
        list = upd::parseFileList(*text);
    // A list in upd/ written for another app version is dropped, and the shipped one takes its
    // place.
    if (list && list->appVersion != appVersion) list.reset();
    if (!list) {
        for (const auto& root : shippedRoots()) {
            // The first shipped list that can be read decides, even if it does not parse; its
            // version is not compared.
            if (auto text = plat::FileUtils::readFile(root + upd::kFileListName)) {
                list = upd::parseFileList(*text);
                break;
            }
        }
    }
    // `f` points into `list`, so the digest is returned as a copy. No list, no entry and an entry
    // without a digest all give nullopt.
    const upd::FileInfo* f = list ? list->find(name) : nullptr;
    return f ? f->code : std::nullopt;
}

}  // namespace host
