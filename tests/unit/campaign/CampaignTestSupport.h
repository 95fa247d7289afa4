#pragma once
// The campaign tests' world: the card tests' world (manual clock, recorded session, role values)
// on the campaign fixture tables, a role object with a card bag and the campaign model.
#include "../cards/CardTestSupport.h"
#include "app/data/cardManager.h"
#include "app/data/levelManager.h"
#include "app/net/msgManager.h"
#include "config.h"

namespace campaigntest {

using nlohmann::json;

struct Campaign {
    cardtest::World world;
    std::shared_ptr<mainPlayer> player;
    std::unique_ptr<cardManager> cards;
    std::unique_ptr<levelManager> levels;
    std::vector<json> events;
    fw::SubscriptionBag subs;

    Campaign() {
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/campaign");
        player = mainPlayer::create();
        cards = std::make_unique<cardManager>(*player);
        levels = std::make_unique<levelManager>(*player, *cards);
        for (const char* name : {EVENT_CODE::UPDATELEVELSEL, EVENT_CODE::CHALLENGE_RANK, EVENT_CODE::BUYPOLY})
            subs.add(levels->addEventListener(name, [this](const json& e) { events.push_back(e); }));
    }
    ~Campaign() {
        levels.reset();
        cards.reset();
    }

    void progress(int64_t cur, int64_t max, int64_t extreme = levelManager::kNoExtreme) {
        levels->setMaxSecInfo({{"CurrSectionID", cur}, {"MaxSectionID", max}, {"MaxExtremeId", extreme}});
    }
    // A daily and elite progress answer listing these sections as passed.
    void passed(std::initializer_list<int64_t> ids, int64_t left = 5, int64_t bought = 0) {
        json one = json::array();
        for (int64_t id : ids) one.push_back({{"ID", id}});
        world.answer(MSG_TYPE::PLOY_SECTION_INFO_RES,
                     {{"Succ", 0}, {"One", one}, {"PolyLastEnterTime", left}, {"PolyRMBEnterTime", bought}});
    }
    // Team 1 of these cards (records of kind k get WID 100 + position).
    void team(std::initializer_list<json> records, int64_t capacity = 50) {
        json list = json::array(), members = json::array();
        for (const auto& r : records) {
            list.push_back(r);
            members.push_back({{"WID", r.at("WID")}});
        }
        cards->resetFromRoleDetail({{"Maxnum", capacity}, {"Cards", list}}, {{"Teams", json::array({{{"TeamCards", members}}})}});
    }
    std::vector<std::pair<int, json>>& sent() { return world.sent; }
};

}  // namespace campaigntest
