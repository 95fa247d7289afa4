#include "update/launcher/Digest.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace upd {
namespace {
constexpr char kUpper[] = "0123456789ABCDEF";
constexpr char kLower[] = "0123456789abcdef";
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
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
    constexpr size_t kSlice = 32 * 1024;
    for (size_t off = 0; off < data.size(); off += kSlice) {
        std::string part = hex(data.substr(off, kSlice));
        if (EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) return {};
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md.data(), &len) != 1) return {};
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += kLower[md[i] >> 4];
        out += kLower[md[i] & 0xF];
    }
    return out;
}

bool checkFileDataWithMd5(std::string_view data, const std::optional<std::string>& code) {
    return !code || fileDataMd5(data) == *code;
}

}  // namespace upd
