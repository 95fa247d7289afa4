// Armature files: refused with a reason, or data whose bones list parents before children.
#include <set>

#include "FuzzInput.h"
#include "engine/Armature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto a = eng::ArmatureDataManager::parse(std::string(fuzz::text(data, size)), "fuzz", &why);
    if (!a) {
        fuzz::require(!why.empty());
        return 0;
    }
    std::set<std::string> seen;
    for (const auto& b : a->bones) {
        fuzz::require(b.parent.empty() || seen.count(b.parent));
        seen.insert(b.name);
    }
    return 0;
}
