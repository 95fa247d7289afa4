// The desktop programs as a user starts them: their help, a command line they cannot read, and
// start-ups that cannot work (no display, a port already held) end at once with an error.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

struct Run {
    int rc;
    std::string out;  // stdout and stderr
};

// Bounded: a program that wrongly runs on is stopped after 30 s and reads as exit code 124.
Run run(const std::string& command, const support::TempDir& tmp) {
    const std::string log = tmp.file("out.log");
    const int status = std::system(("timeout 30 " + command + " > " + log + " 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, plat::FileUtils::readFile(log).value_or("")};
}

// A listening port held the way another web server of the test host holds it.
class HeldPort {
public:
    HeldPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~HeldPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(Programs, HelpListsTheFlagsAndAnUnknownFlagIsAnError) {
    support::TempDir tmp;
    const std::string client = GAMECLIENT_EXE, host = GAMEHOST_EXE, server = TESTSERVER_EXE;
    for (const auto& [program, someFlag] : {std::pair{client, "--screenshot FILE"}, {client, "--settings FILE"},
                                           {host, "--update-server URL"}, {server, "--config FILE"}}) {
        const auto help = run(program + " --help", tmp);
        EXPECT_EQ(help.rc, 0) << program;
        EXPECT_NE(help.out.find(someFlag), std::string::npos) << help.out;
    }
    struct Case {
        std::string command, message;
        int rc;
    };
    const Case cases[] = {
        {client + " --screnshot x.png", "unknown flag --screnshot", 2},
        {client + " --size 10", "bad value for --size", 2},
        {client + " --web-host", "--web-host needs a value", 2},
        {client + " --web-host 'a b'", "bad value for --web-host", 2},
        {server + " --port 1", "unknown flag --port", 2},
        // What the host passes on is the game's to refuse, before anything is shown.
        {host + " --headless --no-update --root " GAME_PKG_DIR " --writable " + tmp.file("home") + " --frobnicate",
         "game arguments: unknown flag --frobnicate", 2},
    };
    for (const auto& c : cases) {
        const auto r = run(c.command, tmp);
        EXPECT_EQ(r.rc, c.rc) << c.command << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.command << "\n" << r.out;
    }
}

TEST(Programs, WithoutADisplayTheClientSaysSoAndEnds) {
    support::TempDir tmp;
    const auto r = run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") + GAMECLIENT_EXE, tmp);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("no window can be opened"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--screenshot"), std::string::npos) << r.out;
}

TEST(Programs, TheTestServerEndsWhenAPortIsTaken) {
    support::TempDir tmp;
    HeldPort held;
    ASSERT_NE(held.port(), 0);
    const std::string fixture = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/login.json";
    const std::string servers = R"("host": "127.0.0.1", "directory": {"port": 0}, "auth": {"port": 0}, "zone": {"port": 0})";
    const std::string webHeld = R"("login": {"fixture": ")" + fixture + R"(", "webPort": )" + std::to_string(held.port()) + "}";
    const std::string webFree = R"("login": {"fixture": ")" + fixture + R"(", "webPort": 0})";
    const std::string updateHeld = R"("update": {"port": )" + std::to_string(held.port()) + R"(, "root": ")" + tmp.path() + "\"}";
    for (const auto& config : {"{" + servers + ", " + webHeld + "}", "{" + servers + ", " + webFree + ", " + updateHeld + "}"}) {
        std::ofstream(tmp.file("config.json")) << config;
        const auto r = run(std::string(TESTSERVER_EXE) + " --config " + tmp.file("config.json"), tmp);
        EXPECT_EQ(r.rc, 1) << config << "\n" << r.out;
        EXPECT_NE(r.out.find("cannot listen on 127.0.0.1:" + std::to_string(held.port())), std::string::npos) << r.out;
        // The services that started read the client's tables from the start.
        EXPECT_EQ(r.out.find("reads as empty"), std::string::npos) << r.out;
    }
}

}  // namespace
