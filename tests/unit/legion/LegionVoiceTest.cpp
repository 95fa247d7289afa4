// The legion chat's voice messages through a fake voice service, against the test server's
// legion service: the recording rules, the broadcast's cost, upload, recognition and the voice
// text another client reads and plays (downloaded once, then cached), the failure paths, voice
// off; and the paced row additions of the hall's two lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "LegionTestSupport.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/legion/LegionChatRow.h"
#include "app/layer/legion/LegionHallLayer.h"
#include "app/scenes/LegionScene.h"
#include "framework/ui/Layout.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"
#include "support/FakeVoiceService.h"

using namespace MSG_TYPE;
using nlohmann::json;
using T = fw::ui::TouchEventType;
using Fake = support::FakeVoiceService;

namespace {

// Drives the legion hall the way a player would, with a fake voice service in place of the
// device's, and checks both what goes to the server and what the screen then shows. SetUp puts one
// role with 50 diamonds into legion 101 on the server and on the client and swaps the voice
// service; TearDown puts the old service back. A test calls openHall() first, because record(),
// lastChatRow() and the list checks go through `hall`. The server's answers wait in the inbox, so
// their effects show after run() or serve().
struct LegionVoice : legiontest::LegionFixture {
    std::shared_ptr<Fake> voice = std::make_shared<Fake>();
    std::shared_ptr<sdk::VoiceService> saved;
    legionScene* scene = nullptr;
    LegionHallLayer* hall = nullptr;

    void SetUp() override {
        LegionFixture::SetUp();
        // The setter hands back the service it replaces. It is kept for TearDown because the
        // setting is global and would otherwise carry over into the next test.
        saved = sdk::setVoiceService(voice);
        // Both sides must agree on legion 101: the server takes it from the player's clan and the
        // member list, the client from initLegionIdAndLevel().
        server->player().clan = 101;
        (*server->legion(101))["Members"].push_back({{"Uin", 9001}, {"WorldId", 1}, {"Name", "勇者"}, {"Position", 1}, {"Level", 35}});
        legion().initLegionIdAndLevel(101, 5);
        // Replaces the 5000 diamonds of the base fixture on the server, and the role push below
        // tells the client the same, so that a broadcast price of 50 takes the whole purse.
        server->player().diamonds = 50;
        answer(ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 35}, {"RMB", 50}}}});
    }
    void TearDown() override {
        sdk::setVoiceService(saved);
        LegionFixture::TearDown();
    }
    void openHall() {
        installLegionSubsystem();
        app().enterLegionScene();
        run(1);
        scene = dynamic_cast<legionScene*>(app().rootScene());
        ASSERT_NE(scene, nullptr);
        scene->showHallLayer();
        run(1);
        hall = dynamic_cast<LegionHallLayer*>(scene->outLayer());
        ASSERT_NE(hall, nullptr);
        hall->setPage(LegionHallLayer::PAGE::CHAT);
    }
    // Holds a record button for `seconds` of server time.
    void record(int64_t seconds, bool outer = false) {
        hall->sendVoiceMsg(T::Began, outer);
        // Only the clock moves between press and release; no frame runs. The length the hall
        // judges is the difference between two readings of this clock, so a 30 s hold costs no
        // loop time.
        now += seconds;
        hall->sendVoiceMsg(T::Ended, outer);
    }
    std::vector<json> chatSends(int type) {
        std::vector<json> out;
        // Type tells the channel: a hold with `outer` false ends up as 4, one with `outer` true as
        // 2. A body without the field counts as 0 and matches neither.
        for (const auto& b : sentOf(CLAN_CHAT_REQ))
            if (b.value("Type", 0) == type) out.push_back(b);
        return out;
    }
    // Null while the list is empty, so callers assert on it before they seek widgets in the row.
    fw::ui::Widget* lastChatRow() { return hall->chatList()->getItems().empty() ? nullptr : hall->chatList()->getItems().back(); }
};

// Both limits are inclusive: 2 s and 30 s go out, 1 s and 31 s do not.
TEST_F(LegionVoice, RecordingsOfTwoToThirtySecondsAreSentOthersRefused) {
    openHall();
    struct Case {
        int64_t dt;
        bool sent;
    } cases[] = {{0, false}, {1, false}, {2, true}, {30, true}, {31, false}};
    for (const auto& c : cases) {
        const size_t before = chatSends(4).size();
        record(c.dt);
        // Recording starts with the press and the length is judged on release, so even the 0 s
        // hold leaves its path with the service.
        EXPECT_EQ(voice->recordings.back(), legion().getRecordPath()) << c.dt;
        // Checked before any frame runs: an accepted recording shows the indicator at once, a
        // refused one never raises it. Half a second later the message is out and the indicator
        // gone.
        EXPECT_EQ(hall->busyIndicator() != nullptr, c.sent) << c.dt;
        run(0.5);
        EXPECT_EQ(chatSends(4).size(), before + (c.sent ? 1 : 0)) << c.dt;
        EXPECT_EQ(hall->busyIndicator(), nullptr);
    }
    EXPECT_TRUE(shows(MESSAGE_TIPS("RECORD_TIME_ERR")));
    EXPECT_EQ(voice->store()->uploads, 2);
    const auto sends = chatSends(4);
    const auto v = legionChat::parseVoice(sends.back()["Msg"]);
    ASSERT_TRUE(v);
    // The last accepted hold was the 30 s one, since 31 s added no send. The message carries the
    // length as text, which parseVoice() turns into a number.
    EXPECT_EQ(v->dt, 30);
    EXPECT_EQ(sends.back()["MsgType"], 1);
}

TEST_F(LegionVoice, BroadcastCostEqualToTheDiamondsIsConfirmedOneShortIsRefused) {
    openHall();
    ASSERT_EQ(legion().getOutterCost(), 50);  // the hall's first broadcast query
    record(5, true);
    // A price of 50 against 50 diamonds is affordable, so the box opens. The upload waits for the
    // confirmation, hence zero uploads so far.
    ASSERT_TRUE(scene->confirmBox->isShown());
    EXPECT_EQ(voice->store()->uploads, 0);
    run(0.5);  // the box's pop-in
    tap(scene->confirmBox->confirmButton());
    run(0.5);
    const auto sends = chatSends(2);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0]["MsgType"], 1);
    EXPECT_EQ(player->getDiamond(), 0);  // the server took the price

    // The first broadcast left 0 diamonds. This one stops at the toast, with no box and no upload,
    // so the count stays at the 1 from before.
    record(5, true);
    EXPECT_FALSE(scene->confirmBox->isShown());
    EXPECT_TRUE(shows("钻石不足"));
    run(0.5);
    EXPECT_EQ(voice->store()->uploads, 1);
}

TEST_F(LegionVoice, AnotherClientReadsTheVoiceTextDownloadsOnceThenPlaysFromTheCache) {
    openHall();
    // The quotes inside the text check the escaping: they must leave as \" in the message and come
    // back bare in the row.
    voice->recognised = "集合\"守城\"";
    // Read before recording, because the request carries the newest id known at that moment and
    // the player's own message raises it afterwards.
    const int64_t lastId = legion().getInnerMaxID();
    record(5);
    run(1);
    const auto sent = chatSends(4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["LastId"], lastId);
    EXPECT_EQ(sent[0]["Msg"], R"({"str":"集合\"守城\"","fid":"fid-1","dt":"5"})");
    auto* row = lastChatRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, "msgText"))->getString(), "集合\"守城\"");
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, "timeTips"))->getString(), "5\"");

    // The other device shares the uploads, not the recording file.
    auto other = std::make_shared<Fake>(voice->store());
    sdk::setVoiceService(other);
    // By now the newest id is that of the message just sent, and the cache file's path is made
    // from that id.
    const std::string cache = legion().getInnerVoicePath(legion().getInnerMaxID());
    tap(fw::ui::seekWidget(row, "voiceBtn"));
    run(0.3);
    EXPECT_EQ(other->downloads, std::vector<std::string>{"fid-1"});
    EXPECT_EQ(other->played, std::vector<std::string>{cache});
    EXPECT_TRUE(std::filesystem::exists(cache));
    // A finished download leaves the final file alone, with no partial file beside it.
    EXPECT_FALSE(std::filesystem::exists(cache + ".part"));
    EXPECT_FALSE(fw::ui::seekWidget(row, "unreadTips")->isVisible());
    // The waves: none at 0 s, one at 1 s, two at 2 s, none at 3 s, both at rest after 6 s.
    auto* one = fw::ui::seekWidget(row, "pic_1");
    auto* two = fw::ui::seekWidget(row, "pic_2");
    // With the 0.3 s already run since the tap, the checks fall at about 1.3, 2.3, 3.3 and 6.8 s,
    // well between two changes of the waves.
    run(1.0);
    EXPECT_TRUE(one->isVisible() && !two->isVisible());
    run(1.0);
    EXPECT_TRUE(one->isVisible() && two->isVisible());
    run(1.0);
    EXPECT_TRUE(!one->isVisible() && !two->isVisible());
    run(3.5);
    EXPECT_TRUE(one->isVisible() && two->isVisible());

    tap(fw::ui::seekWidget(row, "voiceBtn"));
    run(0.3);
    // The second tap adds a playback but no download: the file under the message's id is used
    // again.
    EXPECT_EQ(other->downloads.size(), 1u);
    EXPECT_EQ(other->played.size(), 2u);
}

TEST_F(LegionVoice, FailuresEndTheBusyIndicatorAndSendNothing) {
    openHall();
    voice->upload = Fake::Outcome::Fail;
    record(5);
    run(0.5);
    EXPECT_EQ(hall->busyIndicator(), nullptr);
    EXPECT_TRUE(shows(MESSAGE_TIPS("VOICE_UPLOAD_FAIL")));

    // The upload succeeds from here on, so the recognition alone decides the outcome. Its failure
    // also means no message, not one with an empty text.
    voice->upload = Fake::Outcome::Ok;
    voice->recognition = Fake::Outcome::Fail;
    record(5);
    run(0.5);
    EXPECT_EQ(hall->busyIndicator(), nullptr);

    // A recognition that never ends: a new press is ignored meanwhile; 15 s end the wait.
    voice->recognition = Fake::Outcome::Never;
    record(5);
    run(1);
    ASSERT_NE(hall->busyIndicator(), nullptr);
    const size_t recordings = voice->recordings.size();
    hall->sendVoiceMsg(T::Began, false);
    EXPECT_EQ(voice->recordings.size(), recordings);
    EXPECT_FALSE(hall->isRecording());
    // Together with the 1 s above this makes 15.5 s, just past the 15 s limit.
    run(14.5);
    EXPECT_EQ(hall->busyIndicator(), nullptr);
    // Covers all three recordings above: failed upload, failed recognition and the one that timed
    // out.
    EXPECT_TRUE(chatSends(4).empty());

    // A download that fails leaves the row unread and nothing cached; the next release retries.
    answer(CLAN_CHAT_RSP, {{"Succ", 0}, {"Type", 3}, {"Inner", {{{"Id", 77}, {"MsgType", 1}, {"Msg", R"({"str":"","fid":"fid-1","dt":"3"})"},
                                                                 {"Sender", {{"Uin", 5}, {"WorldId", 1}, {"Name", "别人"}}}}}}});
    run(0.5);
    auto* row = lastChatRow();
    ASSERT_NE(row, nullptr);
    voice->download = Fake::Outcome::Fail;
    tap(fw::ui::seekWidget(row, "voiceBtn"));
    run(0.3);
    EXPECT_TRUE(shows(MESSAGE_TIPS("VOICE_DOWNLOAD_FAIL")));
    EXPECT_TRUE(fw::ui::seekWidget(row, "unreadTips")->isVisible());
    EXPECT_FALSE(std::filesystem::exists(legion().getInnerVoicePath(77)));
    EXPECT_FALSE(std::filesystem::exists(legion().getInnerVoicePath(77) + ".part"));
    voice->download = Fake::Outcome::Ok;
    tap(fw::ui::seekWidget(row, "voiceBtn"));
    run(0.3);
    // The failed attempt counts as a download too, so two taps give two downloads but a single
    // playback.
    EXPECT_EQ(voice->downloads.size(), 2u);
    EXPECT_EQ(voice->played.size(), 1u);
}

TEST_F(LegionVoice, WithoutVoiceTheRecordButtonsGoAndABubbleSaysSo) {
    // Taken out before the hall opens, so the hall comes up without voice. TearDown still restores
    // the service saved in SetUp.
    sdk::setVoiceService(nullptr);  // the desktop's
    openHall();
    EXPECT_FALSE(legion().isVoiceEnable());
    EXPECT_FALSE(hall->widget("voice_Btn")->isVisible());
    EXPECT_FALSE(hall->widget("send_voice_Btn")->isVisible());
    EXPECT_EQ(hall->widget("send_Btn")->getPositionX(), eng::director().getWinSize().width / 2);
    // Voice messages from others still arrive and keep their bubble; a tap on it gives the tip
    // instead of a playback.
    answer(CLAN_CHAT_RSP, {{"Succ", 0}, {"Type", 3}, {"Inner", {{{"Id", 8}, {"MsgType", 1}, {"Msg", R"({"str":"听","fid":"f","dt":"4"})"},
                                                                 {"Sender", {{"Uin", 5}, {"WorldId", 1}, {"Name", "别人"}}}}}}});
    run(0.5);
    auto* row = lastChatRow();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(fw::ui::seekWidget(row, "voiceBtn")->isVisible());
    tap(fw::ui::seekWidget(row, "voiceBtn"));
    EXPECT_TRUE(shows(MESSAGE_TIPS("VOICE_NOT_ENABLE")));
}

TEST_F(LegionVoice, ListsTakeTheirRowsPacedAndKeepTheNewestThirty) {
    openHall();
    auto batch = [](int n) {
        json list = json::array();
        // Built from n down to 1, so batch(35) starts with id 5035 and text m35 and ends with id
        // 5001 and m1.
        for (int i = n; i >= 1; --i)  // out of order: the model sorts
            list.push_back({{"Id", 5000 + i}, {"MsgType", 0}, {"Msg", "m" + std::to_string(i)},
                            {"Sender", {{"Uin", i}, {"WorldId", 1}, {"Name", "n"}}}, {"ClanInfo", {{"Name", "c"}, {"Level", 2}}}});
        return list;
    };
    const size_t chat0 = hall->chatList()->getItems().size();
    const size_t notice0 = hall->noticeList()->getItems().size();
    const size_t store0 = legion().getInnerMsg().size();
    answer(CLAN_CHAT_RSP, {{"Succ", 0}, {"Type", 3}, {"Inner", batch(35)}});
    answer(CLAN_CHAT_RSP, {{"Succ", 0}, {"Type", 1}, {"Outter", batch(35)}});
    // A single frame, to catch the lists while they are still filling; a list that took the whole
    // batch at once would fail both limits below.
    loop.step(0.1);
    EXPECT_LT(hall->chatList()->getItems().size(), chat0 + 5);  // one row per 0.05 s
    EXPECT_LT(hall->noticeList()->getItems().size(), notice0 + 7);  // one per 0.03 s
    run(5);  // a row a frame at most: 35 frames of 0.1 s
    auto text = [](fw::ui::Widget* row) { return dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, "msgText"))->getString(); };
    ASSERT_EQ(hall->chatList()->getItems().size(), 30u);
    // Of m1 to m35 the five oldest fall out, as do the rows from before. The chat runs from oldest
    // to newest, m6 to m35; the notice list holds the same thirty the other way round.
    EXPECT_EQ(text(hall->chatList()->getItems().front()), "m6");
    EXPECT_EQ(text(hall->chatList()->getItems().back()), "m35");
    ASSERT_EQ(hall->noticeList()->getItems().size(), 30u);
    EXPECT_EQ(text(hall->noticeList()->getItems().front()), "m35");
    EXPECT_EQ(text(hall->noticeList()->getItems().back()), "m6");
    EXPECT_EQ(legion().getInnerMsg().size(), store0 + 35);  // the store keeps every record
}

}  // namespace

namespace {
TEST_F(LegionVoice, TheOwnMemberRowShowsItsBackground) {
    openHall();
    hall->setPage(LegionHallLayer::PAGE::MEMBER);
    run(1);
    ASSERT_NE(hall->memberList(), nullptr);
    int own = 0, others = 0;
    for (auto* row : hall->memberList()->getItems()) {
        auto* bg = dynamic_cast<fw::ui::Layout*>(fw::ui::seekWidget(row, "ItemBg"));
        ASSERT_NE(bg, nullptr);
        // The own row is found by the name that SetUp gave the member, so the counts below expect
        // exactly one such row and at least one other.
        const bool mine = text(row, "name_label") == "勇者";
        (mine ? own : others)++;
        // Other rows must have an empty image name, so a background set on all rows would fail
        // too.
        EXPECT_EQ(bg->getBackGroundImage(), mine ? LegionHallLayer::kMineRowBg : "") << text(row, "name_label");
    }
    EXPECT_EQ(own, 1);
    EXPECT_GT(others, 0);
}
}  // namespace
