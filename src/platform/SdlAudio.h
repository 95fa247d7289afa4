#pragma once
// Audio through SDL_mixer. The device opens on first use; when it cannot, that is logged once and
// everything plays nothing. Each missing or undecodable file is logged once.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Audio.h"

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

namespace plat {

class SdlAudio final : public Audio {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    int playEffect(const std::string& path) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    bool deviceOpen() { return ensureDevice(); }

private:
    bool ensureDevice();
    std::string resolve(const std::string& path);  // "" (logged once) when missing

    enum class Device { Untried, Open, Failed } device_ = Device::Untried;
    Mix_Music* music_ = nullptr;
    SDL_RWops* musicStream_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> reported_;
    // The id of the effect each channel was last given: a channel is reused once its effect ends,
    // and an old id must not stop the new effect.
    std::vector<int> channelEffects_;
    int nextEffect_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace plat
