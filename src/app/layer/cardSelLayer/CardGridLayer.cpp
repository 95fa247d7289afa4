/*
 * Provides the common frame of the card pickers: a dark mask, a table of card rows, its background
 * and the optional leave slot. The table asks for cells through callbacks into this class;
 * tableCellAtIndex reuses or makes a cell and addContentToCell fills it, for which fillRow does
 * the placing. The rows come from cardWids, which has to be filled before the table is loaded.
 * Positions are in the scaled layout's units, so uiWidget must be loaded and scaled before the
 * list is measured.
 */
#include "app/layer/cardSelLayer/CardGridLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Widget.h"

namespace {

constexpr const char* kLeaveSlot = "Json/GameBaseLayer/CardSelUI/map_out.png";
constexpr const char* kLeaveNormal = "Json/GameBaseLayer/CardSelUI/btn_outteam_nor.png";
constexpr const char* kLeavePressed = "Json/GameBaseLayer/CardSelUI/btn_outteam_pre.png";
constexpr const char* kListBackground = "Json/TaskScene/map_nine.png";

}  // namespace

cardGridLayer::cardGridLayer() {
    auto mask = eng::LayerColor::create({0, 0, 0, 150});
    mask->setContentSize(getContentSize());
    // Keeps the touches that no part of the picker takes from the screen below.
    mask->setTouchEnabled(true);
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    maskLayer = mask.get();
    addChild(mask, -1);
}

// Null both for an absent layout and for an absent name; callers fall back to uiWidget or skip the
// part.
fw::ui::Widget* cardGridLayer::widget(const char* name) const {
    return uiWidget ? app().findWidget(uiWidget, name, kLayout) : nullptr;
}

// A window 2272 high with the layout at scale 2 gives 1136 layout units. A missing widget or a
// scale of 0 counts as scale 1, which also keeps the division valid.
eng::Size cardGridLayer::layoutScreen() const {
    // The screen as the scaled layout sees it: the design width, and the height that the
    // scaling maps onto the whole screen (1136), so the list reaches down to the toolbar.
    const float scale = uiWidget && uiWidget->getScaleY() > 0 ? uiWidget->getScaleY() : 1;
    const float width = uiWidget ? uiWidget->getContentSize().width : 0;
    return {width > 0 ? width : eng::director().getWinSize().width, eng::director().getWinSize().height / scale};
}

// Hung by its top left corner, so the height extends downwards: a screen of 1136 gives a
// background of 714, from 6 down to -708 in the holder.
void cardGridLayer::addListBackground(eng::Size screen) {
    auto* holder = widget("TopBg2");
    auto back = fw::ui::ImageView::create(kListBackground);
    back->setName("ListBackground");
    back->setScale9Enabled(true);
    back->setCapInsets({14, 14, 14, 14});
    // Needed before the size is set; otherwise the image keeps its texture's size. spanWindowWidth
    // does the same.
    back->ignoreContentAdaptWithSize(false);
    back->setContentSize({screen.width, screen.height - 422});
    back->setAnchorPoint({0, 1});
    back->setPosition(0, 6);
    (holder ? holder : uiWidget)->addChild(back, -1);
    // Comes after the background is added, since the strip's parent is what the window's edges are
    // converted into.
    spanWindowWidth(back.get());
    if (auto* bar = dynamic_cast<fw::ui::ImageView*>(widget("TopBar"))) spanWindowWidth(bar);
}

// The layout is scaled to the window's height, which leaves the window's sides to the screen
// beneath: the full-width strips (nine-sliced) reach the window's edges.
void cardGridLayer::spanWindowWidth(fw::ui::ImageView* strip) {
    eng::Node* parent = strip->getParent();
    // A scaled or turned strip is left alone: the new content width equals the width in the parent
    // only at scale 1 without rotation.
    if (!parent || strip->getScaleX() != 1 || strip->getRotation() != 0) return;
    const float left = parent->convertToNodeSpace({0, 0}).x;
    const float right = parent->convertToNodeSpace({eng::director().getWinSize().width, 0}).x;
    const eng::Rect box = strip->getBoundingBox();
    if (right <= left || (box.minX() <= left && box.maxX() >= right)) return;
    // Covers both the old box and the window, so a strip is never made narrower. With window edges
    // at -50 and 690 and a box from 0 to 640 the width is 740; an anchor of 0.5 then puts the
    // strip at -50 + 370 = 320.
    const float width = std::max(box.maxX(), right) - std::min(box.minX(), left);
    strip->ignoreContentAdaptWithSize(false);
    strip->setContentSize({width, strip->getContentSize().height});
    strip->setPositionX(std::min(box.minX(), left) + strip->getAnchorPoint().x * width);
}

// The callbacks hold a plain `this`, so the table must not outlive the picker; it is added below
// the picker's own widgets.
void cardGridLayer::initTableView(float width, float height, float x, float y) {
    fw::ui::TableViewSource source;
    source.numberOfCells = [this](fw::ui::TableView&) { return numberOfCellsInTableView(); };
    source.cellSize = [this](fw::ui::TableView&, size_t) { return cellSizeForTable(); };
    source.cellAtIndex = [this](fw::ui::TableView& t, size_t idx) { return tableCellAtIndex(t, idx); };
    auto table = fw::ui::TableView::create(std::move(source), {width, std::max(0.0f, height)});
    table->setName("CardTableView");
    table->setDirection(fw::ui::ScrollView::Direction::Vertical);
    // Position plus height stays at y + 708, so a taller list reaches further down and its upper
    // edge does not move: height 708 sits at y, height 800 at y - 92.
    table->setPosition(x, y + 708 - height);
    tableView = table.get();
    auto* holder = widget("TopBg2");
    (holder ? holder : uiWidget)->addChild(table, 1);
    tableView->reloadData();
}

void cardGridLayer::reloadData() {
    if (tableView) tableView->reloadData();
}

eng::Ptr<fw::ui::TableViewCell> cardGridLayer::tableCellAtIndex(fw::ui::TableView& table, size_t index) {
    auto cell = table.dequeueCell();
    // A reused cell still carries the tiles of the row it showed before, which would lie under the
    // new ones.
    if (cell) cell->removeAllChildren();
    else cell = fw::ui::TableViewCell::create();
    addContentToCell(table, *cell, index);
    return cell;
}

// Places count from 1. The leave slot takes place 1 of row 0, so that row's cards begin at place
// 2, while other rows begin at 1. An index past the rows leaves an empty holder, and a null tile
// leaves a gap at its place.
void cardGridLayer::fillRow(fw::ui::TableViewCell& cell, size_t index, bool leaveSlot, const TileMaker& tileAt) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCellWidth, kCellHeight});
    cell.addChild(holder);
    if (index >= cardWids.size()) return;
    int firstPlace = 1;
    if (index == 0 && leaveSlot) {
        addLeaveSlot(*holder);
        firstPlace = 2;
    }
    // The row is read afresh for each tile: a tile maker that rebuilds the rows cannot leave
    // this loop on freed storage.
    for (size_t j = 0; index < cardWids.size() && j < cardWids[index].size(); ++j) {
        auto tile = tileAt(j, cardWids[index][j]);
        if (!tile) continue;
        tile->setAnchorPoint({0.5f, 0.5f});
        tile->setPosition(placeX(firstPlace + static_cast<int>(j)), kRowY);
        holder->addChild(tile);
    }
}

void cardGridLayer::addLeaveSlot(eng::Node& holder) {
    auto slot = fw::ui::ImageView::create(kLeaveSlot);
    slot->setPosition(placeX(1), kRowY);
    holder.addChild(slot);
    auto leaveBtn = createLeaveBtn();
    const auto size = slot->getContentSize();
    leaveBtn->setPosition(size.width / 2, size.height / 2);
    slot->addChild(leaveBtn);
}

// A plain node with a fixed touch area of 98 by 42 and the picture at its centre, 49 and 21.
eng::Ptr<eng::Node> cardGridLayer::createLeaveBtn() {
    auto btn = eng::make<eng::Node>();
    btn->setName("LeaveBtn");
    btn->setContentSize({98, 42});
    btn->setAnchorPoint({0.5f, 0.5f});
    auto face = fw::ui::ImageView::create(kLeaveNormal);
    face->setPosition(49, 21);
    btn->addChild(face);
    fw::ui::ImageView* look = face.get();
    // Plain pointers on purpose in the callbacks below: the node owns them, and a counted
    // reference to itself would keep it alive for good.
    eng::Node* self = btn.get();
    btn->setTouchEnabled(true);
    // Decides whether a touch on the button also reaches what lies beneath it, such as the table.
    btn->setSwallowTouches(leaveSwallowsTouches_);
    btn->setTouchCallbacks({
        .began =
            [self, look](eng::Touch& t) {
                if (!self->hitTest(t.location)) return false;
                look->loadTexture(kLeavePressed);
                return true;
            },
        .ended =
            [this, look](eng::Touch&) {
                look->loadTexture(kLeaveNormal);
                app().playSound(SOUNDS_FX::NORMALBTN);
                leave();  // may close the picker: nothing after it
            },
        .cancelled = [look](eng::Touch&) { look->loadTexture(kLeaveNormal); },
    });
    return btn;
}

// True only for a point inside the table's visible window while the table is on a running scene.
// Tiles outside that window are not seen but could still be hit.
bool cardGridLayer::isCardTouchEnabledInTableView(float x, float y) const {
    return tableView && tableView->isRunning() && tableView->hitTest({x, y});
}
