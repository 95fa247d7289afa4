#pragma once
// UTF-8 text as the client handles it: player input, layout texts and server names. Counting and
// cutting are by code point, so a cut never splits a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::utf8 {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool isValid(std::string_view s);

// Number of code points; meaningful for valid text (each lead byte counts once).
size_t length(std::string_view s);

// The first `maxChars` code points of valid text.
std::string_view truncate(std::string_view s, size_t maxChars);

// Decodes the code point at s[pos] and advances pos past it. An invalid sequence yields U+FFFD and
// advances one byte, so a loop over any bytes always ends.
char32_t next(std::string_view s, size_t& pos);

// Appends the UTF-8 form of cp (U+FFFD for a value that is not a scalar value).
void append(std::string& out, char32_t cp);

// Byte offset of the start of the last code point before `end` (0 when end is 0).
size_t previousBoundary(std::string_view s, size_t end);

}  // namespace plat::utf8
