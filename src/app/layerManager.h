#pragma once
// Tells the home toolbar which content is current: each home content layer sets its state when it
// is entered, and a change is published as "FRAME_CHG" with `index` = the state.
#include <optional>

#include "framework/EventComponent.h"

class layerManager : public fw::EventComponent {
public:
    struct STATE {
        static constexpr int CLEAR = 0;
        static constexpr int MAIN = 1;
        static constexpr int TEAM = 2;
        static constexpr int CURE = 3;
        static constexpr int STREN = 4;
        static constexpr int TASK = 5;
        static constexpr int SHOP = 6;
        static constexpr int MANOR = 7;
        static constexpr int MONTH = 8;
        static constexpr int DOUBLE = 9;
        static constexpr int NAINVASION = 10;
        static constexpr int WHEELSURF = 11;
    };
    static constexpr const char* EVENT = "FRAME_CHG";

    // The same state again publishes nothing.
    void setState(int state);
    void setStateClear() { setState(STATE::CLEAR); }
    // None until the first setState.
    std::optional<int> getLayerState() const { return curState_; }

private:
    std::optional<int> curState_;
};
