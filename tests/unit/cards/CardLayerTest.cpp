// The card tile and the card-layout functions: quality art, HP bar by state, stars, badges, the
// stat panel, the strengthen strip, the cure tile, and a card that left the bag.
#include <map>

#include "CardTestSupport.h"
#include "support/TempDir.h"
#include "app/card/BaseCardLayer.h"
#include "app/card/CardLayer.h"
#include "app/data/playerCard.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/SdlRenderer.h"
#include "platform/FileUtils.h"

using namespace cardtest;

namespace {

// A bag of its own: the tiles fetch from it by instance id.
struct Tiles {
    // Declared before the bag, so it is constructed before the constructor body sets up the tables
    // and destroyed after the cards in the bag are released.
    World world;
    // Keyed by instance id, not by kind. Tests replace or erase entries while a tile is alive, to
    // see what the tile does on its next lookup.
    std::map<int64_t, std::shared_ptr<playerCard>> bag;

    // Kinds 1-6 of the tile tables: quality 1/3/4/5/6/2 with 0/3/5/6/1/2 stars, icon = kind + 100,
    // grade 2, career 3, strengthen limits 5.
    Tiles() {
        // This runs after World is constructed, so the table folder set here is the one in force
        // when a test body starts.
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/cardtiles");
    }
    // Parses the record and files the card under its own WID. Adding a WID that is already there
    // swaps in a new object, while the old one lives on only with whoever still holds it.
    std::shared_ptr<playerCard> add(json record) {
        auto card = playerCard::fromRecord(record);
        bag[card->getWid()] = card;
        return card;
    }
    // The tile is built from the card but gets a lookup by WID for later calls. The lambda
    // captures this, so the Tiles object must stay in place for as long as a tile may call it. An
    // unknown WID yields null, which the tile has to cope with.
    eng::Ptr<cardLayer> tile(const playerCard& card) {
        return cardLayer::create(card, [this](int64_t wid) {
            auto it = bag.find(wid);
            return it != bag.end() ? it->second : nullptr;
        });
    }
};

}  // namespace

// Each row builds one card and one fresh tile. The bar shows whole percents with the fraction
// dropped: 499 of 1000 is 49.9 and must read 49, and 249 of 1000 must read 24.
TEST(CardLayer, QualityStarsAndHpByCase) {
    struct Case {
        // The kind selects the table row that the tile draws from. Quality and star serve only to
        // label a failure, and stars is the number of star nodes expected: the row with star 6
        // expects 0 of them.
        int64_t kind, quality, star, hp, maxHp;
        const char* colour;
        size_t stars;
        const char* bar;
        float percent;
        bool broken;
    } cases[] = {
        {1, 1, 0, 1000, 1000, "green", 0, "bar_green", 100, false},
        {2, 3, 3, 500, 1000, "purple", 3, "bar_green", 50, false},  // exactly half is normal
        {3, 4, 5, 499, 1000, "yellow", 5, "bar_yellow", 49, true},  // one less: light wound
        {4, 5, 6, 249, 1000, "red", 0, "bar_red", 24, true},
        {5, 6, 1, 0, 1000, "red", 1, "bar_green", 0, true},  // dead: first texture at 0
        {6, 2, 2, 5, 0, "blue", 2, "bar_green", 0, false},   // no maximum: 0 percent
    };
    Tiles t;
    // Portraits of these kinds exist; a kind without one draws the fallback.
    support::TempDir dir;
    auto& fu = plat::FileUtils::instance();
    // FileUtils is a shared instance, so the search paths are kept here and put back at the end;
    // otherwise later tests would look in the temporary folder.
    const auto savedRoots = fu.searchPaths();
    fu.setSearchPaths({dir.path() + "/"});
    // Writes ten placeholder files, two sets for kinds 1 to 5. Only their presence matters, as the
    // content is no image. Kind 6 gets none, so its row must end on the fallback portrait.
    for (int64_t kind = 1; kind <= 5; ++kind)
        for (const char* set : {"normal/", "sex/"})
            plat::FileUtils::writeFileAtomic(dir.file("photo/icon/" + std::string(set) + std::to_string(kind + 100) + ".png"), "x");
    int64_t wid = 1;
    for (const auto& c : cases) {
        // A fresh WID per row keeps the cards apart in the bag, so no tile can pick up the card of
        // an earlier row.
        auto card = t.add(cardRec(c.kind, wid++, {{"Hp", c.hp}, {"MaxHp", c.maxHp}}));
        auto tile = t.tile(*card);
        const std::string at = std::to_string(c.quality) + "/" + std::to_string(c.star) + "/" + std::to_string(c.hp);
        // Matches part of the path only, so the check pins the colour in the file name and not the
        // folder or the extension.
        EXPECT_NE(tile->cardBorder()->getImage().find(std::string("cardframe_") + c.colour), std::string::npos) << at;
        EXPECT_NE(tile->cardBg()->getImage().find(std::string("map_") + c.colour + "bg"), std::string::npos) << at;
        EXPECT_EQ(tile->starRow()->getChildrenCount(), c.stars) << at;
        EXPECT_NE(tile->hpBar()->getImage().find(c.bar), std::string::npos) << at;
        EXPECT_EQ(tile->hpBar()->getPercent(), c.percent) << at;
        // The current HP is read from the card and not from the row, so the label is held to what
        // the card reports. The maximum is printed even when it is 0, as in the last row.
        EXPECT_EQ(tile->hpLabel()->getString(), std::to_string(card->getHp()) + "/" + std::to_string(c.maxHp)) << at;
        // Kind 3 at 499 of 1000 counts as broken and expects photo/icon/sex/103.png, while kind 2
        // at exactly half expects photo/icon/normal/102.png.
        const std::string portrait = std::string("photo/icon/") + (c.broken ? "sex/" : "normal/") + std::to_string(c.kind + 100) + ".png";
        EXPECT_EQ(tile->roleIcon()->getImage(), c.kind == 6 ? std::string(cardart::kFallbackPortrait) : portrait) << at;
        EXPECT_EQ(tile->gradeIcon()->getImage(), "Json/EditCard/cardUI/grade/grade_2.png");
        EXPECT_EQ(tile->careerIcon()->getImage(), "Json/EditCard/cardUI/career/carrer_h3.png");
        // A new tile starts with its detail panel and guide picture hidden; they appear only
        // through later calls.
        EXPECT_FALSE(tile->detailPanel()->isVisible());
        EXPECT_FALSE(tile->guidePic()->isVisible());
        EXPECT_EQ(tile->getContentSize().width, 101);
        EXPECT_EQ(tile->getContentSize().height, 266);
    }
    fu.setSearchPaths(savedRoots);
}

// Kind 99 has no row in the tile tables, so the tile must still be built and show the fallback
// portrait.
TEST(CardLayer, UnknownKindDrawsTheFallbackPortrait) {
    Tiles t;
    auto card = t.add(cardRec(99, 1));
    EXPECT_EQ(t.tile(*card)->roleIcon()->getImage(), cardart::kFallbackPortrait);
}

// Tests both edges of the range: 0 and 5 lie just outside it and must leave the badge null, 1 and
// 4 lie just inside. The WIDs become 10, 11, 14 and 15, so the cards do not replace each other.
TEST(CardLayer, TeamBadgeOnlyForTeamsOneToFour) {
    Tiles t;
    for (int64_t team : {0, 1, 4, 5}) {
        auto card = t.add(cardRec(1, 10 + team));
        card->setTeamIndex(team);
        auto tile = t.tile(*card);
        tile->showTeamIndexIcon();
        if (team >= 1 && team <= 4) {
            // Stops the test before the next check would dereference a null badge.
            ASSERT_NE(tile->teamBadge(), nullptr) << team;
            EXPECT_EQ(tile->teamBadge()->getImage(),
                      "Json/GameBaseLayer/CardSelUI/map_team0" + std::to_string(team) + ".png");
        } else {
            EXPECT_EQ(tile->teamBadge(), nullptr) << team;
        }
    }
}

// The tile is created from one card object, then the bag gets another under the same WID. The
// panel must show the new numbers, which proves that it looks the card up by WID on each show and
// keeps no copy from its creation.
TEST(CardLayer, PanelsReadTheCardInTheBagNow) {
    Tiles t;
    auto card = t.add(cardRec(1, 1, {{"Wuli", 11}, {"Zhili", 22}, {"Fangyu", 33}}));
    auto tile = t.tile(*card);
    // Reads the label texts at the moment of the call, so one helper serves both before and after
    // a panel changes.
    auto labels = [&] {
        std::vector<std::string> out;
        for (auto* l : tile->detailLabels()) out.push_back(l->getString());
        return out;
    };
    t.add(cardRec(1, 1, {{"Wuli", 12}, {"Zhili", 23}, {"Fangyu", 34}}));  // the bag changed the card
    tile->showCardDetailView();
    EXPECT_TRUE(tile->detailPanel()->isVisible());
    EXPECT_EQ(labels(), (std::vector<std::string>{"12", "23", "34"}));
    tile->showGetExpDetailView();
    // The same labels are rewritten with another set of numbers, so whichever view was shown last
    // decides what they hold.
    EXPECT_EQ(labels(), (std::vector<std::string>{"7", "8", "9"}));
    tile->hideDetailView();
    EXPECT_FALSE(tile->detailPanel()->isVisible());

    t.bag.erase(1);  // the card left the bag: the panel resets, nothing else happens
    tile->showCardDetailView();
    EXPECT_FALSE(tile->detailPanel()->isVisible());
    // Each of these calls has to find its card first. With WID 1 erased they must create nothing,
    // so number, cure panel and badge all stay null.
    tile->showStrenInfo();
    tile->showCureCostInfo();
    tile->showTeamIndexIcon();
    EXPECT_EQ(tile->strenColumns()[0].number, nullptr);
    EXPECT_EQ(tile->curePanel().panel, nullptr);
    EXPECT_EQ(tile->teamBadge(), nullptr);
}

// The limit is 5 in this table, and the three levels sit at, below and above it. A column shows
// either the max mark or a number with a plus, not both: 5 and 6 give max, 4 gives the number.
TEST(CardLayer, StrengthenStripShowsMaxAtTheLimit) {
    Tiles t;
    auto card = t.add(cardRec(1, 1, {{"Stren", {{"WuliLvl", 5}, {"ZhiliLvl", 4}, {"FangyuLvl", 6}}}}));
    auto tile = t.tile(*card);
    // Taken before showStrenInfo, because that call moves the level background and the check below
    // needs the starting height.
    const float before = tile->lvBg()->getPosition().y;
    tile->showStrenInfo();
    // The background rises by half its own height plus 54, so the expected value follows the size
    // of the art instead of a fixed position.
    EXPECT_EQ(tile->lvBg()->getPosition().y, before + tile->lvBg()->getContentSize().height / 2 + 54);
    // The columns follow the order Wuli, Zhili, Fangyu, so index 1 is the one column below the
    // limit.
    const auto& cols = tile->strenColumns();
    EXPECT_NE(cols[0].max, nullptr);
    EXPECT_EQ(cols[0].number, nullptr);
    EXPECT_EQ(cols[0].plus, nullptr);
    ASSERT_NE(cols[1].number, nullptr);
    EXPECT_EQ(cols[1].number->getString(), "4");
    EXPECT_NE(cols[1].plus, nullptr);
    EXPECT_EQ(cols[1].max, nullptr);
    EXPECT_NE(cols[2].max, nullptr);  // above the limit is at it
}

// Half of the HP is missing, so the share in the gold formula is 0.5: 30 × 4 × 0.5 × 3 gives 180,
// and the fixed 70 brings it to 250.
TEST(CardLayer, CureTileGoldAndTime) {
    Tiles t;
    auto card = t.add(cardRec(2, 1, {{"Lvl", 10}, {"MaxHp", 1000}, {"Hp", 500}}));
    auto tile = t.tile(*card);
    tile->setPosition(5, 100);
    tile->showCureCostInfo();
    const auto& cure = tile->curePanel();
    ASSERT_NE(cure.panel, nullptr);
    EXPECT_EQ(cure.gold->getString(), "250");  // floor(30 × 4 × 0.5 × 3 + 70)
    // Compares against the card's own seconds, so this checks only that the panel shows them. The
    // text format itself is checked by the clock rows below.
    EXPECT_EQ(cure.time->getString(), cardart::clockText(card->getCureCostSec()));
    EXPECT_EQ(cure.hp->getString(), "500/1000");
    EXPECT_EQ(cure.bar->getPercent(), 50);
    // The cure panel takes the place of the info strip: infoBg becomes null, so anything needed
    // from the strip must be read before showCureCostInfo. The tile also moves up by 40, from 100
    // to 140.
    EXPECT_EQ(tile->infoBg(), nullptr);
    EXPECT_EQ(tile->getPosition().y, 140);

    // Fractions of a second are dropped and hours do not wrap at a day: 3661.9 is 1 h 1 min 1 s,
    // and 360000 / 3600 gives 100 hours, printed with three digits.
    struct Clock {
        double seconds;
        const char* text;
    } clocks[] = {{8, "00:00:08"}, {3661.9, "01:01:01"}, {86399, "23:59:59"}, {360000, "100:00:00"}};
    for (const auto& c : clocks) EXPECT_EQ(cardart::clockText(c.seconds), c.text) << c.seconds;

    auto healthy = t.add(cardRec(1, 2));  // nothing missing: the floor of 8 s
    auto other = t.tile(*healthy);
    other->showCureCostInfo();
    EXPECT_EQ(other->curePanel().time->getString(), "00:00:08");
    // With no HP missing the product in the formula is 0, which leaves just the fixed part of 70.
    EXPECT_EQ(other->curePanel().gold->getString(), "70");
}

// The texts of the info strip and of the cure panel keep apart and inside their box, measured
// with the real art and fonts.
TEST(CardLayer, StripAndCurePanelTextsDoNotCoverEachOther) {
    Tiles t;
    auto& fu = plat::FileUtils::instance();
    const auto savedRoots = fu.searchPaths();
    fu.setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});  // the strip's and panel's real sizes
    // Textures already cached without the art would keep their old sizes, so the cache is emptied
    // after the paths change and before the tile is created.
    eng::textureCache().removeAllTextures();
    eng::installTrueTypeFonts();  // and the fonts' real line heights
    // Allows one unit of overhang at the top and at the bottom, to absorb rounding in the measured
    // boxes.
    const auto inside = [](const eng::Rect& outer, const eng::Rect& r) {  // in height: widths vary with the font
        return r.minY() >= outer.minY() - 1 && r.maxY() <= outer.maxY() + 1;
    };
    // Two boxes are apart if they are separated along either axis, with half a unit of overlap
    // forgiven. If one ends at 20 and the next starts at 19.6, then 20 <= 20.1 holds and they
    // count as apart.
    const auto apart = [](const eng::Rect& a, const eng::Rect& b) {
        return a.maxY() <= b.minY() + 0.5f || b.maxY() <= a.minY() + 0.5f ||
               a.maxX() <= b.minX() + 0.5f || b.maxX() <= a.minX() + 0.5f;
    };
    auto card = t.add(cardRec(2, 1, {{"Lvl", 10}, {"MaxHp", 9999}, {"Hp", 8888}}));
    auto tile = t.tile(*card);
    // The strip has to be measured first, since showCureCostInfo below removes it.
    const eng::Size strip = tile->infoBg()->getContentSize();
    const eng::Rect stripBox(0, 0, strip.width, strip.height);
    const eng::Rect name = tile->nameLabel()->getBoundingBox(), hp = tile->hpLabel()->getBoundingBox();
    const eng::Rect bar = tile->hpBar()->getBoundingBox();
    EXPECT_TRUE(apart(name, hp));
    EXPECT_TRUE(apart(hp, bar));  // the bar lies below the HP text, not across its digits
    // The apart check would also accept boxes side by side, so this one pins the vertical order:
    // the bar ends where the HP text begins, or lower.
    EXPECT_LT(bar.maxY(), hp.minY() + 0.5f);
    EXPECT_TRUE(inside(stripBox, name));
    EXPECT_TRUE(inside(stripBox, hp));
    EXPECT_TRUE(inside(stripBox, bar));

    tile->showCureCostInfo();
    const auto& cure = tile->curePanel();
    const eng::Size panel = cure.panel->getContentSize();
    const eng::Rect panelBox(0, 0, panel.width, panel.height);
    const fw::ui::Text* texts[] = {cure.name, cure.gold, cure.time, cure.hp};
    EXPECT_TRUE(inside(panelBox, cure.bar->getBoundingBox()));
    EXPECT_LT(cure.bar->getBoundingBox().maxY(), cure.hp->getBoundingBox().minY() + 0.5f);
    // Compares each pair once, six in all. A failure prints both indices run together, so 02 means
    // name against time.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(inside(panelBox, texts[i]->getBoundingBox())) << i;
        for (size_t j = i + 1; j < 4; ++j) EXPECT_TRUE(apart(texts[i]->getBoundingBox(), texts[j]->getBoundingBox())) << i << j;
    }
    // The panel hangs from the frame's foot, where the strip was.
    EXPECT_FLOAT_EQ(cure.panel->getBoundingBox().maxY(), 56);
    // Drops the textures loaded from the real art before the old paths return, so that later tests
    // do not receive them from the cache.
    eng::textureCache().removeAllTextures();
    fu.setSearchPaths(savedRoots);
}

// Builds a bare layout by hand and runs the free functions on it. They are given only the root, so
// they must find their widgets by child name, and the names below have to match.
TEST(CardLayer, LayoutFunctions) {
    auto root = fw::ui::Layout::create();
    // The caller gets a plain pointer. It stays valid after the local Ptr is gone because the root
    // keeps its children alive.
    auto add = [&](eng::Ptr<fw::ui::Widget> w, const char* name) {
        w->setName(name);
        root->addChild(w.get());
        return w.get();
    };
    auto* border = static_cast<fw::ui::ImageView*>(add(fw::ui::ImageView::create(), "CardBorder"));
    auto* bg = static_cast<fw::ui::ImageView*>(add(fw::ui::ImageView::create(), "RoleBg"));
    // Starts with a texture of its own, so that a state which must not change the texture can be
    // told from one that does.
    auto* bar = static_cast<fw::ui::LoadingBar*>(add(fw::ui::LoadingBar::create("own.png"), "HpBar"));
    auto* grade = static_cast<fw::ui::ImageView*>(add(fw::ui::ImageView::create(), "GradePic"));
    auto* career = static_cast<fw::ui::ImageView*>(add(fw::ui::ImageView::create(), "CareerPic"));
    std::vector<fw::ui::Widget*> stars;
    for (int i = 1; i <= 5; ++i) stars.push_back(add(fw::ui::ImageView::create(), ("Star" + std::to_string(i)).c_str()));

    // Quality 7 uses the same red art that the tile test expects for 5 and 6.
    initCardAttrUI(root.get(), 7);
    EXPECT_EQ(border->getImage(), "Json/cardTemplate/typeBorder/map_cardframe_red.png");
    EXPECT_EQ(bg->getImage(), "Json/cardTemplate/typeBorder/map_redbg.png");
    initCardType(root.get(), 4, 5);
    EXPECT_EQ(grade->getImage(), "Json/EditCard/cardUI/grade/grade_4.png");
    EXPECT_EQ(career->getImage(), "Json/EditCard/cardUI/career/carrer_h5.png");

    // No HpFont in this layout: only the bar changes.
    setCardHp(root.get(), 500, 1000, "normal");
    EXPECT_EQ(bar->getImage(), "own.png");
    EXPECT_EQ(bar->getPercent(), 50);
    setCardHp(root.get(), 499, 1000, "qingshang");
    EXPECT_EQ(bar->getImage(), "Json/EditCard/ui/map_guanka_yellowblood.png");
    EXPECT_EQ(bar->getPercent(), 49);
    // The state name picks the texture and the numbers pick the length: a maximum of 0 gives 0
    // percent without a division, yet the bar still turns red.
    setCardHp(root.get(), 10, 0, "zhongshang");
    EXPECT_EQ(bar->getImage(), "Json/EditCard/ui/map_guanka_redblood.png");
    EXPECT_EQ(bar->getPercent(), 0);
    // Added only now, after three calls without it. The next call must find it and write the text,
    // so the lookup happens on each call.
    auto* font = static_cast<fw::ui::Text*>(add(fw::ui::Text::create(), "HpFont"));
    setCardHp(root.get(), 0, 800, "dead");
    EXPECT_EQ(font->getString(), "0/800");

    // One star is hidden beforehand, so the next call would be caught if it showed or hid
    // anything.
    stars[4]->setVisible(false);
    initCardStar(root.get(), 0, 5);  // outside 1..5: the layout's own visibility stays
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[static_cast<size_t>(i)]->isVisible(), i != 4) << i;
    EXPECT_EQ(stars[0]->getChildrenCount(), 0u);
    // Two stars: the first two places become visible and receive one child each, the other three
    // are hidden and stay empty.
    initCardStar(root.get(), 2, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stars[static_cast<size_t>(i)]->isVisible(), i < 2) << i;
        EXPECT_EQ(stars[static_cast<size_t>(i)]->getChildrenCount(), i < 2 ? 1u : 0u) << i;
    }
}

// Draws a row of tiles off-screen: <build>/screenshots/card-tiles.png.
TEST(CardLayer, RendersARowOffScreen) {
    Tiles t;
    auto& fu = plat::FileUtils::instance();
    const auto savedRoots = fu.searchPaths();
    fu.setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});
    eng::textureCache().removeAllTextures();  // earlier tests ran without the art
    eng::installTrueTypeFonts();
    // The renderer is owned by this test and the director only gets a plain pointer, so it must be
    // detached again before r goes out of scope.
    auto r = eng::SdlRenderer::createOffscreen(640, 400);
    ASSERT_TRUE(r);
    eng::director().setDesignSize(r->designSize());
    eng::director().setRenderer(r.get());
    auto scene = eng::Scene::create();
    // One tile per row, each showing a different extra. The lambdas capture nothing, which is what
    // lets them convert to a plain function pointer.
    struct Look {
        int64_t kind, hp, team;
        void (*dress)(cardLayer&);
    } looks[] = {
        {1, 1000, 1, [](cardLayer&) {}},
        {2, 499, 4, [](cardLayer& l) { l.showCardDetailView(); }},
        {3, 200, 0, [](cardLayer& l) { l.showTeamAlreadyExistIcon(); }},
        {6, 1000, 2, [](cardLayer& l) { l.showLockIcon(); }},
        {4, 0, 0, [](cardLayer& l) { l.showStrenInfo(); }},
        {5, 500, 0, [](cardLayer& l) { l.showCureCostInfo(); }},
    };
    int64_t wid = 1;
    for (const auto& look : looks) {
        auto card = t.add(cardRec(look.kind, wid, {{"Hp", look.hp}}));
        card->setTeamIndex(look.team);
        auto tile = t.tile(*card);
        // Tiles are 101 wide and step by 105, which leaves a gap of 4. The sixth starts at 8 + 525
        // = 533 and ends at 634, just inside the 640 wide picture.
        tile->setPosition(8 + 105 * static_cast<float>(wid - 1), 60);
        // Called for each tile, but the three with team 0 get no badge from it.
        tile->showTeamIndexIcon();
        look.dress(*tile);
        scene->addChild(tile.get());
        ++wid;
    }
    eng::director().runWithScene(scene.get());
    // A single pass of the loop draws the frame, so it must come before the picture is saved. The
    // test checks only that saving succeeds, not what the picture shows.
    eng::director().mainLoop(0.1);
    const std::string dir = std::string(GAME_BUILD_RES_DIR) + "/../screenshots";
    plat::FileUtils::createDirectories(dir);
    EXPECT_TRUE(r->savePng(dir + "/card-tiles.png"));
    eng::director().reset();
    eng::director().setRenderer(nullptr);
    fu.setSearchPaths(savedRoots);
}
