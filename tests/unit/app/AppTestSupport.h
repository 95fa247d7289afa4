#pragma once
// A fresh application object on the headless director and the manual clock, with recorded
// audio and in-memory storage.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "engine/Director.h"
#include "platform/Audio.h"
#include "platform/UserDefault.h"
#include "support/ManualLoop.h"

namespace apptest {

struct AppFixture : ::testing::Test {
    support::ManualLoop loop;
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();

    void SetUp() override {
        plat::UserDefault::instance().openInMemory();
        plat::installAudio(audio);
        screens::resetRegistry();
        GAME_CONFIG().reset();
        resetApp();
    }
    void TearDown() override {
        eng::director().reset();
        resetApp();
        screens::resetRegistry();
        plat::resetAudio();
        plat::UserDefault::instance().reset();
    }
    eng::Scene* running() { return eng::director().getRunningScene(); }
};

}  // namespace apptest
