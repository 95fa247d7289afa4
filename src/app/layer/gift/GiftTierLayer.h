#pragma once
// The design the gift centre's list tabs share (boss kills, recruit counts, level gifts): one row
// per table row from "OHGiftItem.json", created empty at once and filled one per frame, each with
// a title, five reward slots, a progress text and a claim button in one of three states.
#include <span>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

namespace db {
class Row;
}
namespace fw::ui {
class ListView;
class Widget;
}
class MessageBoxLayer;

class giftTierLayer : public eng::Layer {
public:
    static constexpr const char* kRowLayout = "Json/GiftLayer/OHGiftItem.json";
    enum class State { Claimable, Claimed, NotEarned };
    struct RowView {
        State state = State::NotEarned;
        std::string title, detail;
        bool detailRed = false;        // red (255, 15, 15) instead of white
        bool showUnable = false;       // a not-earned row shows "UnAableGetBtn"
        bool detailWhenClaimed = true; // a claimed row keeps its progress text
    };

    ~giftTierLayer() override;
    // (Re)fills every row, one per frame from the first; a fill under way starts again.
    void updateGiftBarInfo();
    void updateGiftItem(int i);
    bool filling() const { return fill_.active(); }
    fw::ui::ListView* listView() const { return list_; }
    fw::ui::Widget* row(int i) const;
    MessageBoxLayer* msgBox = nullptr;
    fw::ui::Widget* uiWidget = nullptr;

protected:
    explicit giftTierLayer(const char* layout);
    // Second phase of construction: layout, toast box, list size, rows, first fill.
    void build();
    virtual std::span<const db::Row> rows() const = 0;
    virtual RowView view(const db::Row& row) const = 0;
    virtual void claim(const db::Row& row) = 0;
    virtual int64_t emptyKind() const { return 0; }
    void onExit() override;

private:
    void updateGiftIcon(fw::ui::Widget* item, const db::Row& row);
    const char* layout_;
    fw::ui::ListView* list_ = nullptr;
    eng::ScopedTimer fill_;
    size_t giftIndex_ = 0;
};
