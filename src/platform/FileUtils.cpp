/*
 * Finds files by relative name in the update path and the search roots, reads them whole, and
 * makes changes on disk. Lookups go through fullPathForFilename() and a cache, which is emptied
 * when the writable path or the roots change. The functions that create, rename or remove
 * something first ask a gate shared by the whole process. Whole-file writes go through a temporary
 * named after the process, and removeStaleTemporaries() clears those whose process has ended.
 */
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace plat {
namespace {
// Roots are joined to names by plain concatenation, hence the slash. An empty string stays empty
// and does not become "/".
std::string withSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// A variable that is set but empty counts as unset, so the choice falls through to the next one.
std::string defaultWritable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return withSlash(std::string(xdg) + "/gameclient");
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(std::string(home) + "/.local/share/gameclient");
    return "/tmp/gameclient/";
}

FileUtils::ChangeGate& changeGate() {
    static FileUtils::ChangeGate gate;
    return gate;
}

// With no gate installed every change is allowed. The gate is told the kind of change and the path
// it affects.
bool allowed(const char* change, const std::string& path) {
    auto& gate = changeGate();
    return !gate || gate(change, path);
}

// writeFileAtomic() builds names with this and tempOwner() takes them apart, so both must keep the
// same form.
constexpr std::string_view kTempInfix = ".tmp.";

// The pid of a temporary's name ("<name>.tmp.<pid>"), or 0.
long tempOwner(const std::string& file) {
    // The last infix counts: "a.tmp.5.tmp.12" belongs to 12. A name with nothing before the infix
    // is no temporary.
    size_t at = file.rfind(kTempInfix);
    if (at == std::string::npos || at == 0) return 0;
    std::string_view digits(file.c_str() + at + kTempInfix.size());
    // Nine digits at most, so the number fits a 32-bit pid.
    if (digits.empty() || digits.size() > 9) return 0;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Signal 0 only tests whether the process exists. Only ESRCH means gone: EPERM comes from a live
// process of another user. This process's own pid counts as gone, because a leftover may carry a
// reused number, so the cleanup must not run while this process is writing in that folder.
bool ownerGone(long pid) { return pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); }
}  // namespace

void FileUtils::setChangeGate(ChangeGate gate) { changeGate() = std::move(gate); }

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() : writable_(defaultWritable()) {}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    roots_.clear();
    for (auto& r : roots) roots_.push_back(withSlash(r));
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& root, bool front) {
    std::string r = withSlash(root);
    // A root already listed keeps its place, even when `front` is asked for.
    for (auto& existing : roots_)
        if (existing == r) return;
    if (front)
        roots_.insert(roots_.begin(), r);
    else
        roots_.push_back(r);
    cache_.clear();
}

std::vector<std::string> FileUtils::searchPaths() const {
    // The update path comes first, so a file there hides one of the same name in the roots.
    std::vector<std::string> all{updatePath()};
    all.insert(all.end(), roots_.begin(), roots_.end());
    return all;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // An absolute path skips the roots and the cache. A symbolic link is refused here, while the
    // search below follows links.
    if (!name.empty() && name.front() == '/') return isRegularFile(name) ? name : "";
    if (!isSafeRelativePath(name)) return "";
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    for (const auto& root : searchPaths()) {
        std::string p = root + name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
            // Only hits are kept, so a file that was missing can be found later. A hit is not
            // checked again until the cache is cleared, even if an earlier root gains the same
            // name.
            cache_[name] = p;
            return p;
        }
    }
    return "";
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string p = fullPathForFilename(name);
    if (p.empty()) return std::nullopt;
    return readFile(p);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    auto s = getStringFromFile(name);
    if (!s) return std::nullopt;
    return std::vector<uint8_t>(s->begin(), s->end());
}

std::optional<std::string> FileUtils::readFile(const std::string& absPath) {
    std::error_code ec;
    if (!fs::is_regular_file(absPath, ec)) return std::nullopt;  // a folder "opens" but reads nothing
    std::ifstream in(absPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this sets failbit on ss and not on the input, so the result is an empty
    // string and not nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// Readers of absPath see either the old content or all of the new. The temporary lies in the same
// folder, so the rename stays within one file system, and fsync() comes before it so that the name
// does not reach data still unwritten after a crash. To make the rename itself durable, call
// syncDirectory() on the folder.
bool FileUtils::writeFileAtomic(const std::string& absPath, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        PLOG_WARN("file") << "write of " << absPath << " failed: " << why;
        return false;
    };
    fs::path target(absPath);
    if (target.has_parent_path() && !createDirectories(target.parent_path().string()))
        return fail("cannot create its folder");
    std::string tmp = absPath + std::string(kTempInfix) + std::to_string(::getpid());
    if (!allowed("create", tmp)) return fail("refused");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    size_t off = 0;
    // write() may take only part of the data: if it accepts 4096 of 10000 bytes, the next round
    // starts at offset 4096. An interrupted call is repeated.
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Copied first, because close() and unlink() may change errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (!allowed("rename", absPath)) return fail("refused");
    if (::rename(tmp.c_str(), absPath.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& absPath) {
    std::error_code ec;
    // An existing folder succeeds without asking the gate, which thus hears only of real changes.
    if (fs::is_directory(absPath, ec)) return true;
    if (!allowed("mkdir", absPath)) return false;
    fs::create_directories(absPath, ec);
    // Judged by what is there now, since create_directories() also returns false when the folder
    // already exists, for example when another process has just made it.
    return fs::is_directory(absPath, ec);
}

// Makes one level only; the parent must exist. lstat() does not follow links, so a link to a
// folder is refused. After EEXIST the second lstat() decides: a folder made meanwhile by someone
// else is fine, anything else is not.
bool FileUtils::makeDirectory(const std::string& absPath) {
    struct stat st{};
    if (::lstat(absPath.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!allowed("mkdir", absPath)) return false;
    if (::mkdir(absPath.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return ::lstat(absPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Replaces an existing file at `to`, and fails across file systems. The gate is asked about the
// destination only.
bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    if (!allowed("rename", to)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        PLOG_WARN("file") << "cannot move " << from << " to " << to << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

// Flushes the folder's own entries, so that files created or renamed in it keep their names after
// a crash.
bool FileUtils::syncDirectory(const std::string& absPath) {
    int fd = ::open(absPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

size_t FileUtils::removeStaleTemporaries(const std::string& dir, const std::function<bool(const std::string&)>& keep) {
    std::error_code ec;
    // A `dir` that is itself a symbolic link is not scanned.
    if (!fs::is_directory(fs::symlink_status(dir, ec))) return 0;
    std::vector<fs::path> stale;
    // Matches are collected first and removed afterwards, so the tree does not change under the
    // iterator. An iteration error ends the walk, and what was found until then is still removed.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        long pid = tempOwner(it->path().filename().string());
        if (pid <= 0 || !ownerGone(pid)) continue;
        // `keep` receives the path relative to `dir`, with '/' separators.
        if (keep && keep(fs::relative(it->path(), dir, ec).generic_string())) continue;
        stale.push_back(it->path());
    }
    size_t removed = 0;
    for (const auto& p : stale)
        if (removeFile(p.string())) {
            PLOG_INFO("file") << "removed the stale temporary " << p.string();
            ++removed;
        }
    return removed;
}

// Removes a symbolic link itself and refuses a folder. Also false when there was nothing to
// remove.
bool FileUtils::removeFile(const std::string& absPath) {
    if (!allowed("remove", absPath)) return false;
    std::error_code ec;
    auto st = fs::symlink_status(absPath, ec);
    if (ec || fs::is_directory(st)) return false;
    return fs::remove(absPath, ec) && !ec;
}

bool FileUtils::removeDirectory(const std::string& absPath) {
    if (!allowed("remove", absPath)) return false;
    std::error_code ec;
    auto st = fs::symlink_status(absPath, ec);
    if (ec) return false;
    if (fs::is_symlink(st)) return fs::remove(absPath, ec);  // the link, not its target
    fs::remove_all(absPath, ec);                              // does not follow links inside
    return !ec;
}

// Does not follow links, so a link whose target is missing still exists here.
bool FileUtils::exists(const std::string& absPath) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(absPath, ec));
}

// A link to a file does not count, unlike in readFile(), which follows it.
bool FileUtils::isRegularFile(const std::string& absPath) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(absPath, ec));
}

bool FileUtils::isSafeRelativePath(std::string_view name) {
    if (name.empty() || name.size() > 1024) return false;
    if (name.front() == '/') return false;
    size_t start = 0;
    // `<=` lets the loop see the empty segment after a final slash, so "a/" is refused like
    // "a//b". Dots are refused only as a whole segment: "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (c == '\\' || c == '\0' || c == ':') return false;
        start = end + 1;
        if (end == name.size()) break;
    }
    return true;
}

}  // namespace plat
