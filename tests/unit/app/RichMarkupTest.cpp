/*
 * Feeds markup strings to the parser and compares the elements it returns, without any node or
 * font. Most checks flatten the result into one string, so text, size, colour and spacers are
 * compared together. The parser state is passed in by reference and carries the font from one text
 * to the next, so tests that need a clean start build a new state. The entity functions are
 * checked on their own at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/RichMarkup.h"
#include "config.h"

namespace {

using K = RichElement::Kind;
const RichColor kWhite{255, 255, 255};

// "text@size#rrggbb" per element, "\n" and "\t" for spacers: one string shows the whole result.
std::string describe(const std::vector<RichElement>& els) {
    std::string s;
    for (const auto& e : els) {
        if (!s.empty()) s += "|";
        if (e.kind == K::NewLine) { s += "\\n"; continue; }
        if (e.kind == K::Tab) { s += "\\t" + std::to_string(static_cast<int>(e.size)); continue; }
        // Six hex digits and the closing zero take seven characters, so eight are enough.
        char col[8];
        std::snprintf(col, sizeof col, "%02x%02x%02x", e.color.r, e.color.g, e.color.b);
        // The cast cuts off fractions, so an element of size 32.5 is written as 32.
        s += e.text + "@" + std::to_string(static_cast<int>(e.size)) + "#" + col;
    }
    return s;
}

// Builds a new state for each call, so no case inherits a size, colour or font from another.
std::string parse(const std::string& text, float size = 30) {
    RichMarkupState st{size, kWhite, {}};
    return describe(parseRichMarkup(text, st));
}

}  // namespace

TEST(RichMarkup, Cases) {
    struct Case {
        const char* markup;
        const char* expected;
    };
    // Size tags work on the current size: 30 + 2.5 is 32.5, times 2 is 65, the division by 0 is
    // ignored, and 65 / 4 is 16.25, shown as 16. Unreadable tags vanish but still split the text
    // into elements.
    const Case cases[] = {
        {"plain", "plain@30#ffffff"},
        {"<#f00>red<!>back", "red@30#ff0000|back@30#ffffff"},
        {"<#12ab3c>x", "x@30#12ab3c"},
        {"<#12ab3>five<#ggg>bad<#>none", "five@30#ffffff|bad@30#ffffff|none@30#ffffff"},
        {"<-10>small<20>twenty", "small@20#ffffff|twenty@20#ffffff"},
        {"<+2.5>a<*2>b</0>c</4>d", "a@32#ffffff|b@65#ffffff|c@65#ffffff|d@16#ffffff"},
        {"<60>big<!>norm", "big@60#ffffff|norm@30#ffffff"},
        {"visible<#f00 hidden", "visible@30#ffffff"},
        {"&lt;word&gt; &amp;lt; &quot;&#039;", "<word> &lt; \"'@30#ffffff"},
        {"<unknown>a< >b<>c", "a@30#ffffff|b@30#ffffff|c@30#ffffff"},
        {"< #0f0 >green", "green@30#00ff00"},
        {"one\ntwo\tx", "one@30#ffffff|\\n|two@30#ffffff|\\t30|x@30#ffffff"},
        {"<100000>huge<-100000>tiny", "huge@200#ffffff|tiny@4#ffffff"},   // clamped
        {"<nan>a<inf>b<0x20>c", "a@30#ffffff|b@30#ffffff|c@30#ffffff"}, // not decimal numbers
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.markup), c.expected) << c.markup;
}

TEST(RichMarkup, FontTagPersistsAcrossTextsUntilReset) {
    RichMarkupState st{30, kWhite, {}};
    auto first = parseRichMarkup(std::string("<font ") + TTF_FILE::FZDH + ">a", st);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].font, TTF_FILE::FZDH);
    // The same state goes in again, so the font set by the first text still holds although this
    // one has no tag.
    auto second = parseRichMarkup("b", st);
    EXPECT_EQ(second[0].font, TTF_FILE::FZDH);
    // Covers both the reset to the default font and the second spelling of the tag, with an
    // underscore instead of a space.
    auto third = parseRichMarkup(std::string("c<!>d<font_") + TTF_FILE::FZDH + ">e", st);
    EXPECT_EQ(third[0].font, TTF_FILE::FZDH);
    EXPECT_EQ(third[1].font, TTF_FILE::FZY4);
    EXPECT_EQ(third[2].font, TTF_FILE::FZDH);
}

TEST(RichMarkup, UnknownFontsAreRefused) {
    RichMarkupState st{30, kWhite, {}};
    // A refused tag is dropped from the text and leaves the default font in force, whether the
    // path is absolute, climbs upwards or just names a font that is not known.
    for (const char* tag : {"<font /etc/passwd>a", "<font ../../x.ttf>a", "<font Font/Other.TTF>a"}) {
        auto els = parseRichMarkup(tag, st);
        ASSERT_EQ(els.size(), 1u) << tag;
        EXPECT_EQ(els[0].font, TTF_FILE::FZY4) << tag;
    }
}

TEST(RichMarkup, EntitiesRoundTrip) {
    const std::string raw = "a<b>&\"c'";
    EXPECT_EQ(htmlEncode(raw), "a&lt;b&gt;&amp;&quot;c&#039;");
    // Decoding must give back exactly what was encoded, with all five special characters in the
    // sample.
    EXPECT_EQ(htmlDecode(htmlEncode(raw)), raw);
    EXPECT_EQ(htmlDecode("&amp;gt;"), "&gt;");  // a decoded '&' starts no further entity
}
