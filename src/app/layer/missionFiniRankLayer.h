#pragma once
// The grade screen that ends a fight: the fight's Star as one of six grades with its animation,
// then, on a tap, the campaign's award screen or the end of the fight view. Made with a
// completion function it closes itself instead (between wheel-war rounds).
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
}

class missionFiniRankLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/EditCard/Velmire_Completed1.json";
    static constexpr double kSelfCloseDelay = 1.5;

    missionFiniRankLayer(nlohmann::json resultInfo, fw::ui::Widget* battleLayout, std::function<void()> completion = {});
    ~missionFiniRankLayer() override;
    void onEnter() override;

    // The grade of a Star; a Star outside 1-6 counts as the worst defeat (logged).
    static int gradeOf(int64_t star);
    int grade() const { return grade_; }
    bool takesTaps() const;
    fw::ui::Widget* layout() const { return layout_.get(); }
    eng::Node* effectLayer() const { return effectLayer_.get(); }

private:
    void initRank();
    void onAnimationDone();
    void onTap();

    nlohmann::json info_;
    fw::ui::Widget* battleLayout_;
    std::function<void()> completion_;
    eng::Ptr<fw::ui::Widget> layout_;
    eng::Ptr<eng::Node> effectLayer_;
    int grade_ = 6;
    bool started_ = false;
};
