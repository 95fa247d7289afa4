/*
 * Plays one music stream and overlapping short effects through an SDL_mixer that is loaded at run
 * time into a table of function pointers. playMusic and playEffect find the file first and then
 * call ensureDevice, which tries to open the device once and remembers the outcome. The other
 * controls do nothing to the mixer until the device is open, but volumes are kept and applied at
 * opening. Decoded effects stay cached by path until destruction, while music holds its file
 * stream open for as long as it is loaded.
 */
#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace plat {
namespace {
// MIX_MAX_VOLUME is 128, so a clamped 0.7 gives 89.6 and rounds to 90.
int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

// SDL_mixer, and the thirty-odd codec and sound-server libraries it pulls in, load with the first
// sound there is to play rather than with the program.
#define GAME_MIX_FUNCTIONS(X)                                                                          \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(VolumeMusic) X(Volume) X(LoadMUS_RW) \
    X(PlayMusic) X(PauseMusic) X(ResumeMusic) X(HaltMusic) X(FreeMusic) X(LoadWAV_RW) X(FreeChunk)    \
    X(PlayChannel) X(HaltChannel) X(Pause) X(Resume)
// One pointer per listed function, typed from the SDL_mixer header by decltype. A further mixer
// call needs its name in the list above, which also makes loadMixer fetch it.
struct Mixer {
#define GAME_MIX_POINTER(name) decltype(&Mix_##name) name = nullptr;
    GAME_MIX_FUNCTIONS(GAME_MIX_POINTER)
#undef GAME_MIX_POINTER
};

// The static initialiser runs once, so a failed load is remembered as null and not tried again.
const Mixer* loadMixer() {
    static const Mixer* loaded = [] () -> const Mixer* {
        void* lib = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!lib) return nullptr;
        static Mixer m;
        bool all = true;
#define GAME_MIX_LOAD(name)                                                                   \
    m.name = reinterpret_cast<decltype(m.name)>(SDL_LoadFunction(lib, "Mix_" #name)); \
    all = all && m.name;
        // One missing symbol rejects the whole table, so callers need not test single pointers.
        GAME_MIX_FUNCTIONS(GAME_MIX_LOAD)
#undef GAME_MIX_LOAD
        return all ? &m : nullptr;  // the library stays loaded for the process
    }();
    return loaded;
}
const Mixer* mix = nullptr;  // set once a device is open
}  // namespace

SdlAudio::~SdlAudio() {
    // In the other two states there is nothing to release: ensureDevice undoes its own partial
    // work when it fails.
    if (device_ != Device::Open) return;
    // Playback stops before the chunks are freed, as the mixer reads their samples while they
    // play; chunks and music must go before the mixer itself closes.
    mix->HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : chunks_)
        if (chunk) mix->FreeChunk(chunk);
    mix->CloseAudio();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();  // the last user: frees SDL's own globals too
}

bool SdlAudio::ensureDevice() {
    if (device_ != Device::Untried) return device_ == Device::Open;
    // Set before the first step, so each early return below leaves the failure final and later
    // sounds do not try again.
    device_ = Device::Failed;
    // Set before it is known whether a device opens, so the other methods test `device_` rather
    // than this pointer.
    mix = loadMixer();
    if (!mix) {
        PLOG_WARN("audio") << "no audio: SDL_mixer cannot be loaded: " << SDL_GetError();
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PLOG_WARN("audio") << "no audio: " << SDL_GetError();
        return false;
    }
    mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // 44.1 kHz stereo in buffers of 1024 sample frames, about 23 ms each.
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Mix_GetError is a macro for SDL_GetError, so it needs no entry in the function table.
        PLOG_WARN("audio") << "no audio device: " << Mix_GetError();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Up to 16 effects can sound at once; music does not use these channels.
    mix->AllocateChannels(16);
    // Volumes may have been set while no device was open; this is where they take effect. Channel
    // -1 means all channels.
    mix->VolumeMusic(mixVolume(musicVolume_));
    mix->Volume(-1, mixVolume(effectsVolume_));
    device_ = Device::Open;
    return true;
}

std::string SdlAudio::resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    // insert().second is true only for a path not yet reported. playMusic and playEffect use the
    // same set for files that do not decode, so a path is logged once across both reasons.
    if (full.empty() && reported_.insert(path).second) PLOG_WARN("audio") << "sound file missing: " << path;
    return full;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    // The old music ends even if the new file turns out to be missing or unplayable.
    stopMusic();
    // The device opens for the first sound there is to play: none is probed for missing files.
    std::string full = resolve(path);
    if (full.empty() || !ensureDevice()) return;
    // The stream is ours to close (this SDL_mixer leaks it when a load fails with freesrc set).
    musicStream_ = SDL_RWFromFile(full.c_str(), "rb");
    // The 0 leaves the stream with us. It must stay open while the music is loaded, because
    // decoding reads from it during playback.
    music_ = musicStream_ ? mix->LoadMUS_RW(musicStream_, 0) : nullptr;
    if (!music_) {
        if (musicStream_) SDL_RWclose(musicStream_);
        musicStream_ = nullptr;
        if (reported_.insert(path).second) PLOG_WARN("audio") << "cannot play " << path << ": " << Mix_GetError();
        return;
    }
    mix->PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::pauseMusic() {
    if (device_ == Device::Open) mix->PauseMusic();
}
void SdlAudio::resumeMusic() {
    if (device_ == Device::Open) mix->ResumeMusic();
}
// The order matters: the music is halted, then freed, and only then is the stream it reads from
// closed. Clearing both pointers lets playMusic and the destructor call this whether or not music
// is loaded.
void SdlAudio::stopMusic() {
    if (device_ != Device::Open) return;
    mix->HaltMusic();
    if (music_) mix->FreeMusic(music_);
    if (musicStream_) SDL_RWclose(musicStream_);
    music_ = nullptr;
    musicStream_ = nullptr;
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (device_ == Device::Open) mix->VolumeMusic(mixVolume(musicVolume_));
}

// Returns a positive id for stopEffect, or 0 when nothing was played. A cached path skips the file
// lookup and the device check, since entries are added only after the device has opened.
int SdlAudio::playEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        std::string full = resolve(path);
        if (full.empty() || !ensureDevice()) return 0;
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* rw = full.empty() ? nullptr : SDL_RWFromFile(full.c_str(), "rb")) {
            // An effect is decoded into memory in full, so unlike music its stream can be closed
            // at once.
            chunk = mix->LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!full.empty() && !chunk && reported_.insert(path).second)
            PLOG_WARN("audio") << "cannot play " << path << ": " << Mix_GetError();
        if (!chunk) return 0;  // looked up again next time: an update may bring the file
        it = chunks_.emplace(path, chunk).first;
    }
    // -1 picks a free channel, and 0 repeats means it plays once.
    int channel = mix->PlayChannel(-1, it->second, 0);
    if (channel < 0) return 0;  // every channel busy: this effect is dropped
    mix->Volume(channel, mixVolume(effectsVolume_));
    // Grows to the highest channel seen: channel 5 on an empty list makes six slots, the unused
    // ones holding 0.
    if (channelEffects_.size() <= static_cast<size_t>(channel)) channelEffects_.resize(static_cast<size_t>(channel) + 1);
    const int id = nextEffect_++;
    if (nextEffect_ <= 0) nextEffect_ = 1;
    channelEffects_[static_cast<size_t>(channel)] = id;
    return id;
}

// Say effect 7 ends on channel 2 and effect 9 takes that channel: the slot now holds 9, so
// stopping 7 finds no match and 9 plays on. Ids of 0 or less are refused because 0 marks a slot
// without an effect.
void SdlAudio::stopEffect(int id) {
    if (device_ != Device::Open || id <= 0) return;
    for (size_t c = 0; c < channelEffects_.size(); ++c)
        if (channelEffects_[c] == id) {
            mix->HaltChannel(static_cast<int>(c));
            channelEffects_[c] = 0;
        }
}

void SdlAudio::stopAllEffects() {
    if (device_ == Device::Open) mix->HaltChannel(-1);
}

// Paused channels still count as taken, so playEffect has fewer to choose from until they are
// resumed or halted.
void SdlAudio::pauseAllEffects() {
    if (device_ == Device::Open) mix->Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (device_ == Device::Open) mix->Resume(-1);
}

// Also changes effects that are already playing, as -1 addresses all channels.
void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (device_ == Device::Open) mix->Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace plat
