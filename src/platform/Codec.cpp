/*
 * Turns bytes into text forms and back: MD5 through libcrypto's EVP interface, base64 and
 * percent-encoding. The digest runs in a fixed order: the constructor starts it, update() feeds it
 * and finalHex() ends it, while one flag carries a failure along so that callers need to look only
 * at the final string. The encoders are free functions that keep no state between calls.
 */
#include "platform/Codec.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace plat {

void Md5::Free::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

// Without a context or a started digest ok_ stays false, so update() does nothing and finalHex()
// returns "".
Md5::Md5() : ctx_(EVP_MD_CTX_new()) { ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) == 1; }

Md5::~Md5() = default;

void Md5::update(std::string_view bytes) {
    if (ok_) ok_ = EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) == 1;
}

std::string Md5::finalHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ok_ || EVP_DigestFinal_ex(ctx_.get(), digest, &len) != 1) return {};  // allocation failure inside libcrypto
    // A finished context takes no more data: later update() calls are ignored and a second
    // finalHex() returns "".
    ok_ = false;
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

std::string md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.update(bytes);
    return md5.finalHex();
}

std::string base64Encode(std::string_view bytes) {
    // Four characters for each group of three bytes begun: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // EVP_DecodeBlock keeps padding as zero bytes and accepts odd shapes: decode by hand.
    static const std::array<int8_t, 256> kValue = [] {
        std::array<int8_t, 256> t{};
        // -1 marks a foreign character, since 0 is the value of 'A'.
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
        return t;
    }();
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int have = 0;     // sextets in acc
    int padding = 0;  // '=' seen
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // After the first '=' only white space and more '=' may follow.
        if (padding || kValue[c] < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(kValue[c]);
        if (++have == 4) {
            // The cast keeps the low eight bits, so the shifts take the 24 bits from the top:
            // "TWFu" gives "Man".
            out.push_back(static_cast<char>(acc >> 16));
            out.push_back(static_cast<char>(acc >> 8));
            out.push_back(static_cast<char>(acc));
            acc = 0;
            have = 0;
        }
    }
    // A final group of 2 or 3 sextets carries 1 or 2 bytes; padding, if present, must complete it.
    if (have == 1 || (padding && (have == 0 || have + padding != 4))) return std::nullopt;
    if (have == 2) {
        // Two sextets are 12 bits, one byte and four spare: "TQ==" gives 19 and 16, acc is 0x4D0,
        // and 0x4D0 >> 4 is 'M'.
        if (acc & 0xF) return std::nullopt;  // bits an encoder never sets
        out.push_back(static_cast<char>(acc >> 4));
    } else if (have == 3) {
        // Three sextets are 18 bits, two bytes and two spare: "TWE=" gives "Ma".
        if (acc & 0x3) return std::nullopt;
        out.push_back(static_cast<char>(acc >> 10));
        out.push_back(static_cast<char>(acc >> 2));
    }
    return out;
}

std::string percentEncode(std::string_view bytes, std::string_view keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Unsigned, so that a byte above 0x7F gives a table index from 0 to 15 below.
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace plat
