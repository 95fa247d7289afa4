/*
 * Breaks a sequence of text runs and boxes into positioned pieces, in two passes. The first walks
 * the items with a Flow, which holds the current x and appends pieces and lines to the result;
 * runs that overrun the line are cut by measuring prefixes. The second pass stacks the lines once
 * their heights are final.
 */
#include "framework/ui/RichTextLayout.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace fw::ui {

namespace {

// Slack for float rounding, so that a run measured as wide as the room left is not wrapped.
constexpr float kEpsilon = 0.01f;

// Byte offsets of every code point boundary of s (first 0, last s.size()).
std::vector<size_t> boundaries(std::string_view s) {
    // For a one-byte character followed by a two-byte one this gives {0, 1, 3}; cutting only at
    // these offsets never splits a character.
    std::vector<size_t> b;
    b.reserve(s.size() + 1);
    for (size_t pos = 0; pos < s.size();) {
        b.push_back(pos);
        plat::utf8::next(s, pos);
    }
    b.push_back(s.size());
    return b;
}

class Flow {
public:
    // One line exists from the start, so place can use lines.back(); empty input therefore gives
    // one line of height 0.
    Flow(float boxWidth, RichLayout& out) : box_(boxWidth), out_(out) { out_.lines.push_back({}); }

    bool wraps() const { return box_ > 0; }
    float x() const { return x_; }
    float room() const { return box_ - x_; }
    void newLine() {
        x_ = 0;
        out_.lines.push_back({});
    }
    void place(RichPiece p) {
        p.line = out_.lines.size() - 1;
        p.x = x_;
        x_ += p.width;
        auto& line = out_.lines.back();
        line.height = std::max(line.height, p.height);
        out_.width = std::max(out_.width, x_);
        out_.pieces.push_back(p);
    }

private:
    float box_;
    float x_ = 0;
    RichLayout& out_;
};

}  // namespace

RichLayout layoutRichText(const std::vector<RichItem>& items, float boxWidth, const RichMeasure& measure) {
    RichLayout out;
    Flow flow(boxWidth, out);
    for (size_t i = 0; i < items.size(); ++i) {
        const RichItem& item = items[i];
        if (item.kind == RichItem::Kind::Box) {
            // A box wider than the whole line stays on it when the line is still at x 0; wrapping
            // there would only leave an empty line above.
            if (flow.wraps() && flow.x() > 0 && item.width > flow.room() + kEpsilon) flow.newLine();
            flow.place({i, 0, 0, 0, 0, item.width, item.height});
            continue;
        }
        const std::string_view text = item.text;
        if (text.empty()) continue;
        const TextExtent whole = measure(text, item.font, item.fontSize);
        if (!flow.wraps() || whole.width <= flow.room() + kEpsilon) {
            flow.place({i, 0, text.size(), 0, 0, whole.width, whole.height});
            continue;
        }
        const std::vector<size_t> b = boundaries(text);
        size_t start = 0;  // index into b
        const size_t chars = b.size() - 1;
        while (start < chars) {
            const std::string_view rest = text.substr(b[start]);
            const TextExtent restExtent = measure(rest, item.font, item.fontSize);
            if (restExtent.width <= flow.room() + kEpsilon) {
                flow.place({i, b[start], text.size(), 0, 0, restExtent.width, restExtent.height});
                break;
            }
            // The most characters that fit: binary search over prefix widths.
            size_t lo = 0, hi = chars - start;
            // Prefixes of lo characters fit, those longer than hi do not. Rounding mid up is what
            // ends the loop: with lo 3 and hi 4, rounding down would test 3 forever.
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                const float w = measure(text.substr(b[start], b[start + mid] - b[start]), item.font, item.fontSize).width;
                if (w <= flow.room() + kEpsilon) lo = mid;
                else hi = mid - 1;
            }
            size_t take = lo;
            // Inside a word of spaced text, cut after the word's leading space instead.
            if (take > 0 && text[b[start + take]] != ' ') {
                // The space stays at the end of the upper line. If 7 characters of "ab cd ef" fit,
                // the cut moves back to 6: "ab cd " here, "ef" on the next line.
                for (size_t k = take; k > 0; --k) {
                    if (text[b[start + k - 1]] == ' ') {
                        take = k;
                        break;
                    }
                }
            }
            // Nothing fits: a partly filled line is left for a fresh one and the same text is
            // tried again.
            if (take == 0) {
                if (flow.x() > 0) {
                    flow.newLine();
                    continue;
                }
                take = 1;  // a line always takes at least one character
            }
            const std::string_view part = text.substr(b[start], b[start + take] - b[start]);
            const TextExtent e = measure(part, item.font, item.fontSize);
            flow.place({i, b[start], b[start + take], 0, 0, e.width, e.height});
            start += take;
            // No new line after the last part, so the next item goes on right behind it.
            if (start < chars) flow.newLine();
        }
    }
    float top = 0;
    // Heights of 20, 30 and 10 give tops of 0, 20 and 50 and a total height of 60.
    for (auto& line : out.lines) {
        line.top = top;
        top += line.height;
    }
    out.height = top;
    return out;
}

}  // namespace fw::ui
