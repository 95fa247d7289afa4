/*
 * Runs the two layout parsers, one for JSON text and one for CBOR bytes, and then the track
 * sampler, without building any widgets. Good input must give equal documents from both formats,
 * and bad input must give an empty optional plus a log line. The table of bad documents is written
 * as nlohmann json values, which are dumped to text or encoded as CBOR, so one table drives both
 * parsers. A log capture has to exist before the parse whose messages it counts.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "framework/ui/LayoutDocument.h"

namespace {

using namespace fw::ui;
using nlohmann::json;

// Encodes the value in memory, so a binary case needs no fixture file of its own.
std::optional<LayoutDocument> fromCbor(const json& v, std::string_view source = "t.csb") {
    const auto bytes = json::to_cbor(v);
    return parseLayoutCbor(bytes, source);
}

TEST(LayoutDocument, JsonAndItsBinaryTwinGiveTheSameDocument) {
    const auto fromJson = parseLayoutJson(uitest::readFixture("sample.json"), "sample.json");
    const std::string bin = uitest::readFixture("sample.csb");
    const auto fromBin = parseLayoutCbor(
        std::span(reinterpret_cast<const uint8_t*>(bin.data()), bin.size()), "sample.csb");
    // Both results are dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(fromJson);
    ASSERT_TRUE(fromBin) << "regenerate with layout2cbor after editing sample.json";
    EXPECT_EQ(*fromJson, *fromBin);

    // The two documents have just compared equal, so the checks from here on read the JSON one and
    // hold for the binary one too.
    const LayoutDocument& d = *fromJson;
    EXPECT_EQ(d.widgetCount, 20u);
    const LayoutNode& btn = d.root.children[0];
    EXPECT_EQ(btn.type, "Button");
    EXPECT_EQ(btn.tag, 7);
    EXPECT_EQ(btn.text, "确定");
    EXPECT_EQ(btn.images.at("pressed"), "Json/Common/btn_p.png");
    EXPECT_EQ(btn.textColor, (LColor{255, 240, 200, 255}));
    EXPECT_EQ(d.root.children[2].type, "Text");       // alias
    EXPECT_EQ(d.root.children[12].type, "Panel");     // unknown type
    EXPECT_EQ(d.root.children[8].scale, (LVec2{0.5f, 0.75f}));
    EXPECT_EQ(d.root.children[8].color, (LColor{255, 128, 128, 255}));
    EXPECT_EQ(d.root.bgColor, (LColor{0x10, 0x20, 0x30, 255}));

    const Timeline& tl = d.timelines.at("UIAniIn");
    EXPECT_FLOAT_EQ(tl.duration, 0.5f);
    EXPECT_FLOAT_EQ(tl.tracks[0].frames[0].t, 0.0f);  // frames sorted
    // A track with an empty target stays in the timeline instead of being refused or dropped.
    EXPECT_EQ(tl.tracks[3].target, "");
}

TEST(LayoutDocument, UnknownTypeBecomesAPanelWithAWarning) {
    uitest::LogCapture log;
    // An unknown type is not fatal: the document still comes back with Panel in place of Gizmo,
    // and the warning keeps the name as it was written.
    auto d = parseLayoutJson(R"({"root":{"type":"Gizmo","name":"g"}})", "g.json");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->root.type, "Panel");
    EXPECT_NE(log.all().find("g.json: unknown widget type \"Gizmo\" at root"), std::string::npos) << log.all();
}

TEST(LayoutDocument, BadFilesAreRefusedWithTheirPlaceNamed) {
    struct Case {
        const char* name;
        json doc;
        const char* expect;  // part of the log line
    };
    // The innermost panel is wrapped 100 times, which gives 101 levels with the outermost one
    // serving as the root. json::array makes the single child a list explicitly instead of leaving
    // it to how nlohmann reads nested braces.
    json deep = {{"type", "Panel"}};
    for (int i = 0; i < 100; ++i) deep = {{"type", "Panel"}, {"children", json::array({deep})}};
    const Case cases[] = {
        {"no root", {{"version", 1}}, "document: no root widget"},
        {"not an object", json::array({1, 2}), "document: expected an object"},
        {"future version", {{"version", 2}, {"root", json::object()}}, "unsupported version 2"},
        {"children not a list", {{"root", {{"children", 3}}}}, "root.children: expected a list of widgets"},
        {"short position",
         {{"root", {{"children", json::array({json::object(), {{"position", {1, 2, 3}}}})}}}},
         "root.children[1].position: expected a list of 2 values"},
        {"negative size", {{"root", {{"size", {-1, 5}}}}}, "root.size: size must not be negative"},
        {"bad colour", {{"root", {{"color", "#12345"}}}}, "root.color: expected a colour"},
        {"colour part too big", {{"root", {{"color", {1, 2, 256}}}}}, "root.color[2]: number out of range"},
        {"unsafe image", {{"root", {{"images", {{"image", "../../etc/passwd"}}}}}}, "root.images.image: unsafe resource path"},
        {"absolute font", {{"root", {{"font", {{"file", "/usr/x.ttf"}}}}}}, "root.font.file: unsafe resource path"},
        {"text as number", {{"root", {{"name", 5}}}}, "root.name: expected a text"},
        {"fractional tag", {{"root", {{"tag", 1.5}}}}, "root.tag: expected a whole number"},
        {"bad direction", {{"root", {{"direction", "up"}}}}, "root.direction"},
        {"deep nesting", {{"root", deep}}, "nested too deeply"},
        {"timeline without frames",
         {{"root", json::object()}, {"timelines", {{"In", {{"tracks", {{{"property", "opacity"}}}}}}}}},
         "timelines.In.tracks[0]: no frames"},
        {"timeline bad property",
         {{"root", json::object()},
          {"timelines", {{"In", {{"tracks", {{{"property", "size"}, {"frames", {{{"t", 0}, {"v", 1}}}}}}}}}}}},
         "timelines.In.tracks[0].property"},
    };
    // Each document goes through both parsers and is held to the same text, so a fault must be
    // described alike in either format. The expected parts leave out the source name, which
    // differs: t.json for text, t.csb for binary.
    for (const auto& c : cases) {
        for (bool binary : {false, true}) {
            uitest::LogCapture log;
            auto d = binary ? fromCbor(c.doc) : parseLayoutJson(c.doc.dump(), "t.json");
            EXPECT_FALSE(d) << c.name;
            // Exactly one line per refused file, so a fault deep in the tree may not be reported
            // again on the way out. This is an ASSERT because lines[0] is read next.
            ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.all();
            EXPECT_NE(log.lines[0].find(c.expect), std::string::npos) << c.name << ": " << log.lines[0];
        }
    }
}

TEST(LayoutDocument, HostileBytesAreRefusedNotCrashed) {
    auto cbor = json::to_cbor(json{{"root", {{"name", "ok"}, {"rotation", 1.5}}}});
    std::vector<std::vector<uint8_t>> inputs;
    // Half of the bytes is too few to complete the outer map, so the decoder runs out of input.
    inputs.push_back({cbor.begin(), cbor.begin() + static_cast<long>(cbor.size() / 2)});  // truncated
    // Invalid UTF-8 in a text string (CBOR does not check it; the loader must).
    inputs.push_back(json::to_cbor(json{{"root", {{"name", "x"}}}}));
    // The text is one byte long and ends the buffer, so this replaces the x and leaves its length
    // header intact. The structure still decodes, and only a check of the text itself can refuse
    // it.
    inputs.back()[inputs.back().size() - 1] = 0xFF;
    // NaN rotation.
    auto nan = json::to_cbor(json{{"root", {{"rotation", 1.5}}}});
    const uint8_t nanBytes[] = {0xFB, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    nan.resize(nan.size() - 9);
    nan.insert(nan.end(), std::begin(nanBytes), std::end(nanBytes));
    inputs.push_back(nan);
    // 100000 nested arrays: must not recurse into the stack.
    inputs.emplace_back(100000, 0x81);
    // A new capture for each input makes the count apply to that input alone.
    for (const auto& in : inputs) {
        uitest::LogCapture log;
        EXPECT_FALSE(parseLayoutCbor(in, "bad.csb"));
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
    uitest::LogCapture log;
    EXPECT_FALSE(parseLayoutJson("{\"root\": {", "bad.json"));
    // The JSON counterpart of the nested arrays above. Both refusals share one capture, hence two
    // lines.
    EXPECT_FALSE(parseLayoutJson(std::string(100000, '['), "bad.json"));
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
}

TEST(LayoutDocument, TracksHoldTheirEndsAndEaseBetweenFrames) {
    Track t;
    t.property = TrackProperty::Opacity;
    t.frames = {{1.0f, {0, 0, 0}, Ease::Linear}, {2.0f, {100, 0, 0}, Ease::Linear}, {3.0f, {200, 0, 0}, Ease::In},
                {4.0f, {0, 0, 0}, Ease::Step}};
    struct Case {
        float t, v;
    };
    // Outside the frames the nearest end value holds. Between two frames the ease of the later one
    // applies: at 2.5 half the way from 100 to 200 is gone, Ease::In turns 0.5 into 0.25, and the
    // result is 125. At 3.5 the next frame is Step, so 200 holds until 4.
    for (const Case c : {Case{0, 0}, {1.5f, 50}, {2.5f, 125}, {3.5f, 200}, {4, 0}, {9, 0}})
        EXPECT_FLOAT_EQ(sampleTrack(t, c.t)[0], c.v) << "t=" << c.t;
    t.property = TrackProperty::Visible;  // switches at a frame, never blends
    t.frames = {{0, {0, 0, 0}, Ease::Linear}, {1, {1, 0, 0}, Ease::Linear}};
    // Both frames say Linear, yet 0.99 still gives 0, so the property overrides the ease. The new
    // value counts from exactly t = 1.
    EXPECT_FLOAT_EQ(sampleTrack(t, 0.99f)[0], 0);
    EXPECT_FLOAT_EQ(sampleTrack(t, 1.0f)[0], 1);
}

}  // namespace
