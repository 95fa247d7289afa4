/*
 * Keeps one process-wide audio object in a shared slot that is filled on first use, and implements
 * the recorder that can take its place. The recorder appends each playback or volume call to a log
 * and updates a small model of what would be heard, so both can be queried afterwards.
 */
#include "platform/Audio.h"

#include "platform/SdlAudio.h"

namespace plat {
namespace {
std::shared_ptr<Audio>& current() {
    static std::shared_ptr<Audio> a;
    return a;
}
}  // namespace

Audio& audio() {
    auto& a = current();
    // An empty slot means the default, so resetAudio() only clears it and the next call here
    // builds a new SdlAudio.
    if (!a) a = std::make_shared<SdlAudio>();
    return *a;
}

// Returns null if nothing was created or installed before; passing that null back in restores the
// lazy default.
std::shared_ptr<Audio> installAudio(std::shared_ptr<Audio> a) {
    auto old = std::move(current());
    current() = std::move(a);
    return old;
}

void resetAudio() { current().reset(); }

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, loop, 0});
    music_ = path;
    loop_ = loop;
    paused_ = false;
}
void RecordingAudio::pauseMusic() {
    calls_.push_back({"pauseMusic", {}, false, 0});
    // With no music the call is logged, but the state stays unpaused.
    if (!music_.empty()) paused_ = true;
}
void RecordingAudio::resumeMusic() {
    calls_.push_back({"resumeMusic", {}, false, 0});
    paused_ = false;
}
void RecordingAudio::stopMusic() {
    calls_.push_back({"stopMusic", {}, false, 0});
    music_.clear();
    paused_ = false;
}
void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    calls_.push_back({"setMusicVolume", {}, false, musicVolume_});
}
int RecordingAudio::playEffect(const std::string& path) {
    // Ids start at 1, keeping 0 free for "nothing plays".
    calls_.push_back({"playEffect", path, false, 0, nextEffect_});
    return nextEffect_++;
}
void RecordingAudio::stopEffect(int id) { calls_.push_back({"stopEffect", {}, false, 0, id}); }
void RecordingAudio::stopAllEffects() { calls_.push_back({"stopAllEffects", {}, false, 0}); }
void RecordingAudio::pauseAllEffects() { calls_.push_back({"pauseAllEffects", {}, false, 0}); }
void RecordingAudio::resumeAllEffects() { calls_.push_back({"resumeAllEffects", {}, false, 0}); }
void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    calls_.push_back({"setEffectsVolume", {}, false, effectsVolume_});
}
std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.op == "playEffect") out.push_back(c.path);
    return out;
}

}  // namespace plat
