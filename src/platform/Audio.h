#pragma once
// Background music and sound effects. The client talks to audio() only; the desktop build plays
// through SDL_mixer (SdlAudio.h), tests install a RecordingAudio and assert on what was played.
// Paths are relative names resolved through the file search path. A missing file plays nothing.
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Audio {
public:
    virtual ~Audio() = default;
    // Replaces the current music.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1, clamped
    virtual float musicVolume() const = 0;

    // An id of the playing effect, 0 when nothing plays.
    virtual int playEffect(const std::string& path) = 0;
    // Stops that one effect if it still plays; an id of an effect that ended is ignored.
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;   // the playing effects hold where they are
    virtual void resumeAllEffects() = 0;  // and go on from there
    virtual void setEffectsVolume(float volume) = 0;  // 0..1, clamped
    virtual float effectsVolume() const = 0;
};

// The process's audio; SdlAudio until a test installs another. Returns the previous one.
Audio& audio();
std::shared_ptr<Audio> installAudio(std::shared_ptr<Audio> a);
void resetAudio();  // back to the default

// Plays nothing and records every call, with the state a listener would hear.
class RecordingAudio final : public Audio {
public:
    struct Call {
        std::string op;  // "playMusic", "pauseMusic", ..., "playEffect", "stopAllEffects", ...
        std::string path;
        bool loop = false;
        float volume = 0;
        int effect = 0;  // the id played or stopped
    };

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

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> effectsPlayed() const;  // paths, in order
    const std::string& music() const { return music_; }  // "" when stopped
    bool musicLooping() const { return loop_; }
    bool musicPaused() const { return paused_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::string music_;
    bool loop_ = false;
    bool paused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffect_ = 1;
};

inline float clampVolume(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

}  // namespace plat
