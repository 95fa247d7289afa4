/*
 * Runs the page where a player buys official ranks and reads their privileges. The constructor
 * loads the layout, opens the buy panel, fills it through refresh() and binds the buttons; the
 * privilege pages are built when their panel is first shown. Rank data and the player's standing
 * come from the Manor, which the layer holds by reference and which must outlive it. A purchase
 * goes from an item's button through onBuy to the confirm box, and only its confirmation sends the
 * request.
 */
#include "app/layer/BuyOfficialLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Manor.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Log.h"

namespace {

constexpr int kConfirmZ = 100;

void setText(fw::ui::Widget* w, const std::string& s) {
    // The cast gives null for a missing widget as well as for one of another type, so lookups can
    // be passed in unchecked.
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}

std::string titleOf(const db::Table& ranks, int64_t rank) {
    const db::Row* row = ranks.row(rank);
    // A rank without a row has an empty title.
    return row ? std::string(row->strOr("title")) : std::string();
}

// The privilege lines of a rank, in order; the bonus values are percentages.
struct Line {
    // Serves both as the column in the rank table and as the CHOP_INFO key of the line's caption.
    const char* field;
    eng::Color3B colour;
    // Adds a percent sign to numeric values; a value stored as text is shown as it stands.
    bool percent;
};
constexpr eng::Color3B kOrange{246, 138, 36}, kWhite{255, 255, 255}, kGold{233, 184, 38};
constexpr Line kLines[] = {
    {"title", kOrange, false},  {"minExploit", kOrange, false}, {"atkAdd", kWhite, true},  {"shanbi", kWhite, true},
    {"zhuiji", kWhite, true},   {"zhencha", kWhite, true},      {"defend", kWhite, true},  {"mingzhong", kWhite, true},
    {"xinyun", kWhite, true},   {"hp", kWhite, true},           {"num1", kGold, false},    {"num2", kGold, false},
    {"num3", kGold, false},
};

}  // namespace

BuyOfficialLayer::BuyOfficialLayer(Manor& manor) : manorMngr_(manor) {
    setName("BuyOfficialLayer");
    setContentSize(eng::director().getWinSize());
    // Made before the layout is loaded, so confirmBox_ is set even if loading fails. Its z-order
    // keeps it above the page, which is added at 0.
    auto box = ConfirmBoxLayer::create();
    confirmBox_ = box.get();
    addChild(box, kConfirmZ);
    box->hideConfirmBoxLayer();
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) {
        PLOG_ERROR("manor") << "cannot read " << kLayout;
        return;
    }
    root_ = root.get();
    addChild(root, 0);
    if (auto* view = dynamic_cast<fw::ui::PageView*>(widget("PageView"))) view->setCustomScrollThreshold(kTurnDrag);
    showBuyPage();
    refresh();
    auto bind = [this](const char* name, std::function<void()> fn) {
        // A button absent from the layout is skipped.
        if (auto* b = widget(name))
            b->addClickEventListener([fn = std::move(fn)](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                fn();
            });
    };
    bind("Button_BuyOfficial", [this] { showBuyPage(); });
    bind("Button_Privilege", [this] { showPrivilegePage(); });
    bind("Button_Close", [this] {
        // Tested at the click, so the handler can be set after construction.
        if (onClose_) onClose_();
    });
    bind("Button_left", [this] { turn(-1); });
    bind("Button_right", [this] { turn(1); });
}

BuyOfficialLayer::~BuyOfficialLayer() = default;

// Null without a layout or for an unknown name; the callers here all allow for that.
fw::ui::Widget* BuyOfficialLayer::widget(const char* name) const { return root_ ? app().seekWidget(root_, name) : nullptr; }

void BuyOfficialLayer::showBuyPage() {
    if (auto* p = widget("Panel_BuyOff")) p->setVisible(true);
    if (auto* p = widget("Panel_privilege")) p->setVisible(false);
    if (auto* t = dynamic_cast<fw::ui::ImageView*>(widget("WinName"))) t->loadTexture(kBuyTitle);
}

void BuyOfficialLayer::showPrivilegePage() {
    if (auto* p = widget("Panel_privilege")) p->setVisible(true);
    if (auto* p = widget("Panel_BuyOff")) p->setVisible(false);
    if (auto* t = dynamic_cast<fw::ui::ImageView*>(widget("WinName"))) t->loadTexture(kPrivilegeTitle);
    // Built on first showing; later visits reuse the pages.
    if (!privilegeBuilt_) buildPrivilegePages();
}

// Puts the ranks above the current one first, then those already reached, each group ascending.
// Ranks 3, 1, 5, 2, 4 with current 2 become 3, 4, 5, 1, 2; the stable partition preserves the
// sorted order within both groups.
std::vector<int64_t> BuyOfficialLayer::listOrder(const std::vector<int64_t>& ranks, int64_t current) {
    std::vector<int64_t> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    std::stable_partition(sorted.begin(), sorted.end(), [current](int64_t r) { return r > current; });
    return sorted;
}

void BuyOfficialLayer::refresh() {
    const auto& o = manorMngr_.getOfficialInfo();
    const db::Table& ranks = manorMngr_.getbuildingPositionDefInfo();
    // Rank 0 means no rank yet and shows the default title.
    setText(widget("ChopLvlabel"), o.lv ? titleOf(ranks, o.lv) : msgText("CHALLENGE_TEXT", "DEFAULT_TITLE"));
    setText(widget("ChopLvUplabel"), titleOf(ranks, o.nextlv));
    setText(widget("needNumlabel"), std::to_string(o.nextExploit));
    setText(widget("prolabel"), std::to_string(o.curExploit) + "/" + std::to_string(o.nextlvExploit));
    // 250 of 1000 exploit gives 25 percent; 1500 of 1000 is clamped to 100. The casts to double
    // keep the fraction that integer division would lose.
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(widget("ProgressBar"))) {
        // No exploit needed (or a rank without a row): the bar is full.
        const double p = o.nextlvExploit > 0 ? 100.0 * static_cast<double>(o.curExploit) / static_cast<double>(o.nextlvExploit) : 100.0;
        bar->setPercent(static_cast<float>(std::clamp(p, 0.0, 100.0)));
    }

    auto* list = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    if (!list) return;
    // The list is rebuilt from nothing on each refresh, so old items and their click handlers do
    // not pile up.
    list->removeAllItems();
    auto proto = app().loadCCSJsonFile(kItemLayout);
    if (!proto) return;
    std::vector<int64_t> ids;
    std::map<int64_t, const db::Row*> prices;
    for (const db::Row* row : manorMngr_.getChopDef()) {
        ids.push_back(row->key());
        prices[row->key()] = row;
    }
    for (int64_t rank : listOrder(ids, o.lv)) {
        auto item = proto->clone();
        const db::Row* def = ranks.row(rank);
        // listOrder only rearranges ids, so each rank here has an entry in prices and the lookup
        // cannot yield null.
        const int64_t price = prices[rank]->intOr("costNum1");
        setText(app().seekWidget(item.get(), "chopLabel"), titleOf(ranks, rank));
        setText(app().seekWidget(item.get(), "requireLabel"), std::to_string(def ? def->intOr("minExploit") : 0));
        setText(app().seekWidget(item.get(), "consumeLabel"), "X" + std::to_string(price));
        if (auto* buy = app().seekWidget(item.get(), "Button_Buy")) {
            buy->setTag(static_cast<int>(rank));
            // Only the very next rank can be bought, and only with enough exploit: at rank 3 with
            // next rank 4, 520 exploit against a minimum of 500 shows the button of rank 4 alone.
            // When lv equals nextlv there is no further rank and no button shows.
            const bool can = def && rank == o.nextlv && o.curExploit >= def->intOr("minExploit") && o.lv != o.nextlv;
            buy->setVisible(can);
            buy->setEnabled(can);
            buy->setBright(can);
            buy->setGrey(!can);
            buy->addClickEventListener([this, rank](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                onBuy(rank);
            });
        }
        list->pushBackCustomItem(item.get());
    }
}

void BuyOfficialLayer::onBuy(int64_t rank) {
    const db::Row* row = nullptr;
    // The price row is found again by rank, so the click handler needs to keep only the number and
    // not a row pointer.
    for (const db::Row* r : manorMngr_.getChopDef())
        if (r->key() == rank) row = r;
    if (!row || !confirmBox_) return;
    const int64_t price = row->intOr("costNum1");
    const auto& p = currentMainPlayer();
    // No player counts as no diamonds.
    const int64_t diamonds = p ? p->getDiamond() : 0;
    // With a price of 100, 99 diamonds lead to the offer to enter the mall, while exactly 100 are
    // enough to go on.
    if (diamonds < price) {
        confirmBox_->showConfirmMessageBox(MESSAGE_TIPS("MANOR_UNDER"), [] { app().enterMallLayer(); });
        return;
    }
    const std::string title = titleOf(manorMngr_.getbuildingPositionDefInfo(), rank);
    // The confirmation captures the Manor and the rank instead of this layer. Nothing is refreshed
    // here after the request.
    Manor* manor = &manorMngr_;
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("MANOR_CHOP_PRICE"), {price, title}),
                                       [manor, rank] { manor->buyChopReq(rank); });
}

// Replaces the page's lines with those of the rank; a page without the list or a rank without a
// row is left untouched.
void BuyOfficialLayer::fillPage(fw::ui::Widget* page, int64_t rank) {
    auto* list = dynamic_cast<fw::ui::ListView*>(app().seekWidget(page, "labelListView"));
    const db::Row* row = manorMngr_.getbuildingPositionDefInfo().row(rank);
    if (!list || !row) return;
    list->removeAllItems();
    auto add = [list](const std::string& s, eng::Color3B colour) {
        auto t = fw::ui::Text::create(s, TTF_FILE::FZY4, kLineSize);
        t->setTextColor(colour);
        list->pushBackCustomItem(t.get());
    };
    for (const Line& l : kLines) {
        // The heading goes in before num1 is examined, so it appears even when the num lines are
        // skipped.
        if (std::string_view(l.field) == "num1") add(MESSAGE_TIPS("MANOR_GZFL"), kGold);
        const db::FieldName f(l.field);
        std::string value;
        if (auto s = row->getString(f)) {
            // Empty texts and zero numbers get no line. A numeric atkAdd of 5 becomes its caption
            // followed by 5%, while minExploit 500 stays 500.
            if (s->empty()) continue;
            value = std::string(*s);
        } else {
            const int64_t v = row->intOr(f);
            if (v == 0) continue;
            value = std::to_string(v) + (l.percent ? "%" : "");
        }
        add(msgText("CHOP_INFO", l.field) + value, l.colour);
    }
}

void BuyOfficialLayer::buildPrivilegePages() {
    auto* view = dynamic_cast<fw::ui::PageView*>(widget("PageView"));
    fw::ui::Widget* first = view ? view->getPage(0) : nullptr;
    if (!first) return;
    // Set only once a first page is found, so a failed attempt can be repeated at the next
    // showing.
    privilegeBuilt_ = true;
    ++privilegeBuilds_;
    for (const db::Row& row : manorMngr_.getbuildingPositionDefInfo().rows()) {
        // The layout's own page serves the first rank and is also the pattern for the others,
        // which follow in row order.
        if (row.key() == Manor::kFirstRank) {
            fillPage(first, row.key());
            continue;
        }
        auto page = first->clone();
        // The pattern may already hold the first rank's lines, so the copy is emptied before it
        // joins the view.
        if (auto* l = dynamic_cast<fw::ui::ListView*>(app().seekWidget(page.get(), "labelListView"))) l->removeAllItems();
        view->addPage(page.get());
        fillPage(page.get(), row.key());
    }
}

void BuyOfficialLayer::turn(int step) {
    auto* view = dynamic_cast<fw::ui::PageView*>(widget("PageView"));
    if (!view || view->getPages().empty()) return;
    const size_t cur = view->getCurrentPageIndex();
    // The ends do not wrap round: with five pages, a step back from index 0 or forward from index
    // 4 does nothing. The index is unsigned, so cur - 1 at 0 would become a huge number.
    if (step < 0 && cur == 0) return;
    if (step > 0 && cur + 1 >= view->getPages().size()) return;
    view->scrollToPage(step < 0 ? cur - 1 : cur + 1);
}
