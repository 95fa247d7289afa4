#pragma once
// The reveals of a recruit answer, one card after another, on the running scene: each reveal
// blocks what lies under it; a tap outside its details button once it is over closes it and shows
// the next card. Results that are not cards have no reveal and are passed over, and the music
// resumes after the last result. A card not yet in the card book is recorded there and gets a
// skip button for 6 s; one already there can be closed at once.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"

class newCardLayer;
namespace fw::ui {
class Widget;
}

class awardRevealChain : public eng::Layer {
public:
    struct ZOrders {
        int reveal, catcher, skip;
    };
    static constexpr double kSkipSeconds = 6, kBlinkSeconds = 0.5;
    static constexpr float kSkipBottom = 133;
    static constexpr const char* kSkipImage = "Json/RecruitLayer/skip.png";

    // Starts the chain of `list` (the `One` of a recruit answer) on `scene`; nothing for an empty
    // list. `closed` runs after each reveal is closed, before the next one shows.
    static awardRevealChain* show(eng::Node* scene, const nlohmann::json& list, ZOrders z, std::function<void()> closed = {});
    awardRevealChain(std::vector<nlohmann::json> list, ZOrders z, std::function<void()> closed);

    newCardLayer* reveal() const { return reveal_; }
    fw::ui::Widget* skipButton() const { return skip_; }
    size_t left() const { return list_.size(); }

private:
    void showHead();
    void close();
    void dropSkip();

    std::vector<nlohmann::json> list_;
    ZOrders z_;
    std::function<void()> closed_;
    newCardLayer* reveal_ = nullptr;
    fw::ui::Widget* skip_ = nullptr;
};
