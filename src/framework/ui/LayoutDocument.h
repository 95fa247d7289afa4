#pragma once
// The neutral form of a layout file (docs/layout-format.md): a widget tree and its named
// timelines, parsed and checked from JSON or from its CBOR twin. Nothing here knows the engine;
// LayoutLoader turns a document into widgets. Layout files are untrusted: every parse either
// yields a fully checked document or nothing and one log line.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fw::ui {

struct LVec2 {
    float x = 0, y = 0;
    bool operator==(const LVec2&) const = default;
};

struct LColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const LColor&) const = default;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

struct LOutline {
    LColor color{0, 0, 0, 255};
    float width = 1;
    bool operator==(const LOutline&) const = default;
};

struct LShadow {
    LColor color{0, 0, 0, 255};
    LVec2 offset{2, -2};
    bool operator==(const LShadow&) const = default;
};

struct LayoutNode {
    std::string type = "Panel";  // canonical type name (see kLayoutTypes)
    std::string name;
    int tag = -1;
    int z = 0;
    LVec2 position;
    std::optional<LVec2> anchor;  // absent: the type's default
    std::optional<LVec2> size;    // absent: the content's own size
    LVec2 scale{1, 1};
    float rotation = 0;           // degrees, clockwise
    uint8_t opacity = 255;
    LColor color;                 // tint; alpha unused
    bool visible = true;
    std::optional<bool> touchEnabled;  // absent: the type's default
    bool enabled = true;

    std::map<std::string, std::string> images;     // slot -> image path
    std::optional<std::array<float, 4>> capInsets;  // nine-slice insets left, top, right, bottom

    std::string text;
    std::string fontFile;
    std::optional<float> fontSize;
    std::optional<LColor> textColor;
    std::optional<LOutline> outline;
    std::optional<LShadow> shadow;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool autoSize = true;  // Text: false keeps `size` as a box and wraps inside it

    std::optional<LColor> bgColor;
    uint8_t bgOpacity = 255;
    bool clip = false;

    float percent = 0;
    std::string direction;  // LoadingBar: left/right; scroll views: vertical/horizontal/both
    std::string placeholder;
    int maxLength = 0;      // characters; 0 = no limit
    bool password = false;
    std::optional<LVec2> innerSize;
    float itemMargin = 0;
    bool bounce = false;
    bool pressZoom = false;
    bool selected = false;

    std::vector<LayoutNode> children;

    bool operator==(const LayoutNode&) const = default;
};

enum class TrackProperty : uint8_t { Position, Scale, Rotation, Opacity, Visible, Color };
enum class Ease : uint8_t { Linear, In, Out, InOut, Step };

struct KeyFrame {
    float t = 0;                    // seconds from the timeline's start
    std::array<float, 3> v{};       // value components (1 to 3 used by the property)
    Ease ease = Ease::Linear;       // easing of the segment that ends at this frame
    bool operator==(const KeyFrame&) const = default;
};

struct Track {
    std::string target;  // widget name below the root; empty: the root itself
    TrackProperty property = TrackProperty::Position;
    std::vector<KeyFrame> frames;  // sorted by t, at least one
    bool operator==(const Track&) const = default;
};

struct Timeline {
    float duration = 0;  // at least the last frame's time
    std::vector<Track> tracks;
    bool operator==(const Timeline&) const = default;
};

struct LayoutDocument {
    LVec2 designSize{640, 960};
    LayoutNode root;
    std::map<std::string, Timeline> timelines;
    size_t widgetCount = 0;
    bool operator==(const LayoutDocument&) const = default;
};

// The types a file may name; any other type becomes a Panel (with a log line).
extern const std::array<std::string_view, 13> kLayoutTypes;

// `source` names the file in log lines. Each returns nothing after logging what was wrong.
std::optional<LayoutDocument> parseLayoutJson(std::string_view text, std::string_view source);
std::optional<LayoutDocument> parseLayoutCbor(std::span<const uint8_t> bytes, std::string_view source);
// Either form: CBOR unless the bytes start like a JSON text.
std::optional<LayoutDocument> parseLayout(std::string_view bytes, std::string_view source);
// A file found through the search path, in either form.
std::optional<LayoutDocument> readLayoutFile(const std::string& path);

// The checked conversion of an already parsed value; `error` gets the reason on failure.
std::optional<LayoutDocument> layoutFromValue(const nlohmann::json& value, std::string_view source,
                                              std::string* error);

// Timeline sampling: the property's value at time t (clamped to the frames' span).
std::array<float, 3> sampleTrack(const Track& track, float t);
float applyEase(Ease e, float x);

}  // namespace fw::ui
