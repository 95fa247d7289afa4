/*
 * Turns layout bytes into a checked LayoutDocument and samples the timelines it holds. Bytes pass
 * through LimitedSax into a JSON value, which Parser then walks field by field; JSON and CBOR
 * differ only in the reading step. Any broken rule throws LayoutError from deep inside the walk,
 * and layoutFromValue turns that into an empty result plus a message, so a half-filled document
 * never leaves it. The parse functions log that message with the source name. sampleTrack relies
 * on the frame order that the timeline parser sets up.
 */
#include "framework/ui/LayoutDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace fw::ui {

// Canonical names only. The aliases "Layout" and "Label" are mapped by canonicalType and do not
// belong here, since LayoutNode::type must hold one of these spellings.
const std::array<std::string_view, 13> kLayoutTypes = {
    "Node",   "Panel",     "Button",     "CheckBox",   "ImageView", "Text",    "TextBMFont",
    "LoadingBar", "Slider", "TextField", "ScrollView", "ListView",  "PageView"};

namespace {

using json = nlohmann::json;

constexpr int kMaxDepth = 64;           // nesting of the whole value, widgets included
// Counted over the whole tree, not per parent, by Parser::count_.
constexpr size_t kMaxWidgets = 100000;
// The default bound of number(), in both directions. A float near this size still resolves steps
// of 1/16, so the narrowing casts below lose little.
constexpr double kMaxCoordinate = 1e6;

// Where a value sits, for error messages; only formatted when something is wrong.
struct Where {
    // Links point at Where objects in the callers' stack frames, and key views text owned by the
    // JSON value, so a Where must not be kept after the call that built it.
    const Where* parent = nullptr;
    std::string_view key;
    long index = -1;

    // Builds the path from the outermost link inwards, for example root.children[2].position[0].
    // An index takes precedence over a key, and a link with neither adds nothing.
    std::string str() const {
        std::string s = parent ? parent->str() : std::string();
        if (index >= 0) return s + "[" + std::to_string(index) + "]";
        if (!key.empty()) return s.empty() ? std::string(key) : s + "." + std::string(key);
        return s;
    }
};

// Thrown by fail() and caught in layoutFromValue; it is not derived from std::exception, so a
// handler for that type would not catch it.
struct LayoutError {
    std::string message;
};

// The only way a check reports a broken rule. Being noreturn, it lets callers go on without an
// else branch and lets property() and ease() end without a return. The top level has an empty
// path, so it is named "document".
[[noreturn]] void fail(const Where& w, std::string_view msg) {
    std::string where = w.str();
    throw LayoutError{(where.empty() ? std::string("document") : where) + ": " + std::string(msg)};
}

double number(const json& v, const Where& w, double lo = -kMaxCoordinate, double hi = kMaxCoordinate) {
    if (!v.is_number()) fail(w, "expected a number");
    const double d = v.get<double>();
    // The finite test is needed as well as the range: NaN compares false with both bounds and
    // would otherwise pass.
    if (!std::isfinite(d) || d < lo || d > hi) fail(w, "number out of range");
    return d;
}

// Takes any numeric form with a whole value, so 3.0 gives 3 while 2.5 is refused. Callers must
// pass bounds that fit an int, because the cast relies on them.
int integer(const json& v, const Where& w, double lo, double hi) {
    const double d = number(v, w, lo, hi);
    if (d != std::floor(d)) fail(w, "expected a whole number");
    return static_cast<int>(d);
}

bool boolean(const json& v, const Where& w) {
    if (!v.is_boolean()) fail(w, "expected true or false");
    return v.get<bool>();
}

// Returns a reference into the JSON value, valid only while that value lives; callers that keep
// the text copy it. The UTF-8 check matters for CBOR, whose strings are read as raw bytes.
const std::string& text(const json& v, const Where& w) {
    if (!v.is_string()) fail(w, "expected a text");
    const auto& s = v.get_ref<const std::string&>();
    if (!plat::utf8::isValid(s)) fail(w, "text is not valid UTF-8");
    return s;
}

// An empty path is accepted as it stands; any other must pass isSafeRelativePath or the whole
// document is refused. Whether the file exists is not checked here.
std::string resourcePath(const json& v, const Where& w) {
    const std::string& s = text(v, w);
    if (!s.empty() && !plat::FileUtils::isSafeRelativePath(s)) fail(w, "unsafe resource path");
    return s;
}

// Both bounds are inclusive. Equal bounds give the shorter message that names one exact length.
const json& arrayOf(const json& v, const Where& w, size_t minLen, size_t maxLen) {
    if (!v.is_array() || v.size() < minLen || v.size() > maxLen) {
        fail(w, minLen == maxLen ? "expected a list of " + std::to_string(minLen) + " values"
                                 : "expected a list of " + std::to_string(minLen) + " to " +
                                       std::to_string(maxLen) + " values");
    }
    return v;
}

// Must come before find() or items() on a value, as those calls expect an object.
const json& objectOf(const json& v, const Where& w) {
    if (!v.is_object()) fail(w, "expected an object");
    return v;
}

LVec2 vec2(const json& v, const Where& w) {
    arrayOf(v, w, 2, 2);
    return {static_cast<float>(number(v[0], {&w, {}, 0})), static_cast<float>(number(v[1], {&w, {}, 1}))};
}

// Zero is allowed in either direction; only a value below zero is refused.
LVec2 nonNegativeVec2(const json& v, const Where& w) {
    const LVec2 p = vec2(v, w);
    if (p.x < 0 || p.y < 0) fail(w, "size must not be negative");
    return p;
}

// Returns -1 for a character that is not a hex digit, which color() tests before combining the
// pair.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with 0..255.
LColor color(const json& v, const Where& w) {
    LColor c;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The length test leaves an even number of digits after the '#', so reading s[i + 1] in
        // the loop below stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(w, "expected a colour #rrggbb or #rrggbbaa");
        uint8_t parts[4] = {255, 255, 255, 255};
        for (size_t i = 1; i < s.size(); i += 2) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) fail(w, "expected a colour #rrggbb or #rrggbbaa");
            // Steps i = 1, 3, 5, 7 fill parts 0 to 3. "#ff8000" gives 255, 128, 0 and leaves alpha
            // at its preset 255.
            parts[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }
    arrayOf(v, w, 3, 4);
    uint8_t parts[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < v.size(); ++i)
        parts[i] = static_cast<uint8_t>(integer(v[i], {&w, {}, static_cast<long>(i)}, 0, 255));
    c = {parts[0], parts[1], parts[2], parts[3]};
    return c;
}

// Fractions are accepted and rounded, so 127.5 becomes 128, unlike the components of a colour
// list, which must be whole. The range check comes first, so the result fits a byte.
uint8_t byteValue(const json& v, const Where& w) { return static_cast<uint8_t>(std::lround(number(v, w, 0, 255))); }

// Maps the two aliases and passes known names through; matching is case-sensitive. An empty result
// means the type is unknown, and the caller picks the substitute.
std::string canonicalType(const std::string& t) {
    if (t == "Layout") return "Panel";
    if (t == "Label") return "Text";
    for (auto known : kLayoutTypes)
        if (t == known) return t;
    return {};
}

// One entry for each widget key, so that node() can switch on it. A new key needs an entry here, a
// row in fieldIds() and a case in node().
enum class Field {
    Type, Name, Tag, Z, Position, Anchor, Size, Scale, Rotation, Opacity, Color, Visible, TouchEnabled,
    Enabled, Images, CapInsets, Text, Font, Outline, Shadow, Align, AutoSize, BgColor, BgOpacity, Clip,
    Percent, Direction, Placeholder, MaxLength, Password, InnerSize, ItemMargin, Bounce, PressZoom,
    Selected, Children
};

// Built once, on the first call. The keys are views of string literals, so they stay valid for the
// whole run.
const std::unordered_map<std::string_view, Field>& fieldIds() {
    static const std::unordered_map<std::string_view, Field> ids = {
        {"type", Field::Type},           {"name", Field::Name},
        {"tag", Field::Tag},             {"z", Field::Z},
        {"position", Field::Position},   {"anchor", Field::Anchor},
        {"size", Field::Size},           {"scale", Field::Scale},
        {"rotation", Field::Rotation},   {"opacity", Field::Opacity},
        {"color", Field::Color},         {"visible", Field::Visible},
        {"touchEnabled", Field::TouchEnabled}, {"enabled", Field::Enabled},
        {"images", Field::Images},       {"capInsets", Field::CapInsets},
        {"text", Field::Text},           {"font", Field::Font},
        {"outline", Field::Outline},     {"shadow", Field::Shadow},
        {"align", Field::Align},         {"autoSize", Field::AutoSize},
        {"bgColor", Field::BgColor},     {"bgOpacity", Field::BgOpacity},
        {"clip", Field::Clip},           {"percent", Field::Percent},
        {"direction", Field::Direction}, {"placeholder", Field::Placeholder},
        {"maxLength", Field::MaxLength}, {"password", Field::Password},
        {"innerSize", Field::InnerSize}, {"itemMargin", Field::ItemMargin},
        {"bounce", Field::Bounce},       {"pressZoom", Field::PressZoom},
        {"selected", Field::Selected},   {"children", Field::Children},
    };
    return ids;
}

// Walks one value and fills one document. count_ is never reset, so a Parser serves a single
// document() call.
class Parser {
public:
    // source_ is a view, used for warnings during the walk; the caller's text must outlive the
    // parser.
    explicit Parser(std::string_view source) : source_(source) {}

    LayoutDocument document(const json& v) {
        const Where top;
        objectOf(v, top);
        LayoutDocument doc;
        // A missing version is accepted and read by the same rules as version 1; any other number
        // stops the parse before the widgets are looked at.
        if (auto it = v.find("version"); it != v.end()) {
            const int version = integer(*it, {&top, "version"}, 0, 1e6);
            if (version != 1) fail({&top, "version"}, "unsupported version " + std::to_string(version));
        }
        if (auto it = v.find("designSize"); it != v.end()) doc.designSize = nonNegativeVec2(*it, {&top, "designSize"});
        auto root = v.find("root");
        if (root == v.end()) fail(top, "no root widget");
        // The root counts as depth 1, so with the limit of 64 a widget at depth 64 is accepted and
        // its children are refused.
        node(*root, {&top, "root"}, doc.root, 1);
        if (auto it = v.find("timelines"); it != v.end()) {
            const Where w{&top, "timelines"};
            for (const auto& [name, tl] : objectOf(*it, w).items()) {
                // Keys do not pass through text(), so their encoding is checked separately. The
                // same holds for image slots.
                if (!plat::utf8::isValid(name)) fail(w, "timeline name is not valid UTF-8");
                doc.timelines[name] = timeline(tl, {&w, name});
            }
        }
        doc.widgetCount = count_;
        return doc;
    }

private:
    // Fills one widget and recurses for its children. A key that is absent leaves the default from
    // LayoutNode in place, so out must be freshly constructed. Cases must not depend on one
    // another, since keys come in the container's order, not the file's.
    void node(const json& v, const Where& w, LayoutNode& out, int depth) {
        if (depth > kMaxDepth) fail(w, "widgets nested too deeply");
        if (++count_ > kMaxWidgets) fail(w, "too many widgets");
        objectOf(v, w);
        const auto& ids = fieldIds();
        for (const auto& [key, val] : v.items()) {
            const auto id = ids.find(key);
            if (id == ids.end()) continue;  // unknown keys are left for newer readers
            const Where f{&w, key};
            switch (id->second) {
                case Field::Type: {
                    const std::string& t = text(val, f);
                    // An unknown type is the one wrong value here that does not refuse the
                    // document: it is logged and replaced, and the widget's other fields and
                    // children are still read.
                    out.type = canonicalType(t);
                    if (out.type.empty()) {
                        PLOG_WARN("layout") << source_ << ": unknown widget type \"" << t << "\" at " << w.str()
                                            << ", shown as a panel";
                        out.type = "Panel";
                    }
                    break;
                }
                case Field::Name: out.name = text(val, f); break;
                // The range is symmetric, so the lowest 32-bit integer is refused.
                case Field::Tag: out.tag = integer(val, f, -2147483647.0, 2147483647.0); break;
                case Field::Z: out.z = integer(val, f, -1e6, 1e6); break;
                case Field::Position: out.position = vec2(val, f); break;
                case Field::Anchor: out.anchor = vec2(val, f); break;
                case Field::Size: out.size = nonNegativeVec2(val, f); break;
                case Field::Scale:
                    // A single number scales both axes, so 0.5 and [0.5, 0.5] mean the same.
                    // Negative factors are accepted.
                    if (val.is_number()) {
                        const float s = static_cast<float>(number(val, f));
                        out.scale = {s, s};
                    } else {
                        out.scale = vec2(val, f);
                    }
                    break;
                case Field::Rotation: out.rotation = static_cast<float>(number(val, f)); break;
                case Field::Opacity: out.opacity = byteValue(val, f); break;
                case Field::Color: out.color = color(val, f); break;
                case Field::Visible: out.visible = boolean(val, f); break;
                case Field::TouchEnabled: out.touchEnabled = boolean(val, f); break;
                case Field::Enabled: out.enabled = boolean(val, f); break;
                case Field::Images:
                    for (const auto& [slot, path] : objectOf(val, f).items()) {
                        if (!plat::utf8::isValid(slot)) fail(f, "image slot is not valid UTF-8");
                        // Slot names are not compared with the widget's type; whatever name the
                        // file gives is stored with its path.
                        out.images[slot] = resourcePath(path, {&f, slot});
                    }
                    break;
                case Field::CapInsets: {
                    // All four insets are required and none may be negative; they are not compared
                    // with the image's size.
                    arrayOf(val, f, 4, 4);
                    std::array<float, 4> in{};
                    for (size_t i = 0; i < 4; ++i)
                        in[i] = static_cast<float>(number(val[i], {&f, {}, static_cast<long>(i)}, 0, kMaxCoordinate));
                    out.capInsets = in;
                    break;
                }
                case Field::Text: out.text = text(val, f); break;
                case Field::Font:
                    for (const auto& [k, fv] : objectOf(val, f).items()) {
                        // Parts that are left out keep what out already had, and unknown keys
                        // inside the font object are skipped without a check.
                        const Where g{&f, k};
                        if (k == "file") out.fontFile = resourcePath(fv, g);
                        else if (k == "size") out.fontSize = static_cast<float>(number(fv, g, 1, 1000));
                        else if (k == "color") out.textColor = color(fv, g);
                    }
                    break;
                case Field::Outline: {
                    // Starts from the defaults, so an empty object still switches on a black
                    // outline of width 1. A shadow works the same way, with black at offset 2, -2.
                    LOutline o;
                    for (const auto& [k, ov] : objectOf(val, f).items()) {
                        const Where g{&f, k};
                        if (k == "color") o.color = color(ov, g);
                        else if (k == "width") o.width = static_cast<float>(number(ov, g, 0, 100));
                    }
                    out.outline = o;
                    break;
                }
                case Field::Shadow: {
                    LShadow s;
                    for (const auto& [k, sv] : objectOf(val, f).items()) {
                        const Where g{&f, k};
                        if (k == "color") s.color = color(sv, g);
                        else if (k == "offset") s.offset = vec2(sv, g);
                    }
                    out.shadow = s;
                    break;
                }
                case Field::Align:
                    for (const auto& [k, av] : objectOf(val, f).items()) {
                        const Where g{&f, k};
                        // Read before the key is known, so even an unrecognised key in this object
                        // must hold a text.
                        const std::string& a = text(av, g);
                        if (k == "h") {
                            if (a == "left") out.hAlign = HAlign::Left;
                            else if (a == "center") out.hAlign = HAlign::Center;
                            else if (a == "right") out.hAlign = HAlign::Right;
                            else fail(g, "expected left, center or right");
                        } else if (k == "v") {
                            if (a == "top") out.vAlign = VAlign::Top;
                            else if (a == "center") out.vAlign = VAlign::Center;
                            else if (a == "bottom") out.vAlign = VAlign::Bottom;
                            else fail(g, "expected top, center or bottom");
                        }
                    }
                    break;
                case Field::AutoSize: out.autoSize = boolean(val, f); break;
                case Field::BgColor: out.bgColor = color(val, f); break;
                case Field::BgOpacity: out.bgOpacity = byteValue(val, f); break;
                case Field::Clip: out.clip = boolean(val, f); break;
                case Field::Percent: out.percent = static_cast<float>(number(val, f, 0, 100)); break;
                case Field::Direction: {
                    const std::string& d = text(val, f);
                    // All five words are accepted for any widget, as out.type may not have been
                    // read yet at this point.
                    if (d != "left" && d != "right" && d != "vertical" && d != "horizontal" && d != "both")
                        fail(f, "expected left, right, vertical, horizontal or both");
                    out.direction = d;
                    break;
                }
                case Field::Placeholder: out.placeholder = text(val, f); break;
                case Field::MaxLength: out.maxLength = integer(val, f, 0, 1e6); break;
                case Field::Password: out.password = boolean(val, f); break;
                case Field::InnerSize: out.innerSize = nonNegativeVec2(val, f); break;
                case Field::ItemMargin: out.itemMargin = static_cast<float>(number(val, f)); break;
                case Field::Bounce: out.bounce = boolean(val, f); break;
                case Field::PressZoom: out.pressZoom = boolean(val, f); break;
                case Field::Selected: out.selected = boolean(val, f); break;
                case Field::Children: {
                    if (!val.is_array()) fail(f, "expected a list of widgets");
                    // Sized once before the recursion, so the reference to each child stays valid
                    // while its subtree is filled.
                    out.children.resize(val.size());
                    for (size_t i = 0; i < val.size(); ++i)
                        node(val[i], {&f, {}, static_cast<long>(i)}, out.children[i], depth + 1);
                    break;
                }
            }
        }
    }

    // Matches the exact lower-case word; anything else refuses the document instead of falling
    // back to a default.
    static TrackProperty property(const json& v, const Where& w) {
        const std::string& p = text(v, w);
        if (p == "position") return TrackProperty::Position;
        if (p == "scale") return TrackProperty::Scale;
        if (p == "rotation") return TrackProperty::Rotation;
        if (p == "opacity") return TrackProperty::Opacity;
        if (p == "visible") return TrackProperty::Visible;
        if (p == "color") return TrackProperty::Color;
        fail(w, "expected position, scale, rotation, opacity, visible or color");
    }

    static Ease ease(const json& v, const Where& w) {
        const std::string& e = text(v, w);
        if (e == "linear") return Ease::Linear;
        if (e == "in") return Ease::In;
        if (e == "out") return Ease::Out;
        if (e == "inOut") return Ease::InOut;
        if (e == "step") return Ease::Step;
        fail(w, "expected linear, in, out, inOut or step");
    }

    // Brings every property to three floats so that sampleTrack can blend them all alike.
    // Components the property does not use stay 0.
    static std::array<float, 3> value(TrackProperty p, const json& v, const Where& w) {
        switch (p) {
            case TrackProperty::Position: {
                const LVec2 q = vec2(v, w);
                return {q.x, q.y, 0};
            }
            case TrackProperty::Scale: {
                if (v.is_number()) {
                    const float s = static_cast<float>(number(v, w));
                    return {s, s, 0};
                }
                const LVec2 q = vec2(v, w);
                return {q.x, q.y, 0};
            }
            case TrackProperty::Rotation: return {static_cast<float>(number(v, w)), 0, 0};
            // Kept as a float without rounding, unlike a widget's own opacity, which byteValue()
            // rounds.
            case TrackProperty::Opacity: return {static_cast<float>(number(v, w, 0, 255)), 0, 0};
            case TrackProperty::Visible: return {boolean(v, w) ? 1.0f : 0.0f, 0, 0};
            case TrackProperty::Color: {
                // A colour with alpha is accepted, but the alpha is dropped because a frame has
                // only three components.
                const LColor c = color(v, w);
                return {float(c.r), float(c.g), float(c.b)};
            }
        }
        return {};
    }

    // Reads the tracks, sorts each one's frames and derives the duration. Track targets are not
    // looked up in the widget tree, so a name that matches no widget still parses.
    static Timeline timeline(const json& v, const Where& w) {
        objectOf(v, w);
        Timeline tl;
        // The latest frame time over all tracks; it stays 0 when the track list is empty, which is
        // allowed.
        float last = 0;
        auto tracks = v.find("tracks");
        if (tracks == v.end()) fail(w, "no tracks");
        const Where tw{&w, "tracks"};
        if (!tracks->is_array()) fail(tw, "expected a list of tracks");
        for (size_t i = 0; i < tracks->size(); ++i) {
            const json& tv = (*tracks)[i];
            const Where t{&tw, {}, static_cast<long>(i)};
            objectOf(tv, t);
            Track track;
            if (auto it = tv.find("target"); it != tv.end()) track.target = text(*it, {&t, "target"});
            auto prop = tv.find("property");
            if (prop == tv.end()) fail(t, "no property");
            // The property must be known before the frames are read, because value() uses it to
            // decide which form each "v" may take.
            track.property = property(*prop, {&t, "property"});
            auto frames = tv.find("frames");
            if (frames == tv.end()) fail(t, "no frames");
            const Where fw{&t, "frames"};
            // The minimum of one frame is what makes the frames.back() call below valid.
            arrayOf(*frames, fw, 1, 100000);
            for (size_t k = 0; k < frames->size(); ++k) {
                const json& kv = (*frames)[k];
                const Where kw{&fw, {}, static_cast<long>(k)};
                objectOf(kv, kw);
                KeyFrame frame;
                auto tt = kv.find("t");
                auto vv = kv.find("v");
                if (tt == kv.end() || vv == kv.end()) fail(kw, "a frame needs t and v");
                frame.t = static_cast<float>(number(*tt, {&kw, "t"}, 0, 1e5));
                frame.v = value(track.property, *vv, {&kw, "v"});
                if (auto e = kv.find("ease"); e != kv.end()) frame.ease = ease(*e, {&kw, "ease"});
                track.frames.push_back(frame);
            }
            // Frames may come in any order in the file, but sampleTrack searches by time. A stable
            // sort keeps frames with equal times in file order, which allows a jump: with times 0,
            // 1, 1, 2, sampling at exactly 1 gives the later of the two middle frames.
            std::stable_sort(track.frames.begin(), track.frames.end(),
                             [](const KeyFrame& a, const KeyFrame& b) { return a.t < b.t; });
            last = std::max(last, track.frames.back().t);
            tl.tracks.push_back(std::move(track));
        }
        tl.duration = last;
        // A given duration can lengthen the timeline but not cut frames off: with the last frame
        // at 2, a duration of 1.5 gives 2 and 3 gives 3.
        if (auto it = v.find("duration"); it != v.end())
            tl.duration = std::max(last, static_cast<float>(number(*it, {&w, "duration"}, 0, 1e5)));
        return tl;
    }

    std::string_view source_;
    size_t count_ = 0;
};

// The DOM builder with a nesting limit, so a hostile file cannot drive the binary reader's
// recursion into the stack.
class LimitedSax {
public:
    // The false turns off the builder's own exceptions for parse errors, so they come back as a
    // false result. The builder writes straight into out, which must outlive this object.
    explicit LimitedSax(json& out) : dom_(out, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // A widget level costs two levels of nesting, its object and its children list, so 64 becomes
    // 128, and 8 more leave room for the document and nested fields: 136 in all. Returning false
    // makes the reader stop.
    bool start_object(std::size_t n) { return ++depth_ <= kMaxDepth * 2 + 8 && dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() { return --depth_, dom_.end_object(); }
    bool start_array(std::size_t n) { return ++depth_ <= kMaxDepth * 2 + 8 && dom_.start_array(n); }
    bool end_array() { return --depth_, dom_.end_array(); }
    bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception& ex) {
        // Kept because parseWith logs it after the reader has returned.
        error_ = ex.what();
        return dom_.parse_error(pos, token, ex);
    }
    // Works after a refusal because the start call counts the level before testing it, and no
    // matching end call follows to lower the count.
    bool tooDeep() const { return depth_ > kMaxDepth * 2 + 8; }
    const std::string& error() const { return error_; }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    std::string error_;
};

// Shared by both formats; the template only absorbs the different iterator types. Each failure is
// logged once here, whether it comes from reading the bytes or from checking the value.
template <class It>
std::optional<LayoutDocument> parseWith(It first, It last, json::input_format_t format, std::string_view source) {
    json value;
    LimitedSax sax(value);
    bool ok = false;
    try {
        // The last argument asks for strict reading, so leftover bytes after the value are an
        // error.
        ok = json::sax_parse(first, last, &sax, format, true);
    } catch (const json::exception& e) {
        PLOG_ERROR("layout") << source << ": unreadable layout: " << e.what();
        return std::nullopt;
    }
    if (!ok) {
        PLOG_ERROR("layout") << source << ": unreadable layout: "
                             << (sax.tooDeep() ? std::string("nested too deeply") : sax.error());
        return std::nullopt;
    }
    std::string error;
    auto doc = layoutFromValue(value, source, &error);
    if (!doc) {
        PLOG_ERROR("layout") << source << ": bad layout: " << error;
    }
    return doc;
}

}  // namespace

// Parser reports failure by throwing, and this is where both kinds of exception end. The reason
// goes only to error, which may be null, and the caller does the logging. A value passed in
// directly has not been through LimitedSax, so only the widget depth is limited.
std::optional<LayoutDocument> layoutFromValue(const nlohmann::json& value, std::string_view source,
                                              std::string* error) {
    try {
        return Parser(source).document(value);
    } catch (const LayoutError& e) {
        if (error) *error = e.message;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::optional<LayoutDocument> parseLayoutJson(std::string_view text, std::string_view source) {
    return parseWith(text.begin(), text.end(), json::input_format_t::json, source);
}

std::optional<LayoutDocument> parseLayoutCbor(std::span<const uint8_t> bytes, std::string_view source) {
    return parseWith(bytes.begin(), bytes.end(), json::input_format_t::cbor, source);
}

std::optional<LayoutDocument> parseLayout(std::string_view bytes, std::string_view source) {
    const size_t i = bytes.find_first_not_of(" \t\r\n");
    // The top value must be an object, and a CBOR map does not begin with the byte for '{', so the
    // two forms cannot be confused. Empty or blank input takes the CBOR path and is refused there.
    if (i != std::string_view::npos && bytes[i] == '{') return parseLayoutJson(bytes, source);
    return parseLayoutCbor({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, source);
}

std::optional<LayoutDocument> readLayoutFile(const std::string& path) {
    auto data = plat::FileUtils::instance().getStringFromFile(path);
    if (!data) {
        PLOG_ERROR("layout") << path << ": layout file not found";
        return std::nullopt;
    }
    return parseLayout(*data, path);
}

// Expects x from 0 to 1 and maps both ends to themselves. At 0.5, In gives 0.25 and Out gives
// 0.75, while the two halves of InOut meet at 0.5. Step stays at 0 until x reaches 1.
float applyEase(Ease e, float x) {
    switch (e) {
        case Ease::Linear: return x;
        case Ease::In: return x * x;
        case Ease::Out: return 1 - (1 - x) * (1 - x);
        case Ease::InOut: return x < 0.5f ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x);
        case Ease::Step: return x < 1 ? 0.0f : 1.0f;
    }
    return x;
}

// Finds the two frames around t and blends them. With 10 at time 1 and 20 at time 3, t = 1.5 gives
// x = 0.25 and a linear result of 12.5; with Ease::In, x becomes 0.0625 and the result 10.625.
std::array<float, 3> sampleTrack(const Track& track, float t) {
    const auto& f = track.frames;
    if (f.empty()) return {};
    if (t <= f.front().t) return f.front().v;
    if (t >= f.back().t) return f.back().v;
    // The early returns leave t strictly between the first and last times, so hi is neither begin
    // nor end and hi - 1 is valid. This also needs the frames to be sorted.
    const auto hi = std::upper_bound(f.begin(), f.end(), t, [](float x, const KeyFrame& k) { return x < k.t; });
    const auto lo = hi - 1;
    // The ease comes from the later frame of the pair. Visibility ignores it and steps, so the
    // result is the earlier frame's value until the next frame's time and never a fraction.
    const Ease e = track.property == TrackProperty::Visible ? Ease::Step : hi->ease;
    const float span = hi->t - lo->t;
    const float x = applyEase(e, span > 0 ? (t - lo->t) / span : 1.0f);
    std::array<float, 3> out{};
    for (size_t i = 0; i < 3; ++i) out[i] = lo->v[i] + (hi->v[i] - lo->v[i]) * x;
    return out;
}

}  // namespace fw::ui
