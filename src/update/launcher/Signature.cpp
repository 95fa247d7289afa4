/*
 * Signs and verifies messages with Ed25519 through OpenSSL, with keys and signatures passed as
 * Base64 of their raw bytes. Malformed input and library failures come back as false or an empty
 * optional. OpenSSL objects are held in smart pointers, so the early returns release them.
 */
#include "update/launcher/Signature.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/Codec.h"

namespace upd {
namespace {
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

bool verifySignature(std::string_view publicKeyB64, std::string_view message, std::string_view signatureB64) {
    auto key = plat::base64Decode(publicKeyB64);
    auto sig = plat::base64Decode(signatureB64);
    // The raw sizes are fixed by Ed25519: 32 bytes for a public key and 64 for a signature.
    if (!key || key->size() != 32 || !sig || sig->size() != 64) return false;
    PKey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(*key), key->size()), EVP_PKEY_free);
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument has to be null, because Ed25519 does its own hashing and OpenSSL rejects
    // a separate digest for it.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // Success is exactly 1; a mismatch gives 0 and other errors may be negative, so a plain truth
    // test would accept an error.
    return EVP_DigestVerify(ctx.get(), bytes(*sig), sig->size(), bytes(message), message.size()) == 1;
}

std::optional<std::string> signMessage(std::string_view privateKeyB64, std::string_view message) {
    auto seed = plat::base64Decode(privateKeyB64);
    if (!seed || seed->size() != 32) return std::nullopt;
    PKey pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(*seed), seed->size()), EVP_PKEY_free);
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!pkey || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return std::nullopt;
    std::string sig(64, '\0');
    // Goes in as the room available and comes back as the length written.
    size_t len = sig.size();
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, bytes(message),
                       message.size()) != 1)
        return std::nullopt;
    sig.resize(len);
    return plat::base64Encode(sig);
}

std::optional<KeyPair> generateKeyPair() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> kctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!kctx || EVP_PKEY_keygen_init(kctx.get()) != 1 || EVP_PKEY_keygen(kctx.get(), &raw) != 1)
        return std::nullopt;
    // Taken over at once, so the key is freed even if reading its raw halves fails.
    PKey pkey(raw, EVP_PKEY_free);
    std::string pub(32, '\0'), priv(32, '\0');
    size_t pl = pub.size(), sl = priv.size();
    if (EVP_PKEY_get_raw_public_key(pkey.get(), reinterpret_cast<unsigned char*>(pub.data()), &pl) != 1 ||
        EVP_PKEY_get_raw_private_key(pkey.get(), reinterpret_cast<unsigned char*>(priv.data()), &sl) != 1)
        return std::nullopt;
    return KeyPair{plat::base64Encode(pub), plat::base64Encode(priv)};
}

}  // namespace upd
