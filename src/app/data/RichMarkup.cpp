/*
 * Scans a marked-up text once from left to right and cuts it at tags, newlines and tabs; each
 * stretch between cuts becomes one element in the style in force there. parseRichMarkup does the
 * cutting, while Parser holds the running style, which tag changes and flush stamps onto the text.
 * Colour and size start again from the state's defaults on each call, but the font lives in the
 * caller's state and runs on into the next text. Entities are decoded only after the cutting, so
 * an escaped &lt; cannot open a tag.
 */
#include "app/data/RichMarkup.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "config.h"
#include "platform/Log.h"

namespace {

// The search resumes behind the inserted text, so a replacement that contains the pattern ("&" to
// "&amp;") is not matched again. The pattern must not be empty, or the loop would never end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A plain decimal number: optional sign, digits with an optional fraction, optional exponent.
bool readNumber(std::string_view s, double& out) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, "." and "+" do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++exp;
        if (exp == 0) return false;
        i = j;
    }
    // The whole text has to be used up, so "12px" is no number.
    if (i != s.size()) return false;
    // strtod needs a terminated string, which a view does not promise.
    const std::string text(s);
    const double v = std::strtod(text.c_str(), nullptr);
    // "1e999" overflows to infinity and is refused; out is written only on success.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(std::string_view body, RichColor& out) {
    if (body.empty() || body[0] != '#' || (body.size() != 4 && body.size() != 7)) return false;
    int v[6];
    const auto hex = body.substr(1);
    for (size_t i = 0; i < hex.size(); ++i)
        if ((v[i] = hexDigit(hex[i])) < 0) return false;
    if (hex.size() == 3) {
        // Times 17 repeats the digit: f gives 15 * 17 = 255, and 8 gives 136, the same as 88 in
        // the long form.
        out = {static_cast<uint8_t>(v[0] * 17), static_cast<uint8_t>(v[1] * 17), static_cast<uint8_t>(v[2] * 17)};
    } else {
        out = {static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
               static_cast<uint8_t>(v[4] * 16 + v[5])};
    }
    return true;
}

bool isKnownFont(std::string_view name) { return name == TTF_FILE::FZDH || name == TTF_FILE::FZY4; }

struct Parser {
    RichMarkupState& st;
    double size;
    RichColor color;
    std::vector<RichElement> out;

    void flush(std::string_view run) {
        if (run.empty()) return;
        RichElement e;
        e.text = htmlDecode(run);
        e.color = color;
        // Only the emitted size is clamped, not the running one, so steps can cancel out: 30 after
        // <*100> and </100> is 30 again, where clamping each step would leave 2.
        e.size = static_cast<float>(std::clamp(size, double(kRichMinFontSize), double(kRichMaxFontSize)));
        e.font = st.font;
        out.push_back(std::move(e));
    }

    void tag(std::string_view body) {
        body = trim(body);
        if (body.empty()) return;
        double n = 0;
        RichColor c;
        if (readColor(body, c)) {
            color = c;
        } else if (body == "!") {
            color = st.defaultColor;
            size = st.defaultSize;
            st.font = TTF_FILE::FZY4;
        } else if (std::string_view("+-*/").find(body[0]) != std::string_view::npos && readNumber(body.substr(1), n)) {
            // The signs are tested before plain numbers, so <-5> takes 5 off the size and does not
            // set it to -5.
            switch (body[0]) {
            case '+': size += n; break;
            case '-': size -= n; break;
            case '*': size *= n; break;
            default:
                if (n != 0) size /= n;
            }
            // Repeated steps can overflow even though each operand is finite; std::clamp could not
            // repair a NaN.
            if (!std::isfinite(size)) size = st.defaultSize;
        } else if (readNumber(body, n)) {
            size = n;
        } else if (body.size() > 5 && (body.substr(0, 5) == "font " || body.substr(0, 5) == "font_")) {
            const auto name = body.substr(5);
            if (isKnownFont(name))
                st.font = std::string(name);
            else
                PLOG_WARN("richtext") << "unknown font in markup: " << name;
        }
    }
};

}  // namespace

std::vector<RichElement> parseRichMarkup(std::string_view text, RichMarkupState& state) {
    if (state.font.empty()) state.font = TTF_FILE::FZY4;
    Parser p{state, state.defaultSize, state.defaultColor, {}};
    size_t runStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            // The run before the tag goes out first, so that it keeps the style from before the
            // change.
            p.flush(text.substr(runStart, i - runStart));
            const auto close = text.find('>', i + 1);
            if (close == std::string_view::npos) return std::move(p.out);  // the rest is hidden
            p.tag(text.substr(i + 1, close - i - 1));
            i = runStart = close + 1;
            continue;
        }
        if (c == '\n' || c == '\t') {
            p.flush(text.substr(runStart, i - runStart));
            RichElement e;
            e.kind = c == '\n' ? RichElement::Kind::NewLine : RichElement::Kind::Tab;
            e.size = static_cast<float>(std::clamp(p.size, double(kRichMinFontSize), double(kRichMaxFontSize)));
            p.out.push_back(std::move(e));
            runStart = ++i;
            continue;
        }
        ++i;
    }
    p.flush(text.substr(runStart));
    // A member is not moved implicitly on return; without std::move the vector would be copied.
    return std::move(p.out);
}

std::string htmlDecode(std::string_view text) {
    std::string s(text);
    s = replaceAll(std::move(s), "&gt;", ">");
    s = replaceAll(std::move(s), "&lt;", "<");
    s = replaceAll(std::move(s), "&#039;", "'");
    s = replaceAll(std::move(s), "&quot;", "\"");
    // The ampersand comes last: "&amp;lt;" has to become "&lt;", and decoding it earlier would
    // turn that into "<".
    return replaceAll(std::move(s), "&amp;", "&");
}

std::string htmlEncode(std::string_view text) {
    std::string s(text);
    // The ampersand comes first, or those of the entities added below would be encoded again,
    // turning "<" into "&amp;lt;".
    s = replaceAll(std::move(s), "&", "&amp;");
    s = replaceAll(std::move(s), "\"", "&quot;");
    s = replaceAll(std::move(s), "'", "&#039;");
    s = replaceAll(std::move(s), "<", "&lt;");
    return replaceAll(std::move(s), ">", "&gt;");
}
