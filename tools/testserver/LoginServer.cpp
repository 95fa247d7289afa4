#include "LoginServer.h"

#include <httplib.h>

#include <filesystem>
#include <thread>

#include "CampaignService.h"
#include "CardService.h"
#include "FightService.h"
#include "GiftService.h"
#include "LoginService.h"
#include "PvpService.h"
#include "WebBind.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

struct LoginServer::Impl {
    std::unique_ptr<LoginService> service;
    std::unique_ptr<CardService> cards;
    std::unique_ptr<CampaignService> campaign;
    std::unique_ptr<FightService> fights;
    std::unique_ptr<PvpService> pvp;
    std::unique_ptr<GiftService> gifts;
    httplib::Server web;
    std::thread thread;
    ~Impl() {
        web.stop();
        if (thread.joinable()) thread.join();
    }
};

LoginServer::LoginServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LoginServer::~LoginServer() = default;

namespace {
std::vector<Outgoing> outgoing(const std::vector<LoginService::Answer>& answers) {
    std::vector<Outgoing> out;
    for (const auto& a : answers) out.push_back({a.id, a.body});
    return out;
}
}  // namespace

std::unique_ptr<LoginServer> LoginServer::start(const nlohmann::json& config, const std::string& configPath,
                                                HandlerTable& directory, HandlerTable& auth, HandlerTable& zone) {
    if (!config.contains("login") || !config["login"].is_object()) {
        PLOG_ERROR("testserver") << "the configuration has no \"login\" record";
        return nullptr;
    }
    const auto& login = config["login"];
    std::filesystem::path fixture = login.value("fixture", "fixtures/login.json");
    if (fixture.is_relative()) fixture = std::filesystem::path(configPath).parent_path() / fixture;
    auto impl = std::make_unique<Impl>();
    impl->service = LoginService::fromFile(fixture.string());
    if (!impl->service) return nullptr;
    // The role's cards, when the configuration names their fixture.
    if (config.contains("cards") && config["cards"].is_object()) {
        std::filesystem::path cards = config["cards"].value("fixture", "fixtures/cards.json");
        if (cards.is_relative()) cards = std::filesystem::path(configPath).parent_path() / cards;
        impl->cards = CardService::fromFile(cards.string());
    }
    auto* svcNow = impl->service.get();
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

    const std::string host = config.value("host", "127.0.0.1");
    auto port = [&](const char* role, int fallback) {
        return config.contains(role) && config[role].is_object() ? config[role].value("port", fallback) : fallback;
    };
    auto* svc = impl->service.get();
    auto* cards = impl->cards.get();
    auto* campaign = impl->campaign.get();
    auto* gifts = impl->gifts.get();
    svc->setEndpoints(host, port("auth", 6722), port("zone", 6723));
    directory[MSG_TYPE::DIR_REQ] = [svc](const nlohmann::json& r) { return outgoing(svc->directory(MSG_TYPE::DIR_REQ, r)); };
    auth[MSG_TYPE::AUTH_REQ] = [svc](const nlohmann::json& r) { return outgoing(svc->auth(MSG_TYPE::AUTH_REQ, r)); };
    // One player at a time: every zone request counts as that player's connection.
    for (int id : LoginService::zoneRequestIds())
        zone[id] = [svc, cards, campaign, gifts, id](const nlohmann::json& r) {
            auto answers = svc->zone(0, id, r);
            if (cards) cards->adopt(answers);
            if (campaign) campaign->adopt(answers);
            if (gifts) gifts->adopt(answers);
            return outgoing(answers);
        };
    // Each service keeps the role's values for its role pushes, so each reads the other's pushes.
    if (cards)
        for (int id : CardService::requestIds())
            zone[id] = [cards, campaign, gifts, id](const nlohmann::json& r) {
                auto answers = cards->answer(id, r);
                if (campaign) campaign->adopt(answers);
                if (gifts) gifts->adopt(answers);
                return outgoing(answers);
            };
    if (campaign)
        for (int id : CampaignService::requestIds())
            zone[id] = [cards, campaign, gifts, id](const nlohmann::json& r) {
                auto answers = campaign->answer(id, r);
                if (cards) cards->adopt(answers);
                if (gifts) gifts->adopt(answers);
                return outgoing(answers);
            };
    if (gifts)
        for (int id : GiftService::requestIds())
            zone[id] = [cards, campaign, gifts, id](const nlohmann::json& r) {
                auto answers = gifts->answer(id, r);
                if (cards) cards->adopt(answers);
                if (campaign) campaign->adopt(answers);
                return outgoing(answers);
            };
    // Campaign fights of the role's team, from the cards above.
    impl->fights = std::make_unique<FightService>(FightService::teamsOf(cards));
    // One stage request, two services: the fight codes (chase 4, line-up 5, award 6) go to the
    // fights, entering, ranking and buying to the campaign.
    FightService::Route toCampaign;
    if (campaign) toCampaign = [campaign](const nlohmann::json& q) { return campaign->answer(MSG_TYPE::TOLLGATE_REQ, q); };
    zone[MSG_TYPE::TOLLGATE_REQ] = [f = impl->fights.get(), toCampaign](const nlohmann::json& r) {
        return outgoing(f->route(r, toCampaign));
    };

    // Arena, legion-war and wheel-war fights of the role's cards, when the configuration names
    // their opponents.
    if (config.contains("pvp") && config["pvp"].is_object()) {
        std::filesystem::path pvp = config["pvp"].value("fixture", "fixtures/pvp.json");
        if (pvp.is_relative()) pvp = std::filesystem::path(configPath).parent_path() / pvp;
        impl->pvp = PvpService::fromFile(pvp.string(), cards);
    }
    if (auto* pvp = impl->pvp.get())
        for (int id : PvpService::requestIds())
            zone[id] = [pvp, id](const nlohmann::json& r) { return outgoing(pvp->answer(id, r)); };

    svc->mountWeb(impl->web);
    const int webPort = login.value("webPort", 99);
    if (!bindWeb(impl->web, host, webPort, "the switch and notice web services")) return nullptr;
    impl->thread = serveWeb(impl->web);
    PLOG_INFO("testserver") << "switch and notice web services on " << host << ":" << webPort;
    return std::unique_ptr<LoginServer>(new LoginServer(std::move(impl)));
}

}  // namespace testserver
