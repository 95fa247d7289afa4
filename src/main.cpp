// Desktop entry point. Until the engine's renderer lands this opens an empty window, or with
// --screenshot FILE renders one frame off-screen to a PNG and exits.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "platform/Log.h"

int main(int argc, char** argv) {
    std::string shot;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[++i];

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        PLOG_ERROR("main") << "SDL_Init: " << SDL_GetError();
        return 1;
    }
    const int w = 640, h = 960;
    if (!shot.empty()) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 20, 20, 30, 255));
        int rc = IMG_SavePNG(s, shot.c_str());
        SDL_FreeSurface(s);
        SDL_Quit();
        return rc == 0 ? 0 : 1;
    }
    SDL_Window* win = SDL_CreateWindow("gameclient", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w / 2, h / 2, 0);
    if (!win) {
        PLOG_ERROR("main") << "SDL_CreateWindow: " << SDL_GetError();
        SDL_Quit();
        return 1;
    }
    bool running = true;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        SDL_Delay(16);
    }
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
