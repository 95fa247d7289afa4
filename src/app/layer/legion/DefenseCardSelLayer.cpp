/*
 * Shows the pool cards that stand in no town and hands one choice back to its caller. The pool is
 * copied in at construction; resetCardLayer turns it into rows of pool indexes, and
 * addContentToCell builds tiles that carry their index as tag. A release on a tile stores that
 * index in marked_, confirm asks about it, and both the answer and the leave slot end in handBack,
 * which closes the layer.
 */
#include "app/layer/legion/DefenseCardSelLayer.h"

#include "app/MyApp.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/legion/WarUi.h"
#include "app/layer/legion/LegionCardLayer.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/TableView.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using json = nlohmann::json;
}  // namespace

legionCardSelLayer::Rows DefenseCardSelLayer::rowsOf(const json& pool) {
    Rows rows;
    if (!pool.is_array() || pool.empty()) return rows;
    // A pool that is not empty gets a first row even if no card in it is free, so the leave slot
    // has a place.
    rows.emplace_back();
    // Counting starts at 2 because the leave slot takes position 1. Were kRowLength 5, four cards
    // would fill row 0 and the fifth, at counter 6, would open row 1.
    int counter = 2;
    for (const auto& e : pool) {
        if (plat::jsonInt(e, "Pos") != 0) continue;
        const auto row = static_cast<size_t>((counter - 1) / kRowLength);
        if (rows.size() <= row) rows.resize(row + 1);
        rows[row].push_back(plat::jsonInt(e, "Idx"));
        ++counter;
    }
    return rows;
}

DefenseCardSelLayer::DefenseCardSelLayer(Callback callBack, SlotRequest request, json pool)
    : callBack_(std::move(callBack)), request_(request), pool_(pool.is_array() ? std::move(pool) : json::array()) {
    setName("DefenseCardSelLayer");
    // A press on the leave button starts no drag of the list.
    leaveSwallowsTouches_ = true;
}

// The pointer leads into pool_, so it holds only while pool_ is unchanged. An unknown index gives
// null, and addContentToCell then makes no tile.
const json* DefenseCardSelLayer::entry(int64_t idx) const {
    for (const auto& e : pool_)
        if (plat::jsonInt(e, "Idx") == idx) return &e;
    return nullptr;
}

void DefenseCardSelLayer::initUI() {
    buildBase();
    // No filters, sorts or detail switch here: their controls and labels go.
    for (const char* n : {"ShowTypeBtn", "RankBtn", "DetailLabel", "RoleTypeLabel", "RankLabel", "DetailTitle", "DetalBtn"})
        if (auto* w = warui::find<fw::ui::Widget>(uiWidget, n)) w->setVisible(false);
    auto* btn = warui::placeConfirmButton(uiWidget, kConfirmNormal, kConfirmPressed, kConfirmDisabled);
    btn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        confirm();
    });
    confirmBtn_ = btn;
    auto box = ConfirmBoxLayer::create();
    box_ = box.get();
    addChild(box, 200);
    box->hideConfirmBoxLayer();
}

void DefenseCardSelLayer::resetCardLayer() {
    cardWids = rowsOf(pool_);
    tiles_.clear();
}

void DefenseCardSelLayer::leave() {
    // An empty slot hands back its removal too (no slot card): the server judges it.
    handBack({.op = 2, .pos = request_.pos, .teamWid = request_.teamPosIdx, .pkgWid = 0});
}

void DefenseCardSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    if (tiles_.size() < cardWids.size()) tiles_.resize(cardWids.size());
    // Drops the tiles of the row's earlier filling, so a row shown again does not collect them
    // twice.
    if (index < tiles_.size()) tiles_[index].clear();
    fillRow(cell, index, true, [&](size_t, int64_t idx) -> eng::Ptr<eng::Node> {
        const json* e = entry(idx);
        if (!e) return nullptr;
        auto tile = LegionCardLayer::create(LegionCardLayer::tileRecord(*e));
        // setSelectCard reads the pool index back from this tag.
        tile->setTag(static_cast<int>(idx));
        tile->hideDetailView();
        setCardTouchFunc(tile.get());
        tiles_[index].push_back(tile);
        return tile;
    });
}

void DefenseCardSelLayer::onTouchEnded(float x, float y, LegionCardLayer* tile) {
    if (tile->getTouchLayer()->hitTest({x, y})) setSelectCard(tile);
    else if (tile != markedTile_.get()) tile->getBlackMask()->setVisible(false);
}

void DefenseCardSelLayer::setSelectCard(LegionCardLayer* tile) {
    // A rebuilt cell shows its tiles unmarked; the marked index stays.
    if (markedTile_ && markedTile_.get() != tile && markedTile_->isRunning()) markedTile_->getBlackMask()->setVisible(false);
    markedTile_ = eng::Ptr<LegionCardLayer>(tile);
    tile->getBlackMask()->setVisible(true);
    marked_ = tile->getTag();
}

void DefenseCardSelLayer::confirm() {
    if (!marked_) {
        close();
        return;
    }
    // Copied, so the question's answer applies to the card marked when it was asked.
    const int64_t chosen = *marked_;
    box_->showConfirmMessageBox(MESSAGE_TIPS("LEGION_PVP_FIGHT_CARD"), [this, chosen] {
        handBack({.op = request_.op, .pos = request_.pos, .teamWid = request_.teamPosIdx, .pkgWid = chosen});
    }, [this] { box_->hideConfirmBoxLayer(); });
}

void DefenseCardSelLayer::handBack(const defenseCardChoice& choice) {
    // The layer answers once at most; a second confirm or leave is ignored.
    if (handedBack_) return;
    handedBack_ = true;
    // Removal may drop the last reference, so the layer holds itself until the callback, which
    // runs after it has left the tree, returns.
    eng::Ptr<DefenseCardSelLayer> keep(this);
    auto cb = callBack_;
    removeFromParent();
    if (cb) cb(choice);
}
