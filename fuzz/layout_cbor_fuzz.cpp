// Layout files in their binary twin (CBOR): refused with a log line or a checked document.
#include <span>

#include "FuzzInput.h"
#include "framework/ui/LayoutDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    auto doc = fw::ui::parseLayoutCbor(std::span<const uint8_t>(data, size), "fuzz.csb");
    if (doc) fuzz::require(doc->widgetCount >= 1);
    return 0;
}
