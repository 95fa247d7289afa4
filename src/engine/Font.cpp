/*
 * Holds the current font service, with an approximate one as the default, and breaks text into
 * lines by that service's measurements. wrapText steps through UTF-8 by lead byte, adds up widths
 * and remembers the last place where the line may break. Changing the service therefore changes
 * where lines break.
 */
#include "engine/Font.h"

#include <cmath>

#include "engine/Texture.h"

namespace eng {
namespace {

size_t seqLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // Stray continuation bytes and invalid lead bytes count as one, so a scan moves forward on
    // malformed text.
    return 1;
}

// Next code point's byte length at s[i], clamped to the text.
size_t nextLen(std::string_view s, size_t i) {
    size_t n = seqLen(static_cast<unsigned char>(s[i]));
    return i + n > s.size() ? 1 : n;
}

// Punctuation that ends a phrase and so never starts a line.
bool closesPhrase(std::string_view cp) {
    static constexpr std::string_view kClosing[] = {"，", "。", "、", "！", "？", "；", "：", "）", "」", "』", "》", "…"};
    for (auto c : kClosing)
        if (cp == c) return true;
    return cp == "," || cp == "." || cp == "!" || cp == "?" || cp == ")" || cp == ":" || cp == ";";
}

class ApproxFonts final : public FontService {
public:
    float lineWidth(std::string_view text, const std::string&, float size) override {
        float w = 0;
        for (size_t i = 0; i < text.size();) {
            size_t n = nextLen(text, i);
            // At size 20, "X1，" measures 10 + 10 + 20 = 40.
            w += n == 1 ? size * 0.5f : size;
            i += n;
        }
        return w;
    }
    float lineHeight(const std::string&, float size) override { return std::ceil(size * 1.2f); }
    Ptr<Texture> render(const std::vector<std::string>&, const TextStyle&, Size) override { return nullptr; }
};

std::unique_ptr<FontService>& slot() {
    static std::unique_ptr<FontService> s = std::make_unique<ApproxFonts>();
    return s;
}

}  // namespace

FontService& fonts() { return *slot(); }

std::unique_ptr<FontService> setFontService(std::unique_ptr<FontService> s) {
    auto prev = std::move(slot());
    // The slot is refilled at once and is never left null, so fonts() can dereference it.
    slot() = s ? std::move(s) : std::make_unique<ApproxFonts>();
    return prev;
}

std::vector<std::string> wrapText(std::string_view text, const std::string& font, float size, float maxWidth) {
    std::vector<std::string> lines;
    FontService& f = fonts();
    size_t start = 0;
    // The <= lets empty text, or text after a final newline, yield an empty line: "a\n" gives "a"
    // and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0) {
            lines.emplace_back(para);
        } else {
            // Greedy fill, measuring code point by code point. A line may break at a space (which the
            // break eats) or next to a wide character, never inside a run of ASCII such as "X100",
            // nor before closing punctuation.
            std::string line;
            float width = 0;
            size_t breakAt = std::string::npos;
            bool breakEatsSpace = false, prevAscii = false, prevSpace = false;
            for (size_t i = 0; i < para.size();) {
                size_t n = nextLen(para, i);
                std::string_view cp = para.substr(i, n);
                const bool space = cp == " ", ascii = n == 1 && !space;
                const bool breakBefore = !line.empty() && !space && !prevSpace && !(ascii && prevAscii) && !closesPhrase(cp);
                float cw = f.lineWidth(cp, font, size);
                // A character wider than maxWidth is still placed when the line is empty, or the
                // loop would make no progress.
                if (width + cw > maxWidth && !line.empty()) {
                    // When no break is allowed here, the line goes back to the last good one. At
                    // size 20 and width 45 with the approximate service, "ab cd" overflows at "d",
                    // goes back to the space and gives "ab" and "cd"; "你好，" gives "你" and "好，". A
                    // breakAt of 0 is a leading space, where splitting would emit an empty line.
                    if (!space && !breakBefore && breakAt != std::string::npos && breakAt > 0) {
                        std::string rest = line.substr(breakAt + (breakEatsSpace ? 1 : 0));
                        line.resize(breakAt);
                        lines.push_back(line);
                        line = rest;
                    } else {
                        lines.push_back(line);
                        line.clear();
                    }
                    breakAt = std::string::npos;
                    // The carried-over text already takes up room on the new line, so it is
                    // measured again.
                    width = f.lineWidth(line, font, size);
                    if (space && line.empty()) {  // a break eats the space
                        i += n;
                        prevAscii = prevSpace = false;
                        continue;
                    }
                }
                if (space) {
                    breakAt = line.size();
                    // The line is tested again because breakBefore was worked out before a wrap
                    // that may have emptied it.
                    breakEatsSpace = true;
                } else if (breakBefore && !line.empty()) {
                    breakAt = line.size();
                    breakEatsSpace = false;
                }
                line += cp;
                width += cw;
                prevAscii = ascii;
                prevSpace = space;
                i += n;
            }
            lines.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace eng
