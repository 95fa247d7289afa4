// The battle card views, the effect player and the shake on the headless scene graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FakeFight.h"
#include "app/effect/SceneShake.h"
#include "app/effect/atkEffect.h"
#include "app/effect/skillLayer.h"
#include "app/layer/baseRoleLayer.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "unit/app/AppTestSupport.h"

using namespace fight;

namespace {

// Both board nodes hang under one running scene, and each view gets raw pointers to its card, the
// cut-in player and the effect player. Those three must therefore outlive the views. The own view
// takes board index 1 and the enemy view index 7.
struct CardViews : apptest::AppFixture {
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Ptr<eng::Node> ownBoard = eng::Node::create(), enemyBoard = eng::Node::create();
    std::unique_ptr<atkEffect> effects;
    std::unique_ptr<skillLayer> cutIns;
    FakeCard own{101, 1000, 1000}, enemy{290101, 1000, 1000};
    std::unique_ptr<playerLayer> ownView;
    std::unique_ptr<monsterLayer> enemyView;

    // The order matters: the layouts are loaded by relative names, so the search path comes first,
    // and the two players must exist before the views that receive them.
    void SetUp() override {
        AppFixture::SetUp();
        plat::FileUtils::instance().setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});
        eng::director().runWithScene(scene.get());
        scene->addChild(ownBoard.get());
        scene->addChild(enemyBoard.get());
        effects = std::make_unique<atkEffect>(scene.get());
        cutIns = std::make_unique<skillLayer>(scene.get());
        ownView = std::make_unique<playerLayer>(fw::ui::loadLayout("Json/cardTemplate/Hero.json"), &own, 1, 0,
                                                cutIns.get(), effects.get());
        enemyView = std::make_unique<monsterLayer>(fw::ui::loadLayout("Json/cardTemplate/Enemy.json"), &enemy, 7, 0,
                                                   cutIns.get(), effects.get());
        ownBoard->addChild(ownView->widget());
        enemyBoard->addChild(enemyView->widget());
        // The two-argument call gives the view its maximum HP. Later calls with one argument keep
        // that maximum, so the tests can pass just the new HP.
        ownView->setHp(1000, 1000);
        enemyView->setHp(1000, 1000);
    }
    // Frees the views before the players they point to, then clears the search path so that the
    // next test does not inherit it.
    void TearDown() override {
        ownView.reset();
        enemyView.reset();
        cutIns.reset();
        effects.reset();
        plat::FileUtils::instance().setSearchPaths({});
        AppFixture::TearDown();
    }
    // Looks only at the scene's direct children. The cast is unchecked, so a node named
    // "bloodFont" has to be a Text.
    std::vector<std::string> bloodFonts() {
        std::vector<std::string> out;
        for (const auto& c : scene->getChildren())
            if (c->getName() == "bloodFont") out.push_back(static_cast<fw::ui::Text*>(c.get())->getString());
        return out;
    }
    void run(double s) {
        // Adding 0.5 rounds to the nearest step count: 0.29 * 100 comes out just under 29 in
        // floating point and would otherwise be cut to 28. The 10 ms step also explains the 0.011
        // tolerances below, which allow one tick and a little rounding.
        for (int n = static_cast<int>(s * 100 + 0.5); n > 0; --n) loop.step(0.01);
    }
};

TEST_F(CardViews, ArmourBreakFlagFollowsTheCrossingBelowHalf) {
    struct Case {
        int64_t kind, from, to;
        bool sexpic, flagged;
    };
    const Case cases[] = {
        {290101, 1000, 400, true, true},  // enemy "29": always
        {280101, 500, 499, true, true},   // enemy "28": from exactly half
        {290101, 400, 300, true, false},  // already below half
        {290101, 1000, 0, true, false},   // straight to 0
        {290101, 1000, 400, false, false},  // pictures switched off
    };
    for (const Case& c : cases) {
        // Written for each case because the last one turns the setting off. It is switched on
        // again after the loop for the checks that follow.
        GAME_CONFIG().set("SEXPIC", c.sexpic);
        // The fixture's card is shared by the cases and still holds the previous case's final HP,
        // so both its kind and its HP are set before a new view is made on it.
        enemy.id = c.kind;
        enemy.hp = c.from;
        monsterLayer v(fw::ui::loadLayout("Json/cardTemplate/Enemy.json"), &enemy, 8, 1, cutIns.get(), effects.get());
        // Sets the starting HP and the maximum of 1000, which puts the half mark at 500. The next
        // call is the change under test; 500 to 499 crosses, as exactly half is not yet below.
        v.setHp(c.from, 1000);
        v.setHp(c.to);
        EXPECT_EQ(v.isPoyi(), c.flagged) << c.kind << " " << c.from << "->" << c.to;
    }
    GAME_CONFIG().set("SEXPIC", true);
    // Own cards always; a second change before the engine looks clears the flag.
    ownView->setHp(400);
    EXPECT_TRUE(ownView->isPoyi());
    // 400 and 390 both lie under the half mark of 500, so this change is no crossing and the flag
    // is worked out anew as false.
    ownView->setHp(390);
    EXPECT_FALSE(ownView->isPoyi());
    // Other enemies in about 8 % of the crossings, "25" in about half: seeded draws.
    plat::random().seed(7);
    int other = 0, half = 0;
    for (int i = 0; i < 400; ++i) {
        for (int64_t kind : {101001, 250101}) {
            enemy.id = kind;
            enemy.hp = 1000;
            // A view without layout or players is enough here, since only the flag is read. It
            // also spares loading a layout for each of the 800 views.
            monsterLayer v(nullptr, &enemy, 9, 2, nullptr, nullptr);
            v.setHp(1000, 1000);
            v.setHp(400);
            (kind == 101001 ? other : half) += v.isPoyi();
        }
    }
    // 8 % of 400 tries is 32 and half of them is 200. The margins of 16 and 40 are about three and
    // four standard deviations, and the seed makes the draws repeatable.
    EXPECT_NEAR(other, 32, 16);
    EXPECT_NEAR(half, 200, 40);
}

TEST_F(CardViews, HpTextBarsAndTheLeave) {
    auto* hp = static_cast<fw::ui::Text*>(ownView->seek("BitmapLabelHp"));
    // 350 is under half of 1200 but above its quarter of 300, which FakeCard reports as
    // "qingshang". The checks below tie that state to the bar and the icon on show.
    ownView->setHp(350, 1200);
    EXPECT_EQ(hp->getString(), "350/1200");
    EXPECT_EQ(own.getState(), "qingshang");
    EXPECT_TRUE(ownView->seek("HpBarY")->isVisible());
    EXPECT_FALSE(ownView->seek("HpBarG")->isVisible());
    EXPECT_TRUE(ownView->seek("HurtIcon")->isVisible());
    // A loss beyond the HP left shows and stores 0, and the card leaves: it sinks 29 px in the
    // stratagem stance and takes no later change.
    const float y = ownView->widget()->getPositionY();
    // No maximum is passed, so the label must keep the 1200 from the call before.
    ownView->setHp(-50);
    EXPECT_EQ(hp->getString(), "0/1200");
    EXPECT_EQ(own.hp, 0);
    EXPECT_TRUE(ownView->isDead());
    run(0.2);
    EXPECT_NEAR(ownView->widget()->getPositionY(), y - 29, 0.01);
    ownView->setHp(600);
    EXPECT_EQ(own.hp, 0);
    EXPECT_EQ(hp->getString(), "0/1200");
}

TEST_F(CardViews, StratagemAttackHitsAtHitTimeAndEndsOneAndAHalfSecondsLater) {
    // Two fields differ only in the case of one letter. The expected times count from hitTime,
    // 1000 ms, after the 200 ms of combSkillTime; a hit driven by hittime, 500, would fail the
    // checks.
    SkillInfo skill{.effectid = 10001, .hittime = 500, .combSkillTime = 200, .hitTime = 1000};
    // The record holds one hit of 0 HP, a buff entry with id 0 and a loss of 300, and buff 101
    // with no loss. Id 0 means no buff, so its 300 must be ignored.
    HurtRecord r = FightRecord::hurtFromJson(
        rec(2, 0, 0, 1, {hit(0, 0), buff(1, 0, 0, 300), buff(1, 0, 101, 0)}));
    // Stays -1 if the end event never comes, which makes the time check at the end fail.
    double endAt = -1;
    auto sub = ownView->events().addEventListener(AtkCardView::ONPLOTHITEND, [&](const fw::EventRecord& e) {
        endAt = loop.clock().monotonic();
        EXPECT_EQ(e["atkSide"], 0);
        EXPECT_EQ(enemy.hp, 1000);  // a hit of 0 changes nothing and shows "M"
    });
    const double t0 = loop.clock().monotonic();
    // The 1 in the hit entry is a position in the record's List counted from 1. A buff entry holds
    // the target view, the buff id and the HP to take off.
    ownView->attack_Plot(r, skill, {{enemyView.get(), 1}}, {{enemyView.get(), 0, 300}, {enemyView.get(), 101, 0}});
    // The hit is due at 0.2 + 1.0 = 1.2 s. This stops at 1.1 s, before it; the next run reaches
    // 1.3 s, after it, and the last one 3.3 s, past the end event at 2.7 s.
    run(1.1);
    EXPECT_TRUE(bloodFonts().empty());
    run(0.2);
    EXPECT_EQ(bloodFonts(), std::vector<std::string>{"M"});
    run(2);
    EXPECT_NEAR(endAt - t0, 0.2 + 1.0 + 1.5, 0.011);
    EXPECT_EQ(enemy.hp, 1000);  // the void buff entry's 300 never applied
    EXPECT_TRUE(enemyView->hasBuff(21000));  // buff 101 is the burning of effect 21000
}

// The stratagem effect turns 180° for the enemy side; the combination banner with the
// stratagem's name plays first, upright at the centre, whichever side attacks.
TEST_F(CardViews, CombinationStratagemShowsItsNameUprightForEitherSide) {
    plat::FileUtils::instance().setSearchPaths({std::string(GAME_BUILD_RES_DIR) + "/", std::string(GAME_SOURCE_RES_DIR) + "/"});
    for (const char* file : {"effect/jiban/jiban.ExportJson", "effect/20004/attack/attack_20004.ExportJson"})
        ASSERT_TRUE(eng::armatureDataManager().addArmatureFileInfo(file)) << file;
    // The banner has 1.5 s, the hit comes 4 s after that and the end another 1.5 s later, at 7.0
    // s. The runs in the loop are cut to these times.
    const SkillInfo skill{.effectid = 20004, .combSkillId = 30001, .combSkillTime = 1500, .hitTime = 4000, .random = 1};
    // Both passes use this record although its AttkSide is 1. The expected rotation still differs,
    // so it has to follow from the view that attacks and not from the record.
    const HurtRecord r = FightRecord::hurtFromJson(rec(2, 1, 0, 51, {hit(0, 10)}));
    // Returns null when no armature of that name is a direct child of the scene, so it serves to
    // check both that one is present and that one has gone.
    auto find = [&](const std::string& name) -> eng::Armature* {
        for (const auto& c : scene->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(c.get()); a && a->getArmatureName() == name) return a;
        return nullptr;
    };
    const auto win = eng::director().getWinSize();
    // The casts give both pointers the common base type that the braced list needs, as the two
    // views are of different classes.
    for (baseRoleLayer* attacker : {static_cast<baseRoleLayer*>(enemyView.get()), static_cast<baseRoleLayer*>(ownView.get())}) {
        // Hides the fixture's card of the same name inside the loop; here it tells whether the own
        // side attacks.
        const bool own = attacker == ownView.get();
        baseRoleLayer* target = own ? static_cast<baseRoleLayer*>(enemyView.get()) : ownView.get();
        attacker->attack_Plot(r, skill, {{target, 1}}, {});
        run(0.5);
        eng::Armature* banner = find("jiban");
        ASSERT_NE(banner, nullptr) << own;
        EXPECT_EQ(banner->getAnimation().getCurrentMovementID(), "nanmanruqin");
        EXPECT_EQ(banner->getRotation(), 0);
        EXPECT_EQ(banner->getPosition(), (eng::Vec2{win.width / 2, win.height / 2}));
        eng::Sprite* name = banner->getBone("stratagem_name");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(name->getTexture(), nullptr);  // the drawn name, not an empty bone
        EXPECT_GT(name->getOpacity(), 200);
        // Reaches 2.0 s, half a second after the banner's 1.5 s are over and well before the hit
        // at 5.5 s.
        run(1.5);
        EXPECT_EQ(find("jiban"), nullptr);  // gone before the effect flies
        eng::Armature* fly = find("attack_20004");
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->getRotation(), own ? 0 : 180);
        // Reaches 8.0 s, past the end at 7.0 s, so nothing of this attack is left when the other
        // side starts.
        run(6);
    }
}

TEST_F(CardViews, MeleeAttackEndsAtHitTimePlusAThirdOfASecondAndABit) {
    SkillInfo skill{.effectid = 10001, .hitTime = 800};
    // The third argument of hit is its type: 2 is a crit, where the default 1 is a plain hit. The
    // 120 HP take the own card from 1000 to 880, which must have happened before the end event
    // arrives.
    HurtRecord r = FightRecord::hurtFromJson(rec(3, 1, 0, 1, {hit(0, 120, 2)}));
    double endAt = -1;
    auto sub = enemyView->events().addEventListener(AtkCardView::ONPHYHITEND, [&](const fw::EventRecord& e) {
        endAt = loop.clock().monotonic();
        EXPECT_EQ(e["attackType"], 3);
        EXPECT_EQ(own.hp, 880);
    });
    const double t0 = loop.clock().monotonic();
    enemyView->attack_Phy(r, skill, {{ownView.get(), 1}}, 3, {}, false);
    run(2);
    EXPECT_NEAR(endAt - t0, 0.8 + 0.35, 0.011);
    // The crit plays the hard-hit sound.
    bool hard = false;
    // One matching call among the recorded sounds is enough; other sounds may play as well.
    for (const auto& c : audio->calls()) hard |= c.path == "music/sounds/hardhit.mp3";
    EXPECT_TRUE(hard);
}

TEST_F(CardViews, ASecondAddOfABuffReplacesItsArmature) {
    auto armatures = [&] {
        size_t n = 0;
        for (const auto& c : enemyView->seek("RoleIcon")->getChildren()) n += dynamic_cast<eng::Armature*>(c.get()) != nullptr;
        return n;
    };
    // The same buff is added twice with no HP loss, so a view that stacked them would show two
    // armatures and count two buffs.
    for (int i = 0; i < 2; ++i) enemyView->doBuf({enemyView.get(), 101, 0}, 0);
    run(0.05);
    EXPECT_EQ(enemyView->buffCount(), 1u);
    EXPECT_EQ(armatures(), 1u);
    // A negative id takes the buff of that number away. The entry's loss still applies: 1000 - 25
    // = 975.
    enemyView->doBuf({enemyView.get(), -101, 25}, 0);
    run(0.05);
    EXPECT_EQ(enemyView->buffCount(), 0u);
    EXPECT_EQ(armatures(), 0u);
    EXPECT_EQ(enemy.hp, 975);
}

TEST_F(CardViews, BackgroundLoadsCompleteOnTheNextTickInEveryCase) {
    int calls = 0;
    effects->addEffectAsync("effect/none/missing.ExportJson", [&] { ++calls; });
    // Even a missing file must not call back from inside the request, so a caller can finish its
    // own setup first.
    EXPECT_EQ(calls, 0);
    loop.step(0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(effects->isLoaded("effect/none/missing.ExportJson"));
    // The preload queues each file once and calls back on the tick after the last file.
    int done = 0;
    effects->loadSkillEffect({10001, 10001, 10002}, [&] { ++done; });
    // Ten files take ten ticks, and the callback comes on the eleventh. Were the repeated id 10001
    // queued again, the callback would be late and the check for 1 would fail.
    const int files = 2 + 4 + 2 * 2;
    for (int i = 0; i < files; ++i) loop.step(atkEffect::kPreloadTick);
    EXPECT_EQ(done, 0);
    loop.step(atkEffect::kPreloadTick);
    EXPECT_EQ(done, 1);
    // One more tick shows that the callback is not repeated.
    loop.step(atkEffect::kPreloadTick);
    EXPECT_EQ(done, 1);
}

TEST_F(CardViews, ShakeRefusesBadArgumentsAndEndsWhereItBegan) {
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the former sink has to be put back
    // before this test ends.
    auto prev = plat::setLogSink([&](plat::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    SceneShake s;
    // Nothing has been created yet, so there is no shake to play. The next two calls fail on the
    // zero first argument and on both direction flags being false, which gives the three lines in
    // this order.
    s.playShake(scene.get(), 1);
    s.createShake(0, 3, false, true);
    s.createShake(0.03, 3, false, false);
    plat::setLogSink(prev);
    EXPECT_EQ(lines, (std::vector<std::string>{"Error: SceneShake hasn't be set", "SceneShake:createShake: invalid parameter",
                                               "SceneShake:createShake: invalid direction"}));
    // The earlier refusals leave the object usable.
    s.createShake(0.03, 3, true, true);
    EXPECT_EQ(s.movesPerPass(), 8);
    const eng::Vec2 start = scene->getPosition();
    s.playShake(scene.get(), 2);
    // Eight moves of 0.03 s make a pass of 0.24 s, and two passes take 0.48 s. The shake must
    // still run after the first pass and be over at 0.50 s.
    run(0.24);
    EXPECT_GT(scene->getNumberOfRunningActions(), 0u);
    run(0.26);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    // The moves there and back are sums of floats, so the position is compared within a small
    // margin.
    EXPECT_NEAR(scene->getPosition().x, start.x, 1e-3);
    EXPECT_NEAR(scene->getPosition().y, start.y, 1e-3);
}

}  // namespace

// Each board position holds a whole card: on both rows the cards stand side by side inside the
// 640-wide screen, none over its neighbour.
TEST(BattleBoard, ItsPositionsHoldTheCardsSideBySideOnTheScreen) {
    plat::FileUtils::instance().setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});
    auto board = fw::ui::loadLayout("Json/Velmire_Role_Show/Velmire_Role_Show.json");
    auto card = fw::ui::loadLayout("Json/cardTemplate/Hero.json");
    // Cleared as soon as both layouts are loaded and before the first ASSERT, which could leave
    // the test early. There is no fixture here to do it.
    plat::FileUtils::instance().setSearchPaths({});
    ASSERT_TRUE(board && card);
    const float w = card->getContentSize().width;
    // Positions 1 to 6 form one row and 7 to 12 the other.
    for (int first : {1, 7}) {
        std::vector<float> xs;
        for (int i = first; i < first + 6; ++i) {
            auto* pos = fw::ui::seekWidget(board.get(), "RoleBg" + std::to_string(i));
            ASSERT_NE(pos, nullptr) << i;
            // Takes the middle of each position in world coordinates, so that offsets of parent
            // nodes count too.
            xs.push_back(pos->convertToWorldSpace({pos->getContentSize().width / 2, 0}).x);
        }
        // The position numbers need not run from left to right, and the checks below compare
        // neighbours.
        std::sort(xs.begin(), xs.end());
        EXPECT_GE(xs.front() - w / 2, 0) << "row from " << first;
        EXPECT_LE(xs.back() + w / 2, 640) << "row from " << first;
        for (size_t k = 1; k < xs.size(); ++k) EXPECT_GE(xs[k] - xs[k - 1], w) << "row from " << first << ", card " << k;
    }
}

// The cut-ins' pictures are read when the cut-in player is made, not on a cut-in's first frame,
// and stay through the cache's purges until the player releases its images.
TEST_F(CardViews, CutInPicturesAreReadWithThePlayerAndGoWithItsRelease) {
    const char* pictures[] = {"Json/Velmire_PerfectAtk/perfect_bg.png", "Json/PoYiAni/crack.png"};
    // No cut-in has played yet. A purge drops textures that nothing else holds, so the pictures
    // survive it only because the player, made in SetUp, keeps them.
    eng::textureCache().removeUnusedTextures();
    for (const char* p : pictures) EXPECT_NE(eng::textureCache().getTextureForKey(p), nullptr) << p;
    cutIns->releaseCache();
    // The release just gives up the player's hold; the purge is what then takes the pictures out
    // of the cache.
    eng::textureCache().removeUnusedTextures();
    for (const char* p : pictures) EXPECT_EQ(eng::textureCache().getTextureForKey(p), nullptr) << p;
}
