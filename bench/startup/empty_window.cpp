// The yardstick of the client's start-up and memory: SDL opens a window as the client does (same
// size and renderer flags, the video driver of the environment), presents one cleared frame and
// quits. With --memory it presents 60 frames first and prints its resident and peak memory, the
// floor the client's own figures are read against (scripts/bench-memory).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void printMemory() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return;
    long rss = -1, peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) rss = std::strtol(line + 6, nullptr, 10);
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
    std::printf("rss %.1f MB, peak %.1f MB\n", rss / 1024.0, peak / 1024.0);
}
}  // namespace

int main(int argc, char** argv) {
    const bool memory = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    for (int i = 0; i < (memory ? 60 : 1); ++i) {
        if (memory) SDL_PumpEvents();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    if (memory) printMemory();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
