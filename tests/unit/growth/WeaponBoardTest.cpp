// The divine-weapon tab on the home scene: node costs and the activation checks as tables; node
// information, the request, the display only after a real rise (and only for the answer it
// belongs to), the completion sequence, the weapon-level gating; the weapon panel; guards with
// relations by slot number, removal with confirm, guards missing from the bag; the seal list;
// the two pickers' lists.
#include "GrowthTestSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "app/data/cardDeps.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenWeaponLayer.h"
#include "app/layer/stren/WeaponPickers.h"
#include "app/layer/stren/WeaponRules.h"
#include "engine/Armature.h"
#include "engine/Texture.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"

using nlohmann::json;

namespace {

// Node levels 0 to 14 as the server lists them (entry k holds node k).
json board(std::vector<int> levels) {
    json nodes = json::array();
    for (size_t k = 0; k < levels.size(); ++k) nodes.push_back({{"ID", k}, {"Lvl", levels[k]}});
    return nodes;
}
// Nodes 1 to `active` at level 1, the weapon at `weapon`.
json boardUpTo(int active, int weapon = 0) {
    std::vector<int> l(15, 0);
    l[0] = weapon;
    for (int n = 1; n <= active; ++n) l[static_cast<size_t>(n)] = 1;
    return board(l);
}

json card(int64_t kind, int64_t wid, json extra = json::object()) {
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", 20}, {"MaxHp", 100}, {"Hp", 100}, {"Wuli", 50}};
    c.update(extra);
    return c;
}

struct Weapon : growthtest::GrowthHome {
    void bagOf(json cards) { answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}}); }
    // Seals 46 to 59 in order.
    void seals(std::vector<int> counts) {
        answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Gold", 900000}, {"CardMatrixIcons", counts}}}});
    }
    StrenWeaponLayer* tab() {
        home()->showStrenLayer();
        wait(1);
        auto* hub = dynamic_cast<strenLayer*>(home()->outLayer());
        hub->editTypeCheckBoxSelected(hub->strenWeaponBtn, strenLayer::WEAPON);
        return dynamic_cast<StrenWeaponLayer*>(hub->content(strenLayer::WEAPON));
    }
    void choose(StrenWeaponLayer* t, int64_t wid) { t->targetSelCallBack({.teamWid = 0, .pkgWid = wid}); }
    void push(json c) { answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", std::move(c)}}); }
    void matrixAnswer(int succ, int type = 1) { answer(MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", succ}, {"MsgType", type}}); }
    std::string text(eng::Node* root, const std::string& name) {
        auto* t = fw::ui::seekWidget<fw::ui::Text>(root, name);
        return t ? t->getString() : "<none>";
    }
    std::vector<json> matrixSent() const {
        std::vector<json> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::CARD_MATRIX_REQ) out.push_back(body);
        return out;
    }
    // The floating effect texts on the scene now.
    int floats() {
        int n = 0;
        for (const auto& c : running()->getChildren()) n += c->getName() == "weaponAttrFloat" ? 1 : 0;
        return n;
    }
    void wait(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
    std::string toast() { return home()->msgBox->text(); }
    cardManager* bag() { return player->getCardManager(); }
};

}  // namespace

TEST(WeaponRules, CostsConditionsAndChecks) {
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    db::resetTables();
    struct CostCase {
        int node;
        int64_t level;
        int which;
        int64_t id, num;  // id 0: none
    } costs[] = {{1, 1, 1, 47, 1},     {1, 2, 1, 47, 20}, {1, 2, 2, 1, 60000}, {1, 3, 1, 47, 40}, {1, 3, 2, 0, 0},
                 {1, 1, 2, 0, 0},      {11, 2, 1, 57, 5}, {14, 2, 2, 1, 500000}, {8, 1, 1, 46, 1}, {1, 4, 1, 0, 0},
                 {0, 1, 1, 0, 0},      {15, 1, 1, 0, 0}};
    for (const auto& c : costs) {
        const auto got = weapon::cost(c.node, c.level, c.which);
        EXPECT_EQ(got ? got->id : 0, c.id) << c.node << " L" << c.level << " #" << c.which;
        EXPECT_EQ(got ? got->num : 0, c.num) << c.node << " L" << c.level << " #" << c.which;
    }
    for (auto [total, level] : std::vector<std::pair<int, int>>{{0, 1}, {13, 1}, {14, 2}, {27, 2}, {28, 3}, {42, 3}})
        EXPECT_EQ(weapon::conditionLevel(total), level) << total;
    // Short lists, bad entries and negative levels read as level 0.
    const json odd = json::array({{{"Lvl", 1}}, "x", {{"Lvl", -2}}, {{"Lvl", "3"}}});
    EXPECT_EQ(weapon::nodeLevel(odd, 0), 1);
    for (int n : {1, 2, 3, 4, 14}) EXPECT_EQ(weapon::nodeLevel(odd, n), 0) << n;
    EXPECT_EQ(weapon::boardTotal(boardUpTo(14, 1)), 14);

    struct CheckCase {
        const char* what;
        json nodes;
        int node;
        int64_t owned;
        const char* toast;
        bool undefined;
    } checks[] = {
        {"enough, no prerequisites", boardUpTo(0), 1, 1, "", false},
        {"no seal: the seal toast first", boardUpTo(0), 13, 0, "至阴珠不足", false},
        {"both prerequisites off", boardUpTo(8), 13, 5, "需要先激活白虎 需要先激活玄武", false},
        {"one off", board({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}), 13, 5, "需要先激活玄武", false},
        {"the first node's name keeps its blank", board({0, 0, 1}), 9, 5, "需要先激活巽风 ", false},
        {"beast with both on", boardUpTo(8), 9, 5, "", false},
        {"no table row", boardUpTo(0), 15, 5, "", true},
    };
    for (const auto& c : checks) {
        const auto r = weapon::checkActivation(c.nodes, c.node, [&](int64_t) { return c.owned; });
        EXPECT_EQ(r.toast, c.toast) << c.what;
        EXPECT_EQ(r.undefined, c.undefined) << c.what;
    }
    db::setTableFolder("");
    db::resetTables();
}

TEST_F(Weapon, NodeInformationAndActivationChecks) {
    bagOf({card(301, 1, {{"Matrixs", board({0, 1, 1})}}), card(1, 2)});
    seals({3, 0, 3, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3, 3});  // no 47 巽风印 and no 55 白虎石
    auto* t = tab();
    ASSERT_NE(t, nullptr);
    t->showNodeInfo(3);  // no card yet: nothing
    EXPECT_EQ(t->curMatrixId, 0);
    choose(t, 1);
    EXPECT_EQ(t->allLvl, 2);
    EXPECT_FALSE(t->bgBtn[0].btn->getColor() == (eng::Color3B{100, 100, 100}));
    EXPECT_EQ(t->bgBtn[2].btn->getColor(), (eng::Color3B{100, 100, 100}));
    EXPECT_TRUE(t->bgBtn[0].Bar->isVisible());
    EXPECT_FALSE(t->bgBtn[2].Bar->isVisible());

    // An active node: its texts and the next level's cost, but nothing to activate.
    t->showNodeInfo(1);
    EXPECT_EQ(text(t, "Label_xhNum"), "巽风印X20");
    EXPECT_EQ(text(t, "Label_xhNum_1"), "金币X60000");
    EXPECT_TRUE(t->find("Label_xhNum_1")->isVisible());
    EXPECT_EQ(text(t, "label_tj_3"), "防御+10   ");
    EXPECT_FALSE(t->find("Button_Xq")->isVisible());
    EXPECT_FALSE(t->find("xiaohaobg")->isVisible());

    // A beast node: conditions shown, the inactive prerequisite dim; the short seal red.
    t->showNodeInfo(9);
    EXPECT_EQ(text(t, "label_tj_1"), "条件： ");
    EXPECT_TRUE(t->find("label_tj_1")->isVisible());
    EXPECT_EQ(text(t, "label_tj_1_1"), "激活巽风");
    EXPECT_EQ(text(t, "label_tj_1_2"), "激活坎水");
    EXPECT_EQ(text(t, "Label_xhNum"), "白虎石X1");
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->find("Label_xhNum"))->getTextColor(), (eng::Color3B{255, 48, 48}));
    EXPECT_FALSE(t->find("Label_xhNum_1")->isVisible());
    EXPECT_TRUE(t->find("Button_Xq")->isVisible());

    t->activate();  // the seal check comes first
    EXPECT_EQ(toast(), "白虎石不足");
    t->showNodeInfo(10);  // 56 owned, prerequisites 3 and 4 both off
    t->activate();
    EXPECT_EQ(toast(), "需要先激活艮山 需要先激活坤地");
    t->showNodeInfo(1);
    t->activate();  // already active: nothing
    EXPECT_TRUE(matrixSent().empty());

    t->showNodeInfo(3);
    EXPECT_EQ(text(t, "Label_xhNum"), "艮山印X1");
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->find("Label_xhNum"))->getTextColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_FALSE(t->find("label_tj_1")->isVisible());
    t->activate();
    t->activate();  // a second press before the answer sends nothing more
    ASSERT_EQ(matrixSent().size(), 1u);
    EXPECT_EQ(matrixSent()[0], (json{{"CardGuardID", 0}, {"CardGuardWID", 0}, {"CardID", 301}, {"CardWID", 1},
                                    {"MatrixId", 3}, {"MsgType", 1}}));
    EXPECT_EQ(t->curShowA, 3);
}

TEST_F(Weapon, DisplayOnlyAfterARealRiseOfTheAnsweredNode) {
    bagOf({card(301, 1, {{"Matrixs", boardUpTo(6)}}), card(331, 2, {{"Matrixs", boardUpTo(0)}})});
    seals(std::vector<int>(14, 5));
    auto* t = tab();
    choose(t, 1);

    struct Step {
        const char* what;
        std::vector<int> presses;  // nodes pressed, in order
        json pushed;               // the card push before the answer (null: none)
        int succ;                  // answer code (-1: no answer)
        int floatsAfter;           // floating texts right after
        int pendingAfter;          // curShowA afterwards
    } steps[] = {
        {"refused: no display", {7}, nullptr, 5, 0, 7},
        // Answers come in order on the session: the next one is the first press's.
        {"two presses, the first answered", {7, 8}, card(301, 1, {{"Matrixs", boardUpTo(7)}}), 0, 0, 8},
        {"the answer of the pending node after its rise", {}, card(301, 1, {{"Matrixs", boardUpTo(8)}}), 0, 3, 0},
    };
    for (const auto& s : steps) {
        for (int n : s.presses) {
            t->showNodeInfo(n);
            t->activate();
            wait(0.6);  // past the button's lock
        }
        if (!s.pushed.is_null()) push(s.pushed);
        if (s.succ >= 0) matrixAnswer(s.succ);
        EXPECT_EQ(floats(), s.floatsAfter) << s.what;
        EXPECT_EQ(t->curShowA, s.pendingAfter) << s.what;
    }
    EXPECT_EQ(matrixSent().size(), 3u);
    EXPECT_EQ(text(t, "label_tj_3"), "防御+10");  // the display's text, no blanks between
    wait(2.6);
    EXPECT_EQ(floats(), 0);  // each text floats up and goes

    // A card choice drops the pending display: the answer for the first card plays nothing.
    t->showNodeInfo(9);
    t->activate();
    choose(t, 2);
    EXPECT_EQ(t->curShowA, 0);
    push(card(301, 1, {{"Matrixs", board({0, 1, 1, 1, 1, 1, 1, 1, 1, 1})}}));
    matrixAnswer(0);
    EXPECT_EQ(floats(), 0);
}

TEST_F(Weapon, CompletionRunsOnceAndTheWeaponLevelGates) {
    bagOf({card(301, 1, {{"Matrixs", boardUpTo(13)}}), card(331, 2, {{"Matrixs", boardUpTo(14, 1)}})});
    seals(std::vector<int>(14, 5));
    auto* t = tab();
    auto* xq = dynamic_cast<fw::ui::Button*>(t->find("Button_Xq"));
    auto* guardBtn = t->find("Button_hwdn");

    // A complete board chosen: no sequence, no activate button, the guard panel open to touches.
    choose(t, 2);
    EXPECT_FALSE(t->completing);
    EXPECT_FALSE(xq->isVisible());
    EXPECT_TRUE(guardBtn->isTouchEnabled());
    EXPECT_EQ(guardBtn->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_FALSE(xq->isTouchEnabled());
    EXPECT_NE(xq->getNormalImage().find("button5.png"), std::string::npos);
    // Conditions on a complete board come from the level-2 records, all white.
    t->showNodeInfo(13);
    EXPECT_EQ(text(t, "label_tj_1_1"), "激活白虎");
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->find("label_tj_1_1"))->getTextColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->find("label_tj_1_2"))->getTextColor(), (eng::Color3B{255, 255, 255}));

    choose(t, 1);  // thirteen nodes, weapon level 0
    EXPECT_FALSE(guardBtn->isTouchEnabled());
    EXPECT_EQ(guardBtn->getColor(), (eng::Color3B{163, 127, 121}));
    EXPECT_TRUE(xq->isTouchEnabled());
    EXPECT_NE(xq->getNormalImage().find("button2.png"), std::string::npos);
    t->showNodeInfo(14);
    t->activate();
    ASSERT_EQ(matrixSent().size(), 1u);
    push(card(301, 1, {{"Matrixs", boardUpTo(14, 1)}}));
    matrixAnswer(0);
    EXPECT_TRUE(t->completing);
    EXPECT_FALSE(t->bgBtn[0].btn->isEnabled());
    // The weapon now stands: the press lock ends untouchable.
    wait(1);
    EXPECT_FALSE(xq->isTouchEnabled());
    push(card(301, 1, {{"Matrixs", boardUpTo(14, 1)}, {"Lvl", 21}}));
    matrixAnswer(0, 1);  // a stray refresh during the sequence does not start it again
    wait(4);
    EXPECT_FALSE(t->completing);
    EXPECT_FALSE(t->find("Panel_bgrl")->isVisible());
    EXPECT_TRUE(t->find("Panel_wqxx")->isVisible());
    EXPECT_TRUE(t->bgBtn[0].btn->isEnabled());
    EXPECT_TRUE(guardBtn->isTouchEnabled());
    EXPECT_EQ(t->curMatrixId, 0);
}

TEST_F(Weapon, WeaponPanelByLevel) {
    bagOf({card(301, 1, {{"Matrixs", boardUpTo(0)}}), card(301, 2, {{"Matrixs", board({2, 1, 1})}}),
           card(331, 3, {{"Matrixs", board({3})}}), card(1, 4)});
    auto* t = tab();
    EXPECT_FALSE(t->find("weaponPanel")->isVisible());
    struct Case {
        int64_t wid;
        const char* image;
        int auras;
    } cases[] = {{1, "photo/weaponIcon/1301_0.png", 0}, {2, "photo/weaponIcon/1301_1.png", 2},
                 {3, "photo/weaponIcon/2331_1.png", 3}, {1, "photo/weaponIcon/1301_0.png", 0}};
    for (const auto& c : cases) {
        choose(t, c.wid);
        EXPECT_TRUE(t->find("weaponPanel")->isVisible());
        EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(t->find("weaponImg"))->getImage(), c.image) << c.wid;
        int shown = 0;
        for (auto* a : t->weaponAnimEffect) shown += a && a->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.auras) << c.wid;
    }
    EXPECT_EQ(t->find("weaponImg")->getNumberOfRunningActions(), 1u);  // the pulse started once
    EXPECT_EQ(text(t, "Label_bqname"), "黄统策之神兵");

    choose(t, 2);
    auto* list = dynamic_cast<fw::ui::ListView*>(t->find("attrListView"));
    ASSERT_EQ(list->getItems().size(), 15u);
    auto row = [&](size_t r) { return dynamic_cast<fw::ui::Text*>(list->getItems()[r]->getChildByTag(10000002)); };
    EXPECT_EQ(row(0)->getString(), "神兵:智力+20 命中+10 伤害提升4%");  // the weapon at level 2
    EXPECT_EQ(row(1)->getString(), "巽风:防御+10");
    EXPECT_EQ(row(1)->getOpacity(), 255);
    EXPECT_EQ(row(3)->getString(), "艮山:命中+10");  // inactive: level-1 texts, dim
    // Dimmer than an active row, yet light enough to read on the panel's dark brown.
    EXPECT_LT(row(3)->getOpacity(), 255);
    EXPECT_GE(row(3)->getOpacity(), 160);
    const auto dim = row(3)->getTextColor();
    EXPECT_GE(std::min({dim.r, dim.g, dim.b}), 150);
    EXPECT_NE(dim, row(1)->getTextColor());

    // A refresh for a card that left the bag shows the list and changes nothing else.
    bag()->removeCard(2);
    t->updateStrenWeaponInfo(2);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(text(t, "Label_bqname"), "黄统策之神兵");
}

TEST_F(Weapon, GuardsAndRelationsBySlotNumber) {
    // Owner kind 301: relation slot 1 wants group 302, slot 2 group 303. The kind-302 guard sits in
    // guard slot 2 and still lights relation slot 1.
    const json guards = {{{"WID", 3}, {"Attrs", {{{"Type", 1}, {"Value", 12}}, {{"Type", 2}, {"Value", 0}}}}},
                         {{"WID", 2}, {"Attrs", {{{"Type", 2}, {"Value", 21}}, {{"Type", 3}, {"Value", 19}}, {{"Type", 5}, {"Value", 4}}}}}};
    bagOf({card(301, 1, {{"Matrixs", boardUpTo(14, 1)}, {"Guards", guards}}), card(302, 2, {{"IsGuard", 1}}),
           card(3, 3, {{"IsGuard", 1}}), card(303, 4), card(1, 5)});
    auto* t = tab();
    choose(t, 1);
    tap(t->find("Button_hwdn"));
    ASSERT_TRUE(t->find("Panel_hwdn")->isVisible());
    auto slot = [&](int i) { return t->item[static_cast<size_t>(i - 1)]; };
    auto shown = [](eng::Node* root, const char* name) { return fw::ui::seekWidget(root, name)->isVisible(); };

    EXPECT_EQ(text(slot(1), "Label_sx"), "武力+90");
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(slot(1), "Label_sx")->getTextColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_NE(dynamic_cast<fw::ui::ImageView*>(slot(1))->getImage().find("sxjh_bg.png"), std::string::npos);
    EXPECT_EQ(text(slot(2), "Label_sx"), "未解锁缘分：知遇之恩");
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(slot(2), "Label_sx")->getTextColor(), (eng::Color3B{163, 127, 121}));
    EXPECT_NE(dynamic_cast<fw::ui::ImageView*>(slot(2))->getImage().find("sxwjh_bg.png"), std::string::npos);
    {
        // The locked label's dark outline (90, 40, 20) stands out from its bar, at least 3 : 1.
        std::ifstream in(std::string(GAME_BUILD_RES_DIR) + "/Json/GameBaseLayer/WeaponLayer/sxwjh_bg.png", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        int pw = 0, ph = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(eng::TextureCache::decode(bytes, pw, ph, rgba));
        auto luminance = [](double r, double g, double b) {
            auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * lin(r / 255) + 0.7152 * lin(g / 255) + 0.0722 * lin(b / 255);
        };
        const size_t at = (static_cast<size_t>(ph / 2) * static_cast<size_t>(pw) + static_cast<size_t>(pw / 4)) * 4;
        const double a = rgba[at + 3] / 255.0;  // over the page's dark brown (47, 29, 21)
        const double bar = luminance(rgba[at] * a + 47 * (1 - a), rgba[at + 1] * a + 29 * (1 - a), rgba[at + 2] * a + 21 * (1 - a));
        EXPECT_GE((bar + 0.05) / (luminance(90, 40, 20) + 0.05), 3.0);
    }

    EXPECT_EQ(text(slot(4), "label_name"), "施晃昭");
    EXPECT_EQ(text(slot(4), "Attr_1"), "生命+12");
    EXPECT_FALSE(shown(slot(4), "Attr_2"));  // a value of 0 is not shown
    EXPECT_EQ(text(slot(4), "Attr_3"), "");  // fewer attributes leave the rest empty
    EXPECT_EQ(text(slot(5), "label_name"), "郎蝉");
    EXPECT_EQ(text(slot(5), "Attr_3"), "防御+4");
    for (int s : {4, 5}) EXPECT_FALSE(shown(slot(s), "Button_adddn")) << s;
    EXPECT_TRUE(shown(slot(6), "Button_adddn"));
    EXPECT_FALSE(shown(slot(6), "Panel_card"));

    // Removal asks first; cancel sends nothing, confirm takes that guard off.
    tap(fw::ui::seekWidget(slot(5), "Panel_card"));
    ASSERT_TRUE(t->confirmBox->isShown());
    EXPECT_EQ(t->confirmBox->text(), "确定要卸下护法郎蝉吗？");
    tap(t->confirmBox->cancelButton());
    EXPECT_TRUE(matrixSent().empty());
    tap(fw::ui::seekWidget(slot(5), "Panel_card"));
    tap(t->confirmBox->confirmButton());
    ASSERT_EQ(matrixSent().size(), 1u);
    EXPECT_EQ(matrixSent()[0], (json{{"CardGuardID", 302}, {"CardGuardWID", 2}, {"CardID", 301}, {"CardWID", 1},
                                    {"MatrixId", 0}, {"MsgType", 3}}));
    // The server's pushes and answer: the guard is off, the relation back to its hint.
    push(card(301, 1, {{"Matrixs", boardUpTo(14, 1)}, {"Guards", json::array({guards[0]})}}));
    push(card(302, 2));
    matrixAnswer(0, 3);
    EXPECT_EQ(text(slot(1), "Label_sx"), "未解锁缘分：同袍之义");
    EXPECT_TRUE(shown(slot(5), "Button_adddn"));

    // Adding: the picker's choice goes out as put-on.
    t->EscontSelCallBack({.teamWid = 1, .pkgWid = 4});
    EXPECT_EQ(matrixSent().back()["MsgType"], 2);
    EXPECT_EQ(matrixSent().back()["CardGuardWID"], 4);

    // Three guards: no add button; a guard missing from the bag keeps its slot, without a
    // portrait and without the removal.
    const json three = {guards[0], guards[1], {{"WID", 99}, {"Attrs", json::array()}}};
    push(card(301, 1, {{"Matrixs", boardUpTo(14, 1)}, {"Guards", three}}));
    matrixAnswer(0, 2);
    for (int s : {4, 5, 6}) EXPECT_FALSE(shown(slot(s), "Button_adddn")) << s;
    EXPECT_TRUE(shown(slot(6), "Panel_card"));
    EXPECT_FALSE(shown(slot(6), "cardImg"));
    EXPECT_EQ(text(slot(6), "label_name"), "");
    const size_t before = matrixSent().size();
    tap(fw::ui::seekWidget(slot(6), "Panel_card"));
    EXPECT_FALSE(t->confirmBox->isShown());
    EXPECT_EQ(matrixSent().size(), before);
}

TEST_F(Weapon, SealListAndPickers) {
    bagOf({card(301, 1, {{"Matrixs", boardUpTo(14, 1)}}), card(331, 2), card(1, 3), card(302, 4, {{"IsGuard", 1}}),
           card(303, 5, {{"RebornTime", now + 600}}), card(304, 6), card(2, 7)});
    pvp = {6};
    seals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    auto* t = tab();
    t->showCheckLayer();  // works without a chosen card
    ASSERT_TRUE(t->checkLayer->isVisible());
    auto* list = fw::ui::seekWidget<fw::ui::ListView>(t->checkLayer.get(), "MaterialListView");
    ASSERT_EQ(list->getItems().size(), 14u);
    EXPECT_EQ(text(list->getItems()[0], "ess_name"), "乾天印");
    EXPECT_EQ(text(list->getItems()[13], "ess_name"), "至阴珠");
    EXPECT_EQ(text(list->getItems()[13], "ess_num"), "14");
    seals(std::vector<int>(14, 0));
    EXPECT_EQ(text(list->getItems()[13], "ess_num"), "14");  // the counts of its last opening
    t->showCheckLayer();
    EXPECT_EQ(text(list->getItems()[13], "ess_num"), "0");
    tap(fw::ui::seekWidget(t->checkLayer.get(), "close_Btn"));
    EXPECT_FALSE(t->checkLayer->isVisible());

    std::vector<int64_t> weapons, escorts;
    for (const auto& c : bag()->getPlayerCardList()) {
        if (weaponCardSelLayer::listed(*c)) weapons.push_back(c->getWid());
        if (EscortCardSelLayer::listed(*c, 1)) escorts.push_back(c->getWid());
    }
    EXPECT_EQ(weapons, (std::vector<int64_t>{1, 2, 4, 5, 6}));
    // Not the owner, no guard, no fly-up under way, no arena line-up.
    EXPECT_EQ(escorts, (std::vector<int64_t>{2, 3, 7}));

    // No card with a weapon: a toast and no picker.
    bagOf({card(1, 3), card(2, 7)});
    tap(t->find("AddStrenCardBtn"));
    EXPECT_EQ(toast(), "没有可以强化的卡牌");
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
}
