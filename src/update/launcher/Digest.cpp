#include "update/launcher/Digest.h"

#include "platform/Codec.h"

namespace upd {
namespace {
constexpr char kUpper[] = "0123456789ABCDEF";
}  // namespace

std::string hex(std::string_view data) {
    std::string out;
    out.resize(data.size() * 2);
    for (size_t i = 0; i < data.size(); ++i) {
        auto b = static_cast<unsigned char>(data[i]);
        out[2 * i] = kUpper[b >> 4];
        out[2 * i + 1] = kUpper[b & 0xF];
    }
    return out;
}

std::string fileDataMd5(std::string_view data) {
    // Hashes the hexadecimal text in slices so a large package never needs a copy twice its size.
    plat::Md5 md5;
    constexpr size_t kSlice = 32 * 1024;
    for (size_t off = 0; off < data.size(); off += kSlice) md5.update(hex(data.substr(off, kSlice)));
    return md5.finalHex();
}

bool checkFileDataWithMd5(std::string_view data, const std::optional<std::string>& code) {
    return !code || fileDataMd5(data) == *code;
}

}  // namespace upd
