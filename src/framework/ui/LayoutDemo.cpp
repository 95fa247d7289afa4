/*
 * Builds a scene around one layout: the loaded tree becomes its child and may start animating, or
 * a centred message takes its place.
 */
#include "framework/ui/LayoutDemo.h"

#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"

namespace fw::ui {

eng::Ptr<eng::Scene> makeLayoutDemoScene(const std::string& path) {
    auto scene = eng::Scene::create();
    eng::Ptr<Widget> root = loadLayout(path);
    if (!root) {
        auto t = Text::create("layout did not load: " + path, "", 24);
        const eng::Size win = eng::director().getWinSize();
        t->setPosition(win.width / 2, win.height / 2);
        scene->addChild(t.get());
        return scene;
    }
    scene->addChild(root.get());
    // The tree joins the scene first, and the null test must precede the lookup.
    if (root->layoutTimelines() && root->layoutTimelines()->timelines.count("UIAniIn")) playTimeline(root.get(), "UIAniIn");
    return scene;
}

}  // namespace fw::ui
