#pragma once
// Record-value conversions shared by the codec's two encoders (the table-driven one and the
// reflection one): the same values pass and fail, with the same reasons.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace google::protobuf {
class FieldDescriptor;
}

namespace plat::protocodec {

// Thrown inside encode only, caught at its top; carries the path of the offending field.
struct BadRecord {
    std::string what;
};

[[noreturn]] void bad(const google::protobuf::FieldDescriptor* f, const std::string& why);

inline const char* kindName(const nlohmann::json& v) { return v.type_name(); }

template <class Int>
Int toInteger(const google::protobuf::FieldDescriptor* f, const nlohmann::json& v) {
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

inline bool toBool(const google::protobuf::FieldDescriptor* f, const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    auto i = toInteger<int64_t>(f, v);
    if (i != 0 && i != 1) bad(f, "expected a boolean");
    return i == 1;
}

inline double toDouble(const google::protobuf::FieldDescriptor* f, const nlohmann::json& v) {
    if (!v.is_number()) bad(f, std::string("expected a number, got ") + kindName(v));
    return v.get<double>();
}

inline const std::string& toText(const google::protobuf::FieldDescriptor* f, const nlohmann::json& v) {
    if (!v.is_string()) bad(f, std::string("expected a text, got ") + kindName(v));
    return v.get_ref<const std::string&>();
}

int enumNumber(const google::protobuf::FieldDescriptor* f, const nlohmann::json& v);

}  // namespace plat::protocodec
