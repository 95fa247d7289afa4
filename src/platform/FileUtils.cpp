#include "platform/FileUtils.h"

#include <fcntl.h>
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
std::string withSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::string defaultWritable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return withSlash(std::string(xdg) + "/gameclient");
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(std::string(home) + "/.local/share/gameclient");
    return "/tmp/gameclient/";
}
}  // namespace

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
    for (auto& existing : roots_)
        if (existing == r) return;
    if (front)
        roots_.insert(roots_.begin(), r);
    else
        roots_.push_back(r);
    cache_.clear();
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::vector<std::string> all{updatePath()};
    all.insert(all.end(), roots_.begin(), roots_.end());
    return all;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return isRegularFile(name) ? name : "";
    if (!isSafeRelativePath(name)) return "";
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    for (const auto& root : searchPaths()) {
        std::string p = root + name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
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
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool FileUtils::writeFileAtomic(const std::string& absPath, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        PLOG_WARN("file") << "write of " << absPath << " failed: " << why;
        return false;
    };
    fs::path target(absPath);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = absPath + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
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
    if (::rename(tmp.c_str(), absPath.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& absPath) {
    std::error_code ec;
    fs::create_directories(absPath, ec);
    return fs::is_directory(absPath, ec);
}

bool FileUtils::removeFile(const std::string& absPath) {
    std::error_code ec;
    auto st = fs::symlink_status(absPath, ec);
    if (ec || fs::is_directory(st)) return false;
    return fs::remove(absPath, ec) && !ec;
}

bool FileUtils::removeDirectory(const std::string& absPath) {
    std::error_code ec;
    auto st = fs::symlink_status(absPath, ec);
    if (ec) return false;
    if (fs::is_symlink(st)) return fs::remove(absPath, ec);  // the link, not its target
    fs::remove_all(absPath, ec);                              // does not follow links inside
    return !ec;
}

bool FileUtils::exists(const std::string& absPath) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(absPath, ec));
}

bool FileUtils::isRegularFile(const std::string& absPath) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(absPath, ec));
}

bool FileUtils::isSafeRelativePath(std::string_view name) {
    if (name.empty() || name.size() > 1024) return false;
    if (name.front() == '/') return false;
    size_t start = 0;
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
