// The web answers: the switch and notice answers of the login scene, and the K7 payment order
// answer, whose fields reach the host's pay call. Any body is used or refused; the host receives
// only a record it can serialise.
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "app/scenes/LoginSceneModel.h"
#include "platform/HostBridge.h"
#include "sdk/SdkManager.h"

namespace {
class Host final : public plat::HostBridge {
public:
    plat::HostPlatform platform() const override { return plat::HostPlatform::Ios; }
    plat::HostResult callStaticMethod(const std::string&, const std::string&, const std::vector<plat::HostValue>&,
                                      const std::string&) override {
        return {};
    }
    plat::HostResult callFunction(const std::string& name, const nlohmann::json& record) override {
        (void)record.dump();  // a host bridge serialises what it is given
        if (name == sdk::ios::USER_ID) return {true, std::string("u1")};
        return {true, {}};
    }
    plat::HostResult callClassMethod(const std::string&, const std::string&, const nlohmann::json& args) override {
        (void)args.dump();
        return {};
    }
    bool hasFunction(const std::string&) const override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(fuzz::text(data, size));
    if (auto sw = login::switchAnswer(body))
        for (const auto& [key, on] : *sw) (void)nlohmann::json(key).dump();
    if (auto notice = login::noticeText(body)) (void)nlohmann::json(*notice).dump();

    static auto host = std::make_shared<Host>();
    static const bool installed = (plat::setHostBridge(host), true);
    (void)installed;
    sdk::hooks().postForm = [&body](const std::string&, const std::map<std::string, std::string>&,
                                    sdk::SdkHooks::Done done) { done(200, body); };
    sdk::PayValues pay;
    pay.rmb = 6;
    pay.itemName = "钻石";
    sdk::makeSdkBridge("sdk.k7.sdkFuncIos").pay(pay);
    sdk::hooks().postForm = nullptr;
    return 0;
}
