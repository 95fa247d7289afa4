/*
 * Checks the picture, text and reward helpers of Common against a small resource tree written for
 * each test. The lookup fixture points the search paths and the table folder at a temporary
 * directory. For money and item icons the returned path tells the outcome: a full path under that
 * directory when the file was found, a relative default when it was not. The drawing fixture adds
 * richer tables and a manual loop, for tests that fill cells, create icons and run a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ManualLoop.h"
#include "support/TempDir.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"
#include "framework/ui/Text.h"
#include "app/AppConfig.h"
#include "app/data/Common.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "platform/FileUtils.h"

namespace {

struct CommonLookup : ::testing::Test {
    // Destroyed with the fixture, after TearDown, so the files outlast the search paths and the
    // table folder that refer to them.
    support::TempDir dir;
    std::vector<std::string> savedPaths;
    void SetUp() override {
        GAME_CONFIG().reset();
        auto& fu = plat::FileUtils::instance();
        fu.setSearchPaths({dir.path() + "/"});
        // Purged after the switch, so that no path resolved under earlier search paths answers for
        // this folder.
        fu.purgeCachedEntries();
        touch("photo/moneyIcon/money3.png");
        touch("photo/itemIcon/7.png");
        std::filesystem::create_directories(dir.path() + "/data");
        // A row starts with its id, which `fields` does not name, and `types` holds one letter per
        // field. This table has no `dialog` column, which ItemDescriptions relies on.
        write("data/cardDetailDef.json", R"({"fields":["career"],"types":"s","rows":[[5,"侦查型"]]})");
        write("data/armDef.json", R"({"fields":["name"],"types":"s","rows":[[9,"青釭剑"]]})");
        db::setTableFolder(dir.path() + "/data");
    }
    void TearDown() override {
        // The table folder, search paths and configuration are shared by the whole process, so
        // they are put back for the next test. The cached entries go too, as they may name files
        // about to be deleted.
        db::setTableFolder("");
        plat::FileUtils::instance().setSearchPaths({});
        plat::FileUtils::instance().purgeCachedEntries();
        GAME_CONFIG().reset();
    }
    // One byte is enough: the lookup tests compare paths and need the file only to exist.
    void touch(const std::string& rel) { write(rel, "x"); }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything looks for it.
        std::ofstream(dir.file(rel)) << text;
    }
};

}  // namespace

TEST_F(CommonLookup, PicturesHonourTheSwitches) {
    EXPECT_EQ(Common::getIconPathById(5, true), "photo/icon/sex/5.png");
    // Passing true picks the sex folder only while this switch is on; with it off the same call
    // answers from the normal folder.
    GAME_CONFIG().set("SEXPIC", false);
    EXPECT_EQ(Common::getIconPathById(5, true), "photo/icon/normal/5.png");
    EXPECT_EQ(Common::getHugeIconPathById(102, false), "photo/imgs/normal/102.png");
    // The filter swaps huge pictures 102 and 103 for picture 1 and leaves 5 alone.
    GAME_CONFIG().set("filter", true);
    EXPECT_EQ(Common::getHugeIconPathById(102, false), "photo/imgs/normal/1.png");
    EXPECT_EQ(Common::getHugeIconPathById(103, false), "photo/imgs/normal/1.png");
    EXPECT_EQ(Common::getHugeIconPathById(5, false), "photo/imgs/normal/5.png");
    EXPECT_EQ(Common::getIconPathById(102, false), "photo/icon/normal/102.png");  // never filtered
}

TEST_F(CommonLookup, FallbacksAndBorders) {
    // SetUp wrote pictures only for money 3 and item 7, so these two resolve to full paths. Money
    // 40 and item 8 have no file and fall back to picture 1.
    EXPECT_EQ(Common::getMoneyIconByType(3), dir.file("photo/moneyIcon/money3.png"));
    EXPECT_EQ(Common::getMoneyIconByType(40), "photo/moneyIcon/money1.png");
    EXPECT_EQ(Common::getArmIconById(7), dir.file("photo/itemIcon/7.png"));
    EXPECT_EQ(Common::getArmIconById(8), "photo/itemIcon/1.png");
    EXPECT_EQ(Common::getShopItemIconById(12), "Json/MallLayer/baoxiang.png");
    EXPECT_EQ(Common::getDayBgByLevelId(3), "bg/baitian/0.png");
    // Qualities beyond the ends take the nearest colour: -1 is green like 0 and 1, and 7 is red
    // like 5.
    const std::pair<int, const char*> borders[] = {{0, "border/s_greenkuang.png"}, {1, "border/s_greenkuang.png"},
                                                  {2, "border/s_bluekuang.png"},  {3, "border/s_purplekuang.png"},
                                                  {4, "border/s_yellowkuang.png"}, {5, "border/s_redkuang.png"},
                                                  {7, "border/s_redkuang.png"},   {-1, "border/s_greenkuang.png"}};
    // The streamed q names the failing quality, since all the cases share one assertion.
    for (const auto& [q, path] : borders) EXPECT_EQ(Common::getSmallIconBorderByQuality(q), path) << q;
}

TEST_F(CommonLookup, ItemDescriptions) {
    // A card's text is its `career` column. Id 6 has no row and gives an empty string, not an
    // error.
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::CARD, 5), "侦查型");
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::CARD, 6), "");
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::ARM, 9), "");  // a row without `dialog`
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::TILI, 0), "体力");
    EXPECT_FALSE(Common::getItemDesc(Common::ALTAR_TRAP_KIND, 0).empty());
    // SetUp writes tables for cards and arms only. An item without a table and the unknown type 99
    // both give an empty text.
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::ITEM, 1), "");
    EXPECT_EQ(Common::getItemDesc(99, 1), "");
}

TEST(CommonMisc, FileNameAndTimings) {
    // A result needs both a slash and a plain extension: "a/b/c" has no dot, "c.png" has no slash,
    // and "p-g" contains a hyphen.
    EXPECT_EQ(Common::getFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(Common::getFileName("a/b/c"), std::nullopt);
    EXPECT_EQ(Common::getFileName("c.png"), std::nullopt);
    EXPECT_EQ(Common::getFileName("a/c.p-g"), std::nullopt);
    EXPECT_DOUBLE_EQ(Common::getAttackTimeManage().hitCardTime, 1.2);
    // Equal addresses show that the timings are one shared object returned by reference, not a
    // copy per call.
    EXPECT_EQ(&Common::getAttackTimeManage(), &Common::getAttackTimeManage());
}

namespace {

struct CommonDraw : CommonLookup {
    // As a member of the derived fixture, the loop is in place before SetUp runs and is destroyed
    // before the base's folder.
    support::ManualLoop loop;
    void SetUp() override {
        // Must run first: it sets the table folder and writes the plain armDef.json that is
        // overwritten below.
        CommonLookup::SetUp();
        write("data/cardDef.json", R"({"fields":["name","icon","quality"],"types":"sii","rows":[[8,"赵云",12,4]]})");
        write("data/armDef.json", R"({"fields":["name","icon","quality"],"types":"sii","rows":[[9,"青釭剑",7,3]]})");
        std::filesystem::copy_file(std::string(GAME_SOURCE_RES_DIR) + "/data/moneyDesc.json", dir.file("data/moneyDesc.json"));
        // Reset once the files are in place, so that tables read earlier do not answer for the new
        // ones.
        db::resetTables();
    }
    void TearDown() override {
        eng::director().reset();
        CommonLookup::TearDown();
    }
    eng::Ptr<fw::ui::Widget> cell() {
        auto root = fw::ui::Layout::create();
        // The first element spells out the pair type so that the list's element type can be
        // deduced; the other two convert to it.
        for (auto [name, w] : {std::pair<const char*, eng::Ptr<fw::ui::Widget>>{"nameTxt", fw::ui::Text::create()},
                               {"itemImg", fw::ui::ImageView::create()}, {"frameImg", fw::ui::ImageView::create()}}) {
            w->setName(name);
            root->addChild(w);
        }
        return root;
    }
    std::string nameOf(eng::Node* c) { return fw::ui::seekWidget<fw::ui::Text>(c, "nameTxt")->getString(); }
    fw::ui::ImageView* image(eng::Node* c, const char* n) { return fw::ui::seekWidget<fw::ui::ImageView>(c, n); }
};

}  // namespace

TEST_F(CommonDraw, RewardCells) {
    auto c = cell();
    // Row 8 has icon 12 and quality 4, hence picture 12.png and the yellow border.
    Common::setGoodItem(c, {CONFIG_ITEM_TYPE::CARD, 8, 3});
    EXPECT_EQ(nameOf(c), "赵云x3");
    EXPECT_EQ(image(c, "itemImg")->getImage(), "photo/smallicon/normal/12.png");
    EXPECT_TRUE(image(c, "frameImg")->isVisible());
    EXPECT_EQ(image(c, "frameImg")->getImage(), "border/s_yellowkuang.png");

    // Reusing the cell shows that the border left visible by the card is hidden again. The amount
    // 25000 is shortened to 25K after a capital X, whereas cards and arms use a small x.
    Common::setGoodItem(c, {CONFIG_ITEM_TYPE::MONEY, 40, 25000});  // no picture for 40: still asked for
    EXPECT_EQ(nameOf(c), "兑换币X25K");
    EXPECT_EQ(image(c, "itemImg")->getImage(), "photo/moneyIcon/money40.png");
    EXPECT_FALSE(image(c, "frameImg")->isVisible());

    Common::setGoodItem(c, {CONFIG_ITEM_TYPE::ARM, 9, 2});
    EXPECT_EQ(nameOf(c), "青釭剑x2");
    EXPECT_FLOAT_EQ(image(c, "itemImg")->getScale(), 0.3f);

    Common::setGoodItem(c, {CONFIG_ITEM_TYPE::TILI, 0, 12000});
    EXPECT_EQ(nameOf(c), "体力X12K");
}

TEST_F(CommonDraw, IconsAndTheRewardTip) {
    // A count of 1 gets no number label; the count of 2 below gets "x2".
    auto one = Common::createIconByType(CONFIG_ITEM_TYPE::MONEY, 3, "NORMAL", 1);
    EXPECT_EQ(one->getChildByName("numLabel"), nullptr);
    auto two = Common::createIconByType(CONFIG_ITEM_TYPE::MONEY, 3, "SMALL", 2);
    auto* label = two->getChildByName<eng::Label>("numLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "x2");
    EXPECT_FLOAT_EQ(two->getScale(), 0.8f);
    // A size name stands for a different scale in each type: SMALL is 0.8 for money but 0.22 for
    // an arm.
    EXPECT_FLOAT_EQ(Common::createIconByType(CONFIG_ITEM_TYPE::ARM, 9, "SMALL")->getScale(), 0.22f);
    // An unknown type gives null, so a caller has to check before using the icon.
    EXPECT_EQ(Common::createIconByType(99, 1), nullptr);

    auto scene = eng::Scene::create();
    // The tip is added to the running scene, so one must be running before showReward is called.
    eng::director().runWithScene(scene);
    // The second argument delays the tip: it is a child at once but stays invisible for 0.3 s. It
    // is visible after 4 steps (0.4 s) and has been removed after 11 (1.1 s).
    Common::showReward({CONFIG_ITEM_TYPE::ARM, 9, 3}, 0.3);
    auto* tip = scene->getChildByName("rewardTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getChildByName<eng::Label>("text")->getString(), " x 1");
    EXPECT_FALSE(tip->isVisible());
    loop.run(4);
    EXPECT_TRUE(tip->isVisible());
    loop.run(7);
    EXPECT_EQ(scene->getChildByName("rewardTip"), nullptr);
}

TEST_F(CommonDraw, OutlinedLabelsTakeTheirColour) {
    // Without a colour argument the text is white; below, the second and third arguments become
    // the position.
    EXPECT_EQ(Common::createLabel("关羽")->getTextColor(), eng::Color3B::white());
    auto red = Common::createLabel("张飞", 10, 20, 30, {200, 30, 30});
    EXPECT_EQ(red->getTextColor(), (eng::Color3B{200, 30, 30}));
    EXPECT_EQ(red->getPosition(), (eng::Vec2{10, 20}));
}
