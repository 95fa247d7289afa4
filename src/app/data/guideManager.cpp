/*
 * Runs the tutorial as a chain of steps over a screen's own widgets. guideByStep takes a run's
 * first step and targets, drawStep puts the overlay on the current target once the row's delay has
 * passed, and a tap reaches nextStep, which moves on to the following step or ends the run. A
 * nonzero startStep marks a run in progress, and the distance of a step from it indexes the
 * targets. Progress between runs is the episode, read from the role's extend text at construction
 * and written back by archiveEpisode.
 */
#include "app/data/guideManager.h"

#include <nlohmann/json.hpp>

#include <array>

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/layer/guideFightLayer.h"
#include "app/layer/guideOverlay.h"
#include "app/data/guideRules.h"
#include "app/data/mainPlayer.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using Step = guideManager::Step;

// Steps 34, 41 and 55 to 98 do not exist.
constexpr std::array<std::pair<int, Step>, 54> kSteps{{
    {0, {1, 0, false, false, 0.3, false}},     {1, {2, 270, false, false, 0, false}},
    {2, {3, 270, false, false, 0, false}},     {3, {6, 0, false, true, 0, false}},
    {4, {5, 0, false, false, 0, false}},       {5, {14, 90, false, false, 0, false}},
    {6, {0, 90, true, false, 0.2, false}},     {7, {6, 0, false, true, 0.3, false}},
    {8, {7, 270, false, false, 0.3, false}},   {9, {102, 0, true, false, 0, false}},
    {10, {8, 0, false, true, 0, false}},       {11, {1, 0, false, true, 0, false}},
    {12, {1, 0, true, false, 0, false}},       {13, {0, 0, false, true, 0, false}},
    {14, {9, 0, false, false, 0, false}},      {15, {24, 180, false, false, 1, false}},
    {16, {0, 90, true, false, 0, false}},      {17, {6, 0, false, false, 0, false}},
    {18, {1, 0, true, false, 0, false}},       {19, {0, 0, false, true, 0.3, false}},
    {20, {1, 0, true, false, 0, false}},       {21, {1, 0, false, false, 3.5, false}},
    {22, {10, 180, false, false, 0, false}},   {23, {11, 270, true, false, 0.5, false}},
    {24, {6, 0, false, true, 0, false}},       {25, {101, 0, true, false, 0, false}},
    {26, {13, 0, false, false, 0, false}},     {27, {15, 90, false, false, 1, true}},
    {28, {0, 90, true, false, 0.5, false}},    {29, {15, 180, false, false, 0.5, true}},
    {30, {0, 90, true, false, 0.2, false}},    {31, {16, 0, true, false, 0, false}},
    {32, {17, 0, true, false, 0, true}},       {33, {6, 0, false, true, 1, false}},
    {35, {18, 270, false, false, 0.5, true}},  {36, {19, 0, false, false, 0.5, true}},
    {37, {0, 90, true, false, 0.2, false}},    {38, {20, 0, true, false, 1, true}},
    {39, {20, 0, true, false, 1, true}},       {40, {6, 0, false, true, 1, false}},
    {42, {1, 0, false, false, 0, false}},      {43, {1, 0, true, false, 0, false}},
    {44, {0, 0, false, false, 0.5, false}},    {45, {14, 270, false, false, 0, false}},
    {46, {1, 180, false, true, 0, false}},     {47, {0, 90, true, false, 0.3, false}},
    {48, {14, 90, false, true, 0, false}},     {49, {101, 0, true, false, 0, false}},
    {50, {21, 0, false, false, 1, false}},     {51, {22, 180, false, true, 0, false}},
    {52, {3, 270, true, false, 0.5, true}},    {53, {4, 0, false, false, 0, true}},
    {54, {12, 180, false, false, 0, false}},   {99, {99, 0, false, false, 0, false}},
}};

std::unique_ptr<guideManager>& slot() {
    static std::unique_ptr<guideManager> g;
    return g;
}

// The extend text as a JSON object: nullopt with `absent` when the role has no record (empty
// text or null), nullopt without it when the text is something else.
std::optional<nlohmann::json> decodeExtend(const std::string& text, bool& absent) {
    absent = false;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        absent = true;
        return std::nullopt;
    }
    auto parsed = plat::parseJson(text);
    if (!parsed) return std::nullopt;
    // The text "null" parses but counts as no record, so callers may replace it. An array or a
    // number returns without the flag and is left alone.
    if (parsed.value->is_null()) {
        absent = true;
        return std::nullopt;
    }
    if (!parsed.value->is_object()) return std::nullopt;
    return parsed.value;
}

}  // namespace

// Searches by step number because the numbers have gaps and cannot serve as indexes. The row is
// bound by reference, so the returned pointer refers to the static table and stays valid.
const guideManager::Step* guideManager::stepRow(int step) {
    for (const auto& [n, row] : kSteps)
        if (n == step) return &row;
    return nullptr;
}

guideManager::guideManager() : nodes_(std::make_unique<guideOverlay>()) { getStoryEpisode(); }
// Pending callbacks hold weak pointers to alive_. It is declared after nodes_ and so destroyed
// first, which means a callback fired while the overlay is torn down already finds it expired.
guideManager::~guideManager() { *alive_ = false; }

// Without a player the episode in memory stands. No record gives episode 0 and saves the first
// record; an unreadable text or a record of another version gives -1 and is not written to. For
// example, guideVersion 1002 with StoryEpisode 7 reads as -1.
int guideManager::getStoryEpisode() {
    auto player = currentMainPlayer();
    if (!player) return episode;
    bool absent = false;
    const auto record = decodeExtend(player->getPlayerExtendInfo(), absent);
    if (absent) {
        episode = 0;
        player->savePlayerExtendInfo(kFirstRecord);
    } else if (!record) {
        PLOG_WARN("guide") << "the role's extend text is not a JSON object; the tutorial is off";
        episode = -1;
    } else {
        // The contains checks must come first: the record is const, and indexing a const JSON
        // object by a missing key is undefined behaviour.
        const bool ours = record->contains("guideVersion") && (*record)["guideVersion"].is_number_integer() &&
                          (*record)["guideVersion"].get<int64_t>() == kVersion;
        const nlohmann::json saved = record->contains("StoryEpisode") ? (*record)["StoryEpisode"] : nlohmann::json();
        // The range -1 to 25 is checked in 64 bits, before the cast to int could cut a large
        // number down to a valid-looking episode.
        if (ours && saved.is_number_integer() && saved.get<int64_t>() >= -1 && saved.get<int64_t>() <= kSkipped) {
            episode = static_cast<int>(saved.get<int64_t>());
        } else {
            if (ours) PLOG_WARN("guide") << "the saved episode is not an episode; the tutorial is off";
            episode = -1;
        }
    }
    return episode;
}

// Reads the current text again and changes one key, so other entries in the extend text survive
// the save.
void guideManager::saveEpisode(int value) {
    auto player = currentMainPlayer();
    if (!player) return;
    bool absent = false;
    auto record = decodeExtend(player->getPlayerExtendInfo(), absent);
    // The version has to go in with a new record, because getStoryEpisode rejects an episode that
    // has no matching guideVersion.
    if (absent) record = nlohmann::json{{"guideVersion", kVersion}};
    if (!record) {
        // Never overwrite a text we could not read: it is the server's, not ours.
        PLOG_WARN("guide") << "the role's extend text is not a JSON object; episode " << value << " not saved";
        return;
    }
    (*record)["StoryEpisode"] = value;
    player->savePlayerExtendInfo(plat::dumpJson(*record));
}

void guideManager::archiveEpisode() {
    ++episode;
    saveEpisode(episode);
}

// archiveEpisode adds one, so starting from kFinished (24) the value kept and saved is 25, which
// is kSkipped.
void guideManager::saveToMaxEpisode() {
    episode = kFinished;
    archiveEpisode();
}

// The episode is saved before the run ends and the main layer is entered, so code that reads it on
// the way in finds 25.
void guideManager::skipGuide() {
    guideFightLayer::removeGuidTeam();
    saveToMaxEpisode();
    endRun();
    guiderules::showHomeAfterSkip();
    if (hasApp()) app().enterMainLayer();
}

void guideManager::guideByStep(int start, std::vector<Target> targets, eng::Node* scene) {
    // During a run the start and targets passed in are ignored; nextStep relies on this when it
    // calls back in for the following step.
    if (startStep == 0) {
        startStep = curStep = start;
        widgets = std::move(targets);
    }
    eng::Node* on = scene ? scene : eng::director().getRunningScene();
    if (!on) {
        endRun();
        return;
    }
    nodes_->watch(on, [this, alive = std::weak_ptr<bool>(alive_)] {
        // The scene of the run went away before its step was drawn: nothing can be tapped.
        if (alive.expired()) return;
        PLOG_INFO("guide") << "the scene of step " << curStep << " went away; the run ends";
        endRun();
    });
    const Step* row = stepRow(curStep);
    if (!row) {
        PLOG_WARN("guide") << "no guide step " << curStep << "; the run ends";
        endRun();
        return;
    }
    // The delayed call compares this copy with curStep, so a step the run has already left is not
    // drawn. endRun does not reset curStep, but a timer that outlives its run finds the targets
    // cleared and stops in drawStep.
    const int step = curStep;
    if (row->delay > 0) {
        on->scheduleOnce(
            [this, step, alive = std::weak_ptr<bool>(alive_)](double) {
                if (!alive.expired() && curStep == step) drawStep(step);
            },
            row->delay);
    } else {
        drawStep(step);
    }
}

void guideManager::drawStep(int step) {
    const Step* row = stepRow(step);
    eng::Node* on = nodes_->scene();
    // In a run started at step 12, step 13 takes target 1. A step below startStep wraps to a huge
    // index and fails the bounds check.
    const size_t index = static_cast<size_t>(step - startStep);
    eng::Node* widget = index < widgets.size() ? widgets[index].widget.get() : nullptr;
    // Targets are held weakly: a widget counts only while it stands in a live scene.
    if (widget && !guideOverlay::inTree(on, widget) && !guideOverlay::inTree(eng::director().getRunningScene(), widget))
        widget = nullptr;
    if (!row || !on || !widget) {
        PLOG_WARN("guide") << "guide step " << step << " has no target on screen; the run ends";
        endRun();
        return;
    }
    initGuideInfo(*row, step, widget);
}

void guideManager::initGuideInfo(const Step& row, int step, eng::Node* widget) {
    std::weak_ptr<bool> alive = alive_;
    guideOverlay::Spec spec{row, widget, {}, {}};
    spec.onTap = [this, alive, step] {
        if (alive.expired()) return;
        nextStep(step);
    };
    spec.onSkip = [this, alive] {
        if (!alive.expired()) skipGuide();
    };
    nodes_->show(spec);
}

void guideManager::nextStep(int step) {
    const Step* row = stepRow(step);
    const size_t index = static_cast<size_t>(step - startStep);
    // Callback, owner and scene are copied out first, because endRun clears the targets and the
    // nodes before the callback is scheduled.
    std::function<void()> callback = index < widgets.size() ? widgets[index].callback : nullptr;
    const eng::WeakPtr<eng::Node> owner = index < widgets.size() ? widgets[index].widget : nullptr;
    eng::Node* on = nodes_->scene();
    nodes_->removeOverlay();
    if (row && row->catchNext) {
        ++curStep;
        guideByStep(startStep, widgets);
    } else {
        endRun();
    }
    // The episode advances on the tap, ahead of the delayed callback, so a screen opened by that
    // callback already reads the new one.
    if (row && row->over) archiveEpisode();
    if (callback && on) on->scheduleOnce([callback, owner](double) {
        if (owner.get()) callback();
    }, kCallbackDelay);
}

// Setting startStep to 0 is what lets the next guideByStep call bring its own start and targets.
void guideManager::endRun() {
    startStep = 0;
    widgets.clear();
    nodes_->clear();
}

// The derived value is not saved here; the next archiveEpisode adds one to it and writes the
// result.
void guideManager::guideAntidote() { episode = guiderules::antidote(episode); }

void guideManager::storyGuideByIdx(int index) { guiderules::storyGuide(*this, index); }

void guideManager::slidingGuide(eng::Node* cardBookScene) { nodes_->sliding(cardBookScene); }

eng::Node* guideManager::guide() const { return nodes_->overlay(); }
eng::Node* guideManager::mask() const { return nodes_->mask(); }
eng::Node* guideManager::guarantee() const { return nodes_->guarantee(); }
eng::Node* guideManager::scene() const { return nodes_->scene(); }

guideManager* currentGuideManager() { return slot().get(); }
guideManager& createGuideManager() {
    // The old guide is destroyed before the new one is built, so the two never exist together.
    // References from an earlier call dangle after this.
    slot().reset();
    slot() = std::make_unique<guideManager>();
    return *slot();
}
void resetGuideManager() { slot().reset(); }
int guideEpisode() { return slot() ? slot()->episode : -1; }
