#pragma once
// The card-score shop's model: sends the shop's requests and keeps the last list of offers, which
// every successful answer replaces; listeners hear "SCORE_EXCHANGE" after each replacement.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/EventComponent.h"

class cardScoreManager : public fw::EventComponent {
public:
    enum ReqType { QUERY = 1, REFRESH = 2, BUY = 3 };
    struct Offer {
        int64_t cardId = 0;
        int64_t bought = 0;  // 0 = still on sale
        int64_t price = 0;
    };
    static constexpr const char* kEventName = "SCORE_EXCHANGE";

    // Registers the answer handler; it ends with stopListening or with the object.
    cardScoreManager();
    ~cardScoreManager();
    void listen();
    void stopListening() { handler_.reset(); }

    void queryReq();
    void refreshReq();
    void exchangeCardReq(int64_t cardId);
    void onScoreCardRsp(const nlohmann::json& answer);

    const std::vector<Offer>& cards() const { return cards_; }
    const std::string eventName = kEventName;

private:
    void send(int type, int64_t cardId);

    std::vector<Offer> cards_;
    fw::Subscription handler_;
};
