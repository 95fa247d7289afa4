// Layout files in JSON: anything is refused with a log line or yields a checked document, and an
// accepted file's binary twin (as layout2cbor writes it) reads as the same document.
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "framework/ui/LayoutDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = fuzz::text(data, size);
    auto doc = fw::ui::parseLayoutJson(text, "fuzz.json");
    if (!doc) return 0;
    const auto cbor = nlohmann::json::to_cbor(nlohmann::json::parse(text));
    auto twin = fw::ui::parseLayoutCbor(cbor, "fuzz.csb");
    fuzz::require(twin && *twin == *doc);
    return 0;
}
