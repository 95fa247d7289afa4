#include "platform/ProtoCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace plat {

namespace pb = google::protobuf;
using nlohmann::json;

namespace {

class CollectErrors : public pb::DescriptorPool::ErrorCollector {
public:
    std::string text;
    void AddError(const std::string& filename, const std::string& element, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
        text += filename + ": " + element + ": " + message + "\n";
    }
};

// Thrown inside encode only, caught at its top; carries the path of the offending field.
struct BadRecord {
    std::string what;
};

const char* kindName(const json& v) { return v.type_name(); }

[[noreturn]] void bad(const pb::FieldDescriptor* f, const std::string& why) {
    throw BadRecord{f->full_name() + ": " + why};
}

template <class Int>
Int toInteger(const pb::FieldDescriptor* f, const json& v) {
    using L = std::numeric_limits<Int>;
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(L::max())) bad(f, "value out of range");
        return static_cast<Int>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if constexpr (L::is_signed) {
            if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) bad(f, "value out of range");
        } else {
            if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) bad(f, "value out of range");
        }
        return static_cast<Int>(i);
    }
    if (v.is_number_float()) {
        // A whole number that arrived as a double is still that number.
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) bad(f, "expected an integer, got a fraction");
        if (d < static_cast<double>(L::min()) || d >= std::ldexp(1.0, L::digits)) bad(f, "value out of range");
        return static_cast<Int>(d);
    }
    bad(f, std::string("expected an integer, got ") + kindName(v));
}

int enumNumber(const pb::FieldDescriptor* f, const json& v) {
    if (v.is_string()) {
        const auto* e = f->enum_type()->FindValueByName(v.get<std::string>());
        if (!e) bad(f, "no enum value " + v.get<std::string>());
        return e->number();
    }
    return toInteger<int32_t>(f, v);
}

void fillMessage(pb::Message& msg, const json& record, int depth);

void setScalar(pb::Message& msg, const pb::FieldDescriptor* f, const json& v, int depth) {
    const pb::Reflection* r = msg.GetReflection();
    const bool rep = f->is_repeated();
    switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32: {
            auto x = toInteger<int32_t>(f, v);
            rep ? r->AddInt32(&msg, f, x) : r->SetInt32(&msg, f, x);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_INT64: {
            auto x = toInteger<int64_t>(f, v);
            rep ? r->AddInt64(&msg, f, x) : r->SetInt64(&msg, f, x);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT32: {
            auto x = toInteger<uint32_t>(f, v);
            rep ? r->AddUInt32(&msg, f, x) : r->SetUInt32(&msg, f, x);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT64: {
            auto x = toInteger<uint64_t>(f, v);
            rep ? r->AddUInt64(&msg, f, x) : r->SetUInt64(&msg, f, x);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
        case pb::FieldDescriptor::CPPTYPE_FLOAT: {
            if (!v.is_number()) bad(f, std::string("expected a number, got ") + kindName(v));
            double d = v.get<double>();
            if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_DOUBLE)
                rep ? r->AddDouble(&msg, f, d) : r->SetDouble(&msg, f, d);
            else
                rep ? r->AddFloat(&msg, f, static_cast<float>(d)) : r->SetFloat(&msg, f, static_cast<float>(d));
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_BOOL: {
            bool b;
            if (v.is_boolean()) b = v.get<bool>();
            else {
                auto i = toInteger<int64_t>(f, v);
                if (i != 0 && i != 1) bad(f, "expected a boolean");
                b = i == 1;
            }
            rep ? r->AddBool(&msg, f, b) : r->SetBool(&msg, f, b);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            if (!v.is_string()) bad(f, std::string("expected a text, got ") + kindName(v));
            const auto& s = v.get_ref<const std::string&>();
            rep ? r->AddString(&msg, f, s) : r->SetString(&msg, f, s);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_ENUM: {
            int n = enumNumber(f, v);
            rep ? r->AddEnumValue(&msg, f, n) : r->SetEnumValue(&msg, f, n);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE: {
            if (!v.is_object()) bad(f, std::string("expected a record, got ") + kindName(v));
            pb::Message* sub = rep ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
            fillMessage(*sub, v, depth + 1);
            break;
        }
    }
}

void fillMessage(pb::Message& msg, const json& record, int depth) {
    if (depth > 64) throw BadRecord{msg.GetDescriptor()->full_name() + ": nested too deeply"};
    if (!record.is_object())
        throw BadRecord{msg.GetDescriptor()->full_name() + ": expected a record, got " + kindName(record)};
    const pb::Descriptor* d = msg.GetDescriptor();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const pb::FieldDescriptor* f = d->FindFieldByName(it.key());
        if (!f) throw BadRecord{d->full_name() + ": no field " + it.key()};
        const json& v = it.value();
        if (v.is_null()) continue;  // absent
        if (f->is_repeated()) {
            if (!v.is_array()) bad(f, std::string("expected a list, got ") + kindName(v));
            for (const auto& e : v) setScalar(msg, f, e, depth);
        } else {
            setScalar(msg, f, v, depth);
        }
    }
}

json scalarToJson(const pb::Message& msg, const pb::FieldDescriptor* f, int index);

// `chain` holds the message types being expanded, so a self-containing type stops at {}.
json messageToJson(const pb::Message& msg, std::vector<const pb::Descriptor*>& chain) {
    const pb::Descriptor* d = msg.GetDescriptor();
    const pb::Reflection* r = msg.GetReflection();
    json out = json::object();
    chain.push_back(d);
    for (int i = 0; i < d->field_count(); ++i) {
        const pb::FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            json list = json::array();
            int n = r->FieldSize(msg, f);
            for (int k = 0; k < n; ++k) {
                if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE)
                    list.push_back(messageToJson(r->GetRepeatedMessage(msg, f, k), chain));
                else
                    list.push_back(scalarToJson(msg, f, k));
            }
            out.emplace(f->name(), std::move(list));
        } else if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            bool present = r->HasField(msg, f);
            bool recursive = false;
            for (auto* c : chain) recursive |= c == f->message_type();
            if (!present && recursive)
                out.emplace(f->name(), json::object());
            else
                out.emplace(f->name(), messageToJson(r->GetMessage(msg, f), chain));
        } else {
            out.emplace(f->name(), scalarToJson(msg, f, -1));
        }
    }
    chain.pop_back();
    return out;
}

json scalarToJson(const pb::Message& msg, const pb::FieldDescriptor* f, int k) {
    const pb::Reflection* r = msg.GetReflection();
    const bool rep = k >= 0;
    switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32: return rep ? r->GetRepeatedInt32(msg, f, k) : r->GetInt32(msg, f);
        case pb::FieldDescriptor::CPPTYPE_INT64: return rep ? r->GetRepeatedInt64(msg, f, k) : r->GetInt64(msg, f);
        case pb::FieldDescriptor::CPPTYPE_UINT32: return rep ? r->GetRepeatedUInt32(msg, f, k) : r->GetUInt32(msg, f);
        case pb::FieldDescriptor::CPPTYPE_UINT64: return rep ? r->GetRepeatedUInt64(msg, f, k) : r->GetUInt64(msg, f);
        case pb::FieldDescriptor::CPPTYPE_DOUBLE: return rep ? r->GetRepeatedDouble(msg, f, k) : r->GetDouble(msg, f);
        case pb::FieldDescriptor::CPPTYPE_FLOAT: return rep ? r->GetRepeatedFloat(msg, f, k) : r->GetFloat(msg, f);
        case pb::FieldDescriptor::CPPTYPE_BOOL: return rep ? r->GetRepeatedBool(msg, f, k) : r->GetBool(msg, f);
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            return rep ? r->GetRepeatedEnumValue(msg, f, k) : r->GetEnumValue(msg, f);
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            // bytes fields travel as texts of raw bytes, the same both ways
            return rep ? r->GetRepeatedString(msg, f, k) : r->GetString(msg, f);
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE: break;
    }
    return nullptr;
}

}  // namespace

struct ProtoCodec::Impl {
    struct Entry {
        const pb::Descriptor* descriptor = nullptr;
        std::unique_ptr<pb::Message> scratch;  // reused for every encode and decode of this type
    };
    // Declared in this order so that messages go before the factory and the factory before the pool.
    std::unique_ptr<pb::DescriptorPool> pool;
    std::unique_ptr<pb::DynamicMessageFactory> factory;
    std::unordered_map<std::string, Entry> byName;

    ~Impl() {
        byName.clear();
        factory.reset();
        pool.reset();
    }

    Entry* find(std::string_view name) {
        if (!pool) return nullptr;
        std::string key(name);
        auto it = byName.find(key);
        if (it != byName.end()) return &it->second;
        const pb::Descriptor* d = pool->FindMessageTypeByName(key);
        if (!d) return nullptr;
        Entry e;
        e.descriptor = d;
        e.scratch.reset(factory->GetPrototype(d)->New());
        return &byName.emplace(std::move(key), std::move(e)).first->second;
    }
};

ProtoCodec::ProtoCodec() : impl_(std::make_unique<Impl>()) {}
ProtoCodec::~ProtoCodec() = default;

bool ProtoCodec::loadDescriptorSetFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadDescriptorSet(ss.str(), error);
}

bool ProtoCodec::loadDescriptorSet(std::string_view bytes, std::string* error) {
    pb::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        if (error) *error = "not a descriptor set";
        return false;
    }
    auto pool = std::make_unique<pb::DescriptorPool>();
    CollectErrors errors;
    for (const auto& file : set.file()) {
        if (!pool->BuildFileCollectingErrors(file, &errors)) {
            if (error) *error = errors.text.empty() ? "schema does not build" : errors.text;
            return false;
        }
    }
    impl_->byName.clear();
    impl_->factory.reset();
    impl_->pool = std::move(pool);
    impl_->factory = std::make_unique<pb::DynamicMessageFactory>(impl_->pool.get());
    return true;
}

bool ProtoCodec::loaded() const { return impl_->pool != nullptr; }

bool ProtoCodec::hasMessage(std::string_view name) const { return impl_->find(name) != nullptr; }

bool ProtoCodec::encode(std::string_view message, const json& record, std::string& out, std::string* error) {
    Impl::Entry* e = impl_->find(message);
    if (!e) {
        if (error) *error = "no message " + std::string(message) + " in the schema";
        return false;
    }
    pb::Message& msg = *e->scratch;
    msg.Clear();
    try {
        fillMessage(msg, record, 0);
    } catch (const BadRecord& b) {
        if (error) *error = b.what;
        return false;
    }
    if (!msg.AppendToString(&out)) {
        if (error) *error = "cannot serialise " + std::string(message);
        return false;
    }
    return true;
}

bool ProtoCodec::decode(std::string_view message, std::string_view bytes, json& out, std::string* error) {
    Impl::Entry* e = impl_->find(message);
    if (!e) {
        if (error) *error = "no message " + std::string(message) + " in the schema";
        return false;
    }
    pb::Message& msg = *e->scratch;
    msg.Clear();
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !msg.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        if (error) *error = "body does not decode as " + std::string(message);
        return false;
    }
    std::vector<const pb::Descriptor*> chain;
    out = messageToJson(msg, chain);
    return true;
}

std::optional<int> ProtoCodec::enumValue(std::string_view enumName, std::string_view valueName) const {
    if (!impl_->pool) return std::nullopt;
    const pb::EnumDescriptor* d = impl_->pool->FindEnumTypeByName(std::string(enumName));
    if (!d) return std::nullopt;
    const pb::EnumValueDescriptor* v = d->FindValueByName(std::string(valueName));
    if (!v) return std::nullopt;
    return v->number();
}

namespace {
std::unique_ptr<ProtoCodec>& codecSlot() {
    static std::unique_ptr<ProtoCodec> c = std::make_unique<ProtoCodec>();
    return c;
}
}  // namespace

ProtoCodec& protoCodec() { return *codecSlot(); }
void resetProtoCodec() { codecSlot() = std::make_unique<ProtoCodec>(); }

}  // namespace plat
