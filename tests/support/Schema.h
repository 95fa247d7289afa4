#pragma once
// The build's compiled message schema, for tests that encode or decode.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace plat {
class ProtoCodec;
}

namespace support {

std::string schemaPath();
// Loads the schema into the process codec (and into `codec` when given); fails the test on error.
void loadSchema();
void loadSchemaInto(plat::ProtoCodec& codec);
// `body` as the client receives it from a server: encoded under message `id`'s schema and decoded,
// so every field stands at its default when absent. Fails the test when it does not encode (a
// field the schema lacks is one no server can send).
nlohmann::json asServerSends(int id, const nlohmann::json& body);

}  // namespace support
