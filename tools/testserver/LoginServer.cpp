#include "LoginServer.h"

#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "CampaignService.h"
#include "CommentService.h"
#include "CardService.h"
#include "ForgeService.h"
#include "ExploreService.h"
#include "FightService.h"
#include "FundService.h"
#include "GiftService.h"
#include "LoginService.h"
#include "LegionService.h"
#include "LegionWarService.h"
#include "LegionShopService.h"
#include "MallService.h"
#include "ManorService.h"
#include "PvpService.h"
#include "RegAltarService.h"
#include "WheelTaskService.h"
#include "WheelWarService.h"
#include "ScriptedServer.h"
#include "SocialService.h"
#include "WebBind.h"
#include "World.h"
#include "CDKeyService.h"
#include "app/data/db/TimeWindow.h"
#include "app/net/msgManager.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

struct LoginServer::Impl {
    std::unique_ptr<World> world;
    // The server clock while the world's journal replays: each entry's own time.
    std::optional<int64_t> pinned;
    std::unique_ptr<GiftService> gifts;
    std::unique_ptr<RegAltarService> regAltar;
    std::unique_ptr<LoginService> service;
    std::unique_ptr<CardService> cards;
    std::unique_ptr<CampaignService> campaign;
    std::unique_ptr<FightService> fights;
    std::unique_ptr<PvpService> pvp;
    std::unique_ptr<LegionService> legion;
    std::unique_ptr<LegionWarService> legionWar;
    std::unique_ptr<LegionShopService> legionShop;
    std::unique_ptr<WheelWarService> wheel;
    std::unique_ptr<MallService> mall;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<ExploreService> explore;
    std::unique_ptr<WheelTaskService> wheelTask;
    std::unique_ptr<ForgeService> forge;
    std::unique_ptr<ManorService> manor;
    std::unique_ptr<FundService> funds;
    std::unique_ptr<CDKeyService> cdkeys;
    httplib::Server web;
    int webPort = 0;
    std::thread thread;
    std::unique_ptr<CommentService> comments;
    httplib::Server commentWeb;
    std::thread commentThread;
    ~Impl() {
        web.stop();
        if (thread.joinable()) thread.join();
        commentWeb.stop();
        if (commentThread.joinable()) commentThread.join();
    }
};

LoginServer::LoginServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LoginServer::~LoginServer() = default;
CDKeyService* LoginServer::giftCodes() const { return impl_->cdkeys.get(); }
int LoginServer::webPort() const { return impl_->webPort; }

namespace {
std::vector<Outgoing> outgoing(const std::vector<LoginService::Answer>& answers) {
    std::vector<Outgoing> out;
    for (const auto& a : answers) out.push_back({a.id, a.body});
    return out;
}

// The server clock: the wall clock, or with {"clock": {"before": "YYYY-MM-DD hh:mm:ss"}} the wall
// clock moved back by whole weeks to the week before that time (weekday and time of day kept), so
// the design tables' dated windows hold in a desktop run. A world keeps the shift it was started
// with: its journal's times never lie ahead of the clock it plays on with.
std::function<int64_t()> serverClock(const nlohmann::json& config, std::function<int64_t()> wall, World* world) {
    constexpr int64_t kWeek = 7 * 86400;
    int64_t shift = 0;
    if (world && world->clockShift()) {
        shift = *world->clockShift();
    } else {
        const auto& clock = plat::jsonObject(config, "clock");
        if (const auto before = db::timeCycle(plat::jsonText(clock, "before"))) {
            const int64_t start = wall();
            shift = (start >= *before ? (start - *before) / kWeek + 1 : 0) * kWeek;
        }
        if (world) world->setClockShift(shift);
    }
    if (shift == 0) return wall;
    PLOG_INFO("testserver") << "server clock " << shift / kWeek << " weeks behind the wall clock";
    return [wall = std::move(wall), shift] { return wall() - shift; };
}

// A web post's form as the journal keeps it: [name, value] pairs, in order.
nlohmann::json formEntry(const char* kind, int64_t at, const CDKeyService::Form& form) {
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [k, v] : form) pairs.push_back({k, v});
    return {{"at", at}, {"kind", kind}, {"body", std::move(pairs)}};
}
std::optional<CDKeyService::Form> formOf(const nlohmann::json& pairs) {
    if (!pairs.is_array()) return std::nullopt;
    CDKeyService::Form form;
    for (const auto& p : pairs) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) return std::nullopt;
        form.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
    return form;
}

// Each journal entry through the handler it reached, on the clock of its time; the answers go
// nowhere. An entry that does not replay is logged and skipped.
void replay(LoginServer::Impl& im, const HandlerTable& auth, const HandlerTable& zone) {
    size_t skipped = 0, n = 0;
    for (const auto& e : im.world->journal()) {
        ++n;
        auto skip = [&](const std::string& why) {
            PLOG_WARN("testserver") << "world journal entry " << n << " skipped: " << why;
            ++skipped;
        };
        const std::string kind = plat::jsonText(e, "kind");
        const auto body = World::bodyOf(e);
        if (!body) {
            skip("not a request");
            continue;
        }
        im.pinned = plat::jsonInt(e, "at");
        try {
            if (kind == "auth" || kind == "zone") {
                const auto& table = kind == "auth" ? auth : zone;
                const auto h = table.find(static_cast<int>(plat::jsonInt(e, "id")));
                if (h == table.end() || !body->is_object())
                    skip(kind + " request " + std::to_string(plat::jsonInt(e, "id")) + " has no handler or no body");
                else
                    h->second(*body);
            } else if (kind == "cdkey" || kind == "comment") {
                const auto form = formOf(*body);
                if (!form || (kind == "cdkey" ? !im.cdkeys : !im.comments))
                    skip("a " + kind + " post without its form or its service");
                else if (kind == "cdkey")
                    im.cdkeys->answer(*form);
                else
                    im.comments->answer(*form);
            } else {
                skip("unknown kind \"" + kind + "\"");
            }
        } catch (const std::exception& ex) {
            skip(std::string("its handler failed: ") + ex.what());
        }
    }
    im.pinned.reset();
    if (n) PLOG_INFO("testserver") << "world replayed: " << n - skipped << " requests, " << skipped << " skipped";
}
}  // namespace

std::unique_ptr<LoginServer> LoginServer::start(const nlohmann::json& config, const std::string& configPath,
                                                HandlerTable& directory, HandlerTable& auth, HandlerTable& zone,
                                                std::function<int64_t()> wall, std::unique_ptr<World> world) {
    if (!config.contains("login") || !config["login"].is_object()) {
        PLOG_ERROR("testserver") << "the configuration has no \"login\" record";
        return nullptr;
    }
    const auto& login = config["login"];
    std::filesystem::path fixture = login.value("fixture", "fixtures/login.json");
    if (fixture.is_relative()) fixture = std::filesystem::path(configPath).parent_path() / fixture;
    auto impl = std::make_unique<Impl>();
    impl->world = std::move(world);
    impl->service = LoginService::fromFile(fixture.string());
    if (!impl->service) return nullptr;
    if (!wall) wall = [] { return static_cast<int64_t>(std::time(nullptr)); };
    std::function<int64_t()> clock = serverClock(config, wall, impl->world.get());
    // TESTSERVER_CLOCK ("YYYY-MM-DD hh:mm:ss", local time) starts the server clock there instead, so the
    // dated events (the dimension altar's July windows) can be played.
    if (const char* start = std::getenv("TESTSERVER_CLOCK")) {
        int64_t at = 0;
        if (plat::parseLocalTime(start, at)) {
            // Against the wall clock the new one runs on (not the configuration's moved one).
            const int64_t shift = at - plat::clock().unixTime();
            clock = [shift] { return plat::clock().unixTime() + shift; };
            PLOG_INFO("testserver") << "server clock starts at " << start;
        } else {
            PLOG_WARN("testserver") << "TESTSERVER_CLOCK is not a date-time; the clock stays";
        }
    }
    impl->service->setClock([im = impl.get(), clock = std::move(clock)] { return im->pinned ? *im->pinned : clock(); });
    // The role's cards, when the configuration names their fixture.
    if (config.contains("cards") && config["cards"].is_object()) {
        std::filesystem::path cards = config["cards"].value("fixture", "fixtures/cards.json");
        if (cards.is_relative()) cards = std::filesystem::path(configPath).parent_path() / cards;
        impl->cards = CardService::fromFile(cards.string());
    }
    auto* svcNow = impl->service.get();
    if (impl->cards) impl->cards->now = [svcNow] { return svcNow->now(); };
    if (config.contains("campaign") && config["campaign"].is_object()) {
        std::filesystem::path campaign = config["campaign"].value("fixture", "fixtures/campaign.json");
        if (campaign.is_relative()) campaign = std::filesystem::path(configPath).parent_path() / campaign;
        impl->campaign = CampaignService::fromFile(campaign.string(), [svcNow] { return svcNow->now(); });
    }
    if (config.contains("gift") && config["gift"].is_object()) {
        std::filesystem::path gift = config["gift"].value("fixture", "fixtures/gift.json");
        if (gift.is_relative()) gift = std::filesystem::path(configPath).parent_path() / gift;
        impl->gifts = GiftService::fromFile(gift.string(), [svcNow] { return svcNow->now(); });
    }
    if (config.contains("manor") && config["manor"].is_object()) {
        std::filesystem::path manor = config["manor"].value("fixture", "fixtures/manor.json");
        if (manor.is_relative()) manor = std::filesystem::path(configPath).parent_path() / manor;
        impl->manor = ManorService::fromFile(manor.string(), [svcNow] { return svcNow->now(); });
    }

    if (config.contains("regaltar") && config["regaltar"].is_object()) {
        std::filesystem::path fx = config["regaltar"].value("fixture", "fixtures/regaltar.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->regAltar = RegAltarService::fromFile(fx.string(), [svcNow] { return svcNow->now(); });
    }

    const std::string host = config.value("host", "127.0.0.1");
    auto port = [&](const char* role, int fallback) {
        return config.contains(role) && config[role].is_object() ? config[role].value("port", fallback) : fallback;
    };
    // Mail and world chat, when the configuration names their fixture.
    if (config.contains("social") && config["social"].is_object()) {
        std::filesystem::path social = config["social"].value("fixture", "fixtures/social.json");
        if (social.is_relative()) social = std::filesystem::path(configPath).parent_path() / social;
        impl->social = SocialService::fromFile(social.string(), impl->cards.get());
        if (impl->social) impl->social->now = [svcNow] { return svcNow->now(); };
    }
    auto* svc = impl->service.get();
    auto* cards = impl->cards.get();
    auto* campaign = impl->campaign.get();
    auto* gifts = impl->gifts.get();
    auto* regAltar = impl->regAltar.get();
    auto* manor = impl->manor.get();
    impl->mall = std::make_unique<MallService>();
    auto* mall = impl->mall.get();
    mall->now = [svcNow] { return svcNow->now(); };
    // The growth fund, month fund and web event, when the configuration names their fixture.
    if (config.contains("fund") && config["fund"].is_object()) {
        std::filesystem::path fund = config["fund"].value("fixture", "fixtures/fund.json");
        if (fund.is_relative()) fund = std::filesystem::path(configPath).parent_path() / fund;
        impl->funds = FundService::fromFile(fund.string(), [svcNow] { return svcNow->now(); }, mall);
    }
    auto* funds = impl->funds.get();
    auto* social = impl->social.get();
    svc->setEndpoints(host, port("auth", 6722), port("zone", 6723));
    directory[MSG_TYPE::DIR_REQ] = [svc](const nlohmann::json& r) { return outgoing(svc->directory(MSG_TYPE::DIR_REQ, r)); };
    auth[MSG_TYPE::AUTH_REQ] = [svc](const nlohmann::json& r) { return outgoing(svc->auth(MSG_TYPE::AUTH_REQ, r)); };
    // One player at a time: every zone request counts as that player's connection.
    if (config.contains("legion") && config["legion"].is_object()) {
        std::filesystem::path legion = config["legion"].value("fixture", "fixtures/legion.json");
        if (legion.is_relative()) legion = std::filesystem::path(configPath).parent_path() / legion;
        impl->legion = LegionService::fromFile(legion.string(), [svcNow] { return svcNow->now(); });
    }
    auto* legion = impl->legion.get();
    if (config.contains("explore") && config["explore"].is_object()) {
        std::filesystem::path fx = config["explore"].value("fixture", "fixtures/explore.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->explore = ExploreService::fromFile(fx.string(), [svcNow] { return svcNow->now(); }, campaign);
    }
    auto* explore = impl->explore.get();
    // Each service keeps the role's values for its own role pushes, so every route hands what it
    // answered to all of them (the answering one too: its own values come back unchanged), and the
    // login answer of a relogin carries every change. Read through impl: the later services join.
    auto share = [im = impl.get()](std::vector<LoginService::Answer>& answers) {
        if (im->regAltar) im->regAltar->adopt(answers);
        if (im->manor) im->manor->adopt(answers);
        if (im->explore) im->explore->adopt(answers);
        if (im->funds) im->funds->adopt(answers);
        im->service->adopt(0, answers);
        if (im->cards) im->cards->adopt(answers);
        if (im->campaign) im->campaign->adopt(answers);
        if (im->legion) im->legion->adopt(answers);
        im->mall->adopt(answers);
        if (im->social) im->social->adopt(answers);
        if (im->gifts) im->gifts->adopt(answers);
    };
    // A route: its answers shared; the mails of gift codes redeemed meanwhile at the web service
    // pushed before them (the heartbeat brings them within its 2 s).
    auto serve = [&zone, share, im = impl.get()](int id, auto answer) {
        zone[id] = [share, im, answer = std::move(answer)](const nlohmann::json& r) {
            auto answers = answer(r);
            share(answers);
            if (im->cdkeys && im->social) {
                auto mails = im->social->deliver(im->cdkeys->takeMails());
                answers.insert(answers.begin(), mails.begin(), mails.end());
            }
            return outgoing(answers);
        };
    };
    for (int id : LoginService::zoneRequestIds())
        serve(id, [svc, legion, regAltar, id](const nlohmann::json& r) {
            if (regAltar) regAltar->adoptRequest(id, r);
            if (legion) legion->adoptRequest(id, r);
            return svc->zone(0, id, r);
        });
    if (cards)
        for (int id : CardService::requestIds()) serve(id, [cards, id](const nlohmann::json& r) { return cards->answer(id, r); });
    if (campaign)
        for (int id : CampaignService::requestIds())
            serve(id, [campaign, id](const nlohmann::json& r) { return campaign->answer(id, r); });
    if (gifts)
        for (int id : GiftService::requestIds()) serve(id, [gifts, id](const nlohmann::json& r) { return gifts->answer(id, r); });
    if (regAltar)
        for (int id : RegAltarService::requestIds())
            serve(id, [regAltar, id](const nlohmann::json& r) { return regAltar->answer(id, r); });
    // Campaign fights of the role's team, from the cards above.
    impl->fights = std::make_unique<FightService>(FightService::teamsOf(cards));
    // One stage request, two services: the fight codes (chase 4, line-up 5, award 6) go to the
    // fights, entering, ranking and buying to the campaign.
    FightService::Route toCampaign;
    if (campaign) toCampaign = [campaign](const nlohmann::json& q) { return campaign->answer(MSG_TYPE::TOLLGATE_REQ, q); };
    serve(MSG_TYPE::TOLLGATE_REQ, [cards, f = impl->fights.get(), toCampaign](const nlohmann::json& r) {
        auto answers = f->route(r, toCampaign);
        if (cards) FightService::settleAward(*cards, f->team(), answers);
        return answers;
    });

    // Arena, legion-war and wheel-war fights of the role's cards, when the configuration names
    // their opponents.
    if (config.contains("pvp") && config["pvp"].is_object()) {
        std::filesystem::path pvp = config["pvp"].value("fixture", "fixtures/pvp.json");
        if (pvp.is_relative()) pvp = std::filesystem::path(configPath).parent_path() / pvp;
        impl->pvp = PvpService::fromFile(pvp.string(), cards);
        if (impl->pvp) impl->pvp->now = [svcNow] { return svcNow->now(); };
    }
    if (auto* pvp = impl->pvp.get())
        for (int id : PvpService::requestIds())
            serve(id, [pvp, id](const nlohmann::json& r) { return pvp->answer(id, r); });
    // The legion's requests; the war phase of the war request too, its fights staying with pvp.
    if (legion)
        for (int id : LegionService::requestIds())
            serve(id, [legion, pvp = impl->pvp.get(), id](const nlohmann::json& r) {
                if (id == MSG_TYPE::CLAN_WAR_REQ && plat::jsonInt(r, "Type") != 1 && pvp) return pvp->answer(id, r);
                return legion->answer(id, r);
            });
    // The legion shop: paid and given through the card service's role values, so its role push
    // reaches the others.
    if (legion && cards) {
        impl->legionShop = std::make_unique<LegionShopService>(*legion, *cards, [svcNow] { return svcNow->now(); });
        for (int id : LegionShopService::requestIds())
            serve(id, [shop = impl->legionShop.get(), id](const nlohmann::json& r) { return shop->answer(id, r); });
    }
    // The legion war, when the configuration names its script: every war and award request.
    if (legion && config.contains("legionwar") && config["legionwar"].is_object()) {
        std::filesystem::path fx = config["legionwar"].value("fixture", "fixtures/legionwar.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->legionWar = LegionWarService::fromFile(fx.string(), legion, cards, [svcNow] { return svcNow->now(); });
    }
    if (auto* war = impl->legionWar.get())
        for (int id : LegionWarService::requestIds())
            serve(id, [war, id](const nlohmann::json& r) { return war->answer(id, r); });
    if (config.contains("wheelwar") && config["wheelwar"].is_object()) {
        std::filesystem::path fx = config["wheelwar"].value("fixture", "fixtures/wheelwar.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->wheel = WheelWarService::fromFile(fx.string(), cards);
    }
    if (auto* wheel = impl->wheel.get())
        for (int id : WheelWarService::requestIds())
            serve(id, [wheel, id](const nlohmann::json& r) { return wheel->answer(id, r); });

    // The mall and both cards; their role pushes reach the other services' role records.
    for (int id : MallService::requestIds())
        serve(id, [mall, funds, id](const nlohmann::json& r) {
            auto answers = mall->answer(id, r);
            if (funds) funds->adopt(answers), funds->afterMall(id, answers);
            return answers;
        });
    if (funds)
        for (int id : FundService::requestIds())
            serve(id, [funds, id](const nlohmann::json& r) { return funds->answer(id, r); });

    // The exploration and its ventures; their role pushes reach the other services' role records.
    if (explore)
        for (int id : ExploreService::requestIds())
            serve(id, [explore, id](const nlohmann::json& r) { return explore->answer(id, r); });
    if (social)
        for (int id : SocialService::requestIds())
            serve(id, [social, id](const nlohmann::json& r) { return social->answer(ScriptedServer::currentConnection(), id, r); });

    // The manor; its role pushes reach the other services' role records.
    if (manor)
        for (int id : ManorService::requestIds())
            serve(id, [manor, id](const nlohmann::json& r) { return manor->answer(id, r); });

    // The forge works on the card service's role and arm bag; its role pushes reach the others.
    if (cards && config.contains("forge") && config["forge"].is_object()) {
        std::filesystem::path fx = config["forge"].value("fixture", "fixtures/forge.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->forge = ForgeService::fromFile(fx.string(), *cards);
        if (impl->forge) impl->forge->now = [svcNow] { return svcNow->now(); };
    }
    if (auto* forge = impl->forge.get())
        for (int id : ForgeService::requestIds())
            serve(id, [forge, id](const nlohmann::json& r) { return forge->answer(id, r); });

    // The lucky wheel and the tasks; every other zone answer may move a task first.
    if (config.contains("wheeltask") && config["wheeltask"].is_object()) {
        std::filesystem::path fx = config["wheeltask"].value("fixture", "fixtures/wheeltask.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->wheelTask = WheelTaskService::fromFile(fx.string(), [svcNow] { return svcNow->now(); });
    }
    if (auto* tw = impl->wheelTask.get()) {
        for (auto& [id, inner] : zone)
            inner = [tw, id = id, inner = std::move(inner)](const nlohmann::json& r) {
                auto out = inner(r);
                std::vector<LoginService::Answer> answers;
                for (const auto& o : out) answers.push_back({o.id, o.body});
                auto pushes = outgoing(tw->observe(id, r, answers));
                pushes.insert(pushes.end(), out.begin(), out.end());
                return pushes;
            };
        for (int id : WheelTaskService::requestIds())
            serve(id, [tw, id](const nlohmann::json& r) { return tw->answer(id, r); });
    }

    // The web posts that change a service, answered and recorded in their turn among the zone's.
    World* w = impl->world.get();
    auto recordedPost = [w, svc](const char* kind, auto answer) {
        return [w, svc, kind, answer = std::move(answer)](const CDKeyService::Form& form) {
            std::lock_guard lock(w->mutex());
            const int64_t at = svc->now();
            auto reply = answer(form);
            w->record(formEntry(kind, at, form));
            return reply;
        };
    };
    svc->mountWeb(impl->web);
    // The gift-code service on the same web port, when the configuration names its codes.
    if (config.contains("cdkey") && config["cdkey"].is_object()) {
        std::filesystem::path fx = config["cdkey"].value("fixture", "fixtures/cdkey.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->cdkeys = CDKeyService::fromFile(fx.string());
        if (auto* cd = impl->cdkeys.get()) {
            std::function<CDKeyService::Reply(const CDKeyService::Form&)> through;
            if (w) through = recordedPost("cdkey", [cd](const CDKeyService::Form& f) { return cd->answer(f); });
            cd->mountWeb(impl->web, std::move(through));
        }
    }
    if (!bindWeb(impl->web, host, login.value("webPort", 99), "the switch, notice and gift-code web services",
                 &impl->webPort))
        return nullptr;
    // The comment service, when the configuration names its fixture: a port of its own.
    bool comments = false;
    const int commentPort = port("comment", 801);
    if (config.contains("comment") && config["comment"].is_object()) {
        std::filesystem::path fx = config["comment"].value("fixture", "fixtures/comment.json");
        if (fx.is_relative()) fx = std::filesystem::path(configPath).parent_path() / fx;
        impl->comments = CommentService::fromFile(fx.string());
        if (!impl->comments) return nullptr;
        CommentService::Answerer through;
        if (w) through = recordedPost("comment", [c = impl->comments.get()](const plat::FormFields& f) { return c->answer(f); });
        impl->comments->mount(impl->commentWeb, std::move(through));
        // Without the right to bind its port the game goes on without comments.
        comments = bindWeb(impl->commentWeb, host, commentPort, "the comment web service");
    }

    // The world plays on from its journal before anyone is served; from then on every request
    // that reaches a service is recorded, in the order it was answered.
    if (w) {
        replay(*impl, auth, zone);
        auto recorded = [w, svc](const char* kind, int id, Handler inner) -> Handler {
            return [w, svc, kind, id, inner = std::move(inner)](const nlohmann::json& r) {
                std::lock_guard lock(w->mutex());
                const int64_t at = svc->now();
                auto out = inner(r);
                // A heartbeat that brought nothing but its own answer changed nothing.
                if (id != MSG_TYPE::HEART_REQ || out.size() > 1)
                    w->record({{"at", at}, {"kind", kind}, {"id", id}, {"body", r}});
                return out;
            };
        };
        for (auto& [id, h] : auth) h = recorded("auth", id, std::move(h));
        for (auto& [id, h] : zone) h = recorded("zone", id, std::move(h));
    }

    impl->thread = serveWeb(impl->web);
    PLOG_INFO("testserver") << "switch, notice" << (impl->cdkeys ? " and gift-code" : "") << " web services on " << host
                            << ":" << impl->webPort;
    if (comments) {
        impl->commentThread = serveWeb(impl->commentWeb);
        PLOG_INFO("testserver") << "comment web service on " << host << ":" << commentPort;
    }
    return std::unique_ptr<LoginServer>(new LoginServer(std::move(impl)));
}

}  // namespace testserver
