/*
 * Decodes, encodes, counts and cuts UTF-8 held in plain byte strings. Strict checking lives in one
 * decoder, which validation and stepwise reading share. Counting and cutting only tell lead bytes
 * from continuation bytes (10xxxxxx), which is cheaper but relies on valid text.
 */
#include "platform/Utf8.h"

namespace plat::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the well-formed sequence starting at s[pos], or 0 when it is not one.
size_t sequenceLength(std::string_view s, size_t pos, char32_t* out) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and pass
    // the ASCII test below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        if (out) *out = b0;
        return 1;
    }
    size_t n;
    char32_t cp;
    char32_t min;
    // The lead byte gives the length, its payload bits and the smallest code point that needs this
    // length. C0 80 decodes to 0, below 0x80, so the final check rejects it as overlong.
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must precede the loop, which would otherwise read past the end of a cut sequence.
    if (pos + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (out) *out = cp;
    return n;
}

}  // namespace

bool isValid(std::string_view s) {
    for (size_t pos = 0; pos < s.size();) {
        const size_t n = sequenceLength(s, pos, nullptr);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

size_t length(std::string_view s) {
    size_t count = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string_view truncate(std::string_view s, size_t maxChars) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts at the lead byte after the last kept character, so its continuation bytes stay:
            // "aéb" cut to 2 keeps three bytes.
            if (count == maxChars) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

char32_t next(std::string_view s, size_t& pos) {
    char32_t cp = kReplacement;
    // Needs pos < s.size(), since the decoder reads s[pos] unchecked.
    const size_t n = sequenceLength(s, pos, &cp);
    pos += n ? n : 1;
    return n ? cp : kReplacement;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t previousBoundary(std::string_view s, size_t end) {
    if (end > s.size()) end = s.size();
    if (end == 0) return 0;
    // Steps back over at most three continuation bytes, the most a character can have, so a long
    // run of stray ones cannot drag the result far back.
    size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && end - i < 4) --i;
    return i;
}

}  // namespace plat::utf8
