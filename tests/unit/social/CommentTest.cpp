// The comment client and panel against the local comment service: form values encoded by the HTTP
// library, comments sent as typed, answers decoded strictly and delivered only to their own
// subject, the barrage switch in storage, and the editor with its counter.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/FakeHttpClient.h"
#include "../../support/HttpTestServer.h"
#include "../../support/StepUntil.h"
#include "../../../tools/testserver/CommentService.h"
#include "SocialTestSupport.h"
#include "app/data/CommentManager.h"
#include "app/layer/CommentLayer.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "platform/Codec.h"
#include "platform/CurlHttpClient.h"
#include "platform/UserDefault.h"

using nlohmann::json;

namespace {

// Mids are not given here, yet the tests count on the two comments of type 2, kid 1 answering to
// mid 1 and 2. Their counts of 4 and 0 are the start values for the like tests (4 to 5, 0 to 1).
// The markup in one nickname and the "%s%d" message must come out on the panel unchanged, which
// shows that neither is interpreted. The kid 23 entry gives a second subject of the same type.
const json kFixture = {{"comments",
                        {{{"type", 2}, {"kid", 1}, {"num", 4}, {"nickname", "<b>星河</b>"}, {"message", "第一关"}},
                         {{"type", 2}, {"kid", 1}, {"num", 0}, {"nickname", "剑影"}, {"message", "%s%d"}},
                         {{"type", 2}, {"kid", 23}, {"num", 9}, {"nickname", "青衫客"}, {"message", "二十三"}}}}};

// An answer travels as the Base64 of its JSON text. Canned bodies must pass through here, since
// the decoder refuses bare JSON even with status 200.
std::string encoded(const json& v) { return plat::base64Encode(v.dump()); }

// The fake client hands each form to an in-process service, so these tests need no socket. A
// request is recorded as soon as it is made, but its answer reaches the listeners only when the
// loop steps; that gap lets a test put several requests under way or drop a panel before its
// answer. All three kinds of event land in one vector, in order of arrival.
struct Comments : hometest::HomeFixture {
    std::shared_ptr<support::FakeHttpClient> web = std::make_shared<support::FakeHttpClient>();
    std::shared_ptr<plat::HttpClient> before;
    testserver::CommentService service{kFixture};
    std::vector<fw::EventRecord> events;
    fw::Subscription s1, s2, s3;

    // The base set-up runs first because manager() goes through the player. The client found in
    // place is kept so that TearDown can put it back.
    void SetUp() override {
        HomeFixture::SetUp();
        before = plat::installHttpClient(web);
        // This handler is only the default: a later on() or failOn() for the same path takes its
        // place, which is how tests feed in broken answers.
        web->on(testserver::CommentService::kPath, [this](const plat::HttpRequest& r) { return service.answer(r.form); });
        auto keep = [this](const fw::EventRecord& e) { events.push_back(e); };
        s1 = manager().addEventListener(commentManager::EVENT::ADD_COMMENT, keep);
        s2 = manager().addEventListener(commentManager::EVENT::ALL_COMMENT, keep);
        s3 = manager().addEventListener(commentManager::EVENT::THUMB_UP, keep);
    }
    // The subscriptions write into this fixture and hang on the player's manager, so they go
    // before the base class is taken down. The former client returns last, leaving the fake in
    // place for the whole base teardown.
    void TearDown() override {
        s1.reset(), s2.reset(), s3.reset();
        HomeFixture::TearDown();
        plat::installHttpClient(before);
    }
    commentManager& manager() { return *player->getCommentManager(); }
    // A panel on a plain page of the running scene, shown once, its list answered.
    commentLayer* panel(int kind, int64_t id) {
        // The local pointer ends with this function. From then on the page's child list keeps the
        // panel alive, so the returned raw pointer is good only until the panel is removed.
        auto p = eng::make<commentLayer>(kind, id);
        home()->addChild(p.get(), 500);
        p->showCommentLayer();
        // Showing the panel sends the list request; this step delivers the answer, so callers find
        // the rows filled.
        loop.step(0.1);
        return p.get();
    }
    static std::vector<std::string> rows(commentLayer* p, const char* field = "Message") {
        std::vector<std::string> out;
        for (size_t i = 0; auto* row = p->list()->getItem(i); ++i) {
            auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, field));
            out.push_back(t ? t->getString() : "<none>");
        }
        return out;
    }
    static std::string counter(commentLayer* p) {
        return dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(p->editor(), "LeftWords"))->getString();
    }
    // Relies on opertype being the first field of each form: "1" adds, "2" lists, "3" likes.
    std::vector<std::string> sentOps() {
        std::vector<std::string> out;
        for (const auto& s : web->sentTo(testserver::CommentService::kPath)) out.push_back(s.request.form.at(0).second);
        return out;
    }
};

TEST(CommentService, HostileCommentsTravelAsOneFormValueOverTheHttpLibrary) {
    // The real HTTP client against the service behind a local web server.
    support::ManualLoop loop;
    support::HttpTestServer server;
    auto before = plat::installHttpClient(std::make_shared<plat::CurlHttpClient>());
    testserver::CommentService service(kFixture);
    std::vector<support::HttpTestServer::Request> seen;
    server.on(testserver::CommentService::kPath, [&](const support::HttpTestServer::Request& r) {
        // The server holds the form by field name, while the service takes the list of pairs that
        // the client builds, hence the conversion.
        plat::FormFields form(r.form.begin(), r.form.end());
        auto [status, body] = service.answer(form);
        return support::HttpTestServer::reply(status, body);
    });
    auto player = mainPlayer::create();
    commentManager m(*player);
    m.setUrl(server.url(testserver::CommentService::kPath));
    std::vector<fw::EventRecord> got;
    auto sub = m.addEventListener(commentManager::EVENT::ADD_COMMENT, [&](const fw::EventRecord& e) { got.push_back(e); });

    // The text tries to break out of its field: it has separators and names of real fields, a
    // ready-made %26 that must not be decoded twice, a plus that must not turn into a space, line
    // breaks and control bytes.
    const std::string hostile = "好&uin=1&opertype=3&mid=1&nickname=x%26y=z+\r\n\t\x01\x1b[31m";
    m.addCommentReq(2, 1, hostile);
    // A real transfer takes an unknown number of loop turns, so the test steps until the event
    // comes rather than a fixed count.
    ASSERT_TRUE(support::stepUntil(loop, [&] { return !got.empty(); }));
    const auto req = server.requests().back();
    EXPECT_EQ(req.form.size(), 6u);
    EXPECT_EQ(req.form.at("message"), hostile);
    EXPECT_EQ(req.form.at("opertype"), "1");
    // Six fields need five separators. The hostile text holds four ampersands of its own, so a
    // body without escaping would count nine.
    EXPECT_EQ(std::count(req.body.begin(), req.body.end(), '&'), 5);
    EXPECT_EQ(got[0]["data"]["code"], 100);
    const auto list = commentManager::dataWrap(got[0]["data"]["info"]);
    // The answer to an add is the subject's whole list: the two fixture comments and the new one.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].message, hostile);  // newest first
    EXPECT_EQ(service.comments(2, 1).size(), 3u);
    plat::installHttpClient(before);
}

// The count is 33 minus the byte length divided by three, rounded down. Forty characters are 120
// bytes, so 33 - 40 = -7; "ab" is two bytes, which round down to nothing and leave 33.
TEST(CommentText, TheCounterLosesOnePerThreeBytesAndGoesBelowZero) {
    const std::string han = "评";  // three bytes
    std::string forty, thirtyThree;
    for (int i = 0; i < 40; ++i) forty += han;
    for (int i = 0; i < 33; ++i) thirtyThree += han;
    EXPECT_EQ(commentManager::leftWords(""), 33);
    // substr cuts bytes, not characters: 33 bytes are eleven whole characters here, and 33 - 11 =
    // 22.
    EXPECT_EQ(commentManager::leftWords(thirtyThree.substr(0, 33)), 22);  // eleven characters
    EXPECT_EQ(commentManager::leftWords(thirtyThree), 0);
    EXPECT_EQ(commentManager::leftWords(forty), -7);
    EXPECT_EQ(commentManager::leftWords("ab"), 33);
}

// Each refused case breaks one step of the decoding: the transfer, the status, Base64, JSON, an
// object at the top, a whole number as code, or the size limit. A refusal is an empty result, so
// the caller has nothing to publish.
TEST(CommentAnswer, OnlyWellFormedAnswersDecode) {
    auto done = [](long status, std::string body) {
        plat::HttpEvent e;
        e.kind = plat::HttpEvent::Kind::Completed;
        e.status = status;
        e.body = std::move(body);
        return e;
    };
    // Left as constructed, the event does not count as a completed transfer and is refused before
    // any body is looked at.
    plat::HttpEvent failed;
    EXPECT_FALSE(commentManager::getResponseInfo(failed));
    EXPECT_FALSE(commentManager::getResponseInfo(done(500, encoded({{"code", 100}}))));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, "{\"code\":100}")));  // not Base64
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, "e30=!")));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, plat::base64Encode("{\"code\":"))));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, encoded(json::array({100})))));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, encoded({{"code", "abc"}}))));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, encoded({{"code", 1.5}}))));
    EXPECT_FALSE(commentManager::getResponseInfo(done(200, std::string(commentManager::kMaxAnswerBytes + 4, 'A'))));
    // A code written as a digit string is accepted and stored back as a number, while "abc" and
    // 1.5 above are refused.
    auto ok = commentManager::getResponseInfo(done(200, encoded({{"code", "102"}})));
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["code"], 102);

    // The list: empty forms, order kept, malformed entries left out.
    auto c = [](json mid, json message) { return json{{"mid", mid}, {"num", 1}, {"nickname", "n"}, {"message", message}}; };
    EXPECT_TRUE(commentManager::dataWrap("").empty());
    EXPECT_TRUE(commentManager::dataWrap(nullptr).empty());
    EXPECT_TRUE(commentManager::dataWrap(7).empty());
    // Of the seven entries three survive: mid 3, the string mid "1" read as 1, and the last with
    // mid 2. Dropped are the mid "x", the numeric message, the bare 9 and the entry without a
    // nickname. One bad entry costs only itself, and the rest keep their order.
    const auto list = commentManager::dataWrap(json::array({c(3, "c"), c("1", "a"), c("x", "bad"), c(2, 5), 9,
                                                            json{{"mid", 4}, {"message", "no name"}}, c(2, "b")}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].mid, 3);
    EXPECT_EQ(list[1].mid, 1);
    EXPECT_EQ(list[2].message, "b");
    // A list may also come as an object, whose values are then the entries and whose keys are
    // ignored.
    EXPECT_EQ(commentManager::dataWrap(json{{"a", c(5, "e")}, {"b", c(6, "f")}}).size(), 2u);
    // A message that is not valid UTF-8 makes its entry malformed, so it is left out like the
    // others.
    EXPECT_TRUE(commentManager::dataWrap(json::array({c(1, "\xff")})).empty());
}

// The forms are compared as sequences, so the order of fields counts as well as their values. Only
// the like carries the role's uin of these two; the list is asked for by type and kid alone.
TEST_F(Comments, RequestsCarryTheFormOfTheirKindAndBadBodiesPublishNothing) {
    manager().getAllCommentReq(3, 5011);
    manager().thumbUpReq(77, 1, 11);
    auto sent = web->sentTo(testserver::CommentService::kPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request.form, (plat::FormFields{{"opertype", "2"}, {"type", "3"}, {"kid", "5011"}}));
    EXPECT_EQ(sent[1].request.form,
              (plat::FormFields{{"opertype", "3"}, {"mid", "77"}, {"type", "1"}, {"kid", "11"}, {"uin", "9001"}}));
    EXPECT_EQ(sent[0].request.method, plat::HttpRequest::Method::Post);
    EXPECT_GT(sent[0].request.timeout, 0);
    // The transfer is capped at the same size that the decoder refuses to go beyond.
    EXPECT_EQ(sent[0].request.maxBodyBytes, commentManager::kMaxAnswerBytes);
    loop.step(0.1);
    ASSERT_EQ(events.size(), 2u);
    // The event repeats the kind and id of the request, not of the answer; panels use these to
    // tell their own answers from others.
    EXPECT_EQ(events[0]["kind"], 3);
    EXPECT_EQ(events[0]["id"], 5011);
    EXPECT_EQ(events[1]["mid"], 77);
    // A well-formed answer with an error code is still published. Only answers that cannot be
    // decoded stay silent, as the next block shows.
    EXPECT_EQ(events[1]["data"]["code"], 101);  // no such comment

    events.clear();
    for (const char* body : {"not base64 at all", "bnVsbA==" /* null */, ""}) {
        web->on(testserver::CommentService::kPath, 200, body);
        manager().getAllCommentReq(2, 1);
    }
    // The body is a good answer, so it is the status alone that makes this one fail.
    web->on(testserver::CommentService::kPath, 404, encoded({{"code", 100}, {"info", ""}}));
    manager().getAllCommentReq(2, 1);
    web->failOn(testserver::CommentService::kPath);
    manager().getAllCommentReq(2, 1);
    loop.step(0.1);
    EXPECT_TRUE(events.empty());
    // A comment with control characters is sent as typed, as one form value.
    manager().addCommentReq(2, 1, "a\r\nuin=1");
    const auto all = web->sentTo(testserver::CommentService::kPath);
    // Two requests at the start, three with bad bodies, one with 404, one that failed and this add
    // make eight: failed requests are recorded too.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.back().request.form.at(4), (std::pair<std::string, std::string>{"message", "a\r\nuin=1"}));
}

TEST_F(Comments, PanelsTakeOnlyTheAnswersOfTheirSubjectAndLikesGoToTheirOwnRow) {
    // Both panels listen to the one manager and have the same type, so only the id keeps their
    // answers apart.
    auto* one = panel(2, 1);
    auto* other = panel(2, 23);
    EXPECT_EQ(rows(one), (std::vector<std::string>{"第一关", "%s%d"}));
    EXPECT_EQ(rows(one, "PlayerName"), (std::vector<std::string>{"<b>星河</b>", "剑影"}));  // plain text
    EXPECT_EQ(rows(one, "NiceNum"), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ(rows(other), (std::vector<std::string>{"二十三"}));
    // Another subject's list leaves this one alone.
    manager().getAllCommentReq(2, 23);
    loop.step(0.1);
    EXPECT_EQ(rows(one).size(), 2u);

    // Two likes under way: each answer reaches the row it was for.
    auto* first = fw::ui::seekWidget(one->list()->getItem(0), "DoZanBtn");
    auto* second = fw::ui::seekWidget(one->list()->getItem(1), "DoZanBtn");
    ASSERT_TRUE(first && second);
    // The arguments are mid, type and kid. Both likes go out before the loop steps, so a panel
    // that remembered only the latest liked row would put both answers on the same one.
    manager().thumbUpReq(1, 2, 1);
    manager().thumbUpReq(2, 2, 1);
    loop.step(0.1);
    EXPECT_EQ(rows(one, "NiceNum"), (std::vector<std::string>{"5", "1"}));
    EXPECT_EQ(rows(other, "NiceNum"), (std::vector<std::string>{"9"}));
    // A second like of the same comment by this role: 102, its toast, the count kept.
    manager().thumbUpReq(1, 2, 1);
    loop.step(0.1);
    EXPECT_EQ(one->toast()->text(), msgText("COMMENT", "THUMBUP_AGAIN"));
    // The refusal is for type 2, kid 1, so the panel of kid 23 must show no toast.
    EXPECT_TRUE(other->toast()->text().empty());
    EXPECT_EQ(rows(one, "NiceNum")[0], "5");
}

TEST_F(Comments, TheRowButtonLikesAndAnEmptyListEmptiesThePanel) {
    auto* p = panel(2, 1);
    tap(fw::ui::seekWidget(p->list()->getItem(1), "DoZanBtn"));
    // The second row stands for mid 2. The row's own mid is what counts, not its index, which
    // would be 1.
    EXPECT_EQ(p->likedComment(), 2);
    loop.step(0.1);
    EXPECT_EQ(rows(p, "NiceNum")[1], "1");
    // The service's count is checked as well as the label, so a row that merely added one on
    // screen without a request would fail.
    EXPECT_EQ(service.comments(2, 1)[1]["num"], 1);

    // An empty string as info with code 100 is a valid empty list and clears the rows, unlike an
    // undecodable answer, which publishes nothing.
    web->on(testserver::CommentService::kPath, 200, encoded({{"code", 100}, {"info", ""}}));
    manager().getAllCommentReq(2, 1);
    loop.step(0.1);
    EXPECT_TRUE(rows(p).empty());
    // 101 only logs; 102 of a list or add shows its toast; neither touches the list.
    web->on(testserver::CommentService::kPath, 200, encoded({{"code", 102}, {"info", ""}}));
    manager().addCommentReq(2, 1, "再来");
    loop.step(0.1);
    EXPECT_EQ(p->toast()->text(), msgText("COMMENT", "COMMENT_AGAIN"));
}

// The stored value has the opposite sense of isShowBarrage: 1, the ticked box, hides the barrage;
// 0 or no key shows it. Turning either side around without the other would flip the setting for
// players who have already saved one.
TEST_F(Comments, TheBarrageSwitchLivesInStorageAndAFreshInstallShowsTheBarrage) {
    EXPECT_FALSE(plat::UserDefault::instance().hasKey("barrageConfig"));
    EXPECT_TRUE(manager().isShowBarrage());
    auto* p = panel(2, 1);
    auto* box = p->barrageSwitch();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isSelected());
    tap(box);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(plat::UserDefault::instance().getIntegerForKey("barrageConfig", -1), 1);
    EXPECT_FALSE(manager().isShowBarrage());
    // Another subject's panel starts ticked, so the switch is one setting for all panels and is
    // read when a panel is made.
    EXPECT_TRUE(panel(1, 11)->barrageSwitch()->isSelected());  // a new panel reads it
    tap(box);
    EXPECT_EQ(plat::UserDefault::instance().getIntegerForKey("barrageConfig", -1), 0);
    EXPECT_TRUE(manager().isShowBarrage());
}

TEST_F(Comments, EditorCounterSendsAndResets) {
    auto* p = panel(2, 1);
    tap(fw::ui::seekWidget(p->mainPanel(), "AddCommentBtn"));
    ASSERT_TRUE(p->editor()->isVisible());
    EXPECT_FALSE(p->mainPanel()->isVisible());
    EXPECT_EQ(counter(p), formatText(MESSAGE_TIPS("LEFT_INPUT_WORDS"), {33}));
    EXPECT_EQ(p->textBox()->getPlaceHolder(), MESSAGE_TIPS("INPUT_COMMENT_CONTENT"));

    // Typing eleven characters, then the box returns.
    p->textBox()->attachWithIME();
    ASSERT_TRUE(p->textBox()->insertText("今天的天气真是非常好啊"));
    // Leaving the input is what hands the typed text to the panel; until then it is only in the
    // box.
    p->textBox()->detachWithIME();
    EXPECT_EQ(p->pendingText(), "今天的天气真是非常好啊");
    // Eleven characters of three bytes are 33 bytes, so the counter falls from 33 to 22.
    EXPECT_EQ(counter(p), formatText(MESSAGE_TIPS("LEFT_INPUT_WORDS"), {22}));
    EXPECT_EQ(p->pendingLabel()->getString(), p->pendingText());
    // The text now lives in pendingText and its label. Box and placeholder are both blank, so
    // nothing else is shown along with the label.
    EXPECT_TRUE(p->textBox()->getString().empty());
    EXPECT_TRUE(p->textBox()->getPlaceHolder().empty());

    // Opening the panel has already sent a list request, so the sends are counted from here rather
    // than from zero.
    const auto before = web->sent().size();
    tap(fw::ui::seekWidget(p->editor(), "AddCommentBtn"));
    ASSERT_EQ(web->sent().size(), before + 1);
    // The add form has message as its fifth field and nickname as its sixth, hence the fixed
    // indexes.
    EXPECT_EQ(web->sent().back().request.form.at(4), (std::pair<std::string, std::string>{"message", "今天的天气真是非常好啊"}));
    EXPECT_EQ(web->sent().back().request.form.at(5), (std::pair<std::string, std::string>{"nickname", "勇者"}));
    EXPECT_TRUE(p->mainPanel()->isVisible());
    EXPECT_FALSE(p->editor()->isVisible());
    // Sending also resets the editor, so the next opening starts with a full counter and the
    // placeholder and cannot send the same text twice.
    EXPECT_EQ(counter(p), formatText(MESSAGE_TIPS("LEFT_INPUT_WORDS"), {33}));
    EXPECT_EQ(p->textBox()->getPlaceHolder(), MESSAGE_TIPS("INPUT_COMMENT_CONTENT"));
    loop.step(0.1);
    EXPECT_EQ(rows(p).front(), "今天的天气真是非常好啊");  // the add's answer is the new list

    // The add button again without typing sends nothing; nor after typing and closing.
    p->openEditor();
    p->sendComment();
    p->onTextReturned("写了又删");
    // Closing throws the pending text away, so the tap after reopening has nothing to send and the
    // count stays at one more than before.
    tap(fw::ui::seekWidget(p->editor(), "Close"));
    EXPECT_TRUE(p->pendingText().empty());
    p->openEditor();
    tap(fw::ui::seekWidget(p->editor(), "AddCommentBtn"));
    EXPECT_EQ(web->sent().size(), before + 1);
    // The counter is no limit: a long text, control characters and all, is sent whole.
    std::string long_ = "行一\r\n行二\x1b[31m";
    for (int i = 0; i < 40; ++i) long_ += "长";
    p->onTextReturned(long_);
    EXPECT_EQ(p->pendingText(), long_);
    // The text is 19 bytes plus 40 characters of three, 139 in all; 139 / 3 rounds down to 46, so
    // the counter shows 33 - 46 = -13 and the text is still sent.
    EXPECT_EQ(counter(p), formatText(MESSAGE_TIPS("LEFT_INPUT_WORDS"), {33 - static_cast<int>(long_.size() / 3)}));
    tap(fw::ui::seekWidget(p->editor(), "AddCommentBtn"));
    ASSERT_EQ(web->sent().size(), before + 2);
    EXPECT_EQ(web->sent().back().request.form.at(4), (std::pair<std::string, std::string>{"message", long_}));
    p->openEditor();
    // An empty return brings the placeholder back.
    p->onTextReturned("");
    EXPECT_EQ(p->textBox()->getPlaceHolder(), MESSAGE_TIPS("INPUT_COMMENT_CONTENT"));
}

TEST_F(Comments, TitleByKindAndClosingOrLeavingDropsAnswers) {
    // The panel is neither shown nor added to a scene, so its title must be settled when it is
    // made, from the kind alone.
    auto title = [&](int kind) {
        auto p = eng::make<commentLayer>(kind, 1);
        return dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(p.get(), "TitleNode"))->getImage();
    };
    EXPECT_EQ(title(1), commentLayer::kCardTitle);
    EXPECT_EQ(title(2), commentLayer::kLevelTitle);
    EXPECT_EQ(title(3), "Json/Comment/commentTitle.png");

    // Closed: hidden, still listening; the next showing asks again.
    auto* p = panel(2, 1);
    tap(fw::ui::seekWidget(p, "CloseBtn"));
    EXPECT_FALSE(p->isVisible());
    // Counted after closing, so the difference of one belongs to the second showing alone.
    const auto asked = sentOps().size();
    p->showCommentLayer();
    EXPECT_EQ(sentOps().size(), asked + 1);
    // Gone with a request in flight: the answer finds no listener of it.
    const auto listeners = manager().listenerCount();
    // The page held the panel, so p must not be used after this.
    p->removeFromParent();
    EXPECT_EQ(manager().listenerCount(), listeners - 3);
    loop.step(0.1);
    // The request still runs to its end and leaves the manager's books, although the panel that
    // made it is gone.
    EXPECT_EQ(manager().pendingCount(), 0u);
}

}  // namespace
