#pragma once
// The file list "flist.txt": one JSON record, read as data only. A text that does not yield the
// whole record (or names a path that could leave upd/, or lacks a valid signature when a key is
// configured) is no list at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace upd {

struct FileInfo {
    std::string name;                 // relative path under the server base and under upd/
    std::optional<std::string> code;  // digest (Digest.h); absent: any content is accepted
    int64_t size = 0;                 // bytes, for the progress display only
};

struct FileList {
    int64_t appVersion = 0;
    nlohmann::json version;               // text or number; equal lists have equal values
    std::vector<std::string> dirPaths;    // folders under upd/, created in list order
    std::vector<FileInfo> fileInfoList;   // in download order

    const FileInfo* find(std::string_view name) const;
    std::string versionText() const;
};

// The list's own name, which no entry may take.
inline constexpr const char* kFileListName = "flist.txt";

// `publicKey` (Base64 Ed25519) empty: unsigned lists are accepted; otherwise the record's `sign`
// must verify. `why` gets the reason of a refusal.
std::optional<FileList> parseFileList(std::string_view text, std::string_view publicKey = {},
                                      std::string* why = nullptr);

// The record as JSON text; signed with `privateKey` when one is given (tools and tests).
std::string writeFileList(const FileList& list, std::string_view privateKey = {});

// A list entry's name: safe relative path that is not the list itself.
bool isValidListName(std::string_view name);

}  // namespace upd
