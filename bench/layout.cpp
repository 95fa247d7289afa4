// Loading a 300-widget layout file (read, parse, check, build the widgets), JSON and its binary
// twin, against a baseline of parsing the same JSON text alone.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "platform/FileUtils.h"

namespace {

// Builds cells of four widgets each (a panel, an icon, a text and a button) until the count
// reaches the target, so the total can overshoot. For 300 it starts at 2 and stops after 75 cells,
// at 302.
nlohmann::json makeLayout(int widgets) {
    using nlohmann::json;
    json cells = json::array();
    int made = 2;  // root and list
    for (int i = 0; made < widgets; ++i) {
        json cell = {{"type", "Panel"}, {"name", "Cell"}, {"size", {600, 90}}, {"bgColor", "#203040"}, {"children", json::array()}};
        cell["children"].push_back({{"type", "ImageView"}, {"name", "Icon"}, {"position", {50, 45}},
                                    {"images", {{"image", "photo/smallicon/normal/1.png"}}}});
        cell["children"].push_back({{"type", "Text"}, {"name", "Name"}, {"position", {120, 60}}, {"text", "卡牌名字"},
                                    {"font", {{"size", 24}, {"color", "#ffffff"}}}, {"outline", {{"width", 2}}}});
        cell["children"].push_back({{"type", "Button"}, {"name", "Btn"}, {"position", {520, 45}}, {"size", {120, 50}},
                                    {"text", "确定"}, {"images", {{"normal", "Json/Common/btn.png"}}}});
        made += 4;
        cells.push_back(cell);
    }
    // In these initializer lists a list made up only of string-keyed pairs becomes an object, so
    // the extra brace level around a single child or track is what makes it a one-element array.
    return {{"version", 1},
            {"root", {{"type", "Panel"}, {"name", "Root"}, {"size", {640, 960}},
                      {"children", {{{"type", "ListView"}, {"name", "List"}, {"size", {600, 800}}, {"children", cells}}}}}},
            {"timelines", {{"UIAniIn", {{"tracks", {{{"target", "List"}, {"property", "opacity"},
                                                    {"frames", {{{"t", 0}, {"v", 0}}, {{"t", 0.3}, {"v", 255}}}}}}}}}}}};
}

struct Files {
    std::string dir, json;
    // Both files come from one document, so the two loads differ only in encoding. The directory
    // becomes a search path so that the benchmarks can load by bare file name.
    Files() {
        dir = (std::filesystem::temp_directory_path() / "bench_layout").string() + "/";
        std::filesystem::create_directories(dir);
        const auto doc = makeLayout(300);
        json = doc.dump();
        const auto cbor = nlohmann::json::to_cbor(doc);
        plat::FileUtils::writeFileAtomic(dir + "big.json", json);
        plat::FileUtils::writeFileAtomic(dir + "big.csb", std::string(cbor.begin(), cbor.end()));
        plat::FileUtils::instance().addSearchPath(dir, true);
    }
};

// The first call builds the files and later calls reuse them. Callers make it before their timed
// loop, which keeps the writing out of the figures.
Files& files() {
    static Files f;
    return f;
}

void BM_ParseJsonTextOnly(benchmark::State& state) {
    const std::string& text = files().json;
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_ParseJsonTextOnly)->Unit(benchmark::kMillisecond);

void BM_LoadLayout(benchmark::State& state, const char* name) {
    // Called for its side effect: the files and the search path must exist before the first load.
    files();
    size_t widgets = 0;
    for (auto _ : state) {
        auto root = fw::ui::loadLayout(name);
        if (!root) state.SkipWithError("layout did not load");
        // Counts the list's children in the tree just built; a null root gives 0 instead of being
        // dereferenced. This lookup is inside the timed loop, as is the root's release at the end
        // of each pass.
        widgets = root ? fw::ui::seekWidget<fw::ui::ListView>(root.get(), "List")->getInnerContainer()->getChildrenCount() : 0;
        benchmark::DoNotOptimize(root);
    }
    state.counters["cells"] = static_cast<double>(widgets);
}
BENCHMARK_CAPTURE(BM_LoadLayout, json, "big.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLayout, binary, "big.csb")->Unit(benchmark::kMillisecond);

}  // namespace
