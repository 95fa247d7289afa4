/*
 * Gives the social tests a running home screen with the social subsystem installed, plus helpers
 * that feed it mail. Records made by `mail()` go through `setMails()`, which delivers them as a
 * server answer, so the client's own message handling fills the mail manager that `wids()` reads
 * back. `open()` then shows the mailbox on top of that state.
 */
#pragma once
// The home with the mailbox installed, and mail records made in one place.
#include <cstdint>
#include <string>

#include "../home/HomeTestSupport.h"
#include "app/ScreenRegistry.h"
#include "app/data/MailMgr.h"
#include "app/layer/MailLayer.h"

namespace socialtest {

using nlohmann::json;

// A mail with `items` attachments of money 1 (gold), `count` each.
inline json mail(int64_t wid, int items = 1, int64_t count = 100) {
    json list = json::array();
    for (int i = 0; i < items; ++i) list.push_back({{"type", 3}, {"id", 1}, {"count", count}});
    return {{"WID", wid},          {"DelTime", 1'700'600'000}, {"Title", "邮件" + std::to_string(wid)}, {"Send", "0"},
            {"SendTime", 1'700'000'000}, {"Type", 1},                {"Text", "正文"},                          {"Items", list}};
}

struct SocialHome : hometest::HomeFixture {
    // The subsystem is installed before the home is first asked for, so the home starts with it in
    // place.
    void SetUp() override {
        HomeFixture::SetUp();
        installSocialSubsystem();
        home();
    }
    void TearDown() override {
        // The registry outlives a single test, so it is reset here, before the base fixture is
        // taken down.
        screens::resetRegistry();
        HomeFixture::TearDown();
    }
    MailMgr& mails() { return *player->getMailMgr(); }
    void setMails(std::initializer_list<json> list) {
        json all = json::array();
        for (const auto& m : list) all.push_back(m);
        answer(MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", MailMgr::QUERY}, {"Mails", all}});
    }
    MailLayer* open() {
        app().enterMailLayer();
        // One step lets the loop act on the request before the content layer is read. The cast
        // gives null if another layer is showing, so callers should check the result.
        loop.step(0.1);
        return dynamic_cast<MailLayer*>(home()->contentLayer());
    }
    std::vector<int64_t> wids() {
        std::vector<int64_t> out;
        for (const auto& m : mails().getMails()) out.push_back(m.value("WID", int64_t{0}));
        return out;
    }
};

}  // namespace socialtest
