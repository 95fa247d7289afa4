/*
 * Lists the player's arms in a table and returns the chosen one's id through a callback. The
 * constructor builds the layout, the hidden filter and the table; list turns the bag into rows_,
 * and the table's source functions read rows_ whenever cells are drawn. A filter button goes
 * through choose, which rebuilds rows_ and then reloads the table, an order that any new filter
 * has to keep. The equip button of a row calls the opener's callback, and the row itself then
 * closes the view.
 */
#include "app/views/armSelView.h"

#include "app/MyApp.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/layer/CardDetailLayer.h"
#include "app/data/mainPlayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/armLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
constexpr int kFilterZ = 50, kToolBarZ = 100, kTypeButtons = 5;
constexpr float kRowX = 17;

// Null without a player or bag. The pointer belongs to the player's data, so it is fetched anew
// for each use and not kept in the view.
armManager* armBag() {
    auto p = currentMainPlayer();
    return p ? p->getArmManager() : nullptr;
}
}  // namespace

armSelView::armSelView(Callback callback) : callback_(std::move(callback)) {
    setName("ArmSelView");
    const auto win = eng::director().getWinSize();
    auto bg = fw::ui::ImageView::create();
    bg->loadTexture("bg/heiye/8.png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, -1);
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        root->setTouchEnabled(true);
        // The root takes the touches itself, so that taps between its widgets do not reach what
        // lies beneath.
        root->setSwallowTouches(true);
        app().setWidgetScale(root.get());
        addChild(root);
        root_ = root.get();
    }
    // The filter: a full-screen holder that swallows touches while it shows.
    auto holder = fw::ui::Widget::create();
    holder->setName("FilterHolder");
    holder->setAnchorPoint({0, 0});
    holder->setContentSize(win);
    holder->setTouchEnabled(true);
    holder->setVisible(false);
    if (auto f = app().loadCCSJsonFile(kFilterLayout)) {
        app().setWidgetScale(f.get());
        holder->addChild(f);
        // The holder is captured as a plain pointer, which is fine because the widget that calls
        // back hangs below it.
        fw::ui::Widget* h = holder.get();
        if (auto* centre = app().findWidget(f.get(), "Filter_Center", kFilterLayout))
            centre->addTouchEventListener([h](fw::ui::Widget*, fw::ui::TouchEventType) { h->setVisible(false); });
        for (int i = 1; i <= kTypeButtons; ++i) {
            auto* b = fw::ui::seekWidget(f.get(), "Type" + std::to_string(i));
            if (!b) continue;
            b->addClickEventListener([this](fw::ui::Widget* w) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // The button's tag, not the number in its name, is the arm type, so the layout's
                // tags must match the types, with 4 standing for all of them.
                choose(w->getTag());
            });
        }
    }
    addChild(holder, kFilterZ);
    filter_ = holder.get();

    // The rows must be there before reloadData below, which asks the source for their number.
    resetArmLayer();
    fw::ui::TableViewSource source;
    source.numberOfCells = [this](fw::ui::TableView&) { return numberOfCellsInTableView(); };
    source.cellSize = [this](fw::ui::TableView&, size_t) { return cellSizeForTable(); };
    source.cellAtIndex = [this](fw::ui::TableView& t, size_t idx) { return tableCellAtIndex(t, idx); };
    // In the layout's own space, so the list sits between its top strip and its back button.
    const eng::Size screen = root_ ? root_->getContentSize() : win;
    // The height left for the list is the screen's less 357, held at 0 on a very low screen: a
    // layout 640 wide and 1136 high gives a table of 670 by 779.
    auto table = fw::ui::TableView::create(std::move(source), {screen.width + 30, std::max(0.0f, screen.height - 357)});
    table->setName("ArmTableView");
    table->setDirection(fw::ui::ScrollView::Direction::Vertical);
    table->setPosition(-20, 150);
    if (root_) root_->addChild(table, 1);
    else addChild(table, 1);
    table_ = table.get();
    table_->reloadData();

    armManager* bag = armBag();
    // This counts the whole bag, not the rows shown, and is written once, so a filter leaves it
    // alone. Without a bag it reads 0/0.
    if (auto* t = dynamic_cast<fw::ui::Text*>(widget("LimitCountLabel")))
        t->setString(std::to_string(bag ? bag->getArmCount() : 0) + "/" + std::to_string(bag ? bag->getMaxSlot() : 0));
    if (auto* back = widget("BackBtn"))
        back->addClickEventListener([](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            app().popView();
        });
    if (auto* show = widget("ShowTypeBtn"))
        show->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            filter_->setVisible(true);
        });
}

armSelView::~armSelView() = default;

fw::ui::Widget* armSelView::widget(const char* name) const { return root_ ? app().findWidget(root_, name, kLayout) : nullptr; }

void armSelView::onEnter() {
    eng::Scene::onEnter();
    // onEnter can run again when the view comes back to the front; the flag keeps a second menu
    // from being added.
    if (!toolBar_) {
        addChild(MainMenuLayer::create(), kToolBarZ);
        toolBar_ = true;
    }
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
}

void armSelView::list(int64_t type) {
    // Cleared before the bag is looked up, so that a missing bag gives an empty list and not the
    // old one.
    rows_.clear();
    armManager* bag = armBag();
    if (!bag) return;
    // The sort has to come before getArmList is read, as the rows take over its order.
    bag->sortByArmTypeUp();
    // Rows hold ids and not arms, one id to a row. Type 2 keeps the arms whose type is 2, while 4
    // lets each arm through.
    for (const auto& a : bag->getArmList())
        if (a && (type == kAllTypes || a->getType() == type)) rows_.push_back({a->getWid()});
}

void armSelView::resetArmLayer() { list(kAllTypes); }
void armSelView::resetArmByType(int64_t type) { list(type); }

void armSelView::choose(int tag) {
    if (tag == kAllTypes) resetArmLayer();
    else resetArmByType(tag);
    filter_->setVisible(false);
    if (table_) table_->reloadData();
    // The message index runs one ahead of the tag, so tag 0 asks for text 1.
    if (auto* label = dynamic_cast<fw::ui::Text*>(widget("ArmTypeLabel"))) label->setString(msgText("MESSAGE_ARMTYPE", tag + 1));
}

eng::Ptr<fw::ui::TableViewCell> armSelView::tableCellAtIndex(fw::ui::TableView& table, size_t index) {
    auto cell = table.dequeueCell();
    // A reused cell still carries its former row, which would show through beneath the new one.
    if (cell) cell->removeAllChildren();
    else cell = fw::ui::TableViewCell::create();
    addContentToCell(table, *cell, index);
    return cell;
}

void armSelView::addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCellWidth, kCellHeight});
    cell.addChild(holder);
    armManager* bag = armBag();
    // A stale index or a missing bag leaves an empty holder, so the cell still has its size and
    // the table does not fail.
    if (!bag || index >= rows_.size()) return;
    for (int64_t wid : rows_[index]) {
        auto a = bag->getArmByWid(wid);
        // The arm may have left the bag since the rows were made; its row is then left blank.
        if (!a) continue;
        auto row = armLayer::create(a);
        row->setPosition(kRowX, 0);
        row->attachScrollView(&table);
        // Each row gets its own copy of the callback and does not reach back into this view. With
        // an empty callback a choice just closes the picker.
        row->setEquipCallFunc([cb = callback_](const armSelChoice& c) {
            if (cb) cb(c.armWid);
        });
        holder->addChild(row);
    }
}
