// The role object's charge order: one order at a time, asked of the server and, once the server
// accepts it, handed to the channel bridge's pay. The order's Seq is our own: a server that
// answers without it (Seq 0) answers the single pending order; one that echoes it must echo the
// pending order's. Log lines name no value of an order: they carry the player's identity and the
// transaction.
#include "app/data/chainManagers.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/SdkManager.h"

void mainPlayer::dropStaleOrder() {
    if (pendingOrder_ && plat::clock().monotonic() - pendingOrder_->placedAt >= kChargeAnswerSeconds) {
        PLOG_WARN("player") << "charge order got no answer in time; a new order may be placed";
        pendingOrder_.reset();
    }
}

bool mainPlayer::hasPendingOrder() const {
    return pendingOrder_ && plat::clock().monotonic() - pendingOrder_->placedAt < kChargeAnswerSeconds;
}

bool mainPlayer::onPayReq(int64_t type, int64_t value, int64_t rmb, const std::string& itemName,
                          std::optional<int64_t> productId) {
    dropStaleOrder();
    if (pendingOrder_) {
        PLOG_WARN("player") << "a charge order is still waiting for its answer; the new one is refused";
        playerdeps::showMsgTips(MESSAGE_TIPS("ORDER_PENDING"));
        return false;
    }
    const int64_t seq = nextOrderSeq_++;
    auto req = playerdeps::request(MSG_TYPE::CHARGE_ORDER_REQ);
    req["Channel"] = GAME_CHANNEL();
    req["Type"] = type;
    req["Value"] = value;
    req["Rmb"] = rmb;
    req["Seq"] = seq;
    playerdeps::send(MSG_TYPE::CHARGE_ORDER_REQ, req);
    transactionInfo_.itemName = itemName.empty() ? "not define" : itemName;
    transactionInfo_.rmb = rmb;
    transactionInfo_.channelid = GAME_CHANNEL();
    transactionInfo_.productid = productId.value_or(value);
    transactionInfo_.chargeType = type;
    pendingOrder_ = PendingOrder{seq, plat::clock().monotonic()};
    return true;
}

void mainPlayer::onPayRes(const nlohmann::json& res) {
    dropStaleOrder();
    const int64_t seq = plat::jsonInt(res, "Seq");
    if (!pendingOrder_ || (seq != 0 && seq != pendingOrder_->seq)) {
        PLOG_WARN("player") << "charge order answer matches no pending order; ignored";
        return;
    }
    pendingOrder_.reset();
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);  // the refused order stays on record
        return;
    }
    // The record stays after the hand-over: the channel bridge reads chargeType from it.
    sdkPay(plat::jsonText(res, "Transaction"), res.is_object() && res.contains("param") ? res["param"] : nlohmann::json());
}

void mainPlayer::sdkPay(const std::string& transaction, const nlohmann::json&) {
    const auto& v = roleValues();
    const auto& c = CONFIG_CUSTOMER_DATA();
    const auto* legion = getLegionMgr();
    sdk::PayValues p;
    p.one = 1;
    p.diamonds = v.rmb;
    p.rmb = transactionInfo_.rmb;
    p.productId = transactionInfo_.productid;
    p.itemName = transactionInfo_.itemName;
    p.diamondDesc = playerdeps::diamondDesc();
    p.uin = v.uin;
    p.vip = v.vip;
    p.level = v.lv;
    p.roleName = v.name;
    p.worldId = c.worldId;
    p.worldName = c.worldName;
    p.extension = std::to_string(v.uin) + "," + std::to_string(c.regionId) + "," + std::to_string(c.worldId) + "," +
                  transaction;
    p.transaction = transaction;
    p.payCode = sdk::payCodeOf(transactionInfo_.chargeType.value_or(0));
    p.fixed300 = "300";
    p.legionName = legion ? legion->getLegionName() : std::string();
    if (auto& pay = sdk::sdkManager().pay) pay(p);
}
