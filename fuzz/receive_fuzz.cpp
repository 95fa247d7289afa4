// The session's receive path under arbitrary bytes: cut into frames, decode each body by its id's
// message, publish. Nothing may crash, hang or leak, whatever arrives.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/net/netManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        plat::setLogLevel(plat::LogLevel::Off);
        return plat::protoCodec().loadDescriptorSetFile(FUZZ_SCHEMA);
    }();
    if (!ready) __builtin_trap();
    auto session = netManager::create();
    // Listeners that read the records as managers do, and one that re-encodes them.
    auto login = session->addEvent(6, [](const nlohmann::json& ev) {
        // A record left out of the answer is absent: read through the accessors, as managers do.
        const auto& data = plat::jsonObject(ev, "data");
        volatile bool ok = plat::jsonInt(data, "Succ") == 1 &&
                           plat::jsonObject(plat::jsonObject(plat::jsonObject(data, "PlayerData"), "BaseInfo"), "DayInfo").is_object();
        (void)ok;
    });
    auto world = session->addEvent(2, [](const nlohmann::json& ev) {
        std::string again;
        plat::protoCodec().encode("DIR_RES", plat::jsonObject(ev, "data"), again);
    });
    // The first byte splits the input into two reads, like a frame that spans two ticks.
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t cut = size ? data[0] % (size + 1) : 0;
    session->receiveBytes(std::string_view(bytes, cut));
    session->receiveBytes(std::string_view(bytes + cut, size - cut));
    return 0;
}
