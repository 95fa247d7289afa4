/*
 * Shows the fight's grade with its animation, then leads on to the award screen, out of the fight
 * view, or to a completion function. onEnter starts initRank once, and that ends in
 * onAnimationDone, where completion_ decides the path: without one the centre panel becomes
 * touchable and onTap goes on, with one the layer closes itself after a delay. The centre panel's
 * touch flag is the gate for taps throughout. The animations sit in effectLayer_ on the running
 * scene, so they have to be hidden and removed apart from this layer.
 */
#include "app/layer/missionFiniRankLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/layer/missionCompletedLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "framework/ui/LayoutLoader.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
float x0() { return eng::director().getWinSize().width / 2; }
float y0() { return eng::director().getWinSize().height / 2; }
// Ordered by grade, with grade_ - 1 as the index: grade 4 is "Xiaobai". gradeOf returns only 1 to
// 6, so the index stays inside the array.
const char* kGradeWidgets[] = {"Wansheng", "Shengli", "Xiaosheng", "Xiaobai", "Dabai", "Wanbai"};

// The grade labels stand beside the centre panel, not in it: they go with it when the screen ends.
void hideGrade(fw::ui::Widget* layout) {
    for (const char* n : kGradeWidgets)
        if (auto* w = fw::ui::seekWidget(layout, n)) w->setVisible(false);
}
}  // namespace

int missionFiniRankLayer::gradeOf(int64_t star) {
    if (star >= 1 && star <= 6) return static_cast<int>(star);
    PLOG_WARN("result") << "grade " << star << " outside 1-6 shown as a full defeat";
    return 6;
}

missionFiniRankLayer::missionFiniRankLayer(nlohmann::json resultInfo, fw::ui::Widget* battleLayout,
                                           std::function<void()> completion)
    : info_(std::move(resultInfo)), battleLayout_(battleLayout), completion_(std::move(completion)) {
    grade_ = gradeOf(plat::jsonInt(info_, "star"));
    layout_ = fw::ui::loadLayout(kLayout);
    if (!layout_) layout_ = fw::ui::Widget::create();
    addChild(layout_.get());
    hideGrade(layout_.get());
    if (auto* center = fw::ui::seekWidget(layout_.get(), "Panel_Center")) {
        // Closed to touches until the grade animation is through; onAnimationDone opens it.
        center->setTouchEnabled(false);
        center->addClickEventListener([this](fw::ui::Widget*) { onTap(); });
    }
    // A screen that closes itself asks for no tap.
    if (completion_)
        if (auto* hint = fw::ui::seekWidget(layout_.get(), "TapHint")) hint->setVisible(false);
}

missionFiniRankLayer::~missionFiniRankLayer() {
    // The effects are a child of the scene and would otherwise stay on screen after this layer.
    if (effectLayer_) effectLayer_->removeFromParent();
}

void missionFiniRankLayer::onEnter() {
    eng::Node::onEnter();
    // Entering the scene tree again must not build a second set of effects or a second end step.
    if (started_) return;
    started_ = true;
    initRank();
}

bool missionFiniRankLayer::takesTaps() const {
    auto* center = fw::ui::seekWidget(layout_.get(), "Panel_Center");
    return center && center->isTouchEnabled();
}

void missionFiniRankLayer::initRank() {
    effectLayer_ = eng::Node::create();
    if (eng::Scene* scene = eng::director().getRunningScene()) scene->addChild(effectLayer_.get(), 110);
    // Adds one "jiesuan" animation. With a delay it stays hidden until its moment and only then
    // starts to play, so its opening frames are not lost.
    auto jiesuan = [this](float x, float y, int z, const std::string& anim, double delay) {
        auto arm = Common::createGameArmature("jiesuan", x, y);
        effectLayer_->addChild(arm.get(), z);
        auto* a = static_cast<eng::Armature*>(arm.get());
        if (delay <= 0) {
            a->getAnimation().play(anim);
        } else {
            a->setVisible(false);
            a->runAction(eng::sequence(eng::delayTime(delay), eng::show(),
                                       eng::callFunc([a, anim] { a->getAnimation().play(anim); })));
        }
    };
    const float X = x0(), Y = y0();
    double doneAt = 0;
    // Depth orders the parts: the letters at 2 lie over the title at 0, the particles at -1 behind
    // it. Grade 1 shows two letters, the second 0.1 s later.
    if (grade_ == 1) {
        jiesuan(X, Y + 105, 0, "wansheng", 0);
        jiesuan(X - 62, Y, 2, "S", 1);
        jiesuan(X - 55, Y, -1, "star particle", 1);
        jiesuan(X + 48, Y, 2, "S", 1.1);
        jiesuan(X + 55, Y, -1, "star particle", 1.1);
        // Counts to the start of the last animation, not to its end.
        doneAt = 1.1;
    } else if (grade_ == 2) {
        jiesuan(X, Y + 105, 0, "shengli", 0);
        jiesuan(X - 7, Y, 2, "S", 1);
        jiesuan(X, Y, -1, "star particle", 1);
        doneAt = 1;
    } else if (grade_ == 3) {
        jiesuan(X, Y + 105, 0, "xiaosheng", 0);
        jiesuan(X - 7, Y, 2, "A", 1);
        doneAt = 1;
    } else if (auto* w = fw::ui::seekWidget(layout_.get(), kGradeWidgets[grade_ - 1])) {
        w->setScale(0.1f);
        w->setVisible(true);
        w->runAction(eng::sequence(eng::scaleTo(0.2, 1.5f), eng::scaleTo(0.1, 1)));
        doneAt = 0.3;
    }
    runAction(eng::sequence(eng::delayTime(doneAt), eng::callFunc([this] { onAnimationDone(); })));
}

void missionFiniRankLayer::onAnimationDone() {
    if (!completion_) {
        if (auto* center = fw::ui::seekWidget(layout_.get(), "Panel_Center")) center->setTouchEnabled(true);
        return;
    }
    runAction(eng::sequence(eng::delayTime(kSelfCloseDelay), eng::callFunc([this] {
                                // Removing the layer from its parent can drop the last reference
                                // to it; this one keeps it alive until the step has finished.
                                eng::Ptr<eng::Node> keep(this);
                                if (auto* center = fw::ui::seekWidget(layout_.get(), "Panel_Center")) center->setVisible(false);
                                hideGrade(layout_.get());
                                if (effectLayer_) effectLayer_->setVisible(false);
                                // The completion runs last, when this screen is already hidden and
                                // detached, so it can put up the next one.
                                auto done = completion_;
                                removeFromParent();
                                done();
                            })));
}

void missionFiniRankLayer::onTap() {
    auto* center = fw::ui::seekWidget(layout_.get(), "Panel_Center");
    // The flag is cleared right below, so a second tap cannot lead on twice.
    if (!center || !center->isTouchEnabled()) return;
    center->setTouchEnabled(false);
    center->setVisible(false);
    hideGrade(layout_.get());
    if (effectLayer_) effectLayer_->setVisible(false);
    if (battleLayout_) {
        auto* hero = fw::ui::seekWidget(battleLayout_, "Panel_hero");
        auto* enemy = fw::ui::seekWidget(battleLayout_, "Panel_enemy");
        // The two sides are hidden together or not at all.
        if (hero && enemy) {
            hero->setVisible(false);
            enemy->setVisible(false);
        }
    }
    // A result without the isPvp key counts as pvp and pops the view instead of showing awards.
    const bool pvp = info_.is_object() && info_.value("isPvp", true);
    if (!pvp) {
        // The award screen gets its own copy of the result and becomes part of this layer, which
        // therefore stays in place beneath it.
        auto award = eng::make<missionCompletedLayer>(info_);
        if (auto* holder = fw::ui::seekWidget(layout_.get(), "Panel_0"))
            holder->addChild(award.get());
        else
            addChild(award.get());
    } else {
        app().popView();
    }
    // Grades 1 to 3 play the victory music, 4 to 6 the defeat music.
    app().playMusic(grade_ > 3 ? SOUNDS_FX::ATTACKFAIL : SOUNDS_FX::ATTACKSUSSCE, false);
}
