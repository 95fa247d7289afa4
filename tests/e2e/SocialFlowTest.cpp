// Mail, marquee and world chat end to end against the test server's role on loopback: the mails
// of the login query and a pushed one, the mailbox from the toolbar, receive all, and the
// attachments in the bag; a recruit and the marquee rolling the notices the server holds (other
// players' among them); the chat window and a second client on its own connection reading and
// writing the same world chat.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoginWorld.h"
#include "app/data/MailMgr.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ChatLayer.h"
#include "app/layer/MailLayer.h"
#include "app/layer/recruitScreens.h"
#include "app/net/MessageFrame.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/recruitCardScene.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/chatDebugEntry.h"
#include "engine/Director.h"
#include "framework/ui/ListView.h"
#include "framework/ui/RichText.h"
#include "framework/ui/TextField.h"
#include "framework/ui/Widget.h"
#include "platform/ProtoCodec.h"
#include "support/LoopbackTcpPeer.h"

using namespace MSG_TYPE;

namespace {

struct SocialFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override {
        world.startScenes([] {
            installRecruitSubsystem();
            installSocialSubsystem();
        });
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    void tap(eng::Node* n) { world.tap(n); }
};

// Another player's client: its own connection to the zone, speaking frames.
struct SecondClient {
    int fd = -1;
    MessageFrame::Reader reader;
    explicit SecondClient(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~SecondClient() {
        if (fd >= 0) ::close(fd);
    }
    void send(int id, const nlohmann::json& body) {
        std::string bytes;
        ASSERT_TRUE(plat::protoCodec().encode(MSG_NAME(id), body, bytes));
        const std::string frame = support::makeFrame(static_cast<uint16_t>(id), bytes);
        ASSERT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    // The next answer, while the world's loop pumps the server.
    std::optional<nlohmann::json> next(e2e::LoginWorld& world) {
        std::optional<nlohmann::json> got;
        world.runUntil([&] {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                char buf[4096];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0) reader.append(std::string_view(buf, static_cast<size_t>(n)));
            }
            if (auto f = reader.next()) {
                nlohmann::json body;
                if (plat::protoCodec().decode(MSG_NAME(f->id), f->body, body)) got = body;
            }
            return got.has_value();
        }, 100);
        return got;
    }
};

}  // namespace

TEST_F(SocialFlow, MailArrivesAndReceiveAllPutsTheAttachmentsInTheBag) {
    ASSERT_TRUE(world.loginToHome());
    auto* mails = currentMainPlayer()->getMailMgr();
    ASSERT_TRUE(world.runUntil([&] { return mails->getMails().size() == 3; }));  // two held, one pushed
    auto* bag = currentMainPlayer()->getCardManager();
    auto* arms = currentMainPlayer()->getArmManager();
    const int cards = bag->getMaxSlot(), armCount = arms->getArmCount();
    const int64_t gold = currentMainPlayer()->getMaterialNumById(1).value_or(0);

    tap(fw::ui::seekWidget(home()->uiToolBar, "Button_Mails"));
    MailLayer* box = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (box = dynamic_cast<MailLayer*>(home()->outLayer())) != nullptr; }));
    auto* list = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(box, "ListView"));
    ASSERT_EQ(list->getItems().size(), 3u);
    tap(fw::ui::seekWidget(box, "AllReceive_btn"));
    ASSERT_TRUE(world.runUntil([&] { return mails->getMails().empty(); }));
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_TRUE(world.runUntil([&] {
        return bag->getMaxSlot() == cards + 1 && arms->getArmCount() == armCount + 1 &&
               currentMainPlayer()->getMaterialNumById(1).value_or(0) == gold + 20000;
    }));
    EXPECT_EQ(world.social->mails().size(), 0u);
}

TEST_F(SocialFlow, AfterARecruitTheMarqueeRollsTheNoticesTheServerHolds) {
    ASSERT_TRUE(world.loginToHome());
    tap(dynamic_cast<MainLayer*>(home()->outLayer())->recruitBtn());
    recruitCardScene* scene = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (scene = dynamic_cast<recruitCardScene*>(running())) != nullptr; }));
    // Entering asks for the notices: the marquee rolls the other players' draws.
    ASSERT_TRUE(world.runUntil([&] { return scene->marquee() && scene->marquee()->strip()->isVisible(); }));
    EXPECT_NE(scene->marquee()->text().find("路人甲"), std::string::npos);
    world.run(1);
    tap(scene->widget("DiaOneBtn"));
    if (scene->confirmBox() && scene->confirmBox()->isShown()) tap(scene->confirmBox()->confirmButton());
    // The draw's answer cuts in with the list it carries: the role's own draw first, then the rest.
    const std::string own = currentMainPlayer()->getName();
    ASSERT_TRUE(world.runUntil([&] { return scene->marquee()->text().find(own) != std::string::npos; }));
    std::vector<std::string> lines{scene->marquee()->text()};
    ASSERT_TRUE(world.runUntil([&] {
        if (scene->marquee()->text() != lines.back()) lines.push_back(scene->marquee()->text());
        return !scene->marquee()->strip()->isVisible();
    }, 3000));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("路人甲"), std::string::npos);
    EXPECT_NE(lines[3].find("路人丙"), std::string::npos);
}

TEST_F(SocialFlow, TwoClientsShareTheWorldChat) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(openDebugChat());
    ChatLayer* chat = dynamic_cast<ChatLayer*>(running()->getChildByName("ChatLayer"));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return chat->list()->getItems().size() == 3; }));  // the recent list
    chat->field()->setString("hello/11");
    chat->setMsgColor(6);
    tap(chat->byTag(ChatLayer::SEND));
    ASSERT_TRUE(world.runUntil([&] { return chat->list()->getItems().size() == 4; }));
    EXPECT_EQ(chat->field()->getString(), "");

    SecondClient other(world.zone.port());
    ASSERT_GE(other.fd, 0);
    other.send(MESSAGE_REQ, {{"MsgType", 1}, {"text", ""}, {"Full", 1}});
    auto seen = other.next(world);
    ASSERT_TRUE(seen);
    ASSERT_EQ((*seen)["infos"].size(), 4u);
    EXPECT_EQ((*seen)["infos"][3]["text"], "hello/116");
    EXPECT_EQ((*seen)["infos"][3]["name"], currentMainPlayer()->getName());
    other.send(MESSAGE_REQ, {{"MsgType", 2}, {"text", "收到1"}});
    auto ok = other.next(world);
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["Succ"], 0);
    // The window's next poll (every 5 s) brings the other player's message.
    ASSERT_TRUE(world.runUntil([&] { return chat->list()->getItems().size() == 5; }, 60));
    auto* rich = dynamic_cast<fw::ui::RichText*>(fw::ui::seekWidget(chat->list()->getItems()[4], "message"));
    ASSERT_NE(rich, nullptr);
    auto* text = dynamic_cast<fw::ui::RichElementText*>(rich->getElements().at(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "收到");
}
