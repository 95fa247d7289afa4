#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "app/AppConfig.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "platform/FileUtils.h"

namespace {

struct CommonLookup : ::testing::Test {
    support::TempDir dir;
    std::vector<std::string> savedPaths;
    void SetUp() override {
        GAME_CONFIG().reset();
        auto& fu = plat::FileUtils::instance();
        fu.setSearchPaths({dir.path() + "/"});
        fu.purgeCachedEntries();
        touch("photo/moneyIcon/money3.png");
        touch("photo/itemIcon/7.png");
        std::filesystem::create_directories(dir.path() + "/data");
        write("data/cardDetailDef.json", R"({"fields":["career"],"types":"s","rows":[[5,"侦查型"]]})");
        write("data/armDef.json", R"({"fields":["name"],"types":"s","rows":[[9,"青釭剑"]]})");
        db::setTableFolder(dir.path() + "/data");
    }
    void TearDown() override {
        db::setTableFolder("");
        plat::FileUtils::instance().setSearchPaths({});
        plat::FileUtils::instance().purgeCachedEntries();
        GAME_CONFIG().reset();
    }
    void touch(const std::string& rel) { write(rel, "x"); }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel)) << text;
    }
};

}  // namespace

TEST_F(CommonLookup, PicturesHonourTheSwitches) {
    EXPECT_EQ(Common::getIconPathById(5, true), "photo/icon/sex/5.png");
    GAME_CONFIG().set("SEXPIC", false);
    EXPECT_EQ(Common::getIconPathById(5, true), "photo/icon/normal/5.png");
    EXPECT_EQ(Common::getHugeIconPathById(102, false), "photo/imgs/normal/102.png");
    GAME_CONFIG().set("filter", true);
    EXPECT_EQ(Common::getHugeIconPathById(102, false), "photo/imgs/normal/1.png");
    EXPECT_EQ(Common::getHugeIconPathById(103, false), "photo/imgs/normal/1.png");
    EXPECT_EQ(Common::getHugeIconPathById(5, false), "photo/imgs/normal/5.png");
    EXPECT_EQ(Common::getIconPathById(102, false), "photo/icon/normal/102.png");  // never filtered
}

TEST_F(CommonLookup, FallbacksAndBorders) {
    EXPECT_EQ(Common::getMoneyIconByType(3), dir.file("photo/moneyIcon/money3.png"));
    EXPECT_EQ(Common::getMoneyIconByType(40), "photo/moneyIcon/money1.png");
    EXPECT_EQ(Common::getArmIconById(7), dir.file("photo/itemIcon/7.png"));
    EXPECT_EQ(Common::getArmIconById(8), "photo/itemIcon/1.png");
    EXPECT_EQ(Common::getShopItemIconById(12), "Json/MallLayer/baoxiang.png");
    EXPECT_EQ(Common::getDayBgByLevelId(3), "bg/baitian/0.png");
    const std::pair<int, const char*> borders[] = {{0, "border/s_greenkuang.png"}, {1, "border/s_greenkuang.png"},
                                                  {2, "border/s_bluekuang.png"},  {3, "border/s_purplekuang.png"},
                                                  {4, "border/s_yellowkuang.png"}, {5, "border/s_redkuang.png"},
                                                  {7, "border/s_redkuang.png"},   {-1, "border/s_greenkuang.png"}};
    for (const auto& [q, path] : borders) EXPECT_EQ(Common::getSmallIconBorderByQuality(q), path) << q;
}

TEST_F(CommonLookup, ItemDescriptions) {
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::CARD, 5), "侦查型");
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::CARD, 6), "");
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::ARM, 9), "");  // a row without `dialog`
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::TILI, 0), "体力");
    EXPECT_FALSE(Common::getItemDesc(Common::ALTAR_TRAP_KIND, 0).empty());
    EXPECT_EQ(Common::getItemDesc(CONFIG_ITEM_TYPE::ITEM, 1), "");
    EXPECT_EQ(Common::getItemDesc(99, 1), "");
}

TEST(CommonMisc, FileNameAndTimings) {
    EXPECT_EQ(Common::getFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(Common::getFileName("a/b/c"), std::nullopt);
    EXPECT_EQ(Common::getFileName("c.png"), std::nullopt);
    EXPECT_EQ(Common::getFileName("a/c.p-g"), std::nullopt);
    EXPECT_DOUBLE_EQ(Common::getAttackTimeManage().hitCardTime, 1.2);
    EXPECT_EQ(&Common::getAttackTimeManage(), &Common::getAttackTimeManage());
}
