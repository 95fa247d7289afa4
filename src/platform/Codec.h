#pragma once
// Digests and text encodings of bytes. Bytes travel as std::string (any byte values).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace plat {

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// The same digest over data given in pieces, so a large text never has to exist whole.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    void update(std::string_view bytes);
    // 32 lower-case hexadecimal digits; "" only when libcrypto failed. Ends the digest.
    std::string finalHex();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> ctx_;
    bool ok_ = false;
};

// Standard alphabet with '=' padding.
std::string base64Encode(std::string_view bytes);
// Accepts the standard alphabet, with or without final padding, ignoring ASCII white space (line
// breaks of wrapped text). Anything else (a foreign character, data after padding, a length that
// cannot come from an encoder) is rejected: nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// RFC 3986 percent-encoding: every byte but A-Z a-z 0-9 - . _ ~ and those in `keep` becomes %XX
// (upper case). A URL path keeps "/".
std::string percentEncode(std::string_view bytes, std::string_view keep = {});

}  // namespace plat
