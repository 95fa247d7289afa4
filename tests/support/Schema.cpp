#include "support/Schema.h"

#include <gtest/gtest.h>

#include "platform/ProtoCodec.h"

namespace support {

std::string schemaPath() { return std::string(GAME_BUILD_RES_DIR) + "/db/cs.pb"; }

void loadSchemaInto(plat::ProtoCodec& codec) {
    std::string err;
    ASSERT_TRUE(codec.loadDescriptorSetFile(schemaPath(), &err)) << err;
}

void loadSchema() { loadSchemaInto(plat::protoCodec()); }

}  // namespace support
