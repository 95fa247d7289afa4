/*
 * Logs each call before answering it, so calls that fail are in the log too. The outcome depends
 * on the method or function name alone: class name, signature and arguments are recorded but not
 * matched. A name scripted to fail fails even if it also has an answer.
 */
#include "support/FakeHost.h"

namespace support {

plat::HostResult FakeHost::result(const std::string& name) const {
    if (auto f = failing_.find(name); f != failing_.end()) return {false, {}, f->second};
    auto it = answers_.find(name);
    return {true, it == answers_.end() ? plat::HostValue{} : it->second};
}

plat::HostResult FakeHost::callStaticMethod(const std::string& className, const std::string& method,
                                            const std::vector<plat::HostValue>& args,
                                            const std::string& signature) {
    calls_.push_back({className, method, signature, args, nullptr});
    return result(method);
}

plat::HostResult FakeHost::callFunction(const std::string& name, const nlohmann::json& record) {
    calls_.push_back({"", name, "", {}, record});
    // A function that was not provided gets a default result, even when an answer or a failure is
    // scripted for its name.
    if (!present_.count(name)) return {};
    return result(name);
}

plat::HostResult FakeHost::callClassMethod(const std::string& className, const std::string& method,
                                           const nlohmann::json& args) {
    calls_.push_back({className, method, "", {}, args});
    return result(method);
}

std::vector<FakeHost::Call> FakeHost::callsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

// The pointer leads into calls_, so it holds only until the next recorded call or clearCalls().
const FakeHost::Call* FakeHost::lastCall(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace support
