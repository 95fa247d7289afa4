/*
 * Puts the reward box, the item tip and the item strip into a running scene, then taps them or
 * steps the loop and reads back positions, texts, visibility and parents. The fixture writes small
 * card and arm tables to a temporary folder, which stands first in the search paths, while layouts
 * come from the resource folder behind it. Table folder, loaded tables and search paths are shared
 * by the whole process, so set-up points them at the test data and tear-down resets them. A layer
 * counts as closed when its parent is null; the test's own pointer keeps the object readable after
 * that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/layer/BoxRewardLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/MessageBoxGetItemLayer.h"
#include "config.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "support/TempDir.h"

using apptest::AppFixture;

namespace {

// The shipped layouts, and small tables of our own.
struct RewardWidgets : AppFixture {
    support::TempDir dir;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();

    void SetUp() override {
        AppFixture::SetUp();
        auto& fu = plat::FileUtils::instance();
        // The order matters: the temporary folder is searched before the resources, which still
        // supply the layouts.
        fu.setSearchPaths({dir.path() + "/", std::string(GAME_SOURCE_RES_DIR) + "/"});
        // A path resolved under earlier search paths could otherwise be served again from the
        // cache.
        fu.purgeCachedEntries();
        // The first number of a row is its key, so card 8 has the name, then icon 12 and quality
        // 4. The tip test expects icon 12 to show as photo/smallicon/normal/12.png.
        write("data/cardDef.json", R"({"fields":["name","icon","quality"],"types":"sii","rows":[[8,"赵云",12,4]]})");
        write("data/cardDetailDef.json", R"({"fields":["career"],"types":"s","rows":[[8,"猛将"]]})");
        // Arm 9 supplies the tip's description through its dialog field, and its quality 3 leads
        // to frame3.png. The tip test expects picture 1.png for it, not one numbered after icon 7.
        write("data/armDef.json", R"({"fields":["name","icon","quality","dialog"],"types":"siis","rows":[[9,"青釭剑",7,3,"削铁如泥"]]})");
        // Tables are read from the temporary folder alone once it is set below, so the money texts
        // have to be copied in. The writes above have already created the data folder, which
        // copy_file would not do.
        std::filesystem::copy_file(std::string(GAME_SOURCE_RES_DIR) + "/data/moneyDesc.json", dir.file("data/moneyDesc.json"));
        db::setTableFolder(dir.path() + "/data");
        // Tables loaded by an earlier test would otherwise still answer lookups.
        db::resetTables();
        eng::director().runWithScene(scene);
        // One step lets the director take up the scene before a test adds layers or taps.
        loop.step(0.1);
    }
    void TearDown() override {
        AppFixture::TearDown();
        db::setTableFolder("");
        db::resetTables();
        plat::FileUtils::instance().setSearchPaths({});
        plat::FileUtils::instance().purgeCachedEntries();
    }
    // Creates the parent folders first, since opening a stream does not. The stream is a
    // temporary, so it is flushed and closed at the end of the statement and the file can be read
    // at once.
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel)) << text;
    }
    // Taps a point given in the node's own coordinates, then steps once so that the effect of the
    // tap can be checked. On a null node the ASSERT leaves only this helper, and the calling test
    // goes on.
    void tapAt(eng::Node* n, eng::Vec2 local) {
        ASSERT_NE(n, nullptr);
        loop.tap(n->convertToWorldSpace(local));
        loop.step(0.1);
    }
    void tapCentre(eng::Node* n) {
        // Checked here as well as in tapAt, because the size is read from the node before that
        // call.
        ASSERT_NE(n, nullptr);
        tapAt(n, {n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    // Cell positions in the order of cells(), ready to be compared with a list of expected values.
    static std::vector<float> xs(const BoxRewardLayer& box) {
        std::vector<float> out;
        for (auto* c : box.cells()) out.push_back(c->getPositionX());
        return out;
    }
};

db::RewardItem gold(int64_t n) { return {CONFIG_ITEM_TYPE::MONEY, 1, n}; }

}  // namespace

TEST_F(RewardWidgets, RewardBoxRowsAndCellPlacement) {
    // Row slots: a 0 or absent first type fills nothing; a 0 ends the list.
    const struct {
        std::vector<std::pair<const char*, int64_t>> fields;
        size_t rewards;
    } rows[] = {
        {{}, 0},
        {{{"rewardType1", 0}, {"rewardId1", 1}, {"rewardNum1", 5}}, 0},
        {{{"rewardType1", 3}, {"rewardId1", 1}, {"rewardNum1", 5}, {"rewardType2", 1}, {"rewardId2", 8},
          {"rewardNum2", 1}, {"rewardType3", 0}, {"rewardType4", 2}, {"rewardId4", 9}, {"rewardNum4", 1}},
         2},
    };
    // The third row gives 2 rewards: slots 1 and 2 count, and the 0 in slot 3 ends the reading
    // before the filled slot 4.
    for (const auto& r : rows) {
        auto box = BoxRewardLayer::create();
        scene->addChild(box);
        db::Row row(1);
        for (const auto& [f, v] : r.fields) row.addDesignField(f, v);
        // The fields have to be in place and the row sealed before the box reads it.
        row.seal();
        box->setItemInfo(&row);
        EXPECT_EQ(box->rewards().size(), r.rewards);
        // With no reward the list still holds one cell, the template, hence the minimum of 1.
        ASSERT_EQ(box->cells().size(), std::max<size_t>(r.rewards, 1));
        if (r.rewards == 0) {  // the template as the layout made it
            EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(box->cells()[0], "nameTxt")->getString(), "");
            EXPECT_FLOAT_EQ(box->cells()[0]->getPositionX(), 210);
        }
        // Only one box at a time stands in the scene, and it leaves before the row it was filled
        // from goes out of scope.
        box->removeFromParent();
    }

    // The view is 520 wide and a cell 100: one cell stands centred at c = 210.
    auto box = BoxRewardLayer::create();
    scene->addChild(box);
    box->setButtonCallback(nullptr);
    // A null row is accepted and gives an empty reward list, just like a row without fields.
    box->setItemInfo(nullptr);  // nothing
    EXPECT_TRUE(box->rewards().empty());
    // The first cell stands at 210 - 50 × (n - 1), so 4 cells start at 60 and 5 at 10. For 7 cells
    // that would be -90, and the row starts at 0 instead.
    const struct {
        size_t n;
        std::vector<float> x;
    } rowsOf[] = {
        {1, {210}},
        {2, {160, 260}},
        {3, {110, 210, 310}},
        {4, {60, 160, 260, 360}},
        {5, {10, 110, 210, 310, 410}},
        {7, {0, 100, 200, 300, 400, 500, 600}},  // wider than the view: the inner area grows
        {2, {160, 260}},  // filled again: the earlier clones go
    };
    // One box serves all these rows, so each fill must also undo the one before it. After 7 cells
    // the last row of 2 must be centred again.
    for (const auto& r : rowsOf) {
        box->setItemInfo(std::vector<db::RewardItem>(r.n, gold(100)));
        EXPECT_EQ(xs(*box), r.x) << r.n;
        // The inner width never falls below the view: 5 cells keep 520, 7 cells need 700, and the
        // next fill with 2 brings it back to 520.
        EXPECT_EQ(box->scrollView()->getInnerContainerSize().width, std::max(520.0f, 100.0f * r.n)) << r.n;
    }
    // Adds 1 for each listed cell that still has a parent, so a cell that is listed but detached
    // would lower the count.
    size_t cellsInView = 0;
    for (auto* n : box->cells()) cellsInView += n->getParent() != nullptr;
    EXPECT_EQ(cellsInView, 2u);
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(box->cells()[1], "nameTxt")->getString(), "金币X100");
}

TEST_F(RewardWidgets, RewardBoxButtonAndPanel) {
    auto box = BoxRewardLayer::create();
    scene->addChild(box, 2);
    box->setItemInfo(std::vector<db::RewardItem>{gold(10)});
    ASSERT_NE(box->okButton(), nullptr);
    ASSERT_NE(box->costImage(), nullptr);

    // Without a callback the tap neither closes the box nor plays a sound.
    tapCentre(box->okButton());  // no callback yet: nothing
    EXPECT_EQ(box->getParent(), scene.get());
    EXPECT_TRUE(audio->effectsPlayed().empty());

    int asked = 0;
    bool allow = false;
    // The lambda captures both variables by reference, so setting allow later changes the answer
    // without a new callback. Its return value decides whether the box closes.
    box->setButtonCallback([&] { ++asked; return allow; });
    tapCentre(box->okButton());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->getParent(), scene.get());  // the caller said no
    allow = true;
    tapCentre(box->okButton());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(box->getParent(), nullptr);
    // Two sounds for three taps: the refused and the allowed tap each click, while the one made
    // before the callback was set is silent.
    EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{SOUNDS_FX::NORMALBTN, SOUNDS_FX::NORMALBTN}));

    auto other = BoxRewardLayer::create();
    scene->addChild(other, 2);
    tapAt(other->panel(), {10, 10});  // the dimmed panel outside the box
    EXPECT_EQ(other->getParent(), nullptr);
    // Only the newest sound is compared, because the list still holds the two button clicks from
    // above.
    EXPECT_EQ(audio->effectsPlayed().back(), SOUNDS_FX::CLOSEBTN);
}

TEST_F(RewardWidgets, ItemTipByKind) {
    // Read from the message table rather than written out, so the expected texts follow that
    // table.
    const std::string altarName = msgText("ALTAR_TRAP", "NAME"), altarDesc = msgText("ALTAR_TRAP", "DESC");
    const struct {
        int kind;
        int64_t id;
        // Absent and 0 both hide the amount; any other number in the cases is shown.
        std::optional<int64_t> num;
        std::string name, desc, amount;  // amount "" : hidden with "Own"
        std::string picture, frame;
        float scale;
    } cases[] = {
        {CONFIG_ITEM_TYPE::MONEY, 1, 2500, "金币", "通用货币，可用于各种消费", "2500", "photo/moneyIcon/money1.png", "", 0.8f},
        {CONFIG_ITEM_TYPE::MONEY, 1, 25000, "金币", "通用货币，可用于各种消费", "25K", "photo/moneyIcon/money1.png", "", 0.8f},
        {CONFIG_ITEM_TYPE::MONEY, 1, std::nullopt, "金币", "通用货币，可用于各种消费", "", "photo/moneyIcon/money1.png", "", 0.8f},
        {CONFIG_ITEM_TYPE::MONEY, 1, 0, "金币", "通用货币，可用于各种消费", "", "photo/moneyIcon/money1.png", "", 0.8f},
        {CONFIG_ITEM_TYPE::CARD, 8, 1, "赵云", "猛将", "1", "photo/smallicon/normal/12.png", "border/s_yellowkuang.png", 0.8f},
        {CONFIG_ITEM_TYPE::ARM, 9, 3, "青釭剑", "削铁如泥", "3", "photo/itemIcon/1.png", "photo/newAssets/quality/frame3.png", 0.245f},
        {CONFIG_ITEM_TYPE::TILI, 0, 60, "体力", "体力", "60", itemDetailLayer::kStaminaPicture, "", 0.8f},
        {Common::ALTAR_TRAP_KIND, 0, std::nullopt, altarName, altarDesc, "", itemDetailLayer::kAltarTrapPicture, "", 0.8f},
        {77, 1, 5, "", "", "5", "", "", 0},
    };
    // The amounts show the short form: 2500 stays as it is and 25000 becomes 25K. The unknown kind
    // 77 has no name, description or picture, yet its amount 5 is still shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.id);
        auto tip = itemDetailLayer::create(c.kind, c.id, c.num);
        scene->addChild(tip);
        EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tip, "ItemNameTTF")->getString(), c.name);
        auto* num = fw::ui::seekWidget<fw::ui::Text>(tip, "Label_ItemNum");
        EXPECT_EQ(num->isVisible(), !c.amount.empty());
        // The "Own" caption follows the amount, so it never stands alone without a number.
        EXPECT_EQ(fw::ui::seekWidget(tip, "Own")->isVisible(), !c.amount.empty());
        if (!c.amount.empty()) {
            EXPECT_EQ(num->getString(), c.amount);
        }
        ASSERT_NE(tip->descriptionLabel(), nullptr);
        EXPECT_EQ(tip->descriptionLabel()->getString(), c.desc);
        // The description box has the same size and place for each kind, even where the text is
        // empty.
        EXPECT_EQ(tip->descriptionLabel()->getDimensions(), (eng::Size{300, 56}));
        EXPECT_EQ(tip->descriptionLabel()->getPosition(), (eng::Vec2{-155, 0}));
        auto* pic = dynamic_cast<eng::Sprite*>(tip->picture());
        if (c.picture.empty()) {
            EXPECT_EQ(tip->picture(), nullptr);
        } else {
            ASSERT_NE(pic, nullptr);
            EXPECT_EQ(pic->getImageName(), c.picture);
            EXPECT_FLOAT_EQ(pic->getScale(), c.scale);
            auto* frame = pic->getChildByName<eng::Sprite>("frame");
            // A missing frame is compared as an empty name, so one check covers the kinds with a
            // frame and those without.
            EXPECT_EQ(frame ? frame->getImageName() : "", c.frame);
        }
        tip->removeFromParent();
    }

    auto tip = itemDetailLayer::create(CONFIG_ITEM_TYPE::MONEY, 1, 5);
    scene->addChild(tip);
    ASSERT_NE(tip->grayPanel(), nullptr);
    // The panel is as large as the window, so a tap near its corner is enough to close the tip.
    EXPECT_EQ(tip->grayPanel()->getContentSize(), eng::director().getWinSize());
    tapAt(tip->grayPanel(), {10, 10});
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_TRUE(audio->effectsPlayed().empty());  // closes without a sound
}

// Checks the layout of the icons and amounts first, then follows the strip through time in loop
// steps of 0.1 s.
TEST_F(RewardWidgets, ItemStripOpensLateAndGoesAfterTwoSeconds) {
    // The second number of each pair is the amount written next to the icon.
    auto strip = messageBoxGetItemLayer::create({{1, 100}, {2, 20}, {40, 3}});
    scene->addChild(strip);
    auto* bg = strip->strip();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPosition(), (eng::Vec2{320, 480}));
    std::vector<float> iconXs;
    std::vector<std::string> amounts;
    // Icons and amounts are told apart by type and gathered in child order, so both lists below
    // also check that the items keep the order they were given in.
    for (const auto& child : bg->getChildren()) {
        if (auto* icon = dynamic_cast<eng::Sprite*>(child.get())) {
            iconXs.push_back(icon->getPositionX());
            EXPECT_FLOAT_EQ(icon->getScale(), 0.6f);
            EXPECT_FLOAT_EQ(icon->getPositionY(), bg->getContentSize().height / 2 - 25);
        } else if (auto* text = dynamic_cast<fw::ui::Text*>(child.get())) {
            amounts.push_back(text->getString());
        }
    }
    // About 228.3, with a step of 92 from one icon to the next, so the others stand near 320.3 and
    // 412.3.
    const float first = 640.0f / 3 + 15;
    EXPECT_EQ(iconXs, (std::vector<float>{first, first + 92, first + 184}));
    EXPECT_EQ(amounts, (std::vector<std::string>{"100", "20", "3"}));

    loop.run(4);  // 0.4 s
    // The strip exists from the start but stays hidden at first. It shows between 0.4 s and 0.6 s,
    // and by then it already has its full height.
    EXPECT_FALSE(bg->isVisible());
    loop.run(2);  // 0.6 s
    EXPECT_TRUE(bg->isVisible());
    EXPECT_FLOAT_EQ(bg->getScaleY(), 1);
    loop.run(18);  // 2.4 s
    EXPECT_EQ(strip->getParent(), scene.get());
    // Now at 2.6 s: the whole layer leaves the scene by itself, without a tap.
    loop.run(2);
    EXPECT_EQ(strip->getParent(), nullptr);

    auto empty = messageBoxGetItemLayer::create({});
    scene->addChild(empty);
    // 4 s, well past the time at which a filled strip has gone.
    loop.run(40);
    EXPECT_EQ(empty->getParent(), scene.get());  // stays, showing nothing
    EXPECT_TRUE(empty->getChildren().empty());
}
