#include "app/layer/legion/legionCardSelLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/layer/legion/LegionCardLayer.h"
#include "config.h"
#include "engine/Input.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

namespace {
constexpr const char* kListBackground = "Json/TaskScene/map_nine.png";
int64_t wallSeconds() { return plat::clock().unixTime(); }
}  // namespace

legionCardSelLayer::legionCardSelLayer() {
    setName("legionCardSelLayer");
    auto mask = eng::LayerColor::create({0, 0, 0, 150});
    mask->setContentSize(getContentSize());
    mask->setTouchEnabled(true);
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    addChild(mask, -1);
}

fw::ui::Widget* legionCardSelLayer::widget(const char* name) const {
    return uiWidget ? app().findWidget(uiWidget, name, kLayout) : nullptr;
}

void legionCardSelLayer::close() {
    eng::Ptr<legionCardSelLayer> keep(this);
    removeFromParent();
}

void legionCardSelLayer::buildBase() {
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    app().setWidgetScale(uiWidget);
    resetCardLayer();
    const float scale = uiWidget->getScaleY() > 0 ? uiWidget->getScaleY() : 1;
    const float width = uiWidget->getContentSize().width > 0 ? uiWidget->getContentSize().width : eng::director().getWinSize().width;
    const float height = eng::director().getWinSize().height / scale;
    initTableView(width, height - 428, 0, -704);
    auto* holder = widget("TopBg2");
    auto back = fw::ui::ImageView::create(kListBackground);
    back->setScale9Enabled(true);
    back->setCapInsets({14, 14, 14, 14});
    back->ignoreContentAdaptWithSize(false);
    back->setContentSize({width, height - 422});
    back->setAnchorPoint({0, 1});
    back->setPosition(0, 6);
    (holder ? holder : uiWidget)->addChild(back, -1);
    addBackKeyPadEvent();
}

void legionCardSelLayer::initTableView(float width, float height, float x, float y) {
    fw::ui::TableViewSource source;
    source.numberOfCells = [this](fw::ui::TableView&) { return numberOfCellsInTableView(); };
    source.cellSize = [this](fw::ui::TableView&, size_t) { return cellSizeForTable(); };
    source.cellAtIndex = [this](fw::ui::TableView& t, size_t idx) { return tableCellAtIndex(t, idx); };
    auto table = fw::ui::TableView::create(std::move(source), {width, std::max(0.0f, height)});
    table->setName("CardTableView");
    table->setDirection(fw::ui::ScrollView::Direction::Vertical);
    table->setPosition(x, y + 708 - height);
    tableView = table.get();
    auto* holder = widget("TopBg2");
    (holder ? holder : uiWidget)->addChild(table, 1);
    tableView->reloadData();
}

void legionCardSelLayer::reloadData() {
    if (tableView) tableView->reloadData();
}

eng::Ptr<fw::ui::TableViewCell> legionCardSelLayer::tableCellAtIndex(fw::ui::TableView& table, size_t index) {
    auto cell = table.dequeueCell();
    if (cell) cell->removeAllChildren();
    else cell = fw::ui::TableViewCell::create();
    if (tiles_.size() < cardWids.size()) tiles_.resize(cardWids.size());
    if (index < tiles_.size()) tiles_[index].clear();
    addContentToCell(table, *cell, index);
    return cell;
}

void legionCardSelLayer::addBackKeyPadEvent() {
    if (auto* back = widget("BackBtn")) {
        back->setSwallowTouches(true);
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            close();
        });
    }
}

bool legionCardSelLayer::isCardTouchEnabledInTableView(float x, float y) const {
    return tableView && tableView->isRunning() && tableView->hitTest({x, y});
}

bool legionCardSelLayer::pointRectJudge(float x, float y) const {
    return !(x < touchBeganX_ - kPressSquare || x > touchBeganX_ + kPressSquare || y < touchBeganY_ - kPressSquare ||
             y > touchBeganY_ + kPressSquare);
}

void legionCardSelLayer::setCardTouchFunc(LegionCardLayer* tile) {
    tile->setTouchEnabled(true);
    tile->setSwallowTouches(false);
    tile->setTouchCallbacks({
        .began = [this, tile](eng::Touch& t) { return onTouchBegan(t.location.x, t.location.y, tile); },
        .moved = [this, tile](eng::Touch& t) { onTouchMoved(t.location.x, t.location.y, tile); },
        .ended = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
        .cancelled = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
    });
}

bool legionCardSelLayer::onTouchBegan(float x, float y, LegionCardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    if (tile->getTouchLayer()->hitTest({x, y})) tile->getBlackMask()->setVisible(true);
    touchBeganX_ = x;
    touchBeganY_ = y;
    touchBegan_ = wallSeconds();
    isExecute_ = false;
    return true;
}

void legionCardSelLayer::onTouchMoved(float x, float y, LegionCardLayer* tile) {
    if (!pointRectJudge(x, y) || isExecute_ || wallSeconds() - touchBegan_ < 2) return;
    if (!tile->getTouchLayer()->hitTest({x, y})) return;
    isExecute_ = true;
    showDetailLayer(tile->record());
}
