// The world chat: cutting received texts into codes and text, what is sent, row heights, the
// queries on opening and every 5 s, sending with a colour, and the rows drawn from answers.
#include <gtest/gtest.h>

#include "SocialTestSupport.h"
#include "app/layer/ChatLayer.h"
#include "framework/ui/ListView.h"
#include "framework/ui/RichText.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"

using namespace socialtest;
using P = ChatLayer::Piece;

namespace {

TEST(ChatText, ParsingTable) {
    struct Case {
        std::string text;
        std::vector<P> pieces;
        int digit;
    };
    const Case cases[] = {
        {"hi3", {{0, "hi"}}, 3},
        {"/12ok0", {{2, ""}, {0, "ok"}}, 0},
        {"a/11b/15/13c7", {{0, "a"}, {1, ""}, {0, "b"}, {5, ""}, {3, ""}, {0, "c"}}, 7},
        {"/16/1/10x8", {{0, "/16/1/10x"}}, 0},  // not codes; 8 is a digit but no colour
        {"你好", {{0, "你好"}}, 0},               // no digit: a multi-byte last character is kept whole
        {"ok", {{0, "ok"}}, 0},
        {"5", {}, 0},  // a lone digit: nothing shown, the colour stays
        {"", {}, 0},
        {"<#f00>x&lt;1", {{0, "<#f00>x&lt;"}}, 1},  // markup characters are plain text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = ChatLayer::parseText(c.text);
        EXPECT_EQ(p.pieces, c.pieces);
        EXPECT_EQ(p.digit, c.digit);
    }
}

TEST(ChatText, OutgoingTextAndRowHeights) {
    EXPECT_EQ(ChatLayer::outgoingText("hi", 3), "hi3");
    EXPECT_EQ(ChatLayer::outgoingText("", 3), std::nullopt);
    EXPECT_EQ(ChatLayer::outgoingText("\n\t\x7f", 0), std::nullopt);
    EXPECT_EQ(ChatLayer::outgoingText("a\nb\x01", 0), "ab0");
    EXPECT_EQ(ChatLayer::outgoingText("a\xff\xfe" "b", 2), "ab2");
    std::string long_;
    for (int i = 0; i < 120; ++i) long_ += "字";
    const auto sent = ChatLayer::outgoingText(long_, 4);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->size(), 300u + 1);  // 100 characters of three bytes, then the digit
    EXPECT_EQ(sent->back(), '4');

    EXPECT_EQ(ChatLayer::rowHeight(std::string(74, 'a')), 95);
    EXPECT_EQ(ChatLayer::rowHeight(std::string(150, 'a')), 165);  // 95 + 35 × 2
    std::string faces;
    for (int i = 0; i < 31; ++i) faces += "/11";
    EXPECT_EQ(ChatLayer::rowHeight(faces + "0"), 95 + 35 * 2);  // 31 codes: by codes, not bytes
    EXPECT_EQ(ChatLayer::getCurtime(1'700'000'000), "06:13");  // the pinned zone, UTC+8
}

struct Chat : SocialHome {
    ChatLayer* chat = nullptr;
    void SetUp() override {
        SocialHome::SetUp();
        sent.clear();
        auto c = ChatLayer::create();
        running()->addChild(c, 150);
        chat = c.get();
    }
    std::vector<json> queries() {
        std::vector<json> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::MESSAGE_REQ) out.push_back(body);
        return out;
    }
    void press(int tag) { tap(chat->byTag(tag)); }
};

TEST_F(Chat, OpeningAsksForAllThenForWhatIsNewEveryFiveSecondsUntilClosed) {
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(queries()[0], (json{{"MsgType", 1}, {"text", ""}, {"Full", 1}}));
    loop.run(49);
    EXPECT_EQ(queries().size(), 1u);
    loop.run(2);
    ASSERT_EQ(queries().size(), 2u);
    EXPECT_EQ(queries()[1], (json{{"MsgType", 1}, {"text", ""}, {"Full", 0}}));
    loop.run(50);
    EXPECT_EQ(queries().size(), 3u);
    press(ChatLayer::CLOSE);
    EXPECT_EQ(running()->getChildByName("ChatLayer"), nullptr);
    loop.run(200);
    EXPECT_EQ(queries().size(), 3u);
}

TEST_F(Chat, SendingWithAColourAndTheOwnMessageComingBackByQuery) {
    ASSERT_NE(chat->field(), nullptr);
    press(ChatLayer::SEND);  // an empty field sends nothing
    EXPECT_EQ(queries().size(), 1u);
    press(ChatLayer::PALETTE_BTN);
    EXPECT_TRUE(chat->byTag(ChatLayer::PALETTE)->isVisible());
    press(ChatLayer::COLOUR_1 + 2);
    EXPECT_FALSE(chat->byTag(ChatLayer::PALETTE)->isVisible());
    EXPECT_EQ(chat->sendDigit(), 3);
    chat->field()->setString("hi");
    press(ChatLayer::FACE_1 + 1);
    EXPECT_EQ(chat->field()->getString(), "hi/12");
    sent.clear();
    press(ChatLayer::SEND);
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(queries()[0], (json{{"MsgType", 2}, {"text", "hi/123"}}));
    // Refused: the text stays. Accepted: the field empties and what is new is asked for.
    answer(MSG_TYPE::MESSAGE_RSP, {{"Succ", 5}, {"MsgType", 2}});
    EXPECT_EQ(chat->field()->getString(), "hi/12");
    answer(MSG_TYPE::MESSAGE_RSP, {{"Succ", 0}, {"MsgType", 2}});
    EXPECT_EQ(chat->field()->getString(), "");
    ASSERT_EQ(queries().size(), 2u);
    EXPECT_EQ(queries()[1].value("Full", -1), 0);
    // The field never holds more than 100 characters.
    chat->field()->setString(std::string(150, 'x'));
    EXPECT_EQ(chat->field()->getString().size(), 100u);
}

TEST_F(Chat, AnswerRowsShowHeaderTimeAndColouredTextWithFaces) {
    answer(MSG_TYPE::MESSAGE_RSP,
           {{"Succ", 0},
            {"MsgType", 1},
            {"infos",
             {{{"type", 2}, {"text", "hi3"}, {"name", "<b>甲</b>"}, {"zone", 7}, {"time", 1'700'000'000}},
              {{"type", 2}, {"text", "/12ok0"}, {"name", "乙"}, {"zone", 8}, {"time", 1'700'000'060}},
              {{"type", 2}, {"text", std::string(149, 'a') + "1"}, {"name", "丙"}, {"zone", 8}, {"time", 0}}}}});
    auto& items = chat->list()->getItems();
    ASSERT_EQ(items.size(), 3u);
    auto text = [&](size_t row, const char* name) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name, items[row]));
        return t ? t->getString() : "<none>";
    };
    EXPECT_EQ(text(0, "header"), "[7服][<b>甲</b>]:");
    EXPECT_EQ(text(0, "time"), "06:13");
    auto* rich = dynamic_cast<fw::ui::RichText*>(w("message", items[0]));
    ASSERT_NE(rich, nullptr);
    ASSERT_EQ(rich->getElements().size(), 1u);
    auto* hi = dynamic_cast<fw::ui::RichElementText*>(rich->getElements()[0].get());
    ASSERT_NE(hi, nullptr);
    EXPECT_EQ(hi->text, "hi");
    EXPECT_EQ(hi->color(), (eng::Color3B{218, 175, 3}));
    // A face, then text in the default colour: the draw colour is each message's own.
    auto* second = dynamic_cast<fw::ui::RichText*>(w("message", items[1]));
    ASSERT_EQ(second->getElements().size(), 2u);
    EXPECT_EQ(second->getElements()[0]->type(), fw::ui::RichElement::Type::Custom);
    EXPECT_EQ(second->getElements()[1]->color(), (eng::Color3B{109, 58, 33}));
    EXPECT_EQ(items[2]->getContentSize().height, 165);
    EXPECT_EQ(chat->sendDigit(), 0);  // drawing never touches the send colour
}

TEST_F(Chat, TabsSwapPanels) {
    press(ChatLayer::SHOUT_TAB);
    EXPECT_TRUE(chat->byTag(ChatLayer::SHOUT_PANEL)->isVisible());
    EXPECT_FALSE(chat->byTag(ChatLayer::NORMAL_PANEL)->isVisible());
    EXPECT_FALSE(chat->byTag(ChatLayer::SHOUT_TAB)->isEnabled());
    press(ChatLayer::NORMAL_TAB);
    EXPECT_TRUE(chat->byTag(ChatLayer::NORMAL_PANEL)->isVisible());
    EXPECT_TRUE(chat->byTag(ChatLayer::SHOUT_TAB)->isEnabled());
}

}  // namespace
