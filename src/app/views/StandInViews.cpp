/*
 * Registers a factory under each view's name that unpacks the positional scene arguments into the
 * constructor. Both views share one way out, leave(), which the back key calls as well.
 */
#include "app/views/StandInViews.h"

#include "app/MyApp.h"

StandInView::StandInView(std::string title) : StandInScene(std::move(title)) {
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) leave();
    });
}

void StandInView::leave() { app().popView(); }

AttackView::AttackView(int section_, int stage_, nlohmann::json spy_, int team_, int kind_)
    : StandInView("AttackView"), section(section_), stage(stage_), spy(std::move(spy_)), team(team_), kind(kind_) {}

ArmSelView::ArmSelView(Callback callback) : StandInView("ArmSelView"), callback_(std::move(callback)) {}

// The callback runs while this view still stands, because leaving may destroy the view together
// with callback_. An empty callback is skipped and the view still closes.
void ArmSelView::choose(int64_t armWid) {
    if (callback_) callback_(armWid);
    leave();
}

void registerStandInViews(const std::function<void(std::string_view, SceneFactory)>& view) {
    using J = nlohmann::json;
    view("AttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<AttackView>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<J>(a, 2), sceneArg<int>(a, 3),
                                     sceneArg<int>(a, 4));
    });
    view("ArmSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<ArmSelView>(sceneArg<ArmSelView::Callback>(a, 0));
    });
}
