#pragma once
// File operations inside the writable upd/ folder for names that come from a file list. Every
// name must be a valid list name, and no folder on the way may be a link or a non-folder, so an
// operation never leaves upd/. Removal takes only regular files and never follows a link.
#include <optional>
#include <string>
#include <string_view>

namespace upd {

class UpdFolder {
public:
    explicit UpdFolder(std::string root);  // absolute, ends in '/'
    const std::string& root() const { return root_; }

    // Absolute path of `name` inside the folder, or nullopt when that could leave it.
    std::optional<std::string> path(std::string_view name) const;
    // Creates the missing folders that lead to `name` (not `name` itself).
    bool makeParents(std::string_view name) const;
    // Creates the folder `name` and its missing parents.
    bool makeDirs(std::string_view name) const;

    // Whole-file write through a temp file and rename, parents created as needed.
    bool write(std::string_view name, std::string_view data) const;
    // Content of a regular file (a final link is not followed).
    std::optional<std::string> read(std::string_view name) const;
    bool isRegularFile(std::string_view name) const;
    bool removeRegularFile(std::string_view name) const;

private:
    std::string root_;
};

}  // namespace upd
