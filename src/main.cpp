// Desktop entry point: runs the director with the demo scene in a window, or with
//   --screenshot FILE [--frames-seconds N] [--size WxH]
// renders N seconds of frames (manual clock, 60 a second) off-screen and saves the last as PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/DemoScene.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "platform/Clock.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    std::string shot;
    double seconds = 0.5;
    int w = 640, h = 960;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[++i];
        else if (std::strcmp(argv[i], "--frames-seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
    }
    if (w < 64 || h < 64 || w > 4096 || h > 4096) w = 640, h = 960;

    if (SDL_Init(shot.empty() ? SDL_INIT_VIDEO : 0) != 0) {
        PLOG_ERROR("main") << "SDL_Init: " << SDL_GetError();
        return 1;
    }
    eng::installTrueTypeFonts();
    auto& director = eng::director();
    int rc = 0;
    if (!shot.empty()) {
        auto clock = std::make_shared<plat::ManualClock>();
        plat::setClock(clock);
        auto r = eng::SdlRenderer::createOffscreen(w, h);
        if (!r) return 1;
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        director.runWithScene(eng::makeDemoScene());
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
        for (int i = 0; i < frames; ++i) {
            clock->advance(1.0 / 60);
            director.mainLoop(1.0 / 60);
        }
        rc = r->savePng(shot) ? 0 : 1;
        director.reset();
        director.setRenderer(nullptr);
    } else {
        auto r = eng::SdlRenderer::createWindow(480, 720, "gameclient");
        if (!r) return 1;
        director.setDesignSize(r->designSize());
        director.setRenderer(r.get());
        director.setInputPoll([&] { r->pumpEvents(director); });
        director.runWithScene(eng::makeDemoScene());
        double last = plat::clock().monotonic();
        while (!director.isEnding()) {
            const double now = plat::clock().monotonic();
            director.mainLoop(std::min(now - last, 0.1));
            last = now;
            SDL_Delay(1);
        }
        director.reset();
        director.setRenderer(nullptr);
    }
    SDL_Quit();
    return rc;
}
