// The card pages: attribute rounding on the owned-card and card-kind pages, stunt marks, break
// flags, stars, the tab row, the lock box (one request per press, the time-out, a closed page),
// the comment button and barrage switches, and the equipment page's slots, requests and answers.
#include "HomeTestSupport.h"

#include "app/AppConfig.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "engine/Texture.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "platform/ProtoCodec.h"
#include "support/Schema.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Kind 1: grade 2, star 3, crit 1500, the break bonuses 3/15, 5/25, 7/35; kind 1's detail row.
// Kind 2: cut 155, crit 1155, star 0. Kind 3: star 6. Arms 501 (hp, phy, hit) and 502.
json card(int64_t kind, int64_t wid, json extra = json::object()) {
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", 10}, {"MaxHp", 500}, {"Hp", 500}, {"MaxArmNum", 2}};
    c.update(extra);
    return c;
}

struct CardDetailTest : HomeFixture {
    std::vector<std::string> toasts;

    void SetUp() override {
        HomeFixture::SetUp();
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/carddetail");
        support::loadSchema();
        GAME_CONFIG().reset();
        home();
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card",
                 {{"Maxnum", 60},
                  {"Cards",
                   {card(1, 1, {{"Zhan", 1599}, {"Zhuiji", 1180}, {"Xingyun", 250}, {"Wuli", 77}, {"Flag", 5},
                                {"Ones", {{{"ID", 43}, {"Lock", 0}}, {{"ID", 21}, {"Lock", 0}}, {{"ID", 22}, {"Lock", 0}}}},
                                {"MaxArmNum", 4},
                                {"Arms", {{{"Idx", 2}, {"Arm", {{"ArmID", 501}, {"WID", 701}, {"Star", 1}}}}}}}),
                    card(2, 2, {{"Zhan", 155}, {"MaxArmNum", 2}}), card(3, 3, {{"MaxArmNum", 0}})}}}},
                {"Arm", {{"Maxnum", 20}, {"Arms", {{{"ArmID", 501}, {"WID", 701}, {"Star", 1}}, {{"ArmID", 502}, {"WID", 702}, {"Star", 0}}}}}}});
        sent.clear();
    }
    void TearDown() override {
        GAME_CONFIG().reset();
        HomeFixture::TearDown();
    }
    cardDetailLayer* open(int64_t wid, int team = 0) {
        auto page = cardDetailLayer::create(*player->getCardManager()->getCardByWid(wid), team);
        running()->addChild(page, 101);
        loop.step(0.1);
        return page.get();
    }
    std::string text(eng::Node* root, const std::string& name) {
        auto* t = fw::ui::seekWidget<fw::ui::Text>(root, name);
        return t ? t->getString() : "<none>";
    }
    // Toasts made for a message on the running scene (the scene's own box aside).
    int toasts200() {
        int n = 0;
        for (const auto& c : running()->getChildren()) n += dynamic_cast<MessageBoxLayer*>(c.get()) && c->getLocalZOrder() == 200;
        return n;
    }
    int armOp(const char* name) { return *plat::protoCodec().enumValue("CLT_ARM", name); }
};

}  // namespace

TEST(CardPages, PercentagesFloorOnTheOwnedPageAndStayExactOnTheKindPage) {
    struct Case {
        int64_t value, divisor;
        const char* floored;
        const char* exact;
    } cases[] = {{1599, 100, "15%", "15.99%"}, {1180, 10, "118%", "118%"}, {1500, 10, "150%", "150%"},
                 {155, 100, "1%", "1.55%"},    {1155, 10, "115%", "115.5%"}, {800, 100, "8%", "8%"},
                 {0, 100, "0%", "0%"},         {150, 100, "1%", "1.5%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(percentText(c.value, c.divisor, true), c.floored) << c.value;
        EXPECT_EQ(percentText(c.value, c.divisor, false), c.exact) << c.value;
    }
    struct Stunt {
        int64_t id, tier, position;
    } stunts[] = {{43, 3, 1}, {21, 1, 21}, {22, 2, 1}, {1, 1, 1}, {63, 3, 21}};
    for (const auto& s : stunts)
        EXPECT_EQ(cardDetailLayer::stuntTierAndPosition(s.id), std::make_pair(s.tier, s.position)) << s.id;
}

TEST_F(CardDetailTest, OwnedPageShowsTheBagsValuesStuntsFlagsAndStars) {
    auto* page = open(1);
    const std::map<int, std::string> labels = {{1, "并级"}, {2, "白刃"}, {3, "70"},   {7, "77"},  {11, "15%"},
                                               {14, "2%"},  {15, "150%"}, {16, "118%"}, {17, "4"}, {6, "500"}};
    for (const auto& [n, want] : labels) EXPECT_EQ(text(page, "Label_" + std::to_string(n)), want) << n;

    // Three stunts fill buttons 1 to 3 with their tier and position.
    for (int n = 1; n <= 5; ++n) {
        auto* b = fw::ui::seekWidget(page, "stunt_" + std::to_string(n));
        EXPECT_EQ(b->getChildByName("position") != nullptr, n <= 3) << n;
    }
    auto* mark = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(page, "stunt_1")->getChildByName("position"));
    EXPECT_EQ(mark->getImage(), "Json/GameBaseLayer/Stunt/low1.png");  // 43: tier 3, position 1
    page->showAttrPage(4);
    loop.run(5);
    tap(fw::ui::seekWidget(page, "stunt_1"));
    auto* panel = fw::ui::seekWidget(page, "StuntDetailPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text(panel, "StuntDesc"), "绝技43");
    EXPECT_FALSE(fw::ui::seekWidget(panel, "LockBtn")->isVisible());

    // Flag word 5: breaks 1 and 3 open their detail, 2 is greyed and takes no tap.
    struct Break {
        int n;
        bool set;
    } breaks[] = {{1, true}, {2, false}, {3, true}};
    for (const auto& b : breaks) {
        auto* w = fw::ui::seekWidget(page, "breach_" + std::to_string(b.n));
        EXPECT_EQ(w->getChildByName("grey") == nullptr, b.set) << b.n;
        EXPECT_EQ(w->isTouchEnabled(), b.set) << b.n;
    }
    page->showSkillInfo(3);
    auto* detail = fw::ui::seekWidget<fw::ui::ImageView>(page, "detail");
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->getImage(), "Json/CardDetail/7.png");
    EXPECT_EQ(text(detail, "num"), "+35");

    // Star 3 shows three slots with a sparkle; 0 and 6 leave the slots as laid out.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(fw::ui::seekWidget(page, "Star" + std::to_string(k))->isVisible(), k <= 3) << k;
    for (int64_t wid : {2, 3}) {
        auto* other = open(wid);
        for (int k = 1; k <= 5; ++k) {
            auto* slot = fw::ui::seekWidget(other, "Star" + std::to_string(k));
            EXPECT_TRUE(slot->isVisible()) << wid << " " << k;
            EXPECT_EQ(slot->getChildByName("sparkle"), nullptr) << wid << " " << k;
        }
    }
    // A kill value of 155 floors to 1% here.
    EXPECT_EQ(text(open(2), "Label_11"), "1%");
}

TEST_F(CardDetailTest, KindPageShowsTheTableValuesExactly) {
    auto page = cardBaseDetailLayer::create(1);
    running()->addChild(page, 10);
    const std::map<int, std::string> labels = {{3, "70"},  {4, "60"},   {5, "50"},   {6, "900"}, {7, "70"}, {8, "60"},
                                               {9, "50"}, {11, "1%"}, {14, "8%"}, {15, "150%"}, {16, "118%"}};
    for (const auto& [n, want] : labels) EXPECT_EQ(text(page.get(), "Label_" + std::to_string(n)), want) << n;
    auto kind2 = cardBaseDetailLayer::create(2);
    EXPECT_EQ(text(kind2.get(), "Label_11"), "1.55%");
    EXPECT_EQ(text(kind2.get(), "Label_15"), "115.5%");
    auto* bond = fw::ui::seekWidget(page.get(), "jiban_lb_2");
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(text(bond, "textBox"), "羁绊二");
    EXPECT_EQ(page->getChildByName("barrageLayer") != nullptr, true);
}

TEST_F(CardDetailTest, TheShownTabTogglesThePanelAndAnotherScrollsToItsPage) {
    auto* page = open(1);
    auto* pv = page->pageView();
    ASSERT_NE(pv, nullptr);
    EXPECT_FALSE(pv->isVisible());
    page->onTabTouched(3);
    loop.run(5);
    EXPECT_TRUE(pv->isVisible());
    EXPECT_EQ(pv->getCurrentPageIndex(), 2u);
    EXPECT_EQ(page->curPage, 3);
    page->onTabTouched(3);  // the shown page's tab hides the panel
    EXPECT_FALSE(pv->isVisible());
    page->onTabTouched(3);  // and shows it again without scrolling
    EXPECT_TRUE(pv->isVisible());
    EXPECT_EQ(pv->getCurrentPageIndex(), 2u);

    // The equip tab's entry: straight onto the arm page.
    auto* other = open(2);
    other->showAttrPage(1);
    loop.run(5);
    EXPECT_TRUE(other->pageView()->isVisible());
    EXPECT_EQ(other->pageView()->getCurrentPageIndex(), 1u);
}

TEST_F(CardDetailTest, LockBoxSendsOneRequestPerPressAndFlipsOnlyOnTheAnswer) {
    auto* bag = player->getCardManager();
    bag->getCardByWid(1);  // unlocked
    auto* page = open(1);
    auto* box = fw::ui::seekWidget<fw::ui::CheckBox>(page, "lockBtn");
    auto* spinner = box->getChildByName("loaddinglock");
    const int boxes = toasts200();
    ASSERT_FALSE(box->isSelected());
    tap(box);
    tap(box);  // a second press while the first waits
    ASSERT_EQ(sentOf(MSG_TYPE::CARD_LOCK_REQ).size(), 1u);
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_LOCK_REQ)[0]["op"], 1);
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_LOCK_REQ)[0]["wid"], 1);
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(spinner->isVisible());
    answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}});
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(bag->getCardByWid(1)->getisLock());
    loop.run(60);  // the stopped time-out never toasts
    EXPECT_EQ(toasts200(), boxes);

    // No answer: the spinner goes after 5 s with the time-out toast, the box as it was.
    sent.clear();
    tap(box);
    ASSERT_EQ(sentOf(MSG_TYPE::CARD_LOCK_REQ).size(), 1u);
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_LOCK_REQ)[0]["op"], 0);
    loop.run(45);
    EXPECT_TRUE(spinner->isVisible());
    loop.run(6);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(toasts200(), boxes + 1);

    // A page that closed with a request out: the late answer touches no box.
    sent.clear();
    tap(box);
    eng::Ptr<fw::ui::CheckBox> keep(box);
    page->removeFromParent();
    answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}});
    EXPECT_TRUE(keep->isSelected());
}

TEST_F(CardDetailTest, CommentPanelIsMadeOnceAndTheSwitchesHideCommentsAndBarrage) {
    auto* page = open(1);
    auto* button = fw::ui::seekWidget(page, "commentBtn");
    ASSERT_TRUE(button->isVisible());
    EXPECT_NE(page->getChildByName("barrageLayer"), nullptr);
    tap(button);
    auto* panel = page->comments();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible() && panel->mainPanel()->isVisible());
    EXPECT_EQ(panel->kind(), 1);
    EXPECT_EQ(panel->subject(), 1);
    tap(fw::ui::seekWidget(panel, "CloseBtn"));
    EXPECT_FALSE(panel->isVisible());
    tap(button);
    EXPECT_EQ(page->comments(), panel);
    EXPECT_TRUE(panel->isVisible());
    int panels = 0;
    for (const auto& c : page->getChildren()) panels += c->getName() == "commentLayer";
    EXPECT_EQ(panels, 1);
    GAME_CONFIG().set("COMMENT", false);
    GAME_CONFIG().set("BARRAGE", false);
    auto* plain = open(2);
    EXPECT_FALSE(fw::ui::seekWidget(plain, "commentBtn")->isVisible());
    EXPECT_EQ(plain->getChildByName("barrageLayer"), nullptr);
}

// A slot with an arm, drawn with the build's pictures: the frame, the name, the attribute rows and
// the two buttons each keep their own place, and the buttons stay inside the slot's box.
TEST_F(CardDetailTest, AFilledArmSlotKeepsItsPartsApart) {
    eng::textureCache().removeAllTextures();
    auto* page = open(1);
    auto* slot = fw::ui::seekWidget(page, "equip_3");
    auto box = [](eng::Node* n) {
        const auto s = n->getContentSize();
        const eng::Vec2 lo = n->convertToWorldSpace({0, 0}), hi = n->convertToWorldSpace({s.width, s.height});
        return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    };
    auto apart = [](const eng::Rect& a, const eng::Rect& b) {
        return a.maxY() <= b.minY() + 0.5f || b.maxY() <= a.minY() + 0.5f || a.maxX() <= b.minX() + 0.5f ||
               b.maxX() <= a.minX() + 0.5f;
    };
    auto inside = [](const eng::Rect& outer, const eng::Rect& r) {
        return r.minX() >= outer.minX() - 0.5f && r.maxX() <= outer.maxX() + 0.5f && r.minY() >= outer.minY() - 0.5f &&
               r.maxY() <= outer.maxY() + 0.5f;
    };
    const eng::Rect bg = box(fw::ui::seekWidget(slot, "equipBg")), frame = box(fw::ui::seekWidget(slot, "framePic"));
    const eng::Rect name = box(fw::ui::seekWidget(slot, "armName"));
    const eng::Rect change = box(fw::ui::seekWidget(slot, "ChgArmBtn")), remove = box(fw::ui::seekWidget(slot, "removeBtn"));
    EXPECT_TRUE(inside(bg, frame));
    EXPECT_TRUE(apart(frame, name));
    for (const auto& b : {change, remove}) {
        EXPECT_TRUE(apart(b, name));
        EXPECT_TRUE(inside(bg, b));
    }
    for (int k = 1; k <= 3; ++k) {
        auto* row = fw::ui::seekWidget(slot, "attr_" + std::to_string(k));
        ASSERT_TRUE(row->isVisible()) << k;
        const eng::Rect r = box(row);
        EXPECT_TRUE(apart(r, frame)) << k;
        EXPECT_TRUE(apart(r, name)) << k;
        EXPECT_TRUE(apart(r, change) && apart(r, remove)) << k;
    }
    eng::textureCache().removeAllTextures();
}

TEST_F(CardDetailTest, ArmSlotsRequestsAndAnswers) {
    // Open slots 4: no hint. Slot 3 holds arm 501: hp, phy and hit in rows 1 to 3.
    auto* page = open(1);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(fw::ui::seekWidget(page, "equip_" + std::to_string(i))->isVisible()) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(fw::ui::seekWidget(page, "hint_" + std::to_string(i))->isVisible()) << i;
    auto* slot3 = fw::ui::seekWidget(page, "equip_3");
    EXPECT_TRUE(fw::ui::seekWidget(slot3, "equipBg")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(slot3, "unEquipBg")->isVisible());
    EXPECT_EQ(text(slot3, "armName"), "铁剑");
    const char* names[] = {"生命", "武力", "命中"};
    for (int k = 1; k <= 6; ++k) {
        auto* row = fw::ui::seekWidget(slot3, "attr_" + std::to_string(k));
        EXPECT_EQ(row->isVisible(), k <= 3) << k;
        if (k <= 3) {
            EXPECT_EQ(text(row, "name"), names[k - 1]) << k;
        }
    }
    EXPECT_EQ(text(fw::ui::seekWidget(slot3, "attr_2"), "num"), "+5");

    // Taking off slot 3 sends Idx 2 with no arm; the answer empties the slot.
    page->showAttrPage(1);
    loop.run(5);
    tap(fw::ui::seekWidget(slot3, "removeBtn"));
    auto reqs = sentOf(MSG_TYPE::ARM_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["MsgType"], armOp("CLT_ARM_PUT_DOWN"));
    EXPECT_EQ(reqs[0]["Idx"], 2);
    EXPECT_EQ(reqs[0]["ArmID"], 0);
    EXPECT_EQ(reqs[0]["ArmWid"], 0);
    EXPECT_EQ(reqs[0]["CardID"], 1);
    EXPECT_EQ(reqs[0]["CardWid"], 1);
    int teamEvents = 0;
    auto sub = player->getCardManager()->addEventListener(EVENT_CODE::UPDATETEAM, [&](const fw::EventRecord&) { ++teamEvents; });
    answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", armOp("CLT_ARM_PUT_DOWN")}, {"Idx", 2}});
    EXPECT_FALSE(fw::ui::seekWidget(slot3, "equipBg")->isVisible());
    EXPECT_TRUE(fw::ui::seekWidget(slot3, "unEquipBg")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(slot3, "attr_Panel")->isVisible());
    EXPECT_TRUE(player->getCardManager()->getCardByWid(1)->getArm().count(3) == 0);
    EXPECT_EQ(teamEvents, 0);  // opened without a team

    // Putting arm 702 on slot 1 through the arm picker's choice; a failed answer changes nothing.
    sent.clear();
    page->selectedSlot = 1;
    page->armSelCallBack({9999});  // not in the arm bag: nothing sent
    EXPECT_TRUE(sentOf(MSG_TYPE::ARM_REQ).empty());
    page->armSelCallBack({702});
    reqs = sentOf(MSG_TYPE::ARM_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["MsgType"], armOp("CLT_ARM_PUT_ON"));
    EXPECT_EQ(reqs[0]["Idx"], 0);
    EXPECT_EQ(reqs[0]["ArmID"], 502);
    EXPECT_EQ(reqs[0]["ArmWid"], 702);
    answer(MSG_TYPE::ARM_RES, {{"Succ", 7}, {"MsgType", armOp("CLT_ARM_PUT_ON")}, {"Idx", 0}});
    EXPECT_FALSE(fw::ui::seekWidget(fw::ui::seekWidget(page, "equip_1"), "equipBg")->isVisible());
    // An answer for another slot than the one asked for is not this page's.
    answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", armOp("CLT_ARM_PUT_ON")}, {"Idx", 3}, {"ArmID", 502}, {"ArmWid", 702}});
    EXPECT_EQ(player->getCardManager()->getCardByWid(1)->getArm().count(4), 0u);
    answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", armOp("CLT_ARM_PUT_ON")}, {"Idx", 0}, {"ArmID", 502}, {"ArmWid", 702}});
    EXPECT_TRUE(fw::ui::seekWidget(fw::ui::seekWidget(page, "equip_1"), "equipBg")->isVisible());
    EXPECT_EQ(player->getCardManager()->getCardByWid(1)->getArm().at(1)->getWid(), 702);

    // Opened from team 2's equip tab: an applied answer tells the team screens.
    auto* teamPage = open(2, 2);
    fw::EventRecord last;
    auto sub2 = player->getCardManager()->addEventListener(EVENT_CODE::UPDATETEAM, [&](const fw::EventRecord& e) { last = e; });
    teamPage->equipArmReq(2, 501, 701, 2, 2);
    answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", armOp("CLT_ARM_PUT_ON")}, {"Idx", 1}, {"ArmID", 501}, {"ArmWid", 701}});
    EXPECT_EQ(last.value("teamIndex", 0), 2);
    // Slot count 2 shows slots 1 and 2 and the hint of slot 3; count 0 the hint of slot 1.
    EXPECT_TRUE(fw::ui::seekWidget(teamPage, "equip_2")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(teamPage, "equip_3")->isVisible());
    EXPECT_TRUE(fw::ui::seekWidget(teamPage, "hint_3")->isVisible());
    auto* none = open(3);
    EXPECT_TRUE(fw::ui::seekWidget(none, "hint_1")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(none, "equip_2")->isVisible());

    // A page that has closed applies nothing.
    none->equipArmReq(1, 501, 701, 3, 3);
    none->removeFromParent();
    answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", armOp("CLT_ARM_PUT_ON")}, {"Idx", 0}, {"ArmID", 501}, {"ArmWid", 701}});
    EXPECT_TRUE(player->getCardManager()->getCardByWid(3)->getArm().empty());
}
