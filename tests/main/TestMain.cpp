// Every test program's main: the screen registry holds doubles for the subsystems a program does
// not install.
#include <gtest/gtest.h>

#include "app/ScreenRegistry.h"
#include "support/ScreenDoubles.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    screens::setDefaults(registerScreenDoubles);
    return RUN_ALL_TESTS();
}
