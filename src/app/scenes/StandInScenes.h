#pragma once
// The activity page's stand-in until its own scene lands: its Chinese title, a back button and
// the back key home.
#include <string>

#include "engine/Scene.h"

class StandInScene : public eng::Scene {
public:
    explicit StandInScene(std::string title);
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

void registerStandIns();
