#pragma once
// File access: reading through a search path (the writable folder's upd/ always first, so an
// update overrides shipped files), a writable folder, and atomic writes. Names that come from
// outside (file lists, servers, players) must pass isSafeRelativePath before they touch a path.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

class FileUtils {
public:
    static FileUtils& instance();

    // The writable folder (ends in '/'); created on demand. Default: the user's data folder.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writable_; }
    // Where updates are installed: <writable>/upd/, searched before every root.
    std::string updatePath() const { return writable_ + "upd/"; }

    // Roots searched after <writable>/upd/, in order. Each ends in '/'.
    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root, bool front = false);
    std::vector<std::string> searchPaths() const;  // including upd/

    // Absolute path of the first root holding `name`, or "" (also for unsafe names). Cached.
    std::string fullPathForFilename(const std::string& name) const;
    void purgeCachedEntries() { cache_.clear(); }
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;

    // Absolute-path operations. Writes go to a temp file in the same folder and are renamed into
    // place, so a reader never sees half a file; false (with a reason) on any failure.
    static std::optional<std::string> readFile(const std::string& absPath);
    static bool writeFileAtomic(const std::string& absPath, std::string_view data, std::string* error = nullptr);
    static bool createDirectories(const std::string& absPath);
    // One folder level; true when it exists as a folder afterwards (a link does not count).
    static bool makeDirectory(const std::string& absPath);
    // rename(2): atomic within one file system, replacing a file at `to`.
    static bool renameFile(const std::string& from, const std::string& to);
    // Makes the folder's entries (renames, new and removed files) durable.
    static bool syncDirectory(const std::string& absPath);
    static bool removeFile(const std::string& absPath);
    // Removes a folder tree; symbolic links are removed as links, never followed.
    static bool removeDirectory(const std::string& absPath);
    static bool exists(const std::string& absPath);
    static bool isRegularFile(const std::string& absPath);  // not following a final link

    // Removes, below `dir` (links not followed), the temporaries that writeFileAtomic leaves when
    // the process dies mid-write: "<name>.tmp.<pid>" of this process or of one no longer running.
    // `keep` (a path relative to `dir`) spares a file that merely looks like one. Returns the count.
    static size_t removeStaleTemporaries(const std::string& dir,
                                         const std::function<bool(const std::string&)>& keep = {});

    // Tests stand in for a process that dies between two file-system changes: every change asks
    // the gate first (its kind and path) and fails, changing nothing, when the gate says no.
    using ChangeGate = std::function<bool(const char* change, const std::string& path)>;
    static void setChangeGate(ChangeGate gate);

    // A name from outside: relative, '/'-separated, no "..", ".", empty segment, backslash, NUL
    // or drive colon.
    static bool isSafeRelativePath(std::string_view name);

private:
    FileUtils();
    std::string writable_;
    std::vector<std::string> roots_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace plat
