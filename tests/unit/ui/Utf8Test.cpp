/*
 * Checks the UTF-8 helpers on byte strings written out as escapes: which ones are valid, how
 * characters are counted and cut, and what malformed input decodes to. Validation only answers yes
 * or no, while decoding and appending put U+FFFD in place of what they cannot accept.
 */
#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace {

TEST(Utf8, ValidationRejectsEveryMalformedForm) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {"\xE4\xB8\xAD\xE6\x96\x87", true},      // 中文
        {"\xF0\x9F\x98\x80", true},              // U+1F600
        {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF
        {"\x80", false},                         // lone continuation
        {"\xE4\xB8", false},                     // cut sequence
        {"\xC0\xAF", false},                     // overlong '/'
        {"\xE0\x80\xAF", false},                 // overlong 3-byte
        {"\xED\xA0\x80", false},                 // surrogate
        {"\xF4\x90\x80\x80", false},             // above U+10FFFF
        {"\xFF", false},
        {"a\xE4" "b", false},                    // continuation missing mid-text
    };
    // The bytes are printed escaped, so a failing malformed case stays readable.
    for (const auto& c : cases) EXPECT_EQ(plat::utf8::isValid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, CountsAndCutsByCharacter) {
    const std::string s = "ab\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80";  // a b 中 文 😀
    EXPECT_EQ(plat::utf8::length(s), 5u);
    // The limit is in characters: three of them are 1 + 1 + 3 = 5 bytes.
    EXPECT_EQ(plat::utf8::truncate(s, 3), "ab\xE4\xB8\xAD");
    EXPECT_EQ(plat::utf8::truncate(s, 0), "");
    EXPECT_EQ(plat::utf8::truncate(s, 9), s);
    EXPECT_EQ(plat::utf8::previousBoundary(s, s.size()), s.size() - 4);
    // Positions are byte offsets: 5 is just after 中, which begins at 2.
    EXPECT_EQ(plat::utf8::previousBoundary(s, 5), 2u);
}

TEST(Utf8, DecodingBadBytesAlwaysProgresses) {
    // The literal is split because "a" is a hex digit and would be read as part of the escape
    // before it.
    const std::string s = "\xE4\xB8" "a\xE4\xB8\xAD";
    std::u32string out;
    // next moves pos forward itself; if it stood still on a bad byte, this loop would not end.
    for (size_t pos = 0; pos < s.size();) out += plat::utf8::next(s, pos);
    // The cut sequence gives one U+FFFD for each of its two bytes, and the "a" after it survives.
    EXPECT_EQ(out, (std::u32string{0xFFFD, 0xFFFD, U'a', 0x4E2D}));
    std::string back;
    plat::utf8::append(back, 0x4E2D);
    // A surrogate is no character, so U+FFFD is written, as EF BF BD.
    plat::utf8::append(back, 0xD800);
    EXPECT_EQ(back, "\xE4\xB8\xAD\xEF\xBF\xBD");
}

}  // namespace
