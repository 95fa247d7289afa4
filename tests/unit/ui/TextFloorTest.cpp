// The text floor: a visible text counts at its size on the screen, its ancestors' scale applied;
// hidden, see-through and empty texts do not count.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "framework/ui/RichText.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextFloor.h"

TEST(TextFloor, CountsEachShownTextAtItsSizeOnTheScreen) {
    auto root = eng::Node::create();
    root->setName("root");
    auto half = eng::Node::create();
    half->setName("half");
    half->setScale(0.5f);
    root->addChild(half);
    // The parent keeps the node alive once n goes out of scope, so the raw pointer returned stays
    // good while the tree stands.
    auto add = [](eng::Node* parent, eng::Ptr<eng::Node> n, const char* name) {
        n->setName(name);
        parent->addChild(n);
        return n.get();
    };
    add(root.get(), fw::ui::Text::create("十六", "", 16), "sixteen");          // on the floor: fine
    add(root.get(), fw::ui::Text::create("十四", "", 14), "fourteen");         // below
    // Ancestor scale decides here: 28 * 0.5 = 14 is reported, while 40 * 0.5 = 20 passes.
    add(half, eng::Label::create("二十八", "", 28), "halved28");               // 14 on the screen
    add(half, eng::Label::create("四十", "", 40), "halved40");                 // 20: fine
    // This text and the next three are size 8, far below the floor, so only being empty, blank,
    // hidden or fully transparent can keep them out of the result.
    add(root.get(), fw::ui::Text::create("", "", 8), "empty");
    add(root.get(), fw::ui::Text::create("  ", "", 8), "blank");
    add(root.get(), fw::ui::Text::create("藏", "", 8), "hidden")->setVisible(false);
    add(root.get(), fw::ui::Text::create("透", "", 8), "clear")->setOpacity(0);
    auto* rich = dynamic_cast<fw::ui::RichText*>(add(root.get(), fw::ui::RichText::create(), "rich"));
    // Elements of one rich text are judged one by one: 24 passes and 12 is reported, under the
    // path of the widget that holds them.
    rich->pushBackElement(fw::ui::RichElementText::create(1, {255, 255, 255}, 255, "大", "", 24));
    rich->pushBackElement(fw::ui::RichElementText::create(2, {255, 255, 255}, 255, "小", "", 12));

    std::vector<std::string> found;
    for (const auto& t : fw::ui::textsBelowFloor(*root)) found.push_back(t.path + " " + t.text + " " + std::to_string(int(t.height)));
    // The order is checked too: "half" was added to the root first, so its label comes before
    // "fourteen".
    EXPECT_EQ(found, (std::vector<std::string>{"root/half/halved28 二十八 14", "root/fourteen 十四 14", "root/rich 小 12"}));
}
