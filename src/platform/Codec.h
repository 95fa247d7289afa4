#pragma once
// Digests and text encodings of bytes. Bytes travel as std::string (any byte values).
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Standard alphabet with '=' padding.
std::string base64Encode(std::string_view bytes);
// Accepts the standard alphabet, with or without final padding, ignoring ASCII white space (line
// breaks of wrapped text). Anything else (a foreign character, data after padding, a length that
// cannot come from an encoder) is rejected: nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// RFC 3986 percent-encoding: every byte but A-Z a-z 0-9 - . _ ~ and those in `keep` becomes %XX
// (upper case). A URL path keeps "/".
std::string percentEncode(std::string_view bytes, std::string_view keep = {});

}  // namespace plat
