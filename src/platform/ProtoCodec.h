#pragma once
// Protocol Buffers by message name, over a schema loaded at run time (a compiled descriptor set):
// records in and out are JSON values with the schema's field names. A decoded record shows what
// the bytes held: a record (message-typed field) or an `optional` scalar that they leave out is
// absent from it, so a reader can tell "not sent" from 0; a plain scalar, which is never sent at
// 0, reads at its default when left out, and a list is always there (empty when left out). A
// text that is not valid UTF-8 keeps its record: its bad bytes read as U+FFFD, with a log line.
// Encoding is strict: an unknown field or a value of the wrong kind is an error (the caller drops
// the message), never a crash; a record given, even empty, is sent. 64-bit integers stay exact.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class ProtoCodec {
public:
    ProtoCodec();
    ~ProtoCodec();
    ProtoCodec(const ProtoCodec&) = delete;
    ProtoCodec& operator=(const ProtoCodec&) = delete;

    // Replaces the schema. False (with the reason) when the file is missing or does not build;
    // the previous schema then stays.
    bool loadDescriptorSetFile(const std::string& path, std::string* error = nullptr);
    bool loadDescriptorSet(std::string_view bytes, std::string* error = nullptr);
    bool loaded() const;
    bool hasMessage(std::string_view name) const;

    // Appends the encoding to `out`. False with the reason on an unknown message or a bad record.
    bool encode(std::string_view message, const nlohmann::json& record, std::string& out,
                std::string* error = nullptr);
    // The record of the bytes; false with the reason when they do not parse as that message.
    bool decode(std::string_view message, std::string_view bytes, nlohmann::json& out,
                std::string* error = nullptr);

    // decode into `record`, reusing its storage when it holds an earlier decode of the same
    // message (the hot path decodes each answer into the record of the one before); the lists'
    // records are kept for the next decode of any message. A failure leaves `record` null.
    bool decodeReusing(std::string_view message, std::string_view bytes, nlohmann::json& record,
                       std::string* error = nullptr);

    // The number of an enum value, by the enum's full name and the value's name.
    std::optional<int> enumValue(std::string_view enumName, std::string_view valueName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process's codec, which the session uses; reset between tests.
ProtoCodec& protoCodec();
void resetProtoCodec();

}  // namespace plat
