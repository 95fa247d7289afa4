#pragma once
// The digest rule of the update files: MD5 of the text made by writing every byte of the file as
// two upper-case hexadecimal digits, given as 32 lower-case hexadecimal digits. The update server
// writes its `code` values by the same rule, and a match is exact text.
#include <optional>
#include <string>
#include <string_view>

namespace upd {

// Two upper-case hexadecimal digits per byte.
std::string hex(std::string_view data);
// Digest by the rule above; the empty data has the digest of the empty text.
std::string fileDataMd5(std::string_view data);
// True when `code` is absent or equals the digest of `data`.
bool checkFileDataWithMd5(std::string_view data, const std::optional<std::string>& code);

}  // namespace upd
