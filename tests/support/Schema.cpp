/*
 * Round-trips test messages through the build's compiled descriptor set, so a test sees a body
 * after encoding and decoding rather than as it was typed. Message ids become schema names through
 * MSG_NAME, and the conversions share one codec, separate from the process codec that loadSchema
 * fills. Failures are recorded with gtest and a fallback value is still returned.
 */
#include "support/Schema.h"

#include <gtest/gtest.h>

#include "app/net/msgManager.h"
#include "platform/ProtoCodec.h"

namespace support {

std::string schemaPath() { return std::string(GAME_BUILD_RES_DIR) + "/db/cs.pb"; }

void loadSchemaInto(plat::ProtoCodec& codec) {
    std::string err;
    ASSERT_TRUE(codec.loadDescriptorSetFile(schemaPath(), &err)) << err;
}

void loadSchema() { loadSchemaInto(plat::protoCodec()); }

namespace {
plat::ProtoCodec& ownCodec() {
    static plat::ProtoCodec codec;
    // Loads on first use, and tries again on a later call if that failed. A failed ASSERT leaves
    // only loadSchemaInto, so the codec is returned either way.
    if (!codec.loaded()) loadSchemaInto(codec);
    return codec;
}
}  // namespace

nlohmann::json asServerSends(int id, const nlohmann::json& body) {
    const char* name = MSG_NAME(id);
    if (!name) {
        ADD_FAILURE() << "no message id " << id;
        return body;
    }
    std::string bytes, err;
    nlohmann::json out;
    if (!ownCodec().encode(name, body, bytes, &err) || !ownCodec().decode(name, bytes, out, &err)) {
        ADD_FAILURE() << name << " as a server sends it: " << err;
        return body;
    }
    return out;
}

std::string serverBytes(int id, const nlohmann::json& body) {
    const char* name = MSG_NAME(id);
    std::string bytes, err;
    if (!name || !ownCodec().encode(name, body, bytes, &err)) ADD_FAILURE() << "message " << id << ": " << err;
    return bytes;
}

nlohmann::json decodeAsClient(int id, std::string_view bytes) {
    const char* name = MSG_NAME(id);
    std::string err;
    nlohmann::json out;
    if (!name || !ownCodec().decode(name, bytes, out, &err)) {
        ADD_FAILURE() << "message " << id << ": " << err;
        return nullptr;
    }
    return out;
}

}  // namespace support
