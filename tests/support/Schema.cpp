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

nlohmann::json asServerSends(int id, const nlohmann::json& body) {
    static plat::ProtoCodec codec;
    if (!codec.loaded()) loadSchemaInto(codec);
    const char* name = MSG_NAME(id);
    if (!name) {
        ADD_FAILURE() << "no message id " << id;
        return body;
    }
    std::string bytes, err;
    nlohmann::json out;
    if (!codec.encode(name, body, bytes, &err) || !codec.decode(name, bytes, out, &err)) {
        ADD_FAILURE() << name << " as a server sends it: " << err;
        return body;
    }
    return out;
}

}  // namespace support
