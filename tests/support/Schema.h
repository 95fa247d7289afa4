#pragma once
// The build's compiled message schema, for tests that encode or decode.
#include <string>
#include <string_view>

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
// so a plain field left out stands at its default and a record or `optional` field left out is
// absent. Fails the test when it does not encode (a field the schema lacks is one no server can
// send).
nlohmann::json asServerSends(int id, const nlohmann::json& body);
// The bytes a server writes for `body` under message `id`, and the record the client decodes
// from bytes (null, failing the test, when they do not decode): for bytes no encoder writes.
std::string serverBytes(int id, const nlohmann::json& body);
nlohmann::json decodeAsClient(int id, std::string_view bytes);

}  // namespace support
