// layout2cbor IN.json OUT.csb: writes the binary twin of a layout file. The input is checked with
// the loader's own rules first, so a layout that would not load is never shipped in either form.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/ui/LayoutDocument.h"
#include "platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layout2cbor IN.json OUT.csb\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "layout2cbor: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!fw::ui::parseLayoutJson(text, argv[1])) return 1;  // the reason is already logged
    const auto value = nlohmann::json::parse(text);
    const auto bytes = nlohmann::json::to_cbor(value);
    std::string error;
    if (!plat::FileUtils::writeFileAtomic(argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                          &error)) {
        std::fprintf(stderr, "layout2cbor: cannot write %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
