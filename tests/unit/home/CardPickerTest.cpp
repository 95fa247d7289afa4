// The base card picker and the browse list on the home scene: rows with the leave slot, filters
// and sorts with the bag order they leave, shades by the same-group rule, tap against long press
// against drag on the manual clock, the leave button, the guide hooks, and the browse list's rows
// and taps.
#include "HomeTestSupport.h"

#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/cardSelLayer/CardAttrLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/views/TeamEditLayer.h"
#include "app/views/TeamLayer.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Kinds of the picker tables: quality / grade / career / star / group / type.
// 1: 1/1/1/1/1/1  2: 2/2/2/2/2/2  3: 3/3/1/3/3/3  4: 4/1/3/1/4/1  5: 5/2/2/2/5/2  6: 2/1/4/1/2/3
// 7: 1/1/5/1/7/1  11: 3/4/1/2/11/2 (kinds 2 and 6 share group 2).
json card(int64_t kind, int64_t wid, int lv = 10, json extra = json::object()) {
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", lv}, {"MaxHp", 100}, {"Hp", 100}, {"Wuli", wid * 3}};
    c.update(extra);
    return c;
}
json teamOf(std::initializer_list<int64_t> wids) {
    json list = json::array();
    for (auto w : wids) list.push_back({{"WID", w}});
    return {{"TeamCards", list}};
}

struct CardPickerTest : HomeFixture {
    std::vector<cardSelChoice> choices;

    void SetUp() override {
        HomeFixture::SetUp();
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/cardpicker");
        home();
    }
    void bagOf(const json& cards, const json& teams = json::array()) {
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}, {"Team", {{"Teams", teams}}}});
    }
    cardManager* bag() { return player->getCardManager(); }
    cardSelLayer* open(int64_t wid, int team) {
        auto p = cardSelLayer::create(wid, [this](const cardSelChoice& c) { choices.push_back(c); }, team);
        running()->addChild(p, 30, ContentLayer::SEL_LAYER_TAG);
        loop.step(0.1);
        return p.get();
    }
    bool isOpen() { return running()->getChildByTag(ContentLayer::SEL_LAYER_TAG) != nullptr; }
    static std::vector<int64_t> order(cardManager* b) {
        std::vector<int64_t> out;
        for (const auto& c : b->getPlayerCardList()) out.push_back(c->getWid());
        return out;
    }
    static cardLayer* tileOf(cardSelLayer* p, int64_t wid) {
        for (const auto& row : p->cardLayers)
            for (const auto& t : row)
                if (t && t->getWid() == wid) return t.get();
        return nullptr;
    }
    // Any node by name below root (the leave button is a plain node).
    static eng::Node* findNode(eng::Node* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (const auto& c : root->getChildren())
            if (auto* n = findNode(c.get(), name)) return n;
        return nullptr;
    }
    static eng::Vec2 centre(eng::Node* n) {
        const auto s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    std::string label(cardSelLayer* p, const char* name) {
        return fw::ui::seekWidget<fw::ui::Text>(p->uiWidget, name)->getString();
    }
    void press(fw::ui::Widget* popup, const std::string& name) { tap(fw::ui::seekWidget(popup, name)); }
    cardDetailLayer* detail() { return dynamic_cast<cardDetailLayer*>(running()->getChildByName("cardDetailLayer")); }
};

}  // namespace

TEST_F(CardPickerTest, RowsKeepPlaceOneForTheLeaveSlot) {
    struct Case {
        const char* what;
        json cards;
        int64_t slot;
        cardSelLayer::Rows rows;
    } cases[] = {
        {"empty bag", json::array(), 0, {{}}},
        {"five cards", {card(1, 1), card(2, 2), card(3, 3), card(4, 4), card(5, 5)}, 0, {{5, 4, 3, 2, 1}}},
        {"a sixth opens row 2",
         {card(1, 1), card(2, 2), card(3, 3), card(4, 4), card(5, 5), card(7, 7)},
         0,
         {{5, 4, 3, 2, 1}, {7}}},
        {"the slot's card first", {card(1, 1), card(2, 2), card(3, 3), card(4, 4), card(5, 5), card(7, 7)}, 3, {{3, 5, 4, 2, 1}, {7}}},
        {"no guard card", {card(1, 1), card(2, 2, 10, {{"IsGuard", 1}}), card(3, 3)}, 0, {{3, 1}}},
    };
    for (const auto& c : cases) {
        bagOf(c.cards);
        auto* p = open(c.slot, 1);
        EXPECT_EQ(p->cardWids, c.rows) << c.what;  // the bag in its automatic order
        EXPECT_EQ(p->tableView->numberOfCells(), c.rows.size()) << c.what;
        EXPECT_EQ(label(p, "HeroCountLabel"), std::to_string(c.cards.size()) + "/60") << c.what;
        EXPECT_NE(findNode(p->tableView->cellAtIndex(0), "LeaveBtn"), nullptr) << c.what;
        EXPECT_EQ(p->cardLayers[0].size(), c.rows[0].size()) << c.what;
        p->removeFromParent();
    }
}

TEST_F(CardPickerTest, FiltersAndSortsRebuildTheRowsAndKeepEachOthersLabel) {
    bagOf({card(1, 1, 30), card(2, 2, 10), card(3, 3, 20), card(4, 4, 40), card(6, 6, 50), card(7, 7, 5)});
    auto* p = open(0, 1);
    EXPECT_EQ(label(p, "RankLabel"), "智能排序");
    EXPECT_EQ(label(p, "RoleTypeLabel"), "全部");  // the layout's own text until a filter

    // Filters run through the pop-up, which opens on ShowTypeBtn and closes on its choice.
    tap(fw::ui::seekWidget(p->uiWidget, "ShowTypeBtn"));
    ASSERT_TRUE(p->heroTypeSelLayer->isVisible());
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Button>(p->heroTypeSelLayer, "Type7")->getTitleText(), "侦查");
    press(p->heroTypeSelLayer, "Type6");  // no card of grade 6: not even the leave slot
    EXPECT_FALSE(p->heroTypeSelLayer->isVisible());
    EXPECT_TRUE(p->cardWids.empty());
    EXPECT_EQ(p->tableView->numberOfCells(), 0u);
    EXPECT_EQ(label(p, "RoleTypeLabel"), "准神");

    struct Case {
        int filter;
        cardSelLayer::Rows rows;
    } filters[] = {
        {1, {{4, 6, 1, 7}}},  // grade 1 in the automatic order: quality 4, 2, then level
        {7, {{3, 1}}},        // career 1
        {12, {{4, 3, 6, 2, 1}, {7}}},
    };
    for (const auto& f : filters) {
        p->filterCardByType(f.filter);
        EXPECT_EQ(p->cardWids, f.rows) << f.filter;
    }

    // A sort after a filter lists the whole bag and keeps the filter's title.
    p->filterCardByType(8);
    tap(fw::ui::seekWidget(p->uiWidget, "RankBtn"));
    press(p->rankTypeSelLayer, "RankBtn4");  // level ascending
    EXPECT_FALSE(p->rankTypeSelLayer->isVisible());
    EXPECT_EQ(order(bag()), (std::vector<int64_t>{7, 2, 3, 1, 4, 6}));
    EXPECT_EQ(p->cardWids, (cardSelLayer::Rows{{7, 2, 3, 1, 4}, {6}}));
    EXPECT_EQ(label(p, "RankLabel"), "等级(升序)");
    EXPECT_EQ(label(p, "RoleTypeLabel"), "白刃");

    // A filter re-sorts the bag into the automatic order and leaves the sort's title.
    p->filterCardByType(1);
    EXPECT_EQ(p->cardWids, (cardSelLayer::Rows{{4, 6, 1, 7}}));
    EXPECT_EQ(order(bag()), (std::vector<int64_t>{4, 3, 6, 2, 1, 7}));
    EXPECT_EQ(label(p, "RankLabel"), "等级(升序)");

    // A touch on the pop-up's background closes it without a choice.
    tap(fw::ui::seekWidget(p->uiWidget, "ShowTypeBtn"));
    loop.tap({320, 780});  // above the panel, below the toolbar: the background
    loop.step(0.1);
    EXPECT_FALSE(p->heroTypeSelLayer->isVisible());
    EXPECT_EQ(p->cardWids, (cardSelLayer::Rows{{4, 6, 1, 7}}));

    // The detail switch redraws the rows with their stat panels.
    auto* box = fw::ui::seekWidget<fw::ui::CheckBox>(p->uiWidget, "DetalBtn");
    tap(box);
    EXPECT_TRUE(p->bShowDetail);
    EXPECT_EQ(label(p, "DetailLabel"), "开");
    EXPECT_TRUE(tileOf(p, 4)->detailPanel()->isVisible());
    tap(box);
    EXPECT_EQ(label(p, "DetailLabel"), "关");
    EXPECT_FALSE(tileOf(p, 4)->detailPanel()->isVisible());
}

TEST_F(CardPickerTest, TheSameGroupRuleAndTheOnTeamShade) {
    // Card 2 (group 2) sits in team 2; card 6 shares its group and sits in no team; card 12 is of
    // group 2 too, in team 3.
    bagOf({card(2, 2), card(6, 6), card(6, 12), card(1, 1), card(3, 3)}, {teamOf({}), teamOf({2, 3}), teamOf({12})});
    struct Case {
        const char* what;
        int64_t slot;
        int team;
        std::map<int64_t, std::pair<bool, bool>> shades;  // wid -> same-kind shade, on-team shade
    } cases[] = {
        {"team 2, empty slot", 0, 2, {{6, {true, false}}, {12, {false, true}}, {3, {false, true}}, {1, {false, false}}}},
        {"team 2, slot of group 2", 2, 2, {{2, {false, true}}, {6, {false, false}}, {12, {false, false}}}},
        {"team 2, slot of another group", 3, 2, {{3, {false, true}}, {6, {true, false}}, {12, {false, false}}}},
        {"no team", 0, 0, {{6, {false, false}}, {2, {false, true}}}},
    };
    for (const auto& c : cases) {
        auto* p = open(c.slot, c.team);
        for (const auto& [wid, shades] : c.shades) {
            auto* t = tileOf(p, wid);
            ASSERT_NE(t, nullptr) << c.what << " " << wid;
            EXPECT_EQ(t->sameKindShade()->isVisible(), shades.first) << c.what << " " << wid;
            EXPECT_EQ(t->getTouchLayer()->isTouchEnabled(), !shades.first) << c.what << " " << wid;
            EXPECT_EQ(t->onTeamShade()->isVisible(), shades.second) << c.what << " " << wid;
        }
        p->removeFromParent();
    }
}

TEST_F(CardPickerTest, TapChoosesLongPressOpensTheDetailPageDragChoosesNothing) {
    json cards = json::array();
    for (int64_t w = 1; w <= 12; ++w) cards.push_back(card(1, w, static_cast<int>(100 - w)));
    bagOf(cards, json::array({teamOf({3})}));
    auto* p = open(3, 1);
    auto* tile = tileOf(p, 1);
    const auto at = centre(tile->getTouchLayer());

    // Held from whole second 100 with a small move at 102: the page opens once, nothing is chosen.
    loop.clock().setWall(100.2);
    loop.touchDown(at);
    EXPECT_TRUE(tile->getBlackMask()->isVisible());
    loop.clock().setWall(101.9);
    loop.touchMove({at.x + 5, at.y});
    EXPECT_EQ(detail(), nullptr);
    loop.clock().setWall(102.0);
    loop.touchMove({at.x + 5, at.y + 44});
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->card()->getWid(), 1);
    loop.touchUp({at.x + 5, at.y + 44});
    EXPECT_FALSE(tile->getBlackMask()->isVisible());
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(isOpen());
    detail()->removeFromParent();

    // Dragging the list and releasing over a tile chooses nothing.
    loop.clock().setWall(200.0);
    loop.touchDown(at);
    loop.touchMove({at.x, at.y + 30});
    loop.touchMove({at.x, at.y + 60});
    auto* other = tileOf(p, 2);
    loop.touchUp(centre(other->getTouchLayer()));
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(detail(), nullptr);

    // Released within the next whole second: the card is chosen and the picker closes.
    p->tableView->jumpToTop();
    loop.clock().setWall(300.7);
    loop.touchDown(at);
    loop.clock().setWall(301.6);
    loop.touchUp(at);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].teamWid, 3);
    EXPECT_EQ(choices[0].pkgWid, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(CardPickerTest, TheSlotsOwnCardAndTheLeaveButton) {
    bagOf({card(1, 1), card(2, 2)}, json::array({teamOf({1})}));
    struct Case {
        int64_t slot;
        bool tapSlotCard;
        cardSelChoice expected;
    } cases[] = {{1, true, {1, 1}}, {1, false, {1, 0}}, {0, false, {0, 0}}};
    for (const auto& c : cases) {
        choices.clear();
        auto* p = open(c.slot, 1);
        if (c.tapSlotCard) tap(tileOf(p, c.slot)->getTouchLayer());
        else tap(findNode(p->tableView, "LeaveBtn"));
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].teamWid, c.expected.teamWid);
        EXPECT_EQ(choices[0].pkgWid, c.expected.pkgWid);
        EXPECT_FALSE(isOpen());
    }
    // The back button closes without a choice.
    choices.clear();
    auto* p = open(0, 1);
    tap(fw::ui::seekWidget(p->uiWidget, "BackBtn"));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(choices.empty());

    // The team screen sends nothing for its slot's own card, or for an empty slot left empty.
    home()->showTeamLayer();
    loop.run(12);
    auto* editor = dynamic_cast<teamLayer*>(home()->outLayer())->teamEditLayer;
    sent.clear();
    editor->onChgTeamCard({1, 1});
    editor->onChgTeamCard({0, 0});
    EXPECT_TRUE(sent.empty());
}

TEST_F(CardPickerTest, GuideEpisodesPointAtTheirCandidate) {
    // Candidates leave out cards of team 1 by instance or kind: card 1 is in team 1, card 8 shares
    // its kind. The best is the highest quality, then star, then the lowest level.
    bagOf({card(1, 1), card(1, 8), card(5, 5, 30), card(5, 9, 20), card(3, 3), card(11, 11)}, json::array({teamOf({1})}));
    auto& guide = createGuideManager();
    struct Case {
        int episode;
        int step;            // 0: no run
        int64_t target;      // the tile whose portrait is the first target
    } cases[] = {{5, 6, 9}, {11, 6, 9}, {18, 6, 11}, {10, 47, 9}, {4, 0, 0}};
    for (const auto& c : cases) {
        guide.episode = c.episode;
        guide.endRun();
        auto* p = open(0, 1);
        if (!c.step) {
            EXPECT_TRUE(guide.widgets.empty()) << c.episode;
        } else {
            EXPECT_EQ(guide.startStep, c.step) << c.episode;
            ASSERT_EQ(guide.widgets.size(), 2u);
            EXPECT_EQ(guide.widgets[0].widget.get(), tileOf(p, c.target)->roleIcon()) << c.episode;
        }
        p->removeFromParent();
    }
    // The first target's action chooses the card for an empty slot.
    guide.episode = 5;
    guide.endRun();
    choices.clear();
    open(1, 1);
    guide.widgets.at(0).callback();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].teamWid, 0);
    EXPECT_EQ(choices[0].pkgWid, 9);
    EXPECT_FALSE(isOpen());

    // Episode 18 without a card of kind 11: no guide step.
    bagOf({card(1, 1), card(3, 3)});
    guide.episode = 18;
    guide.endRun();
    open(0, 1)->removeFromParent();
    EXPECT_TRUE(guide.widgets.empty());
}

TEST_F(CardPickerTest, TheBrowseListShowsEveryCardAndATapOpensItsPage) {
    bagOf(json::array());
    auto empty = CardAttrLayer::create();
    running()->addChild(empty, 21, ContentLayer::SEL_LAYER_TAG);
    EXPECT_TRUE(empty->cardWids.empty());
    empty->removeFromParent();

    json cards = json::array();
    for (int64_t w = 1; w <= 7; ++w) cards.push_back(card(w == 7 ? 2 : 1, w, static_cast<int>(100 - w), {{"IsGuard", w == 3 ? 1 : 0}}));
    bagOf(cards, json::array({teamOf({1})}));
    auto list = CardAttrLayer::create();
    running()->addChild(list, 21, ContentLayer::SEL_LAYER_TAG);
    loop.step(0.1);
    EXPECT_EQ(list->cardWids, (cardSelLayer::Rows{{7, 1, 2, 3, 4, 5}, {6}}));  // the guard card too
    EXPECT_TRUE(list->cardLayers.empty());
    auto* cell = list->tableView->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(findNode(cell, "LeaveBtn"), nullptr);
    // Card 1 sits in team 1 and shows no badge.
    cardLayer* first = nullptr;
    for (const auto& holder : cell->getChildren())
        for (const auto& n : holder->getChildren())
            if (auto* t = dynamic_cast<cardLayer*>(n.get()); t && t->getWid() == 1) first = t;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->teamBadge(), nullptr);

    const auto at = centre(first->getTouchLayer());
    loop.touchDown(at);
    loop.touchMove({at.x, at.y + 40});  // a drag: nothing opens
    loop.touchUp({at.x, at.y + 40});
    EXPECT_EQ(detail(), nullptr);
    list->tableView->jumpToTop();
    loop.clock().advance(0.1);
    loop.touchDown(at);
    loop.clock().advance(3);  // held: nothing while the finger stays
    EXPECT_EQ(detail(), nullptr);
    loop.touchUp(at);
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->card()->getWid(), 1);
    EXPECT_EQ(detail()->getLocalZOrder(), 101);
    EXPECT_TRUE(list->isRunning());

    // A career filter then the automatic sort list the whole bag again.
    list->filterCardByType(9);
    EXPECT_TRUE(list->cardWids.empty());
    list->rankCardByType(7);
    EXPECT_EQ(list->cardWids.size(), 2u);
}

// The layout is fitted to the window's height: its top bar and the list's background still span
// the window's width, so the screen beneath shows at neither side.
TEST_F(CardPickerTest, TheTopBarAndTheListBackgroundSpanTheWindow) {
    bagOf(json::array());
    const float width = eng::director().getWinSize().width;
    for (bool browse : {false, true}) {
        SCOPED_TRACE(browse ? "browse list" : "picker");
        cardGridLayer* layer = nullptr;
        if (browse) {
            auto l = CardAttrLayer::create();
            layer = l.get();
            running()->addChild(l, 21, ContentLayer::SEL_LAYER_TAG);
        } else {
            auto l = cardSelLayer::create(0, [](const cardSelChoice&) {}, 1);
            layer = l.get();
            running()->addChild(l, 30, ContentLayer::SEL_LAYER_TAG);
        }
        loop.step(0.1);
        ASSERT_LT(layer->uiWidget->getScaleX(), 1.0f);  // the sides are open without the mend
        for (const char* name : {"TopBar", "ListBackground"}) {
            SCOPED_TRACE(name);
            auto* strip = findNode(layer, name);
            ASSERT_NE(strip, nullptr);
            const auto size = strip->getContentSize();
            const eng::Vec2 a = strip->convertToWorldSpace({0, 0}), b = strip->convertToWorldSpace({size.width, 0});
            EXPECT_LE(std::min(a.x, b.x), 0.5f);
            EXPECT_GE(std::max(a.x, b.x), width - 0.5f);
        }
        layer->removeFromParent();
    }
}
