// The arm screens: the picker's sorted and filtered rows and its choice, the attribute popup's
// fixed order and its tap-anywhere close, and the team screen's equip tab (arm strip states,
// totals, redraws on the arm bag's and the card bag's events).
#include "../home/HomeTestSupport.h"
#include "support/OffscreenShot.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/armAttrLayer.h"
#include "app/layer/recruitScreens.h"
#include "app/views/ArmEditLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/TeamLayer.h"
#include "app/views/armLayer.h"
#include "app/views/armSelView.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Plays the server by answering messages into the fixture, opens a screen through the app's own
// calls, then reads rows, widgets and callbacks back. Arms supplies the arm bag and the picker;
// EquipTab builds on it and answers a role with three cards and three teams before the team layer
// opens. Role data is answered before the screen opens, so the first drawing already shows it. An
// arm's kind tells what it is and its WID which one it is, so expected lists hold one or the
// other. The last test stands apart, with its own scene and renderer.
json armRec(int64_t kind, int64_t wid) { return {{"ArmID", kind}, {"WID", wid}}; }

struct Arms : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installRecruitSubsystem();
    }
    void bag(json arms, int max = 20) { answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", json::array()}}}, {"Arm", {{"Maxnum", max}, {"Arms", arms}}}}); }
    // Returns null when the picker is not what runs after ten frames, so callers assert on it
    // first. An empty callback will do for a test that chooses nothing.
    armSelView* openPicker(std::function<void(int64_t)> cb) {
        home();
        app().pushArmSelView(std::move(cb));
        loop.run(10);
        return dynamic_cast<armSelView*>(running());
    }
    // Rows hold WIDs, not kinds, so the first WID of a row is looked up in the player's bag. The
    // arms must therefore still be in the bag when this is called.
    std::vector<int64_t> kinds(armSelView* v) {
        std::vector<int64_t> out;
        auto* arms = currentMainPlayer()->getArmManager();
        for (const auto& r : v->rows()) out.push_back(arms->getArmByWid(r.at(0))->getId());
        return out;
    }
};

}  // namespace

TEST_F(Arms, PickerListsByTypeThenKindAndFilters) {
    // Weapons 120101 and 120203, armour 170210, a pendant 100101.
    bag({armRec(100101, 1), armRec(120101, 2), armRec(170210, 3), armRec(120203, 4)}, 30);
    auto* v = openPicker({});
    ASSERT_NE(v, nullptr);
    // Not the order of arrival: weapons come before armour and armour before the pendant, and
    // within the weapons the higher kind leads, so 120203 stands above 120101.
    EXPECT_EQ(kinds(v), (std::vector<int64_t>{120203, 120101, 170210, 100101}));
    EXPECT_EQ(text(v, "LimitCountLabel"), "4/30");
    EXPECT_EQ(v->table()->numberOfCells(), 4u);

    struct Case {
        int button;  // Type1..Type5 carry the tags 0..4
        std::vector<int64_t> kinds;
        const char* label;
    } cases[] = {{2, {170210}, "铠甲"}, {4, {}, "战马"}, {1, {120203, 120101}, "武器"}, {5, {120203, 120101, 170210, 100101}, "全部"}};
    // The cases share one picker, so a filter has to replace the one before it. After the empty
    // type 4 the weapons must come back, and Type5 must restore the full list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tap("ShowTypeBtn");
        ASSERT_TRUE(v->filterPanel()->isVisible());
        tap(fw::ui::seekWidget(v->filterPanel(), "Type" + std::to_string(c.button)));
        EXPECT_FALSE(v->filterPanel()->isVisible());
        EXPECT_EQ(kinds(v), c.kinds);
        EXPECT_EQ(v->table()->numberOfCells(), c.kinds.size());
        EXPECT_EQ(text(v, "ArmTypeLabel"), c.label);
    }
}

TEST_F(Arms, EmptyBagAndTheBackButton) {
    bag(json::array(), 12);
    int calls = 0;
    auto* v = openPicker([&](int64_t) { ++calls; });
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->rows().empty());
    EXPECT_EQ(text(v, "LimitCountLabel"), "0/12");
    tap("BackBtn");
    loop.run(10);
    EXPECT_EQ(dynamic_cast<armSelView*>(running()), nullptr);
    // Going back is not a choice: the callback stays silent instead of being called with some
    // "none" value.
    EXPECT_EQ(calls, 0);
}

TEST_F(Arms, ADragFromTheEquipButtonChoosesNothing) {
    bag({armRec(120101, 7), armRec(120102, 8), armRec(120103, 9), armRec(120201, 10), armRec(120202, 11), armRec(120203, 12)});
    std::vector<int64_t> chosen;
    auto* v = openPicker([&](int64_t wid) { chosen.push_back(wid); });
    ASSERT_NE(v, nullptr);
    auto* cell = v->table()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    auto* equip = fw::ui::seekWidget(cell, "Button_Equip");
    ASSERT_NE(equip, nullptr);
    // A drag that starts on the button scrolls the list.
    const auto s = equip->getContentSize();
    const auto p = equip->convertToWorldSpace({s.width / 2, s.height / 2});
    // The finger goes down on the button and lifts 80 points higher, with a frame between the
    // steps so that the list sees a drag and not a tap.
    loop.touchDown(p);
    loop.step(0.1);
    loop.touchMove({p.x, p.y + 80});
    loop.step(0.1);
    loop.touchUp({p.x, p.y + 80});
    loop.step(0.1);
    EXPECT_TRUE(chosen.empty());
    ASSERT_EQ(dynamic_cast<armSelView*>(running()), v);
    loop.run(20);
    // The drag is over: a tap on a row in sight chooses (the top row is half scrolled out now).
    tap(fw::ui::seekWidget(v->table()->cellAtIndex(1), "Button_Equip"));
    // The six weapons are sorted by falling kind: 120203 (WID 12) is row 0 and 120202 (WID 11) is
    // row 1, so a tap on row 1 gives 11.
    EXPECT_EQ(chosen, (std::vector<int64_t>{11}));
}

TEST_F(Arms, ATapOnTheEquipButtonChoosesOnceAndCloses) {
    // The top row of a full list and the last row of a short one, by a real touch.
    struct Case {
        json arms;
        // Index in the sorted list, not in the arms above. In the short list the weapon takes row
        // 0 and the armour row 1, which is WID 8.
        size_t row;
        int64_t wid;
    } cases[] = {{{armRec(120101, 7), armRec(120102, 8), armRec(120103, 9), armRec(120201, 10), armRec(120202, 11), armRec(120203, 12)}, 0, 12},
                 {{armRec(120101, 7), armRec(170210, 8)}, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wid);
        bag(c.arms);
        std::vector<int64_t> chosen;
        auto* v = openPicker([&](int64_t wid) { chosen.push_back(wid); });
        ASSERT_NE(v, nullptr);
        auto* cell = v->table()->cellAtIndex(c.row);
        ASSERT_NE(cell, nullptr);
        tap(fw::ui::seekWidget(cell, "Button_Equip"));
        loop.run(10);
        // Comparing the whole list also catches a callback that fires twice for one touch.
        EXPECT_EQ(chosen, (std::vector<int64_t>{c.wid}));
        EXPECT_EQ(dynamic_cast<armSelView*>(running()), nullptr);
    }
}

TEST_F(Arms, RowShowsAtMostSixAttributes) {
    // Seven attributes for six places. The arm gets this row by address, so the row is declared
    // first and outlives both the arm and its view.
    db::Row row(1);
    for (const char* f : {"hp", "phy", "sp", "miss", "des", "hit", "inv"}) row.addDesignField(db::FieldName(f), int64_t{5});
    row.addDesignField(db::FieldName("name"), std::string("七宝"));
    row.seal();
    home();
    auto a = std::make_shared<arm>(&row, armRec(1, 3));
    auto r = armLayer::create(a);
    int shown = 0;
    for (int i = 1; i <= 6; ++i)
        if (auto* w = fw::ui::seekWidget(r.get(), "AttrIcon_" + std::to_string(i)); w && w->isVisible()) ++shown;
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(text(r.get(), "ArmName"), "七宝");
}

TEST_F(Arms, PopupRowsInTheFixedOrderAndATapAnywhereCloses) {
    db::Row row(9);
    for (auto [f, v] : {std::pair{"des", 32}, {"hp", 23}, {"hit", 3}, {"phy", 7}, {"miss", 2}, {"luck", 0}})
        row.addDesignField(db::FieldName(f), int64_t{v});
    row.seal();
    std::vector<std::pair<int, int64_t>> got;
    for (const auto& e : armAttrLayer::attrList(row)) got.emplace_back(e.attrType, e.value);
    // The fields went in as des, hp, hit, phy, miss, luck and come out by rising attribute type:
    // hp 1, phy 2, miss 4, des 5, hit 6. Luck is left out because its value is 0.
    EXPECT_EQ(got, (std::vector<std::pair<int, int64_t>>{{1, 23}, {2, 7}, {4, 2}, {5, 32}, {6, 3}}));
    EXPECT_TRUE(armAttrLayer::attrList(db::Row(3)).empty());

    // A real row: phy, miss, des and inv, in that order.
    home();
    auto popup = armAttrLayer::create(100201);
    running()->addChild(popup, 100);
    EXPECT_EQ(text(popup.get(), "num"), "+44");  // the first row found is phy's
    int rows = 0;
    // A place counts as used when it has a child; one that is absent or has none is passed over.
    for (int i = 1; i <= 10; ++i)
        if (auto* place = fw::ui::seekWidget(popup.get(), "attr_" + std::to_string(i)); place && place->getChildrenCount()) ++rows;
    EXPECT_EQ(rows, 4);
    ASSERT_NE(popup->catcher(), nullptr);
    // A tap on the toolbar below only closes the popup.
    sent.clear();
    tap(home()->uiToolBar->tab(2));
    // The local handle still holds the popup after it has left the scene, so its parent can be
    // asked for here.
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(running()->getChildByName("armAttrCatcher"), nullptr);
    // The finger was on a toolbar tab, so a team layer here would mean the tap had gone through
    // the catcher as well as closing the popup.
    EXPECT_TRUE(home()->outLayer() == nullptr || dynamic_cast<teamLayer*>(home()->outLayer()) == nullptr);
}

namespace {
// openSlots is sent as MaxArmNum, the number of arm slots not locked. Entries of arms are {Idx,
// Arm} with Idx counted from 0, so Idx 0 is what the screen names ArmSlot1.
json card(int64_t kind, int64_t wid, int openSlots, json arms = json::array()) {
    return {{"ID", kind}, {"WID", wid}, {"Lvl", 10}, {"MaxHp", 100}, {"Hp", 100}, {"MaxArmNum", openSlots}, {"Arms", arms}};
}
// The order of the WIDs is the order of the slots. An empty list is still sent as an array, never
// as null.
json teamOf(std::initializer_list<int64_t> wids) {
    json list = json::array();
    for (auto w : wids) list.push_back({{"WID", w}});
    return {{"TeamCards", list}};
}

struct EquipTab : Arms {
    void SetUp() override {
        Arms::SetUp();
        // Kinds 1 (2 stamina), 71 (3) and 201 (4); card 1 has two open slots and an arm in slot 1.
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 60}, {"Cards", {card(1, 1, 2, {{{"Idx", 0}, {"Arm", armRec(120101, 50)}}}), card(71, 2, 1), card(201, 3, 0)}}}},
                {"Team", {{"Teams", {teamOf({1, 2, 3}), teamOf({}), teamOf({2})}}}},
                {"Arm", {{"Maxnum", 10}, {"Arms", json::array()}}}});
        sent.clear();
    }
    // Null when the team layer did not open. The returned tab belongs to that layer, so it must
    // not be used after the layer closes.
    ArmEditLayer* tab() {
        auto* s = home();
        s->showTeamLayer();
        loop.run(12);
        auto* team = dynamic_cast<teamLayer*>(s->outLayer());
        if (!team) return nullptr;
        team->showArmEdit();
        loop.run(20);  // the slide-in has ended
        return team->armEditLayer;
    }
    // Pages count from 0 but card slots and arm slots from 1. The lock is judged first, so a
    // locked slot reads "lock" whatever its arm picture shows.
    std::vector<std::string> strip(ArmEditLayer* t, int page, int slot) {
        std::vector<std::string> out;
        auto* view = t->cards(page).at(slot);
        for (int k = 1; k <= 4; ++k) {
            auto* s = fw::ui::seekWidget(view, "ArmSlot" + std::to_string(k));
            const bool armShown = fw::ui::seekWidget(s, "Image_Arm")->isVisible();
            const bool lock = fw::ui::seekWidget(s, "Lock")->isVisible();
            out.push_back(lock ? "lock" : armShown ? "arm" : "open");
        }
        return out;
    }
};
}  // namespace

TEST_F(EquipTab, ArmStripsTotalsAndEmptySlots) {
    auto* t = tab();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(strip(t, 0, 1), (std::vector<std::string>{"arm", "open", "lock", "lock"}));
    EXPECT_EQ(strip(t, 0, 2), (std::vector<std::string>{"open", "lock", "lock", "lock"}));
    EXPECT_EQ(strip(t, 0, 3), (std::vector<std::string>{"lock", "lock", "lock", "lock"}));
    EXPECT_EQ(text(t, "Label_TotalExe"), "12");  // 2 + 3 + 4 + 3
    // Team 1 has three cards, so slots 4 to 6 are empty: their frames show, but without the add
    // button, as this tab offers no way to add a card.
    for (int s = 4; s <= 6; ++s) {
        auto* frame = t->slot(0, s);
        EXPECT_EQ(frame->getOpacity(), 255) << s;
        EXPECT_FALSE(fw::ui::seekWidget(frame, "Button_AddCard")->isVisible()) << s;
    }
    EXPECT_EQ(t->slot(0, 1)->getOpacity(), 0);

    // Team 3, then an arm push: all pages redrawn, team 3 stays current.
    t->pageView()->scrollToPage(2, 0);
    loop.run(5);
    EXPECT_EQ(t->curTeamIndex, 3);
    // Team 3 holds card 71 alone: its 3 stamina plus the same 3 that was added to team 1's sum of
    // 9. The label follows the current team, not the sum of the teams.
    EXPECT_EQ(text(t, "Label_TotalExe"), "6");
    // Kept for comparison only and not used again as a view, since the redraw may free it.
    auto* old = t->cards(0).at(1);
    answer(MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", armRec(120102, 51)}});
    EXPECT_NE(t->cards(0).at(1), old);
    EXPECT_EQ(t->curTeamIndex, 3);
}

TEST_F(EquipTab, TeamUpdatesRedrawTheirPage) {
    auto* t = tab();
    ASSERT_NE(t, nullptr);
    // The card in slot 1 is put in arm slot 2 by the detail page; the page of team 1 redraws.
    answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", card(1, 1, 2, {{{"Idx", 1}, {"Arm", armRec(120102, 51)}}})}});
    currentMainPlayer()->getCardManager()->dispatchEvent({{"name", "updateTeam"}, {"teamIndex", 1}});
    EXPECT_EQ(strip(t, 0, 1), (std::vector<std::string>{"arm", "arm", "lock", "lock"}));
}

TEST_F(EquipTab, ATapOnACardOpensItsEquipmentPageOncePerLock) {
    auto* t = tab();
    ASSERT_NE(t, nullptr);
    // Looks through the scene's children afresh at each call, so no pointer to a removed page is
    // kept.
    auto details = [this] {
        std::vector<cardDetailLayer*> out;
        for (const auto& c : running()->getChildren())
            if (auto* d = dynamic_cast<cardDetailLayer*>(c.get())) out.push_back(d);
        return out;
    };
    auto* view = t->cards(0).at(2);
    tap(view);
    auto open = details();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->getWid(), 2);
    EXPECT_EQ(open[0]->teamIdx, 1);
    EXPECT_EQ(open[0]->getLocalZOrder(), 101);
    ASSERT_NE(open[0]->pageView(), nullptr);
    EXPECT_EQ(open[0]->pageView()->getCurrentPageIndex(), 1u);

    // Closed at once: the card stays deaf until 0.8 s have passed.
    open[0]->removeFromParent();
    tap(view);  // 0.2 s after the first
    EXPECT_TRUE(details().empty());
    // The second tap came 0.2 s after the first; 0.6 s more brings it to 0.8 s, where the card
    // listens again.
    loop.step(0.6);
    tap(view);
    EXPECT_EQ(details().size(), 1u);
}

TEST(ArmAttrPopup, RendersOffScreen) {
    // The popup as a reward screen shows it, centred over the screen (written for a look).
    testsupport::OffscreenShot shot(640, 960);
    ASSERT_TRUE(shot.renderer);
    auto scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({40, 30, 24, 255}));
    eng::director().runWithScene(scene.get());
    auto popup = armAttrLayer::create(100201);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(320, 480);
    scene->addChild(popup, 100);
    // One frame has to be drawn before saving, or the picture would not hold the popup.
    eng::director().mainLoop(0.1);
    EXPECT_TRUE(shot.save("arm-attr.png"));
    int rows = 0;
    for (int i = 1; i <= 10; ++i)
        if (auto* place = fw::ui::seekWidget(popup.get(), "attr_" + std::to_string(i)); place && place->getChildrenCount()) ++rows;
    EXPECT_EQ(rows, 4);
}
