// The mailbox model and screen: the list as the answers and pushes leave it, the model's own
// removal of received mails, the gauge and buttons, the receive lock, the floating attachments and
// the attachment panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SocialTestSupport.h"
#include "engine/Sprite.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"

using namespace socialtest;

namespace {

// Events are kept as strings in one vector so that a test can check their order. For GET_MAIL the
// size of the list at that moment is noted too, which shows whether mails had already left the
// model when listeners were called. Error texts are only counted, through the replaced backend
// hook.
struct Mail : SocialHome {
    int errors = 0;
    std::vector<std::string> events;
    fw::Subscription a, b;
    void SetUp() override {
        SocialHome::SetUp();
        playerdeps::backend().showErrorTips = [this](int64_t) { ++errors; };
        a = mails().addEventListener(EVENT_CODE::GET_MAIL, [this](const fw::EventRecord&) {
            events.push_back("get:" + std::to_string(mails().getMails().size()));
        });
        b = mails().addEventListener(EVENT_CODE::UPDATA_MAIL, [this](const fw::EventRecord&) { events.push_back("update"); });
    }
    std::string text(const std::string& name, eng::Node* root = nullptr) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name, root));
        return t ? t->getString() : "<none>";
    }
    // The floating rewards are direct children of the running scene, not of the mailbox. Hidden
    // ones are included, so a tip counts from its creation, before its delay has passed.
    std::vector<eng::Node*> tips() {
        std::vector<eng::Node*> out;
        for (const auto& c : running()->getChildren())
            if (c->getName() == "rewardTip") out.push_back(c.get());
        return out;
    }
};

TEST_F(Mail, AnswersAndPushesShapeTheList) {
    setMails({mail(1), mail(2)});
    EXPECT_EQ(wids(), (std::vector<int64_t>{1, 2}));
    // An empty query answer reads as one without mails: the list stays.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::QUERY}, {"Mails", json::array()}});
    EXPECT_EQ(wids(), (std::vector<int64_t>{1, 2}));
    // 19 held, three pushed: 22, then the two held ones the answer names leave: 20.
    json many = json::array();
    for (int64_t w = 1; w <= 19; ++w) many.push_back(mail(w));
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::QUERY}, {"Mails", many}});
    // The three new mails are appended first, giving 22, which is over the cap of 20. Only then
    // are the named mails 3 and 5 taken out, leaving 20. With the steps swapped the held 19 would
    // be under the cap and nothing would leave.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::MAIL_CHG},
                                {"Mails", {mail(20), mail(21), mail(22)}}, {"Wids", {3, 5}}});
    ASSERT_EQ(mails().getMails().size(), 20u);
    const auto held = wids();
    // Pushed mails go to the end of the list, so the newest stands last.
    EXPECT_EQ(held.back(), 22);
    EXPECT_EQ(std::count(held.begin(), held.end(), 3), 0);
    // Below the cap the push's WIDs remove nothing.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::MAIL_CHG}, {"Mails", json::array()}, {"Wids", {1}}});
    // Exactly 20 is not over the cap, so mail 1 stays although the push names it.
    EXPECT_EQ(mails().getMails().size(), 20u);
    // A refused answer: its error text, no event, the list unchanged.
    events.clear();
    // The answer names held mails, but a nonzero Succ stops it before its WIDs are used.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 7}, {"MsgType", MailMgr::GETALL}, {"Wids", {1, 2}}});
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(mails().getMails().size(), 20u);
}

// One title that is not UTF-8 (as the bytes came) costs its bad bytes, not the mailbox.
TEST_F(Mail, ATitleThatIsNotUtf8KeepsEveryMail) {
    // The bad bytes cannot go in through the JSON value, because the library refuses to write out
    // invalid UTF-8. A marker is encoded instead and overwritten in the finished bytes.
    json bad = mail(2);
    bad["Title"] = "@@bad@@";
    std::string bytes =
        support::serverBytes(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::QUERY}, {"Mails", {mail(1), bad, mail(3)}}});
    const size_t at = bytes.find("@@bad@@");
    ASSERT_NE(at, std::string::npos);
    // Seven bytes replace seven: three for the character, one stray, two of the cut one and the
    // mark. Keeping the length equal leaves any length written into the packet correct.
    bytes.replace(at, 7, "\xe9\x82\xae\xff\xe4\xbb!");  // 邮, a stray byte, a cut character, !
    answerDecoded(MSG_TYPE::MAIL_RES, support::decodeAsClient(MSG_TYPE::MAIL_RES, bytes));
    EXPECT_EQ(wids(), (std::vector<int64_t>{1, 2, 3}));
    ASSERT_EQ(mails().getMails().size(), 3u);
    // Each bad byte becomes one replacement character: one for the stray byte and two for the cut
    // character, three in all. The good character before them and the mark after them survive.
    EXPECT_EQ(plat::jsonText(mails().getMails()[1], "Title"), "邮\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!");
    EXPECT_EQ(plat::jsonText(mails().getMails()[2], "Title"), "邮件3");
}

// No screen is opened here, so the removal must be the model's own work. GET_MAIL goes out while
// the received mails are still held, because the screen needs their attachments; they are removed
// next, and the update event follows.
TEST_F(Mail, ReceivedMailsLeaveTheModelAfterGetMailAlsoWithTheMailboxClosed) {
    setMails({mail(1), mail(2), mail(3)});
    events.clear();
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::GET}, {"Wids", {2}}});
    EXPECT_EQ(events, (std::vector<std::string>{"get:3", "update"}));  // GET_MAIL sees the list before
    EXPECT_EQ(wids(), (std::vector<int64_t>{1, 3}));
    // Mail 99 is not held. An unknown WID is skipped and does not stop the others from leaving.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::GETALL}, {"Wids", {1, 3, 99}}});
    EXPECT_TRUE(mails().getMails().empty());
}

TEST_F(Mail, RequestsAndDates) {
    mails().onMailGet(42);
    mails().onMailGetAll();
    ASSERT_EQ(sent.size(), 2u);
    // The type tells the two requests apart: 3 receives the one mail named by Wid, 4 receives all
    // and sends Wid 0.
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 3}, {"Wid", 42}}));
    // Eight hours on from 22:13:20 is 06:13:20 of the next day, so a date taken in UTC would show
    // the 14th.
    EXPECT_EQ(sent[1].second, (json{{"MsgType", 4}, {"Wid", 0}}));
    // 2023-11-14 22:13:20 UTC is the 15th in the pinned zone (UTC+8).
    EXPECT_EQ(MailMgr::FormatTime(1'700'000'000), formatText(MESSAGE_TIPS("MAIL_TIME"), {"2023", "11", "15"}));
}

TEST_F(Mail, GaugeEmptyLabelAndReceiveAllFollowTheCount) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 20);
    struct Case {
        int mails;
        const char* gauge;
        float percent;
        bool empty, all;
    };
    // The bar is the count over 20 in percent: 1 gives 5, 2 gives 10, and 25 would give 125 but
    // stops at 100, while the text still says 25/20. Receiving all is offered from two mails on,
    // since one has its own button.
    for (const Case c : {Case{0, "0/20", 0, true, false}, Case{1, "1/20", 5, false, false},
                         Case{2, "2/20", 10, false, true}, Case{25, "25/20", 100, false, true}}) {
        json list = json::array();
        for (int64_t k = 1; k <= c.mails; ++k) list.push_back(mail(k));
        // The list is set directly, because a query answer without mails leaves the list as it was
        // and could not produce the case of zero. The answer that follows only makes the open
        // screen draw again.
        mails().setMails({list.begin(), list.end()});
        answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::QUERY}});
        SCOPED_TRACE(c.mails);
        EXPECT_EQ(text("num_label"), c.gauge);
        EXPECT_FLOAT_EQ(dynamic_cast<fw::ui::LoadingBar*>(w("ProgressBar"))->getPercent(), c.percent);
        EXPECT_EQ(w("MailNull_label")->isVisible(), c.empty);
        EXPECT_EQ(w("AllReceive_btn")->isVisible(), c.all);
        EXPECT_EQ(dynamic_cast<fw::ui::ListView*>(w("ListView"))->getItems().size(), static_cast<size_t>(c.mails));
    }
    EXPECT_EQ(text("MailNull_label"), MESSAGE_TIPS("MAIL_NULL"));
}

TEST_F(Mail, RowShowsTheMailAndItsReceiveButtonLocksForPointEightSeconds) {
    auto other = mail(8);
    // Mail 7 keeps the sender that mail() gives it and shows the system label; only a mail with a
    // name in Send shows that name.
    other["Send"] = "张三";
    setMails({mail(7), other});
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    auto* row = w("MailRow_7");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text("TitleLabel", row), "邮件7");
    EXPECT_EQ(text("Sender", row), MESSAGE_TIPS("SYSTEM_MAIL"));
    EXPECT_EQ(text("Sender", w("MailRow_8")), "张三");
    EXPECT_EQ(text("timeLabel", row), MailMgr::FormatTime(1'700'000'000));
    EXPECT_EQ(text("timeupLabel", row), MailMgr::FormatTime(1'700'600'000) + MESSAGE_TIPS("MAIL_INVALID"));

    sent.clear();
    // Two taps in a row must give one request, or the same mail would be asked for twice.
    tap(w("Receive_btn", row));
    tap(w("Receive_btn", row));
    EXPECT_EQ(sent.size(), 1u);
    // A refused receive keeps the mail; the button takes touches again after 0.8 s.
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 3}, {"MsgType", MailMgr::GET}});
    // The locked button let the second tap through to the row, which opened the mail.
    EXPECT_TRUE(layer->goodsPanel()->isVisible());
    // The panel opened by the second tap has to go before the row's button is tapped again.
    tap(w("close_btn"));
    loop.run(6);
    tap(w("Receive_btn", row));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].second, (json{{"MsgType", 3}, {"Wid", 7}}));
    // Neither the refusal nor the second request removes anything; a mail leaves only with an
    // accepted answer.
    EXPECT_EQ(mails().getMails().size(), 2u);
}

TEST_F(Mail, ReceivingFloatsEachMailsAttachmentsInTurn) {
    // The arguments are the mail's place, the number of attachments and the attachment's place
    // from 1. Attachments of one mail follow 0.3 s apart, and a later mail waits for the turn
    // before it: 1.8 + 0.3 = 2.1 for the second mail's first of three, 1.8 + 0.9 = 2.7 for its
    // third.
    EXPECT_DOUBLE_EQ(MailLayer::floatDelay(0, 2, 1), 0.3);
    EXPECT_DOUBLE_EQ(MailLayer::floatDelay(0, 2, 2), 0.6);
    EXPECT_NEAR(MailLayer::floatDelay(1, 3, 1), 2.1, 1e-9);  // T(3) = 1.8 s
    EXPECT_NEAR(MailLayer::floatDelay(1, 3, 3), 2.7, 1e-9);

    setMails({mail(1), mail(2), mail(3)});
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    sent.clear();
    tap("AllReceive_btn");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.value("MsgType", 0), MailMgr::GETALL);
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::GETALL}, {"Wids", {1, 2, 3}}});
    EXPECT_TRUE(mails().getMails().empty());
    EXPECT_TRUE(w("MailNull_label")->isVisible());  // the rows went with their answer
    // All tips are made at once, when the answer comes, and wait hidden for their turn.
    ASSERT_EQ(tips().size(), 3u);
    // One each at 0.3, 0.6 and 0.9 s (each rises for 0.6 s, then goes).
    std::map<eng::Node*, double> shownAt;
    // 24 steps of 0.05 s cover 1.2 s, past the last start at 0.9 s. The scene is searched anew
    // each step because finished tips leave it, and the map keeps only the first time each was
    // seen visible.
    for (int k = 1; k <= 24; ++k) {
        loop.step(0.05);
        for (auto* t : tips())
            if (t->isVisible() && !shownAt.count(t)) shownAt[t] = k * 0.05;
    }
    std::vector<double> times;
    for (const auto& [t, at] : shownAt) times.push_back(at);
    // The map is ordered by node address, which says nothing about time, so the times are sorted
    // before they are compared.
    std::sort(times.begin(), times.end());
    ASSERT_EQ(times.size(), 3u);
    // Looking once every 0.05 s can see a tip up to one step late; the extra 0.001 takes up
    // rounding.
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(times[k], 0.3 * (k + 1), 0.051);
    loop.run(20);
    EXPECT_TRUE(tips().empty());
}

TEST_F(Mail, AttachmentPanelListsOnlyValidItemsAndStaminaStandsInWhenFloating) {
    // Each item fails one test: a type that the panel does not list, a count of zero, an id of
    // zero. The mail itself is held like any other.
    auto odd = mail(5, 0);
    odd["Items"] = {{{"type", 5}, {"id", 1}, {"count", 3}}, {{"type", 3}, {"id", 1}, {"count", 0}},
                    {{"type", 3}, {"id", 0}, {"count", 4}}};
    auto good = mail(6, 0);
    good["Items"] = {{{"type", 3}, {"id", 1}, {"count", 12000}}, {{"type", 4}, {"id", 1}, {"count", 5}}};
    setMails({odd, good});
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    auto* list = dynamic_cast<fw::ui::ListView*>(w("Item_ListView"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(layer->goodsPanel()->isVisible());
    tap(w("Panel", w("MailRow_6")));
    EXPECT_TRUE(layer->goodsPanel()->isVisible());
    EXPECT_EQ(text("text", layer->goodsPanel()), "正文");
    ASSERT_EQ(list->getItems().size(), 2u);
    // Large counts are shortened in thousands: 12000 becomes 12K.
    EXPECT_EQ(text("count_label", list->getItem(0)), "X12K");
    tap(w("close_btn"));
    EXPECT_FALSE(layer->goodsPanel()->isVisible());

    tap(w("Panel", w("MailRow_5")));
    // The list view is shared by all mails, so it must be cleared on opening; otherwise the two
    // items of mail 6 would still stand here.
    EXPECT_TRUE(list->getItems().empty());
    answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::GET}, {"Wids", {5}}});
    ASSERT_EQ(tips().size(), 3u);  // every attachment floats, whatever its kind
    auto* icon = dynamic_cast<eng::Sprite*>(tips()[0]->getChildByName("image"));
    ASSERT_NE(icon, nullptr);
    // The first tip belongs to the item of type 5, which has no place in the panel; when floating
    // it borrows the stamina picture.
    EXPECT_EQ(icon->getImageName(), MailLayer::kStamina);
}

TEST_F(Mail, TheCloseAreaLeadsHomeAndLeavingDropsTheListeners) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    // This count includes the fixture's two listeners. The drop by two below is the screen's own
    // pair, while the fixture's stay.
    const size_t withScreen = mails().listenerCount();
    loop.tap({320, 150});  // outside the mailbox's backdrop
    loop.run(5);
    EXPECT_EQ(home()->currentLayerName(), "MainLayer");
    EXPECT_EQ(mails().listenerCount(), withScreen - 2);
}

}  // namespace
