#pragma once
// Ed25519 signatures of file lists. Keys travel as Base64 of their 32 raw bytes; a signature as
// Base64 of its 64 bytes. Only the public half ever ships with the client.
#include <optional>
#include <string>
#include <string_view>

namespace upd {

struct KeyPair {
    std::string publicKey;   // Base64, 32 bytes
    std::string privateKey;  // Base64, 32 bytes (seed)
};

bool verifySignature(std::string_view publicKeyB64, std::string_view message, std::string_view signatureB64);
// For the list-writing tool and the tests; nullopt on a bad key.
std::optional<std::string> signMessage(std::string_view privateKeyB64, std::string_view message);
std::optional<KeyPair> generateKeyPair();

}  // namespace upd
