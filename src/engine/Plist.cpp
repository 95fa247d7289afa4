/*
 * Parses property list XML by recursive descent in one forward pass. document skips what stands
 * before the plist tag, then value reads one element and calls itself for the children of a dict
 * or array, all of them advancing the shared position i_. A failure at any depth is handed
 * straight up as nullopt, so a caller never sees half a document.
 */
#include "engine/Plist.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string>

#include "platform/Utf8.h"

namespace eng {
namespace {

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    std::optional<nlohmann::json> document() {
        // Skip the prolog, doctype and comments up to <plist ...>.
        for (;;) {
            skipSpace();
            if (s_.substr(i_, 2) == "<?" || s_.substr(i_, 2) == "<!") {
                if (!skipPast(s_.substr(i_, 4) == "<!--" ? "-->" : ">")) return std::nullopt;
                continue;
            }
            break;
        }
        std::string tag;
        bool empty = false;
        if (!openTag(tag, empty) || tag != "plist" || empty) return std::nullopt;
        // Exactly one root value is required: an empty plist element fails here, and a second
        // value fails at the closing tag. Text after that tag is not looked at.
        auto v = value(0);
        if (!v) return std::nullopt;
        skipSpace();
        if (!closeTag("plist")) return std::nullopt;
        return v;
    }

private:
    static constexpr int kMaxDepth = 64;

    // Comments count as white space, so they may stand between any two tags. An unclosed one moves
    // i_ to the end, where the caller's next tag check fails.
    void skipSpace() {
        for (;;) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
            if (s_.substr(i_, 4) == "<!--") {
                if (!skipPast("-->")) return;
                continue;
            }
            return;
        }
    }
    bool skipPast(std::string_view end) {
        size_t at = s_.find(end, i_);
        if (at == std::string_view::npos) {
            i_ = s_.size();
            return false;
        }
        i_ = at + end.size();
        return true;
    }
    // Attributes are dropped: <plist version="1.0"> gives "plist", and <true/> gives "true" with
    // empty set. A closing tag is refused without being consumed.
    bool openTag(std::string& name, bool& empty) {
        skipSpace();
        if (i_ >= s_.size() || s_[i_] != '<' || s_.substr(i_, 2) == "</") return false;
        size_t end = s_.find('>', i_);
        if (end == std::string_view::npos) return false;
        std::string_view body = s_.substr(i_ + 1, end - i_ - 1);
        empty = !body.empty() && body.back() == '/';
        if (empty) body.remove_suffix(1);
        size_t sp = body.find_first_of(" \t\r\n");
        name = std::string(body.substr(0, sp));
        i_ = end + 1;
        return !name.empty();
    }
    // The match is exact, so a closing tag with a space before its bracket is refused.
    bool closeTag(std::string_view name) {
        skipSpace();
        std::string expect = "</" + std::string(name) + ">";
        if (s_.substr(i_, expect.size()) != expect) return false;
        i_ += expect.size();
        return true;
    }
    // Takes everything up to the first matching closing tag as it stands, so spaces, comments and
    // other tags in between become part of the text.
    std::optional<std::string> text(std::string_view name) {
        size_t end = s_.find("</" + std::string(name) + ">", i_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string raw(s_.substr(i_, end - i_));
        i_ = end;
        if (!closeTag(name)) return std::nullopt;
        return unescape(raw);
    }
    // Only the five named entities are replaced; any other, such as &#65;, stays as written.
    // Output is not scanned again, so &amp;lt; becomes &lt; and not a bracket.
    static std::string unescape(const std::string& in) {
        std::string out;
        out.reserve(in.size());
        for (size_t k = 0; k < in.size(); ++k) {
            if (in[k] != '&') {
                out += in[k];
                continue;
            }
            static const std::pair<const char*, char> ents[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto& [e, c] : ents) {
                if (in.compare(k, std::char_traits<char>::length(e), e) == 0) {
                    out += c;
                    // One less than the entity's length, because the loop's ++k steps over the
                    // last character.
                    k += std::char_traits<char>::length(e) - 1;
                    done = true;
                    break;
                }
            }
            if (!done) out += '&';
        }
        return out;
    }

    std::optional<nlohmann::json> value(int depth) {
        // Bounds the recursion so deeply nested input cannot exhaust the stack. The root is depth
        // 0, so depth 64 is still read and 65 fails the parse.
        if (depth > kMaxDepth) return std::nullopt;
        std::string tag;
        bool empty = false;
        if (!openTag(tag, empty)) return std::nullopt;
        if (tag == "true" || tag == "false") {
            // Accepts both <true/> and <true></true>.
            if (!empty && !closeTag(tag)) return std::nullopt;
            return nlohmann::json(tag == "true");
        }
        if (tag == "dict") {
            nlohmann::json obj = nlohmann::json::object();
            if (empty) return obj;
            for (;;) {
                skipSpace();
                if (s_.substr(i_, 7) == "</dict>") {
                    i_ += 7;
                    return obj;
                }
                std::string k;
                bool e = false;
                if (!openTag(k, e) || k != "key") return std::nullopt;
                // <key/> is a valid, empty key.
                std::optional<std::string> key = e ? std::string() : text("key");
                if (!key) return std::nullopt;
                auto v = value(depth + 1);
                if (!v) return std::nullopt;
                // When a key is repeated, the later value replaces the earlier one.
                obj[*key] = std::move(*v);
            }
        }
        if (tag == "array") {
            nlohmann::json arr = nlohmann::json::array();
            if (empty) return arr;
            for (;;) {
                skipSpace();
                if (s_.substr(i_, 8) == "</array>") {
                    i_ += 8;
                    return arr;
                }
                auto v = value(depth + 1);
                if (!v) return std::nullopt;
                arr.push_back(std::move(*v));
            }
        }
        // Dates are not interpreted and data is not decoded; both stay the text found in the file.
        if (tag == "string" || tag == "date" || tag == "data") {
            if (empty) return nlohmann::json("");
            auto t = text(tag);
            if (!t) return std::nullopt;
            return nlohmann::json(*t);
        }
        if (tag == "integer" || tag == "real") {
            if (empty) return std::nullopt;
            auto t = text(tag);
            if (!t) return std::nullopt;
            size_t a = t->find_first_not_of(" \t\r\n"), b = t->find_last_not_of(" \t\r\n");
            if (a == std::string::npos) return std::nullopt;
            std::string_view num(t->data() + a, b - a + 1);
            if (tag == "integer") {
                long long v = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), v);
                // The whole text must be consumed, so "12abc" is no integer. What does not fit
                // falls through to the double below: 99999999999999999999 becomes 1e20 and "3.5"
                // stays 3.5.
                if (r.ec == std::errc() && r.ptr == num.data() + num.size()) return nlohmann::json(v);
            }
            double d = 0;
            // from_chars ignores the locale, so the decimal separator is always a point; it takes
            // no leading plus sign, so "+5" is refused.
            auto r = std::from_chars(num.data(), num.data() + num.size(), d);
            if (r.ec != std::errc() || r.ptr != num.data() + num.size()) return std::nullopt;
            return nlohmann::json(d);
        }
        // An unknown tag fails the whole document instead of being skipped.
        return std::nullopt;
    }

    // A view, so the caller's text must outlive the Reader; the JSON result holds its own copies.
    std::string_view s_;
    // Never passes s_.size(). substr throws beyond the end but gives an empty view exactly at it,
    // so the comparisons there simply fail.
    size_t i_ = 0;
};

}  // namespace

std::optional<nlohmann::json> parsePlist(std::string_view xml) {
    // Keys and texts become JSON strings, which must be UTF-8; XML text is UTF-8 throughout.
    if (!plat::utf8::isValid(xml)) return std::nullopt;
    return Reader(xml).document();
}

}  // namespace eng
