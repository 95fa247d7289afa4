#pragma once
// The home with the growth screens installed and the card dependencies the pickers ask
// (arena team membership through `pvp`; no wheel-war team).
#include <cstdint>
#include <set>

#include "../home/HomeTestSupport.h"
#include "app/ScreenRegistry.h"
#include "app/data/cardDeps.h"
#include "app/layer/stren/StrenLayer.h"

namespace growthtest {

struct GrowthHome : hometest::HomeFixture {
    carddeps::Backend savedCards = carddeps::backend();
    std::set<int64_t> pvp;

    void SetUp() override {
        HomeFixture::SetUp();
        carddeps::backend().inPvpTeam = [this](int64_t w) { return pvp.count(w) != 0; };
        carddeps::backend().inBattleAmongTeam = [](int64_t) { return false; };
        installGrowthSubsystem();
        home();
    }
    void TearDown() override {
        carddeps::backend() = savedCards;
        screens::resetRegistry();
        HomeFixture::TearDown();
    }
};

}  // namespace growthtest
