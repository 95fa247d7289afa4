// Frame cost of a busy screen: 1,000 nodes, 200 of them running actions, updated and drawn
// through the headless renderer. The empty-scene frame is the baseline of the same run. And the
// cost of a label's text with the TrueType service.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace eng;

namespace {

Ptr<Scene> busyScene() {
    textureCache().addTexture("bench/card.png", makeRoundedBoxTexture("bench/card.png", 8, 8, 2, {200, 200, 200, 255},
                                                                      {50, 50, 50, 255}, 1));
    auto scene = Scene::create();
    int made = 1, running = 0;
    // Ten panels of ten rows of nine sprites and a label: 1,000 nodes with the scene.
    for (int p = 0; p < 10 && made < 1000; ++p) {
        auto panel = Node::create();
        panel->setPosition(10.0f * p, 20.0f * p);
        scene->addChild(panel);
        ++made;
        for (int row = 0; row < 10 && made < 1000; ++row) {
            auto line = Node::create();
            line->setPosition(0, 40.0f * row);
            panel->addChild(line);
            ++made;
            for (int i = 0; i < 8 && made < 1000; ++i, ++made) {
                auto s = Sprite::create("bench/card.png");
                s->setPosition(60.0f * i, 0);
                line->addChild(s, i % 3);
                if (running < 200) {
                    s->runAction(repeatForever(
                        sequence(spawn(moveBy(0.5, {10, 0}), fadeTo(0.5, 128)), spawn(moveBy(0.5, {-10, 0}), fadeIn(0.5)))));
                    ++running;
                }
            }
            if (made < 1000) {
                line->addChild(Label::create("等级 10", "", 20));
                ++made;
            }
        }
    }
    return scene;
}

void frames(benchmark::State& state, Ptr<Scene> scene) {
    director().runWithScene(scene);
    for (auto _ : state) director().mainLoop(1.0 / 60);
    state.counters["draws"] = static_cast<double>(director().nullRenderer().drawCount());
    director().reset();
}

// Laying out and rendering a label's text with the system CJK font, three sizes in turn as a
// screen's labels come (the sizes share one face).
void BM_TextThreeSizesInTurn(benchmark::State& state) {
    installTrueTypeFonts();
    const std::string text = "玩家等级 10 金币 2,450";
    TextStyle st;
    int i = 0;
    for (auto _ : state) {
        st.size = static_cast<float>(std::array{20, 24, 30}[i++ % 3]);
        const auto lines = wrapText(text, st.font, st.size, 200);
        benchmark::DoNotOptimize(fonts().render(lines, st, {200, fonts().lineHeight(st.font, st.size) * lines.size()}));
    }
    setFontService(nullptr);
}

void BM_EmptySceneFrame(benchmark::State& state) { frames(state, Scene::create()); }
void BM_Frame1000Nodes200Actions(benchmark::State& state) { frames(state, busyScene()); }

}  // namespace

BENCHMARK(BM_EmptySceneFrame);
BENCHMARK(BM_TextThreeSizesInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000Nodes200Actions)->Unit(benchmark::kMicrosecond);
