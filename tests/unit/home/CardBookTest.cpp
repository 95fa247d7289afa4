// The card book and the new-card reveal: slot places, slot kinds and their rebuild without
// duplicates, tap against swipe, and the reveal's "new" mark, fade, skip and more button.
#include "HomeTestSupport.h"
#include "support/OffscreenShot.h"

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/NewCardLayer.h"
#include "app/scenes/CardBookScene.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Kinds of the book tables: 1 at position 19 (quality 1), 2 at 24 (quality 6), 3 at 36, 4 at 1.
struct CardBookTest : HomeFixture {
    // Order matters here: the tables are reset and pointed at the book folder before the login, so
    // that the bag built from the role answer reads its kinds from them.
    void SetUp() override {
        HomeFixture::SetUp();
        // A role whose bag is made over the book tables, so that its book has empty positions.
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/cardbook");
        logIn();
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 60}, {"Cards", {{{"ID", 1}, {"WID", 11}, {"Lvl", 5}, {"MaxHp", 10}, {"Hp", 10}},
                                                     {{"ID", 3}, {"WID", 12}, {"Lvl", 5}, {"MaxHp", 10}, {"Hp", 10}}}}}}});
        screens::registerScene("CardBookScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return cardBookScene::create(); });
        // Requests sent during the login are dropped, so a TUJIAN_REQ found later comes from
        // opening the book.
        sent.clear();
    }
    // Enters the book through the app, lets the loop run 15 steps for the scene change, and
    // returns null if another scene is running; callers assert on that first.
    cardBookScene* book() {
        app().enterCardBookScene();
        loop.run(15);
        return dynamic_cast<cardBookScene*>(running());
    }
    // Finds a slot by its position, which counts from 1 across all pages, while pages count from
    // 0. With 18 slots to a page, 18 gives 17 / 18 = page 0 and 19 gives 18 / 18 = page 1. A
    // missing page, panel or slot gives null.
    static eng::Node* slot(cardBookScene* b, int index) {
        auto* page = b->pageView()->getPage(static_cast<size_t>((index - 1) / cardBookScene::kPerPage));
        auto* panel = page ? fw::ui::seekWidget(page, "Panel_0") : nullptr;
        return panel ? panel->getChildByName("slot" + std::to_string(index)) : nullptr;
    }
    // The middle of a node in world coordinates, which is what the loop's touches are given.
    static eng::Vec2 centre(eng::Node* n) {
        const auto s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Counts the detail pages lying directly on the scene, so a tap that opened two would show as
    // 2 and not pass as merely open.
    int details(eng::Node* scene) {
        int n = 0;
        for (const auto& c : scene->getChildren()) n += dynamic_cast<cardBaseDetailLayer*>(c.get()) != nullptr;
        return n;
    }
};

}  // namespace

// The cases are corners of the grid: columns are 105 apart from x 11, rows 294 apart going down
// from y 589. Slot 18 is column 5 of row 2, so 11 + 5 * 105 = 536 and 589 - 2 * 294 = 1; slot 19
// starts again at the top left of the next page.
TEST(CardBookPlaces, SlotsSitInRowsOfSixThreeToAPage) {
    struct Case {
        int index;
        float x, y;
    } cases[] = {{1, 11, 589}, {6, 536, 589}, {7, 11, 295}, {18, 536, 1}, {19, 11, 589}, {24, 536, 589}, {36, 536, 1}};
    for (const auto& c : cases) EXPECT_EQ(cardBookScene::slotPosition(c.index), (eng::Vec2{c.x, c.y})) << c.index;
}

TEST_F(CardBookTest, SlotKindsRebuildWithoutDuplicatesAndATapOpensTheKindOnce) {
    auto* b = book();
    ASSERT_NE(b, nullptr);
    bool asked = false;
    // Entering the scene may send other requests too, so one match anywhere in the list is enough.
    for (auto& [id, body] : sent) asked |= id == MSG_TYPE::TUJIAN_REQ;
    EXPECT_TRUE(asked);
    answer(MSG_TYPE::TUJIAN_RES, {{"Succ", 0}, {"CardID", {1, 2}}});
    // 13 pages of 18 make 234 slots, which is why 234 serves below as the last slot.
    ASSERT_EQ(b->pageView()->getPages().size(), 13u);
    struct Case {
        int index;
        bool portrait, touch;
    } cases[] = {{19, true, true}, {24, true, true}, {36, true, false}, {1, true, false}, {2, false, false}, {234, false, false}};
    // Three kinds of slot are told apart: collected (19, 24) has a portrait and takes touches,
    // known to the tables but not collected (36, 1) has a portrait only, and a position without a
    // kind (2, 234) has neither, though its slot node still exists.
    for (const auto& c : cases) {
        auto* s = slot(b, c.index);
        ASSERT_NE(s, nullptr) << c.index;
        EXPECT_EQ(s->getChildByName("portrait") != nullptr, c.portrait) << c.index;
        EXPECT_EQ(s->isTouchEnabled(), c.touch) << c.index;
    }
    // The tag holds the card kind, not the position: slot 19 carries kind 1.
    EXPECT_EQ(slot(b, 19)->getTag(), 1);
    // Quality 6 collected: the frame is see-through and carries the animation.
    auto* frame = slot(b, 24)->getChildByName("portrait")->getChildByName("frame");
    EXPECT_EQ(frame->getOpacity(), 0);

    // The grade and career badges sit on the tile, collected or greyed.
    auto box = [](eng::Node* n) {
        // Two opposite corners are converted rather than the size copied, so the scale of every
        // parent is included and boxes of different nodes can be compared.
        const auto lo = n->convertToWorldSpace({0, 0});
        const auto hi = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        return eng::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    for (int index : {19, 36}) {
        auto* tile = slot(b, index)->getChildByName("portrait")->getChildByName("frame");
        const eng::Rect t = box(tile);
        ASSERT_GT(t.size.height, 100) << index;  // the drawn frame, not an empty node
        for (const char* badge : {"grade", "career"}) {
            const eng::Rect r = box(tile->getChildByName(badge));
            // On the corner: its middle on the tile, nothing of it above the tile's top.
            EXPECT_TRUE(r.size.width > 0 && t.contains({(r.minX() + r.maxX()) / 2, (r.minY() + r.maxY()) / 2}) &&
                        r.maxY() <= t.maxY())
                << index << " " << badge << " at " << r.minY() << "…" << r.maxY() << " on a tile to " << t.maxY();
        }
    }

    // A second answer makes the book build its slots again. Slots added on top of the old ones
    // would show as more than 13 pages or more than 18 children in a panel.
    answer(MSG_TYPE::TUJIAN_RES, {{"Succ", 0}, {"CardID", {3}}});
    EXPECT_EQ(b->pageView()->getPages().size(), 13u);
    EXPECT_EQ(fw::ui::seekWidget(b->pageView()->getPage(1), "Panel_0")->getChildren().size(), 18u);
    // Slot 36 holds kind 3, which took no touch after the first answer.
    EXPECT_TRUE(slot(b, 36)->isTouchEnabled());

    // A 40 px sideways drag over a collected slot opens nothing; a tap opens its kind once.
    b->pageView()->scrollToPage(1, 0);
    loop.step(0.1);
    // Read only after the jump to page 1 has settled, since a slot's world position moves with the
    // page view.
    const auto at = centre(slot(b, 19));
    loop.touchDown(at);
    loop.touchMove({at.x + 40, at.y});
    loop.touchUp({at.x + 40, at.y});
    loop.run(5);
    EXPECT_EQ(details(b), 0);
    // The drag may have shifted the pages, so the view is put back before the tap reuses the same
    // point.
    b->pageView()->scrollToPage(1, 0);
    loop.step(0.1);
    loop.tap(at);
    loop.step(0.1);
    ASSERT_EQ(details(b), 1);
    auto* page = dynamic_cast<cardBaseDetailLayer*>(b->getChildren().back().get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cardid, 1);
    EXPECT_EQ(page->getLocalZOrder(), cardBookScene::kDetailZ);
}

TEST_F(CardBookTest, RevealMarksNewCardsAndEndsOnSkip) {
    // A recruit is new when its kind is not yet in the book. A drop is judged by the bag instead:
    // kind 3 is in the book but has one card, so it is new, while kind 1 has two and is not. The
    // info starts hidden for every drop and for a new recruit.
    struct Case {
        const char* what;
        int64_t kind, wid;
        bool drop, inBook, isNew, hidden;
    } cases[] = {
        {"recruit, kind in the book", 1, 11, false, true, false, false},
        {"recruit, first copy", 3, 12, false, false, true, true},
        {"drop, one of its kind", 3, 12, true, true, true, true},
        {"drop, a second of its kind", 1, 11, true, true, false, true},
    };
    home();
    auto* bag = player->getCardManager();
    // A second card of kind 1 beside WID 11, needed by the last case.
    bag->createPlayerCard({{"ID", 1}, {"WID", 13}, {"Lvl", 1}, {"MaxHp", 10}, {"Hp", 10}});
    for (const auto& c : cases) {
        // Braces around the kind make a one-element JSON array, so both branches give a list.
        answer(MSG_TYPE::TUJIAN_RES, {{"Succ", 0}, {"CardID", c.inBook ? json{c.kind} : json::array()}});
        auto reveal = newCardLayer::create(c.kind, 0, c.wid, c.drop);
        running()->addChild(reveal, 120);
        EXPECT_EQ(reveal->isNew(), c.isNew) << c.what;
        EXPECT_EQ(fw::ui::seekWidget(reveal->uiWidget(), "new")->isVisible(), c.isNew) << c.what;
        EXPECT_EQ(reveal->uiWidget()->getOpacity(), c.hidden ? 0 : 255) << c.what;
        // The screen below is hidden from the first frame on, over the whole window.
        auto* backdrop = reveal->getChildByName("backdrop");
        ASSERT_NE(backdrop, nullptr) << c.what;
        const auto win = eng::director().getWinSize();
        const eng::Vec2 lo = backdrop->convertToWorldSpace({0, 0});
        const eng::Vec2 hi = backdrop->convertToWorldSpace({backdrop->getContentSize().width, backdrop->getContentSize().height});
        EXPECT_TRUE(lo.x <= 0 && lo.y <= 0 && hi.x >= win.width && hi.y >= win.height) << c.what;
        EXPECT_EQ(backdrop->getOpacity(), 255) << c.what;
        if (c.hidden) {
            // 30 steps of 0.1 s are 3 s, halfway through the fade, so the opacity must lie
            // strictly between its ends.
            loop.run(30);  // waits 2 s, then fades in over 2 s
            EXPECT_GT(reveal->uiWidget()->getOpacity(), 0) << c.what;
            EXPECT_LT(reveal->uiWidget()->getOpacity(), 255) << c.what;
            // The skip has to take effect at once: no step runs before the opacity is read.
            reveal->skipToAniEnded();
            EXPECT_EQ(reveal->uiWidget()->getOpacity(), 255) << c.what;
        }
        // The detail path of the career picture, not the tile's badge.
        auto* career = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(reveal->uiWidget(), "CareerPic"));
        ASSERT_NE(career, nullptr);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(career->getImage().rfind("Json/EditCard/cardUI/career/carrer_", 0), 0u) << career->getImage();
        EXPECT_EQ(career->getImage().find("carrer_h"), std::string::npos) << c.what;
        if (!c.hidden) {  // no animation file here: the portrait shows its end pose at once
            auto* portrait = reveal->getChildByName("portrait");
            ASSERT_NE(portrait, nullptr);
            // The end scale follows the window's height: 1.3 at 960, 2.6 at 1920.
            EXPECT_FLOAT_EQ(portrait->getScale(), 1.3f * eng::director().getWinSize().height / 960) << c.what;
            EXPECT_TRUE(reveal->isNewCardAniOver()) << c.what;
        }
        loop.run(11);
        EXPECT_TRUE(reveal->isNewCardAniOver()) << c.what;
        // Its sound, still playing on a slow device, ends with it.
        int played = 0;
        // The call log also holds the earlier cases, so the loop keeps the last match, which is
        // this reveal's own sound; 0 means none was played.
        for (const auto& call : audio->calls())
            if (call.op == "playEffect" && call.path == SOUNDS_FX::NEW) played = call.effect;
        ASSERT_NE(played, 0) << c.what;
        reveal->removeFromParent();
        // Guards the back() calls below, which need a non-empty log.
        ASSERT_FALSE(audio->calls().empty());
        EXPECT_EQ(audio->calls().back().op, "stopEffect") << c.what;
        EXPECT_EQ(audio->calls().back().effect, played) << c.what;
    }
}

TEST_F(CardBookTest, RevealsMoreButtonOpensTheCardsPageAboveIt) {
    home();
    auto reveal = newCardLayer::create(1, 0, 11, false);
    running()->addChild(reveal, 120);
    // Cleared by hand so that the first tap falls before the end, whatever the reveal has already
    // done.
    reveal->bShowAniOver = false;
    auto* more = fw::ui::seekWidget(reveal->uiWidget(), "moreBtn");
    tap(more);
    EXPECT_EQ(running()->getChildByName("cardDetailLayer"), nullptr);  // not before the end
    reveal->setNewCardAniOver();
    tap(more);
    auto* page = dynamic_cast<cardDetailLayer*>(running()->getChildByName("cardDetailLayer"));
    ASSERT_NE(page, nullptr);
    // 11 is the card's own WID, handed on from the reveal, and not its kind 1.
    EXPECT_EQ(page->getWid(), 11);
    EXPECT_EQ(page->getLocalZOrder(), newCardLayer::kDetailZ);
    auto* career = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(page, "CareerPic"));
    ASSERT_NE(career, nullptr);
    EXPECT_EQ(career->getImage(), "Json/EditCard/cardUI/career/carrer_" + std::to_string(page->card()->getCareer()) + ".png");
    EXPECT_TRUE(reveal->isRunning());
    EXPECT_FALSE(reveal->btnRect().size.width <= 0);
    // The last check looks for a page of the same name, so this one must be gone first.
    page->removeFromParent();
    // A card that left the bag opens nothing.
    auto gone = newCardLayer::create(1, 0, 999, false);
    running()->addChild(gone, 120);
    // The end state is set so that only the unknown WID 999 can keep the page from opening.
    gone->setNewCardAniOver();
    tap(fw::ui::seekWidget(gone->uiWidget(), "moreBtn"));
    EXPECT_EQ(running()->getChildByName("cardDetailLayer"), nullptr);
}

// Draws a reveal off-screen, its info shown at once: <build>/screenshots/new-card.png.
TEST(NewCardReveal, RendersOffScreen) {
    testsupport::OffscreenShot shot(640, 960);
    ASSERT_TRUE(shot.renderer);
    auto scene = eng::Scene::create();
    auto reveal = newCardLayer::create(301, 0, 0, false);
    scene->addChild(reveal);
    // Skipping before the scene runs means the single frame drawn below already shows the info in
    // full.
    reveal->skipToAniEnded();
    eng::director().runWithScene(scene.get());
    eng::director().mainLoop(0.1);
    EXPECT_TRUE(shot.save("new-card.png"));
    EXPECT_TRUE(fw::ui::seekWidget(reveal->uiWidget(), "new")->isVisible());
}
