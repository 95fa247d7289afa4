#pragma once
// The grid picker of legion-war card records, on the card pickers' grid (mask, layout, rows of
// six with the leave slot first, the back button): tiles that see every touch of the list and
// the touch clock. Never shown by itself: a derived picker says which records the rows hold and
// what a release does.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "app/layer/cardSelLayer/CardGridLayer.h"
#include "app/layer/legion/LegionCardLayer.h"

class legionCardSelLayer : public cardGridLayer {
public:
    static constexpr float kPressSquare = 45;

    template <class T, class... A>
    static eng::Ptr<T> make(A&&... args) {
        auto picker = eng::make<T>(std::forward<A>(args)...);
        picker->initUI();
        return picker;
    }

    legionCardSelLayer();

    // ---- hooks ----
    virtual void initUI() = 0;
    virtual void resetCardLayer() = 0;
    virtual void setCardTouchFunc(LegionCardLayer* tile);
    virtual void onTouchEnded(float x, float y, LegionCardLayer* tile) = 0;
    virtual void addBackKeyPadEvent();
    // War records belong to other members: there is no owned card to show a detail page of.
    virtual void showDetailLayer(const nlohmann::json&) {}

    // ---- shared ----
    bool onTouchBegan(float x, float y, LegionCardLayer* tile);
    void onTouchMoved(float x, float y, LegionCardLayer* tile);
    bool pointRectJudge(float x, float y) const;
    // The tiles drawn last, by row.
    const std::vector<std::vector<eng::Ptr<LegionCardLayer>>>& tiles() const { return tiles_; }

protected:
    // Loads the layout and the list; the derived picker adds its controls.
    void buildBase();
    void close();
    // Kept alive here so that a mark never points at a tile a reused cell has dropped.
    std::vector<std::vector<eng::Ptr<LegionCardLayer>>> tiles_;

private:
    float touchBeganX_ = 0, touchBeganY_ = 0;
    int64_t touchBegan_ = 0;
    bool isExecute_ = false;
};
