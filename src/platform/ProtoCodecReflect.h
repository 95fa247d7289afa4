#pragma once
// The codec through the protobuf library's reflection over a dynamic message: the reference the
// table-driven codec is checked against, and its path for schema features it does not take on
// (proto2 semantics, maps, extensions). Not for use outside the codec and its tests.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace plat::protocodec {

// `scratch` is an instance of the message to use; it is cleared first. Same contract as
// ProtoCodec::encode / decode.
bool reflectEncode(google::protobuf::Message& scratch, const nlohmann::json& record, std::string& out,
                   std::string* error);
bool reflectDecode(google::protobuf::Message& scratch, std::string_view bytes, nlohmann::json& out,
                   std::string* error);

}  // namespace plat::protocodec
