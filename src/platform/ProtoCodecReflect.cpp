/*
 * Turns JSON records into protobuf bytes and back by walking a message's descriptor through
 * reflection, so no generated classes are needed. Encoding goes from reflectEncode to fillMessage,
 * which hands values to setScalar, and that calls fillMessage again for a nested record; a
 * BadRecord thrown at whatever depth ends the walk and becomes the error text. Decoding parses
 * first, then messageToJson builds the record, calling itself for nested records and scalarToJson
 * for the rest. The caller's scratch message is the only working state, so one scratch cannot
 * serve two calls at once.
 */
#include "platform/ProtoCodecReflect.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

#include "platform/ProtoCodecValues.h"

namespace plat::protocodec {

namespace pb = google::protobuf;
using nlohmann::json;

// Throws, so the converters need no return after it; the field's full name goes in front of the
// reason.
void bad(const pb::FieldDescriptor* f, const std::string& why) { throw BadRecord{f->full_name() + ": " + why}; }

// A text is looked up among the enum's value names. Anything else must be a whole number within
// int32, which is not checked against the declared values, so an undeclared 7 passes here.
int enumNumber(const pb::FieldDescriptor* f, const json& v) {
    if (v.is_string()) {
        const auto* e = f->enum_type()->FindValueByName(v.get_ref<const std::string&>());
        if (!e) bad(f, "no enum value " + v.get<std::string>());
        return e->number();
    }
    return toInteger<int32_t>(f, v);
}

namespace {

void fillMessage(pb::Message& msg, const json& record, int depth);

// Stores one value: `v` is the whole value of a single field or one element of a list, which is
// why a repeated field takes the Add call and a single one the Set call. Messages come through
// here too, and only they use `depth`.
void setScalar(pb::Message& msg, const pb::FieldDescriptor* f, const json& v, int depth) {
    const pb::Reflection* r = msg.GetReflection();
    const bool rep = f->is_repeated();
    switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32: {
            // 3.0 is taken as 3, while 3.5 is refused; 3000000000 is out of range here but fits
            // the uint32 case below.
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
            // JSON holds numbers above the int64 maximum as unsigned, and toInteger reads those
            // without going through a double, so the top half of the range stays exact.
            auto x = toInteger<uint64_t>(f, v);
            rep ? r->AddUInt64(&msg, f, x) : r->SetUInt64(&msg, f, x);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_DOUBLE: {
            double d = toDouble(f, v);
            rep ? r->AddDouble(&msg, f, d) : r->SetDouble(&msg, f, d);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_FLOAT: {
            // Narrowing keeps the nearest float: 0.1 goes in and decodes as about 0.10000000149.
            auto d = static_cast<float>(toDouble(f, v));
            rep ? r->AddFloat(&msg, f, d) : r->SetFloat(&msg, f, d);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_BOOL: {
            // Takes true, false, 0 and 1; a 2 is an error rather than true.
            bool b = toBool(f, v);
            rep ? r->AddBool(&msg, f, b) : r->SetBool(&msg, f, b);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            // The library reports both string and bytes fields as CPPTYPE_STRING, so raw bytes
            // come this way as well.
            const auto& s = toText(f, v);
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
            // MutableMessage marks the field as present even if nothing is then set in it; this is
            // how an empty record still gets sent.
            pb::Message* sub = rep ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
            fillMessage(*sub, v, depth + 1);
            break;
        }
    }
}

void fillMessage(pb::Message& msg, const json& record, int depth) {
    // Bounds the recursion so that a very deep record gives an error instead of exhausting the
    // stack. The top record is at depth 0, so 65 levels pass and the next is refused.
    if (depth > 64) throw BadRecord{msg.GetDescriptor()->full_name() + ": nested too deeply"};
    // Only the outermost record can fail here: setScalar has already checked a nested one, with
    // its field's name in the reason.
    if (!record.is_object())
        throw BadRecord{msg.GetDescriptor()->full_name() + ": expected a record, got " + kindName(record)};
    const pb::Descriptor* d = msg.GetDescriptor();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const pb::FieldDescriptor* f = d->FindFieldByName(it.key());
        if (!f) throw BadRecord{d->full_name() + ": no field " + it.key()};
        const json& v = it.value();
        // Tested after the name lookup and before the list check: a null under an unknown name is
        // still an error, and a null list counts as absent. A null inside a list is not skipped;
        // setScalar refuses it.
        if (v.is_null()) continue;  // absent
        // Reflection shows a map field as repeated entry messages, so a map is given as a list of
        // records with `key` and `value`.
        if (f->is_repeated()) {
            if (!v.is_array()) bad(f, std::string("expected a list, got ") + kindName(v));
            for (const auto& e : v) setScalar(msg, f, e, depth);
        } else {
            setScalar(msg, f, v, depth);
        }
    }
}

json scalarToJson(const pb::Message& msg, const pb::FieldDescriptor* f, int index);

// A field with presence that the message does not hold is left out of the record: a record, and
// in proto3 an `optional` scalar or a oneof member. Proto2 scalars read at their declared defaults.
json messageToJson(const pb::Message& msg) {
    const pb::Descriptor* d = msg.GetDescriptor();
    const pb::Reflection* r = msg.GetReflection();
    const bool proto3 = d->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3;
    json out = json::object();
    for (int i = 0; i < d->field_count(); ++i) {
        const pb::FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            json list = json::array();
            int n = r->FieldSize(msg, f);
            for (int k = 0; k < n; ++k) {
                if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE)
                    list.push_back(messageToJson(r->GetRepeatedMessage(msg, f, k)));
                else
                    list.push_back(scalarToJson(msg, f, k));
            }
            out.emplace(f->name(), std::move(list));
        } else if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (r->HasField(msg, f)) out.emplace(f->name(), messageToJson(r->GetMessage(msg, f)));
        } else if (!proto3 || !f->has_presence() || r->HasField(msg, f)) {
            // An index of -1 tells scalarToJson to read a single field instead of a list element.
            out.emplace(f->name(), scalarToJson(msg, f, -1));
        }
    }
    return out;
}

// Reads element `k` of a list, or the single field when `k` is negative. Integers go into JSON as
// integers, never through a double. Enums come out as numbers, so a value encoded by name does not
// read back as that name.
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
        // messageToJson handles message fields itself and does not send them here.
        case pb::FieldDescriptor::CPPTYPE_MESSAGE: break;
    }
    return nullptr;
}

}  // namespace

// A bad record or a missing required field leaves `out` as it was, since bytes are written only
// after both checks. `error` may be null.
bool reflectEncode(pb::Message& msg, const json& record, std::string& out, std::string* error) {
    // Whatever an earlier call left in the scratch message would otherwise be sent along with this
    // record.
    msg.Clear();
    try {
        fillMessage(msg, record, 0);
    } catch (const BadRecord& b) {
        if (error) *error = b.what;
        return false;
    }
    // The library aborts on a message without its required fields rather than refusing it.
    if (!msg.IsInitialized()) {
        if (error) *error = msg.GetDescriptor()->full_name() + ": missing " + msg.InitializationErrorString();
        return false;
    }
    // Appends, so bytes the caller already put in `out`, such as a header, stay in front.
    if (!msg.AppendToString(&out)) {
        if (error) *error = "cannot serialise " + msg.GetDescriptor()->full_name();
        return false;
    }
    return true;
}

// `out` is assigned only after a full parse, so a failure leaves the caller's record unchanged.
bool reflectDecode(pb::Message& msg, std::string_view bytes, json& out, std::string* error) {
    msg.Clear();
    // The parser takes its length as an int; a larger size would be changed by the cast, so it is
    // refused first.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !msg.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        if (error) *error = "body does not decode as " + msg.GetDescriptor()->full_name();
        return false;
    }
    out = messageToJson(msg);
    return true;
}

}  // namespace plat::protocodec
