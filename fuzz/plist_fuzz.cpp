// Property lists (sprite-sheet frame lists, emitters): refused, or a record that can be written
// out again as JSON (so every text in it is UTF-8).
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "engine/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto v = eng::parsePlist(fuzz::text(data, size));
    if (v) (void)v->dump();
    return 0;
}
