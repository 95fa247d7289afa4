#include "platform/ProtoCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/ProtoCodecReflect.h"
#include "platform/ProtoCodecValues.h"
#include "platform/Utf8.h"

// The schema is only read through the descriptor pool at load time: each message gets a table of
// its fields and a record of its defaults (the fields without presence), and the wire format is
// then read and written directly from those tables. The library's reflection stays as the path for what the tables do not take on
// (proto2 presence and defaults, required fields, groups, maps, extensions).

namespace plat {

namespace pb = google::protobuf;
using nlohmann::json;
using protocodec::bad;
using protocodec::BadRecord;
using protocodec::kindName;
using protocodec::toInteger;

static_assert(std::endian::native == std::endian::little, "fixed-width values are copied as they lie");

namespace {

using FD = pb::FieldDescriptor;

enum Wire : uint32_t { kVarint = 0, kFixed64 = 1, kLen = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

constexpr int kDecodeDepth = 100;  // the library parser's default recursion limit
constexpr int kEncodeDepth = 64;
constexpr size_t kInlineSlots = 32;
constexpr size_t kMaxSpares = 512;  // records kept a type for reuse

struct Table;

struct Field {
    const FD* fd = nullptr;
    std::string_view name;  // owned by the pool
    uint32_t number = 0;
    FD::Type type = FD::TYPE_INT32;
    uint32_t wire = kVarint;  // the wire type of one value
    bool repeated = false;
    bool packed = false;    // written packed
    bool packable = false;  // read packed or not
    bool presence = false;  // a zero value is still written, and the field is absent until read
    bool utf8 = false;
    int oneof = -1;  // index in Table::oneofs
    Table* sub = nullptr;
    json dflt;  // the default of a single scalar
    char tag[5] = {};
    uint8_t tagLen = 0;
};

struct Table {
    const pb::Descriptor* d = nullptr;
    std::vector<Field> fields;  // by number
    std::vector<std::pair<std::string_view, int>> byName;
    std::vector<int> keyOrder;  // the field of each entry of a record of defaults, in its order
    std::vector<int> presentable;  // the fields with presence
    std::vector<int16_t> dense;  // field number -> index, for small numbers
    std::vector<std::vector<int>> oneofs;
    json tmpl;  // the record of defaults
    bool slow = false;    // goes through reflection
    std::unique_ptr<pb::Message> scratch;
    std::vector<json> spares;  // records of this type back at their defaults, for the next lists

    int indexOf(uint32_t number) const {
        if (number < dense.size()) return dense[number];
        auto it = std::lower_bound(fields.begin(), fields.end(), number,
                                   [](const Field& f, uint32_t n) { return f.number < n; });
        return it != fields.end() && it->number == number ? static_cast<int>(it - fields.begin()) : -1;
    }
    // Record keys arrive in name order, so the next name is tried first.
    int nameIndex(std::string_view key, size_t& cursor) const {
        if (cursor < byName.size() && byName[cursor].first == key) return byName[cursor++].second;
        auto it = std::lower_bound(byName.begin(), byName.end(), key,
                                   [](const auto& e, std::string_view k) { return e.first < k; });
        if (it == byName.end() || it->first != key) return -1;
        cursor = static_cast<size_t>(it - byName.begin()) + 1;
        return it->second;
    }
};

// ---------------------------------------------------------------------------------------------
// Records of defaults: the fields without presence only (scalars at their defaults, empty lists).
// A field with presence (a record, an `optional` scalar, a oneof member) is absent until read.

json buildDefaults(const Table& t) {
    json out = json::object();
    for (const Field& f : t.fields)
        if (!f.presence) out.emplace(std::string(f.name), f.repeated ? json::array() : f.dflt);
    return out;
}

json scalarDefault(const FD* fd) {
    switch (fd->cpp_type()) {
        case FD::CPPTYPE_INT32: return fd->default_value_int32();
        case FD::CPPTYPE_INT64: return fd->default_value_int64();
        case FD::CPPTYPE_UINT32: return fd->default_value_uint32();
        case FD::CPPTYPE_UINT64: return fd->default_value_uint64();
        case FD::CPPTYPE_DOUBLE: return fd->default_value_double();
        case FD::CPPTYPE_FLOAT: return fd->default_value_float();
        case FD::CPPTYPE_BOOL: return fd->default_value_bool();
        case FD::CPPTYPE_ENUM: return fd->default_value_enum()->number();
        case FD::CPPTYPE_STRING: return fd->default_value_string();
        case FD::CPPTYPE_MESSAGE: break;
    }
    return nullptr;
}

uint32_t wireOf(FD::Type t) {
    switch (t) {
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FIXED64:
        case FD::TYPE_SFIXED64: return kFixed64;
        case FD::TYPE_FLOAT:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32: return kFixed32;
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
        case FD::TYPE_MESSAGE: return kLen;
        case FD::TYPE_GROUP: return kStartGroup;
        default: return kVarint;
    }
}

// ---------------------------------------------------------------------------------------------
// Wire reading. Every read is bounded by `end`; a short or malformed input is a failed decode.

bool readVarint(const uint8_t*& p, const uint8_t* end, uint64_t& out, int maxBytes = 10) {
    if (p < end && *p < 0x80) {
        out = *p++;
        return true;
    }
    uint64_t r = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (p >= end) return false;
        uint64_t b = *p++;
        r |= (b & 0x7f) << (7 * i);
        if (b < 0x80) {
            out = r;
            return true;
        }
    }
    return false;
}

// At most five bytes, cut to 32 bits, as the library reads a tag.
bool readTag(const uint8_t*& p, const uint8_t* end, uint32_t& tag) {
    uint64_t v;
    if (!readVarint(p, end, v, 5)) return false;
    tag = static_cast<uint32_t>(v);
    return true;
}

// The length of a length-delimited value; it must lie within the input.
bool readLength(const uint8_t*& p, const uint8_t* end, size_t& len) {
    uint64_t v;
    if (!readVarint(p, end, v, 5) || v > static_cast<uint64_t>(end - p)) return false;
    len = static_cast<size_t>(v);
    return true;
}

bool skipField(uint32_t tag, const uint8_t*& p, const uint8_t* end, int depth) {
    switch (tag & 7) {
        case kVarint: {
            uint64_t v;
            return readVarint(p, end, v);
        }
        case kFixed64:
            if (end - p < 8) return false;
            p += 8;
            return true;
        case kFixed32:
            if (end - p < 4) return false;
            p += 4;
            return true;
        case kLen: {
            size_t len;
            if (!readLength(p, end, len)) return false;
            p += len;
            return true;
        }
        case kStartGroup: {
            if (depth + 1 > kDecodeDepth) return false;
            for (;;) {
                uint32_t t;
                if (p >= end || !readTag(p, end, t) || (t >> 3) == 0) return false;
                if ((t & 7) == kEndGroup) return (t >> 3) == (tag >> 3);
                if (!skipField(t, p, end, depth + 1)) return false;
            }
        }
        default: return false;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(const uint8_t* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (!(w & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint8_t lo = 0x80, hi = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) len = 2;
        else if (c >= 0xe0 && c <= 0xef) {
            len = 3;
            if (c == 0xe0) lo = 0xa0;
            if (c == 0xed) hi = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            len = 4;
            if (c == 0xf0) lo = 0x90;
            if (c == 0xf4) hi = 0x8f;
        } else
            return false;
        if (n - i < len || s[i + 1] < lo || s[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xc0) != 0x80) return false;
        i += len;
    }
    return true;
}

template <class T>
T loadFixed(const uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// One scalar value in the record's kind for the field.
bool readScalar(const Field& f, const uint8_t*& p, const uint8_t* end, json& out) {
    if (f.wire == kVarint) {
        uint64_t v;
        if (!readVarint(p, end, v)) return false;
        switch (f.type) {
            case FD::TYPE_INT32:
            case FD::TYPE_ENUM: out = static_cast<int32_t>(v); break;
            case FD::TYPE_INT64: out = static_cast<int64_t>(v); break;
            case FD::TYPE_UINT32: out = static_cast<uint32_t>(v); break;
            case FD::TYPE_UINT64: out = v; break;
            case FD::TYPE_SINT32: {
                auto u = static_cast<uint32_t>(v);
                out = static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1));
                break;
            }
            case FD::TYPE_SINT64: out = static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1)); break;
            case FD::TYPE_BOOL: out = v != 0; break;
            default: return false;
        }
        return true;
    }
    if (f.wire == kFixed32) {
        if (end - p < 4) return false;
        switch (f.type) {
            case FD::TYPE_FIXED32: out = loadFixed<uint32_t>(p); break;
            case FD::TYPE_SFIXED32: out = loadFixed<int32_t>(p); break;
            default: out = loadFixed<float>(p); break;
        }
        return true;
    }
    if (end - p < 8) return false;
    switch (f.type) {
        case FD::TYPE_FIXED64: out = loadFixed<uint64_t>(p); break;
        case FD::TYPE_SFIXED64: out = loadFixed<int64_t>(p); break;
        default: out = loadFixed<double>(p); break;
    }
    return true;
}

// Puts `rec`, a record of `t` from an earlier decode, back to the record of defaults in place:
// scalars and texts take their defaults in their own storage, and the records of its lists
// become spares of their type. The fields with presence stay as they were: the decode resets
// those it reads again and drops the others. False, part done, when `rec` is not of that shape (a
// caller changed it); the caller then starts from the record of defaults.
bool resetRecord(const Table& t, json& rec) {
    if (t.slow || !rec.is_object()) return false;
    size_t cursor = 0, plain = 0;
    for (auto& [key, v] : rec.get_ref<json::object_t&>()) {
        const int i = t.nameIndex(key, cursor);
        if (i < 0) return false;
        const Field& f = t.fields[static_cast<size_t>(i)];
        if (f.presence) continue;
        ++plain;
        if (f.repeated) {
            if (!v.is_array()) return false;
            auto& list = v.get_ref<json::array_t&>();
            if (f.sub)
                for (auto& e : list)
                    if (f.sub->spares.size() < kMaxSpares) f.sub->spares.push_back(std::move(e));
            list.clear();
        } else if (v.is_string() && f.dflt.is_string()) {
            v.get_ref<std::string&>() = f.dflt.get_ref<const std::string&>();
        } else {
            v = f.dflt;
        }
    }
    return plain == t.keyOrder.size();
}

// A record of defaults of `t`: a spare when there is one.
json freshRecord(Table& t) {
    while (!t.spares.empty()) {
        json e = std::move(t.spares.back());
        t.spares.pop_back();
        if (resetRecord(t, e)) return e;
    }
    return t.tmpl;
}

// A text as read: bytes that are not UTF-8 become U+FFFD, so one bad text costs its own bytes,
// not the whole answer.
void assignText(std::string& out, const uint8_t* p, size_t len, bool utf8, size_t& repaired) {
    const std::string_view s(reinterpret_cast<const char*>(p), len);
    if (!utf8 || validUtf8(p, len)) {
        out.assign(s);
        return;
    }
    ++repaired;
    out.clear();
    for (size_t pos = 0; pos < s.size();) utf8::append(out, utf8::next(s, pos));
}

struct DecodeState {
    size_t repairedTexts = 0;
};

bool decodeMessage(const Table& t, const uint8_t*& p, const uint8_t* end, json& target, int depth, DecodeState& st);

bool readField(const Field& f, uint32_t wire, const uint8_t*& p, const uint8_t* end, json& slot, int depth,
               DecodeState& st) {
    if (f.type == FD::TYPE_MESSAGE) {
        size_t len;
        if (!readLength(p, end, len) || depth + 1 > kDecodeDepth) return false;
        json* target = &slot;
        if (f.repeated) {
            auto& list = slot.get_ref<json::array_t&>();
            if (list.capacity() == 0) list.reserve(4);  // lists of records are seldom of one
            target = &list.emplace_back(freshRecord(*f.sub));
        }
        return decodeMessage(*f.sub, p, p + len, *target, depth + 1, st);
    }
    if (f.type == FD::TYPE_STRING || f.type == FD::TYPE_BYTES) {
        size_t len;
        if (!readLength(p, end, len)) return false;
        std::string* text = f.repeated ? &slot.get_ref<json::array_t&>().emplace_back(std::string()).get_ref<std::string&>()
                                       : &slot.get_ref<std::string&>();
        assignText(*text, p, len, f.utf8, st.repairedTexts);
        p += len;
        return true;
    }
    if (wire == kLen) {  // a packed run
        size_t len;
        if (!readLength(p, end, len)) return false;
        const uint8_t* runEnd = p + len;
        size_t width = f.wire == kFixed32 ? 4 : f.wire == kFixed64 ? 8 : 0;
        if (width && len % width) return false;
        auto& list = slot.get_ref<json::array_t&>();
        if (width) list.reserve(list.size() + len / width);
        while (p < runEnd) {
            json v;
            if (!readScalar(f, p, runEnd, v)) return false;
            list.push_back(std::move(v));
        }
        return true;
    }
    json v;
    if (!readScalar(f, p, end, v)) return false;
    if (f.repeated) slot.get_ref<json::array_t&>().push_back(std::move(v));
    else slot = std::move(v);
    return true;
}

// Reads the fields of `t` into `target`, which holds the record of defaults for this place and
// perhaps fields with presence from an earlier decode: those read again start from their
// defaults, the others are dropped at the end.
bool decodeMessage(const Table& t, const uint8_t*& p, const uint8_t* end, json& target, int depth, DecodeState& st) {
    using Slot = json::object_t::iterator;
    auto& obj = target.get_ref<json::object_t&>();
    const size_t n = t.fields.size();
    Slot inlineSlots[kInlineSlots];
    bool inlineMet[kInlineSlots];
    std::vector<Slot> heapSlots;
    std::unique_ptr<bool[]> heapMet;
    Slot* slots = nullptr;  // each field's entry (obj.end() while absent), made on the first known field
    bool* met = nullptr;    // a field with presence read in this decode
    const auto bind = [&]() -> bool {
        if (n <= kInlineSlots) {
            slots = inlineSlots, met = inlineMet;
        } else {
            heapSlots.resize(n);
            heapMet = std::make_unique<bool[]>(n);
            slots = heapSlots.data(), met = heapMet.get();
        }
        std::fill_n(met, n, false);
        if (obj.size() == t.keyOrder.size()) {  // the record of defaults alone: its order is known
            for (int i : t.presentable) slots[i] = obj.end();
            size_t k = 0;
            for (auto it = obj.begin(); it != obj.end(); ++it) slots[t.keyOrder[k++]] = it;
            return true;
        }
        std::fill_n(slots, n, obj.end());
        size_t cursor = 0;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const int i = t.nameIndex(it->first, cursor);
            if (i < 0) return false;
            slots[i] = it;
        }
        return true;
    };
    std::vector<int> oneofSet;
    while (p < end) {
        uint32_t tag;
        if (!readTag(p, end, tag)) return false;
        const uint32_t number = tag >> 3, wire = tag & 7;
        if (number == 0) return false;
        const int i = t.indexOf(number);
        if (i < 0 || (wire != t.fields[i].wire && !(wire == kLen && t.fields[i].packable))) {
            // an unknown field, or a known number with another wire type, is skipped as the library does
            if (!skipField(tag, p, end, depth)) return false;
            continue;
        }
        const Field& f = t.fields[i];
        if (!slots && !bind()) return false;
        if (f.oneof >= 0) {  // setting one member of a oneof clears the one set before
            if (oneofSet.empty()) oneofSet.assign(t.oneofs.size(), -1);
            int& cur = oneofSet[static_cast<size_t>(f.oneof)];
            if (cur >= 0 && cur != i) {
                obj.erase(slots[cur]);
                slots[cur] = obj.end();
                met[cur] = false;
            }
            cur = i;
        }
        if (f.presence && !met[i]) {
            met[i] = true;
            if (slots[i] == obj.end()) {
                slots[i] = obj.emplace(std::string(f.name), f.sub ? freshRecord(*f.sub) : f.dflt).first;
            } else if (json& v = slots[i]->second; f.sub) {
                if (!resetRecord(*f.sub, v)) v = f.sub->tmpl;
            } else if (v.is_string() && f.dflt.is_string()) {
                v.get_ref<std::string&>() = f.dflt.get_ref<const std::string&>();
            } else {
                v = f.dflt;
            }
        }
        if (!readField(f, wire, p, end, slots[i]->second, depth, st)) return false;
    }
    if (obj.size() > t.keyOrder.size()) {  // fields with presence: drop those not read this time
        if (!slots && !bind()) return false;
        for (int i : t.presentable) {
            if (met[i] || slots[i] == obj.end()) continue;
            const Field& f = t.fields[static_cast<size_t>(i)];
            if (f.sub && f.sub->spares.size() < kMaxSpares) f.sub->spares.push_back(std::move(slots[i]->second));
            obj.erase(slots[i]);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Wire writing, into `s` from `pos` on; `s` is cut to `pos` at the end.

struct Writer {
    std::string& s;
    size_t pos;

    char* room(size_t n) {
        if (s.size() - pos < n) s.resize(std::max(s.size() * 2, pos + n + 64));
        return s.data() + pos;
    }
    void varint(uint64_t v) {
        char* p = room(10);
        char* q = p;
        while (v >= 0x80) {
            *q++ = static_cast<char>(v | 0x80);
            v >>= 7;
        }
        *q++ = static_cast<char>(v);
        pos += static_cast<size_t>(q - p);
    }
    void raw(const void* d, size_t n) {
        std::memcpy(room(n), d, n);
        pos += n;
    }
    void tag(const Field& f) { raw(f.tag, f.tagLen); }
    // A length-delimited value of unknown length: one byte is kept for the length, and the value
    // moves up if its length needs more.
    size_t openLength() {
        room(1);
        return pos++;
    }
    void closeLength(size_t at) {
        size_t len = pos - at - 1;
        if (len < 0x80) {
            s[at] = static_cast<char>(len);
            return;
        }
        size_t extra = 0;
        for (size_t v = len >> 7; v; v >>= 7) ++extra;
        room(extra);
        std::memmove(s.data() + at + 1 + extra, s.data() + at + 1, len);
        size_t saved = pos;
        pos = at;
        varint(len);
        pos = saved + extra;
    }
};

uint64_t zigzag32(int32_t x) { return (static_cast<uint32_t>(x) << 1) ^ static_cast<uint32_t>(x >> 31); }
uint64_t zigzag64(int64_t x) { return (static_cast<uint64_t>(x) << 1) ^ static_cast<uint64_t>(x >> 63); }

// The value as it goes on the wire: the varint's number, or the fixed-width bits.
uint64_t scalarBits(const Field& f, const json& v) {
    const FD* fd = f.fd;
    switch (f.type) {
        case FD::TYPE_INT32: return static_cast<uint64_t>(static_cast<int64_t>(toInteger<int32_t>(fd, v)));
        case FD::TYPE_INT64:
        case FD::TYPE_SFIXED64: return static_cast<uint64_t>(toInteger<int64_t>(fd, v));
        case FD::TYPE_UINT32:
        case FD::TYPE_FIXED32: return toInteger<uint32_t>(fd, v);
        case FD::TYPE_UINT64:
        case FD::TYPE_FIXED64: return toInteger<uint64_t>(fd, v);
        case FD::TYPE_SINT32: return zigzag32(toInteger<int32_t>(fd, v));
        case FD::TYPE_SINT64: return zigzag64(toInteger<int64_t>(fd, v));
        case FD::TYPE_SFIXED32: return static_cast<uint32_t>(toInteger<int32_t>(fd, v));
        case FD::TYPE_FLOAT: return std::bit_cast<uint32_t>(static_cast<float>(protocodec::toDouble(fd, v)));
        case FD::TYPE_DOUBLE: return std::bit_cast<uint64_t>(protocodec::toDouble(fd, v));
        case FD::TYPE_BOOL: return protocodec::toBool(fd, v) ? 1 : 0;
        case FD::TYPE_ENUM: return static_cast<uint64_t>(static_cast<int64_t>(protocodec::enumNumber(fd, v)));
        default: break;
    }
    bad(fd, "unsupported field type");
}

void writeScalar(const Field& f, uint64_t bits, Writer& w) {
    if (f.wire == kVarint) {
        w.varint(bits);
    } else if (f.wire == kFixed32) {
        auto b = static_cast<uint32_t>(bits);
        w.raw(&b, 4);
    } else {
        w.raw(&bits, 8);
    }
}

void encodeMessage(const Table& t, const json& record, Writer& w, int depth);

// One value of the field, tag included. Without presence a zero value is left out.
void emitOne(const Field& f, const json& v, Writer& w, int depth, bool keepZero) {
    if (f.type == FD::TYPE_MESSAGE) {
        if (!v.is_object()) bad(f.fd, std::string("expected a record, got ") + kindName(v));
        w.tag(f);
        size_t at = w.openLength();
        encodeMessage(*f.sub, v, w, depth + 1);
        w.closeLength(at);
        return;
    }
    if (f.type == FD::TYPE_STRING || f.type == FD::TYPE_BYTES) {
        const std::string& s = protocodec::toText(f.fd, v);
        if (f.utf8 && !validUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size()))
            bad(f.fd, "not valid UTF-8 text");
        if (!keepZero && s.empty()) return;
        w.tag(f);
        w.varint(s.size());
        w.raw(s.data(), s.size());
        return;
    }
    uint64_t bits = scalarBits(f, v);
    if (!keepZero && bits == 0) return;
    w.tag(f);
    writeScalar(f, bits, w);
}

void emitField(const Field& f, const json& v, Writer& w, int depth) {
    if (!f.repeated) return emitOne(f, v, w, depth, f.presence);
    if (!v.is_array()) bad(f.fd, std::string("expected a list, got ") + kindName(v));
    const auto& list = v.get_ref<const json::array_t&>();
    if (list.empty()) return;
    if (!f.packed) {
        for (const json& e : list) emitOne(f, e, w, depth, true);
        return;
    }
    w.tag(f);
    if (f.wire == kVarint) {
        size_t at = w.openLength();
        for (const json& e : list) w.varint(scalarBits(f, e));
        w.closeLength(at);
    } else {
        w.varint(list.size() * (f.wire == kFixed32 ? 4 : 8));
        for (const json& e : list) writeScalar(f, scalarBits(f, e), w);
    }
}

void encodeMessage(const Table& t, const json& record, Writer& w, int depth) {
    if (depth > kEncodeDepth) throw BadRecord{t.d->full_name() + ": nested too deeply"};
    if (!record.is_object()) throw BadRecord{t.d->full_name() + ": expected a record, got " + kindName(record)};
    const auto& obj = record.get_ref<const json::object_t&>();
    const size_t n = t.fields.size();
    const json* inlineSlots[kInlineSlots];
    std::vector<const json*> heapSlots;
    const json** slots = inlineSlots;
    if (n <= kInlineSlots) std::fill_n(inlineSlots, n, nullptr);
    else slots = (heapSlots.assign(n, nullptr), heapSlots.data());
    // Of a oneof's members the last given in the record's order wins, as with the library.
    std::vector<int> oneofWinner;
    size_t cursor = 0;
    for (const auto& [key, v] : obj) {
        int i = t.nameIndex(key, cursor);
        if (i < 0) throw BadRecord{t.d->full_name() + ": no field " + key};
        slots[i] = &v;
        int o = t.fields[static_cast<size_t>(i)].oneof;
        if (o >= 0 && !v.is_null()) {
            if (oneofWinner.empty()) oneofWinner.assign(t.oneofs.size(), -1);
            oneofWinner[static_cast<size_t>(o)] = i;
        }
    }
    // Written in field-number order, as the library writes.
    for (size_t i = 0; i < n; ++i) {
        const json* v = slots[i];
        if (!v || v->is_null()) continue;
        const Field& f = t.fields[i];
        if (f.oneof >= 0 && oneofWinner[static_cast<size_t>(f.oneof)] != static_cast<int>(i)) {
            size_t mark = w.pos;  // checked like the winner, then dropped
            emitField(f, *v, w, depth);
            w.pos = mark;
            continue;
        }
        emitField(f, *v, w, depth);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables for a whole pool.

class CollectErrors : public pb::DescriptorPool::ErrorCollector {
public:
    std::string text;
    void AddError(const std::string& filename, const std::string& element, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
        text += filename + ": " + element + ": " + message + "\n";
    }
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

void collectMessages(const pb::Descriptor* d, std::vector<const pb::Descriptor*>& out) {
    out.push_back(d);
    for (int i = 0; i < d->nested_type_count(); ++i) collectMessages(d->nested_type(i), out);
}

void fillTable(Table& t, const std::unordered_map<const pb::Descriptor*, Table*>& byDesc) {
    const pb::Descriptor* d = t.d;
    t.slow = d->file()->syntax() != pb::FileDescriptor::SYNTAX_PROTO3 || d->extension_range_count() > 0;
    for (int i = 0; i < d->real_oneof_decl_count(); ++i) t.oneofs.emplace_back();
    for (int i = 0; i < d->field_count(); ++i) {
        const FD* fd = d->field(i);
        Field f;
        f.fd = fd;
        f.name = fd->name();
        f.number = static_cast<uint32_t>(fd->number());
        f.type = fd->type();
        f.wire = wireOf(f.type);
        f.repeated = fd->is_repeated();
        f.packed = fd->is_packed();
        f.packable = fd->is_packable();
        f.presence = fd->has_presence();
        f.utf8 = f.type == FD::TYPE_STRING && fd->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3;
        if (fd->is_map() || f.type == FD::TYPE_GROUP) t.slow = true;
        if (fd->message_type()) f.sub = byDesc.at(fd->message_type());
        else f.dflt = scalarDefault(fd);
        uint32_t tag = (f.number << 3) | (f.packed ? kLen : f.wire);
        while (tag >= 0x80) {
            f.tag[f.tagLen++] = static_cast<char>(tag | 0x80);
            tag >>= 7;
        }
        f.tag[f.tagLen++] = static_cast<char>(tag);
        t.fields.push_back(std::move(f));
    }
    std::sort(t.fields.begin(), t.fields.end(), [](const Field& a, const Field& b) { return a.number < b.number; });
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const Field& f = t.fields[i];
        t.byName.emplace_back(f.name, static_cast<int>(i));
        if (const pb::OneofDescriptor* o = f.fd->real_containing_oneof())
            t.oneofs[static_cast<size_t>(o->index())].push_back(static_cast<int>(i));
        if (f.number < 1024) {
            if (t.dense.size() <= f.number) t.dense.resize(f.number + 1, -1);
            t.dense[f.number] = static_cast<int16_t>(i);
        }
    }
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (const pb::OneofDescriptor* o = t.fields[i].fd->real_containing_oneof()) t.fields[i].oneof = o->index();
    std::sort(t.byName.begin(), t.byName.end());
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].presence) t.presentable.push_back(static_cast<int>(i));
}

}  // namespace

struct ProtoCodec::Impl {
    // Declared in this order so that tables (holding messages) go before the factory and the
    // factory before the pool.
    std::unique_ptr<pb::DescriptorPool> pool;
    std::unique_ptr<pb::DynamicMessageFactory> factory;
    std::vector<std::unique_ptr<Table>> tables;
    std::unordered_map<std::string, Table*, NameHash, std::equal_to<>> byName;

    ~Impl() {
        byName.clear();
        tables.clear();
        factory.reset();
        pool.reset();
    }

    Table* find(std::string_view name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }

    // Reads `bytes` into `record`, which holds the record of defaults of `t`.
    bool fill(const Table& t, std::string_view message, std::string_view bytes, json& record, std::string* error) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        DecodeState st;
        if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
            !decodeMessage(t, p, p + bytes.size(), record, 0, st)) {
            if (error) *error = "body does not decode as " + std::string(message);
            return false;
        }
        if (st.repairedTexts)
            PLOG_WARN("codec") << message << ": " << st.repairedTexts << " text(s) not valid UTF-8, bad bytes shown as U+FFFD";
        return true;
    }

    pb::Message& scratch(Table& t) {
        if (!t.scratch) t.scratch.reset(factory->GetPrototype(t.d)->New());
        return *t.scratch;
    }

    void buildTables(const pb::FileDescriptorSet& set) {
        std::vector<const pb::Descriptor*> all;
        for (const auto& file : set.file()) {
            const pb::FileDescriptor* fd = pool->FindFileByName(file.name());
            if (!fd) continue;
            for (int i = 0; i < fd->message_type_count(); ++i) collectMessages(fd->message_type(i), all);
        }
        std::unordered_map<const pb::Descriptor*, Table*> byDesc;
        for (const pb::Descriptor* d : all) {
            tables.push_back(std::make_unique<Table>());
            tables.back()->d = d;
            byDesc[d] = tables.back().get();
            byName.emplace(d->full_name(), tables.back().get());
        }
        for (auto& t : tables) fillTable(*t, byDesc);
        // A record that holds a slow one is slow too.
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& t : tables) {
                if (t->slow) continue;
                for (const Field& f : t->fields)
                    if (f.sub && f.sub->slow) {
                        t->slow = changed = true;
                        break;
                    }
            }
        }
        for (auto& t : tables) {
            if (t->slow) continue;
            t->tmpl = buildDefaults(*t);
            size_t cursor = 0;
            for (const auto& kv : t->tmpl.items()) t->keyOrder.push_back(t->nameIndex(kv.key(), cursor));
        }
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
    auto next = std::make_unique<Impl>();
    next->pool = std::move(pool);
    next->factory = std::make_unique<pb::DynamicMessageFactory>(next->pool.get());
    next->buildTables(set);
    impl_ = std::move(next);
    return true;
}

bool ProtoCodec::loaded() const { return impl_->pool != nullptr; }

bool ProtoCodec::hasMessage(std::string_view name) const { return impl_->find(name) != nullptr; }

bool ProtoCodec::encode(std::string_view message, const json& record, std::string& out, std::string* error) {
    Table* t = impl_->find(message);
    if (!t) {
        if (error) *error = "no message " + std::string(message) + " in the schema";
        return false;
    }
    if (t->slow) return protocodec::reflectEncode(impl_->scratch(*t), record, out, error);
    const size_t start = out.size();
    Writer w{out, start};
    try {
        encodeMessage(*t, record, w, 0);
    } catch (const BadRecord& b) {
        out.resize(start);
        if (error) *error = b.what;
        return false;
    }
    out.resize(w.pos);
    return true;
}

bool ProtoCodec::decode(std::string_view message, std::string_view bytes, json& out, std::string* error) {
    Table* t = impl_->find(message);
    if (!t) {
        if (error) *error = "no message " + std::string(message) + " in the schema";
        return false;
    }
    if (t->slow) return protocodec::reflectDecode(impl_->scratch(*t), bytes, out, error);
    json record = t->tmpl;
    if (!impl_->fill(*t, message, bytes, record, error)) return false;
    out = std::move(record);
    return true;
}

bool ProtoCodec::decodeReusing(std::string_view message, std::string_view bytes, json& record, std::string* error) {
    Table* t = impl_->find(message);
    bool ok = t && resetRecord(*t, record) ? impl_->fill(*t, message, bytes, record, error)
                                           : decode(message, bytes, record, error);
    if (!ok) record = nullptr;
    return ok;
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
