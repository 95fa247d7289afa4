/*
 * Plays effects and music through an SDL-backed player on the dummy driver, then checks the
 * process-wide audio object by swapping in a recorder. The first test writes its own sound files
 * into a temporary folder and collects warnings through a replaced log sink. Both tests change
 * global state, the sink and the installed audio, so each puts it back at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SdlAudio.h"
#include "support/TempDir.h"

namespace {
// A 0.1 s mono 8 kHz 16-bit silent WAV.
std::string silentWav() {
    const uint32_t samples = 800, dataBytes = samples * 2;
    std::string w;
    // Low byte first, as WAV requires: 8000 is 0x1F40 and goes out as 40 1F 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    w += "RIFF";
    // The size leaves out the 8 bytes of "RIFF" and itself: 36 header bytes plus 1600 of data give
    // 1636 in a 1644-byte file.
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    w += "data";
    u32(dataBytes);
    w.append(dataBytes, '\0');
    return w;
}
}  // namespace

TEST(SdlAudio, MissingFilesPlayNothingAndAreLoggedOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    support::TempDir dir;
    std::string wav = dir.file("hit.wav");
    ASSERT_TRUE(plat::FileUtils::writeFileAtomic(wav, silentWav()));
    std::string broken = dir.file("broken.mp3");
    ASSERT_TRUE(plat::FileUtils::writeFileAtomic(broken, "not audio"));

    std::vector<std::string> warnings;
    auto old = plat::setLogSink([&](plat::LogLevel l, std::string_view, std::string_view m) {
        if (l == plat::LogLevel::Warn) warnings.emplace_back(m);
    });
    {
        plat::SdlAudio idle;  // nothing there to play: no device is probed
        idle.playMusic("music/none.mp3", true);
        EXPECT_EQ(idle.playEffect("music/none.mp3"), 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    {
        plat::SdlAudio a;
        ASSERT_TRUE(a.deviceOpen());
        // Drops what came before, so the count below covers the loop alone.
        warnings.clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.playEffect("music/none.mp3"), 0);
            EXPECT_EQ(a.playEffect(broken), 0);
            a.playMusic("music/none.mp3", true);
            a.playMusic(broken, false);
        }
        // Twelve calls name two unplayable files, and each file warns once, whether asked for as
        // effect or as music.
        EXPECT_EQ(warnings.size(), 2u);
        const int first = a.playEffect(wav);
        a.stopEffect(first);
        const int second = a.playEffect(wav);  // may take the stopped one's channel
        EXPECT_NE(first, 0);
        EXPECT_NE(second, 0);
        EXPECT_NE(second, first);  // so the first id cannot stop the second effect
        a.stopEffect(first);
        // 0 is also what a failed playEffect returns, so callers may pass it on here.
        a.stopEffect(0);
        a.stopEffect(-1);
        a.setEffectsVolume(3.0f);
        // 3.0 is clamped to full volume.
        EXPECT_EQ(a.effectsVolume(), 1.0f);
        a.stopAllEffects();
    }
    // The sink refers to the local warnings vector and must not outlive it.
    plat::setLogSink(old);
}

TEST(Audio, InstalledRecorderSeesEveryCallAndResetRestoresTheDefault) {
    auto rec = std::make_shared<plat::RecordingAudio>();
    plat::installAudio(rec);
    plat::audio().playMusic("music/home.mp3", true);
    plat::audio().pauseMusic();
    plat::audio().playEffect("music/normalbtn.mp3");
    EXPECT_EQ(rec->music(), "music/home.mp3");
    EXPECT_TRUE(rec->musicLooping());
    EXPECT_TRUE(rec->musicPaused());
    EXPECT_EQ(rec->effectsPlayed(), std::vector<std::string>{"music/normalbtn.mp3"});
    EXPECT_EQ(rec->calls().size(), 3u);
    plat::resetAudio();
    EXPECT_EQ(dynamic_cast<plat::RecordingAudio*>(&plat::audio()), nullptr);
    // A reset with nothing installed must work too.
    plat::resetAudio();
}
