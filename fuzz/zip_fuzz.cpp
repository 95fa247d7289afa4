// Code packages: any bytes open as an archive or are refused; every entry reads or is refused.
#include "FuzzInput.h"
#include "platform/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto zip = plat::ZipArchive::openMemory(std::string(fuzz::text(data, size)), &error);
    if (!zip) return 0;
    for (const auto& name : zip->entryNames()) {
        fuzz::require(zip->contains(name));
        (void)zip->read(name, &error, 1 << 20);  // a small cap keeps runs fast; the cap itself is tested
    }
    (void)zip->read("module.so", &error, 1 << 20);
    return 0;
}
