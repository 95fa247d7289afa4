/*
 * Maps list names to absolute paths under one root and works on disk only for names that pass.
 * Each operation starts with path(), which rejects an invalid name or one whose existing parents
 * include a link or a plain file; write() and makeDirs() then have makeParents() build the way
 * before their final step. The root string is the only state, so every call looks at the disk
 * afresh.
 */
#include "update/launcher/UpdFolder.h"

#include <sys/stat.h>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "update/launcher/FileList.h"

namespace upd {
namespace {
enum class Kind { Missing, Folder, Other };

// lstat does not follow links, so a link to a folder comes out as Other and path() refuses it.
Kind kindOf(const std::string& p) {
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}
}  // namespace

UpdFolder::UpdFolder(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

std::optional<std::string> UpdFolder::path(std::string_view name) const {
    if (!isValidListName(name)) return std::nullopt;
    std::string full = root_;
    size_t start = 0;
    // For "a/b/c.txt" this checks root + "a", then root + "a/b". The last part has no slash after
    // it, so it is not examined here and stays the caller's concern.
    for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', start)) {
        full.append(name.substr(start, slash - start));
        Kind k = kindOf(full);
        if (k == Kind::Missing) break;  // nothing below can be a link yet
        if (k == Kind::Other) {
            PLOG_WARN("launcher") << "refusing " << name << ": " << full << " is not a folder";
            return std::nullopt;
        }
        full += '/';
        start = slash + 1;
    }
    return root_ + std::string(name);
}

bool UpdFolder::makeParents(std::string_view name) const {
    // The whole way is checked before the first folder is created, so a refused name leaves
    // nothing behind.
    if (!path(name)) return false;
    std::string full = root_;
    size_t start = 0;
    for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', start)) {
        full.append(name.substr(start, slash - start));
        if (!plat::FileUtils::makeDirectory(full)) return false;  // a link or a file took the place
        full += '/';
        start = slash + 1;
    }
    return true;
}

bool UpdFolder::makeDirs(std::string_view name) const {
    auto p = path(name);
    if (!p || !makeParents(name)) return false;
    return plat::FileUtils::makeDirectory(*p);
}

bool UpdFolder::write(std::string_view name, std::string_view data) const {
    auto p = path(name);
    if (!p || !makeParents(name)) {
        PLOG_WARN("launcher") << "cannot write " << name << " inside " << root_;
        return false;
    }
    // Only a folder is turned away: a link passes, since the rename replaces the link itself and
    // not its target.
    if (kindOf(*p) == Kind::Folder) return false;
    return plat::FileUtils::writeFileAtomic(*p, data);
}

std::optional<std::string> UpdFolder::read(std::string_view name) const {
    auto p = path(name);
    if (!p || !plat::FileUtils::isRegularFile(*p)) return std::nullopt;
    return plat::FileUtils::readFile(*p);
}

bool UpdFolder::isRegularFile(std::string_view name) const {
    auto p = path(name);
    return p && plat::FileUtils::isRegularFile(*p);
}

bool UpdFolder::removeRegularFile(std::string_view name) const {
    auto p = path(name);
    if (!p || !plat::FileUtils::isRegularFile(*p)) return false;
    return plat::FileUtils::removeFile(*p);
}

}  // namespace upd
