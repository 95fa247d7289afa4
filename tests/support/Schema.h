#pragma once
// The build's compiled message schema, for tests that encode or decode.
#include <string>

namespace plat {
class ProtoCodec;
}

namespace support {

std::string schemaPath();
// Loads the schema into the process codec (and into `codec` when given); fails the test on error.
void loadSchema();
void loadSchemaInto(plat::ProtoCodec& codec);

}  // namespace support
