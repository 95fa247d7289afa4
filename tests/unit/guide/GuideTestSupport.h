#pragma once
// The tutorial on the headless director: a logged-in role over a recorded session (the home
// fixture), a guide read from a chosen extend text, and a bare scene with target widgets.
#include "../home/HomeTestSupport.h"

#include "app/data/cardManager.h"
#include "app/layer/guideOverlay.h"
#include "engine/Scene.h"
#include "framework/ui/Button.h"

namespace guidetest {

struct GuideFixture : hometest::HomeFixture {
    // A guide that reads `text` as the role's extend text; what it sends is kept in `sent`.
    guideManager& guideWith(const std::string& text) {
        roleValues().extend = text;
        sent.clear();
        return createGuideManager();
    }
    // The CLIENT_EXTEND_REQ texts sent so far.
    std::vector<std::string> saved() const {
        std::vector<std::string> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::CLIENT_EXTEND_REQ) out.push_back(body.value("extend", ""));
        return out;
    }
    // A running scene with buttons at the given centres, each 100 × 60.
    eng::Scene* sceneWith(std::vector<eng::Vec2> centres) {
        auto scene = eng::Scene::create();
        scene->setContentSize(eng::director().getWinSize());
        targets.clear();
        for (size_t i = 0; i < centres.size(); ++i) {
            auto b = fw::ui::Button::create();
            b->setName("target" + std::to_string(i));
            b->setContentSize({100, 60});
            b->setPosition(centres[i]);
            b->addClickEventListener([this](fw::ui::Widget*) { ++ownPresses; });
            targets.push_back(b.get());
            scene->addChild(b);
        }
        eng::director().runWithScene(scene);
        loop.step(0.1);
        return scene.get();
    }
    void touch(eng::Vec2 from, eng::Vec2 to) {
        loop.touchDown(from);
        loop.touchUp(to);
        loop.step(0.01);
    }
    std::vector<fw::ui::Button*> targets;
    int ownPresses = 0;
};

}  // namespace guidetest
