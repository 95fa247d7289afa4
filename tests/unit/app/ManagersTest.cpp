/*
 * Checks two small managers: one that announces a change of layer state to its listeners, and one
 * that keeps a stack of closers for the back key.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "app/backKeyPadEventManager.h"
#include "app/layerManager.h"

TEST(LayerManager, SetStateDispatchesOnlyOnChange) {
    layerManager lm;
    std::vector<int> seen;
    auto sub = lm.addEventListener(layerManager::EVENT, [&](const fw::EventRecord& e) { seen.push_back(e["index"].get<int>()); });
    EXPECT_FALSE(lm.getLayerState().has_value());
    lm.setState(layerManager::STATE::MAIN);
    lm.setState(layerManager::STATE::MAIN);
    lm.setState(layerManager::STATE::TEAM);
    lm.setStateClear();
    lm.setStateClear();
    // The repeated MAIN and the second clear add no event: only 1, 2 and 0 arrive.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(lm.getLayerState(), layerManager::STATE::CLEAR);
}

TEST(BackKeyPad, ClosersRunFromTheTopAsTheEventAllows) {
    backKeyPadEventManager km;
    std::vector<int> ran;
    km.dispatchExitEvent();  // empty stack: nothing
    // addListener() returns the depth after the push, which is also the number dispatchExitEvent()
    // accepts.
    EXPECT_EQ(km.addListener([&] { ran.push_back(1); }), 1u);
    EXPECT_TRUE(km.isBackToExitGame());
    EXPECT_EQ(km.addListener([&] { ran.push_back(2); }), 2u);
    EXPECT_EQ(km.addListener([&] { ran.push_back(3); }), 3u);
    EXPECT_FALSE(km.isBackToExitGame());

    km.dispatchExitEvent(5);  // no closer at 5: ignored
    EXPECT_TRUE(ran.empty());
    km.dispatchExitEvent(2);  // a closer at 2: the top one runs
    EXPECT_EQ(ran, (std::vector<int>{3}));
    km.dispatchExitEvent();
    EXPECT_EQ(ran, (std::vector<int>{3, 2}));

    km.addListener([&] { ran.push_back(4); });
    // Drops closer 4 without running it, so the next event reaches closer 1 at the root.
    km.clearToRootListener();
    EXPECT_EQ(km.depth(), 1u);
    km.dispatchExitEvent();
    EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(km.depth(), 0u);
}
