#pragma once
// The dimension altar's ranking, a content layer of the home: the top ten spenders with their
// portrait, level, spending against the rank's minimum and the rank's reward; a refresh limited
// to one per 10 s outside the reward window, and the rank reward's claim inside it.
#include <cstdint>
#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class DimensionAltarData;
class MessageBoxLayer;
namespace fw::ui {
class ListView;
}

class DimensionRankLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/DimensionAltar/RankUI.json";
    static constexpr const char* kCellLayout = "Json/DimensionAltar/RankCell.json";
    static constexpr int kRows = 10;
    static constexpr int64_t kRefreshSeconds = 10;
    static constexpr double kClaimTipDelay = 0.2, kRevealStart = 0.5, kRevealGap = 0.15;

    static eng::Ptr<DimensionRankLayer> create() { return eng::make<DimensionRankLayer>(); }
    DimensionRankLayer();
    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;
    void onLeaveAction(std::function<void()> action) override;

    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::ListView* list() const { return list_; }
    MessageBoxLayer* msgBox = nullptr;
    fw::ui::Widget* uiWidget = nullptr;

    void pressRefresh();
    void pressGet();

private:
    void drawButtons();
    void drawList();
    void onAnswer(int64_t msgType);
    DimensionAltarData* model() const;

    int64_t lastRefresh_ = 0;
    fw::ui::ListView* list_ = nullptr;
    eng::Ptr<fw::ui::Widget> cellModel_;
    fw::Subscription update_;
};
