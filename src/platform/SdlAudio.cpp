#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace plat {
namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::~SdlAudio() {
    if (device_ != Device::Open) return;
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();  // the last user: frees SDL's own globals too
}

bool SdlAudio::ensureDevice() {
    if (device_ != Device::Untried) return device_ == Device::Open;
    device_ = Device::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PLOG_WARN("audio") << "no audio: " << SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        PLOG_WARN("audio") << "no audio device: " << Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    Mix_Volume(-1, mixVolume(effectsVolume_));
    device_ = Device::Open;
    return true;
}

std::string SdlAudio::resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty() && reported_.insert(path).second) PLOG_WARN("audio") << "sound file missing: " << path;
    return full;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!ensureDevice()) return;
    stopMusic();
    std::string full = resolve(path);
    if (full.empty()) return;
    // The stream is ours to close (this SDL_mixer leaks it when a load fails with freesrc set).
    musicStream_ = SDL_RWFromFile(full.c_str(), "rb");
    music_ = musicStream_ ? Mix_LoadMUS_RW(musicStream_, 0) : nullptr;
    if (!music_) {
        if (musicStream_) SDL_RWclose(musicStream_);
        musicStream_ = nullptr;
        if (reported_.insert(path).second) PLOG_WARN("audio") << "cannot play " << path << ": " << Mix_GetError();
        return;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::pauseMusic() {
    if (device_ == Device::Open) Mix_PauseMusic();
}
void SdlAudio::resumeMusic() {
    if (device_ == Device::Open) Mix_ResumeMusic();
}
void SdlAudio::stopMusic() {
    if (device_ != Device::Open) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    if (musicStream_) SDL_RWclose(musicStream_);
    music_ = nullptr;
    musicStream_ = nullptr;
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (device_ == Device::Open) Mix_VolumeMusic(mixVolume(musicVolume_));
}

int SdlAudio::playEffect(const std::string& path) {
    if (!ensureDevice()) return 0;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        std::string full = resolve(path);
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* rw = full.empty() ? nullptr : SDL_RWFromFile(full.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!full.empty() && !chunk && reported_.insert(path).second)
            PLOG_WARN("audio") << "cannot play " << path << ": " << Mix_GetError();
        if (!chunk) return 0;  // looked up again next time: an update may bring the file
        it = chunks_.emplace(path, chunk).first;
    }
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel < 0) return 0;  // every channel busy: this effect is dropped
    Mix_Volume(channel, mixVolume(effectsVolume_));
    return channel + 1;
}

void SdlAudio::stopAllEffects() {
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (device_ == Device::Open) Mix_Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace plat
