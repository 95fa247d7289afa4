// The table-driven codec against the library's reflection over dynamic messages: the same bytes
// out for every record, and the same record (kinds included) or the same refusal for every input.
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/stubs/logging.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "platform/ProtoCodec.h"
#include "platform/ProtoCodecReflect.h"
#include "support/Schema.h"

namespace pb = google::protobuf;
using nlohmann::json;
using FDP = pb::FieldDescriptorProto;

namespace {

// Equal values of equal kinds, all the way down (json's == takes 5 and 5u as equal).
bool same(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case json::value_t::object: {
            if (a.size() != b.size()) return false;
            // json objects keep their keys sorted, so equal records walk in step whatever order
            // their fields were set in. The size check above keeps jt from running past its end.
            for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
                if (it.key() != jt.key() || !same(*it, *jt)) return false;
            return true;
        }
        case json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!same(a[i], b[i])) return false;
            return true;
        }
        case json::value_t::number_float:
            // Comparing the bits tells 0.0 from -0.0, which == would take as equal, and lets a NaN
            // match a NaN of the same bits, which == would refuse.
            return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
        default: return a == b;
    }
}

// Looks for the bytes EF BF BD, the UTF-8 form of U+FFFD, in the string values at any depth.
// Object keys are not searched, because iterating an object here yields its values.
bool holdsReplacement(const json& v) {
    if (v.is_string()) return v.get_ref<const std::string&>().find("\xef\xbf\xbd") != std::string::npos;
    if (v.is_structured())
        for (const auto& e : v)
            if (holdsReplacement(e)) return true;
    return false;
}

std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned so that a byte such as 0xff shifts to index 15; as a signed
    // char it could give a negative index. The bytes 08 01 print as "08 01 ".
    for (unsigned char c : s) out += {d[c >> 4], d[c & 15], ' '};
    return out;
}

// Both codecs over one schema.
class Pair {
public:
    explicit Pair(const std::string& setBytes) {
        // the library logs each text that is not UTF-8; the tests make many on purpose
        std::string err;
        EXPECT_TRUE(fast.loadDescriptorSet(setBytes, &err)) << err;
        pb::FileDescriptorSet set;
        set.ParseFromString(setBytes);
        // BuildFile returns null when a file's imports are not in the pool yet, so a set must list
        // each file after those it depends on.
        for (const auto& f : set.file()) EXPECT_TRUE(pool.BuildFile(f)) << f.name();
    }
    // Gives an empty message that the caller owns, while its prototype stays with the factory. The
    // message must be destroyed before this Pair, since it relies on the factory and the pool. The
    // name has to be in the schema.
    std::unique_ptr<pb::Message> fresh(const std::string& name) {
        const pb::Descriptor* d = pool.FindMessageTypeByName(name);
        EXPECT_NE(d, nullptr) << name;
        return std::unique_ptr<pb::Message>(factory.GetPrototype(d)->New());
    }
    // Encodes with both; expects the same outcome and bytes. Returns the bytes.
    std::string encodeBoth(const std::string& name, const json& record) {
        std::string a, b, ea, eb;
        bool okA = fast.encode(name, record, a, &ea);
        bool okB = plat::protocodec::reflectEncode(*fresh(name), record, b, &eb);
        // The error texts may differ between the codecs; they are printed to explain a failure and
        // are not compared. The bytes below are compared after a refusal as well, so both must
        // leave the same output then.
        EXPECT_EQ(okA, okB) << name << " " << record.dump() << "\n fast: " << ea << "\n reflection: " << eb;
        EXPECT_EQ(a, b) << name << " " << record.dump() << "\n fast:       " << hex(a) << "\n reflection: " << hex(b);
        return a;
    }
    // Decodes with both; expects the same outcome and, when it parses, the same record. A text
    // that is not UTF-8, which the library refuses, reads with U+FFFD in its place.
    bool decodeBoth(const std::string& name, const std::string& bytes) {
        json a, b;
        bool okA = fast.decode(name, bytes, a);
        bool okB = plat::protocodec::reflectDecode(*fresh(name), bytes, b, nullptr);
        // The one difference allowed: the table codec accepts, reflection refuses, and the
        // accepted record holds U+FFFD. There is no second record to compare in that case, so it
        // counts as parsed. A refusal by reflection without that mark still fails below.
        if (okA && !okB && holdsReplacement(a)) return true;
        EXPECT_EQ(okA, okB) << name << " bytes " << hex(bytes);
        if (okA && okB) {
            EXPECT_TRUE(same(a, b)) << name << " bytes " << hex(bytes) << "\n fast:       " << a.dump()
                                    << "\n reflection: " << b.dump();
        }
        // The outcome of the table codec is returned, so a caller can also check whether the input
        // should parse at all, which agreement alone would not show.
        return okA;
    }

    // Member order matters. The silencer comes first so that it is active while the other members
    // are built, used and destroyed, and the factory comes after the pool it points to, so it is
    // destroyed before it.
    pb::LogSilencer quiet;
    plat::ProtoCodec fast;
    pb::DescriptorPool pool;
    pb::DynamicMessageFactory factory{&pool};
};

// A schema with every kind of field the wire format has.
std::string testSchema() {
    pb::FileDescriptorSet set;
    pb::FileDescriptorProto* f = set.add_file();
    f->set_name("t.proto");
    f->set_syntax("proto3");
    auto* e = f->add_enum_type();
    e->set_name("Color");
    // The gap between 1 and 5 leaves numbers such as 2 or 7 without a name, which the records and
    // bytes below use to test values outside the enum.
    for (auto [n, v] : {std::pair{"RED", 0}, {"GREEN", 1}, {"BLUE", 5}}) {
        auto* ev = e->add_value();
        ev->set_name(n);
        ev->set_number(v);
    }
    auto add = [](pb::DescriptorProto* m, const char* name, int num, FDP::Type type, const char* typeName = nullptr,
                  FDP::Label label = FDP::LABEL_OPTIONAL) {
        auto* fd = m->add_field();
        fd->set_name(name);
        fd->set_number(num);
        fd->set_type(type);
        fd->set_label(label);
        // The names are passed with a leading dot, as in .Leaf, which marks them as fully
        // qualified, so no scope search is needed.
        if (typeName) fd->set_type_name(typeName);
        return fd;
    };
    const auto REP = FDP::LABEL_REPEATED;

    auto* leaf = f->add_message_type();
    leaf->set_name("Leaf");
    add(leaf, "A", 1, FDP::TYPE_INT32);
    add(leaf, "S", 2, FDP::TYPE_STRING);

    auto* all = f->add_message_type();
    all->set_name("All");
    const std::pair<const char*, FDP::Type> scalars[] = {
        {"i32", FDP::TYPE_INT32},    {"i64", FDP::TYPE_INT64},     {"u32", FDP::TYPE_UINT32},
        {"u64", FDP::TYPE_UINT64},   {"s32", FDP::TYPE_SINT32},    {"s64", FDP::TYPE_SINT64},
        {"f32", FDP::TYPE_FIXED32},  {"f64", FDP::TYPE_FIXED64},   {"sf32", FDP::TYPE_SFIXED32},
        {"sf64", FDP::TYPE_SFIXED64}, {"fl", FDP::TYPE_FLOAT},     {"db", FDP::TYPE_DOUBLE},
        {"b", FDP::TYPE_BOOL},       {"str", FDP::TYPE_STRING},    {"by", FDP::TYPE_BYTES}};
    // The numbers are handed out in order, and the hand-made bytes below depend on them: scalars
    // take 1 to 15, color 16, leaf 17, leaves 18, the repeated scalars 19 to 33, rcolor 34,
    // unpacked 35, the pick members 36 to 38 and opt 39. A field inserted in between shifts those
    // after it and changes what the test bytes mean.
    int num = 1;
    for (auto [n, t] : scalars) add(all, n, num++, t);
    add(all, "color", num++, FDP::TYPE_ENUM, ".Color");
    add(all, "leaf", num++, FDP::TYPE_MESSAGE, ".Leaf");
    add(all, "leaves", num++, FDP::TYPE_MESSAGE, ".Leaf", REP);
    for (auto [n, t] : scalars) add(all, (std::string("r") + n).c_str(), num++, t, nullptr, REP);
    add(all, "rcolor", num++, FDP::TYPE_ENUM, ".Color", REP);
    // proto3 packs repeated numbers by default. Turning it off here makes the encoder write a tag
    // before each element, so both list forms are covered.
    add(all, "unpacked", num++, FDP::TYPE_SINT32, nullptr, REP)->mutable_options()->set_packed(false);
    all->add_oneof_decl()->set_name("pick");
    for (auto [n, t, tn] : {std::tuple{"pickNum", FDP::TYPE_INT32, (const char*)nullptr},
                            {"pickText", FDP::TYPE_STRING, nullptr}, {"pickLeaf", FDP::TYPE_MESSAGE, ".Leaf"}})
        add(all, n, num++, t, tn)->set_oneof_index(0);
    // A proto3 optional field is described as the single member of a oneof of its own, and such
    // oneofs must follow the real ones. That is why this one is declared after pick and has index
    // 1.
    all->add_oneof_decl()->set_name("_opt");
    auto* opt = add(all, "opt", num++, FDP::TYPE_INT32);
    opt->set_oneof_index(1);
    opt->set_proto3_optional(true);
    // These two numbers lie far from the run above. Shifted left by three for the tag, 1000 gives
    // 8000, which takes two bytes, and 300000 gives 2400000, which takes four.
    add(all, "far", 1000, FDP::TYPE_INT32);
    add(all, "farther", 300000, FDP::TYPE_INT64);

    auto* node = f->add_message_type();  // contains itself
    node->set_name("Node");
    add(node, "V", 1, FDP::TYPE_INT32);
    add(node, "Next", 2, FDP::TYPE_MESSAGE, ".Node");
    add(node, "Kids", 3, FDP::TYPE_MESSAGE, ".Node", REP);
    add(node, "L", 4, FDP::TYPE_MESSAGE, ".Leaf");
    auto* holder = f->add_message_type();  // holds one that contains itself
    holder->set_name("Holder");
    add(holder, "N", 1, FDP::TYPE_MESSAGE, ".Node");
    add(holder, "L", 2, FDP::TYPE_MESSAGE, ".Leaf");

    pb::FileDescriptorProto* old = set.add_file();  // proto2: presence, defaults, required
    // No syntax is set for this file, and a descriptor without one is read as proto2.
    old->set_name("old.proto");
    auto* o = old->add_message_type();
    o->set_name("Old");
    add(o, "Need", 1, FDP::TYPE_INT32, nullptr, FDP::LABEL_REQUIRED);
    add(o, "Def", 2, FDP::TYPE_INT32)->set_default_value("7");
    std::string bytes;
    set.SerializeToString(&bytes);
    return bytes;
}

// Random records of the message's own kinds (a fixed seed: the same cases every run).
class RecordMaker {
public:
    explicit RecordMaker(uint32_t seed) : rng_(seed) {}
    // Goes through the fields in descriptor order, leaves out about a third, and fills the rest
    // through value, which calls back here for nested messages. Oneofs get no special care, so a
    // record may name several members of one, and the codecs must then agree on which wins.
    json record(const pb::Descriptor* d, int depth = 0) {
        json r = json::object();
        for (int i = 0; i < d->field_count(); ++i) {
            const pb::FieldDescriptor* f = d->field(i);
            if (pick(3) == 0) continue;
            // Stops the recursion for a message that contains itself. The outermost record has
            // depth 0 and each nested one adds 1, so a record at depth 4 is the deepest and holds
            // no message fields.
            if (f->message_type() && depth > 3) continue;
            if (f->is_repeated()) {
                json list = json::array();
                // A list has 0 to 3 elements, so empty lists, which must encode to nothing, come
                // up too.
                for (int n = pick(4); n > 0; --n) list.push_back(value(f, depth));
                r[f->name()] = std::move(list);
            } else {
                r[f->name()] = value(f, depth);
            }
        }
        return r;
    }

private:
    // Draws from 0 to n - 1, so n must be at least 1. Each draw advances the shared engine: an
    // added or removed call changes the records made after it.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <class T>
    T edge() {
        using L = std::numeric_limits<T>;
        // The values sit where the varint length changes: 127 is the last to fit one byte, 128 the
        // first to need two, and 16384 the first to need three. For unsigned types the minimum is
        // simply another 0.
        const T picks[] = {T(0), T(1), T(127), T(128), T(16384), L::max(), L::min(), T(L::max() / 3)};
        // One draw in three covers the whole range of the type, so values that are not in the list
        // appear as well.
        if (pick(3) == 0) return std::uniform_int_distribution<T>(L::min(), L::max())(rng_);
        return picks[pick(8)];
    }
    json value(const pb::FieldDescriptor* f, int depth) {
        switch (f->cpp_type()) {
            case pb::FieldDescriptor::CPPTYPE_INT32: return edge<int32_t>();
            case pb::FieldDescriptor::CPPTYPE_INT64: return edge<int64_t>();
            case pb::FieldDescriptor::CPPTYPE_UINT32: return edge<uint32_t>();
            case pb::FieldDescriptor::CPPTYPE_UINT64: return edge<uint64_t>();
            case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            case pb::FieldDescriptor::CPPTYPE_FLOAT: {
                // The same numbers serve float and double. As a float, 1e-300 becomes 0 while
                // 3.4e38 still fits just below the maximum, and -0.0 differs from 0.0 in its sign
                // bit alone.
                const double picks[] = {0.0, -0.0, 1.5, -2.25e10, 3.4e38, 1e-300};
                return picks[pick(6)];
            }
            case pb::FieldDescriptor::CPPTYPE_BOOL: return pick(2) == 1;
            case pb::FieldDescriptor::CPPTYPE_ENUM: {
                const pb::EnumDescriptor* e = f->enum_type();
                // An enum may be given by name or by number, so each form is used about half the
                // time. The numbers come from the enum's own list.
                if (pick(2)) return e->value(pick(e->value_count()))->name();
                return e->value(pick(e->value_count()))->number();
            }
            case pb::FieldDescriptor::CPPTYPE_STRING: {
                // The texts mix characters of one, three and four UTF-8 bytes, all well formed, so
                // a generated record should survive the round trip.
                const char* picks[] = {"", "a", "三国卡牌", "emoji \xf0\x9f\x83\x8f", "long text that does not fit a small buffer"};
                return picks[pick(5)];
            }
            case pb::FieldDescriptor::CPPTYPE_MESSAGE: return record(f->message_type(), depth + 1);
        }
        return nullptr;
    }
    std::mt19937 rng_;
};

// Damaged copies of a good encoding: flipped bytes, cuts, inserted bytes.
std::vector<std::string> damaged(const std::string& good, std::mt19937& rng, int count) {
    std::vector<std::string> out;
    // Needs n of at least 1: with 0, n - 1 wraps round to the largest size_t. The cases below
    // therefore test for an empty string first or pass size + 1.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    for (int i = 0; i < count; ++i) {
        // Starts from the good bytes on each pass, so a copy carries one damage and not the sum of
        // those before it.
        std::string s = good;
        switch (pick(3)) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
                break;
            // The new length is below the old one, so at least one byte goes; an empty string
            // stays empty.
            case 1: s.resize(s.empty() ? 0 : pick(s.size())); break;
            // The position may equal the size, which appends, so this case also works on an empty
            // string.
            default: s.insert(pick(s.size() + 1), 1, static_cast<char>(pick(256))); break;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened yields an empty string, not an exception.
std::string file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ProtoCodecDiff, ChosenRecordsEncodeToTheSameBytes) {
    Pair p(testSchema());
    // -big - 1 below is the smallest int64; it is written as a subtraction because its positive
    // counterpart does not fit the type.
    const int64_t big = std::numeric_limits<int64_t>::max();
    const json cases[] = {
        json::object(),
        {{"i32", 0}, {"str", ""}, {"b", false}, {"db", 0.0}, {"color", 0}},  // zeros are left out
        {{"i32", -1}, {"i64", -big - 1}, {"u64", std::numeric_limits<uint64_t>::max()}, {"s32", -3}, {"s64", -big}},
        {{"f32", 4000000000u}, {"sf32", -5}, {"f64", uint64_t{1} << 63}, {"sf64", -big}, {"fl", -0.0}, {"db", -2.5}},
        {{"str", "三国 and ascii"}, {"by", std::string("\0\xff\x01", 3)}, {"color", "BLUE"}, {"b", true}},
        {{"leaf", json::object()}, {"leaves", {json::object(), {{"A", 2}}}}, {"rstr", {"", "x"}}},
        {{"ri32", {0, -1, 300}}, {"rs64", {-big, 0}}, {"rf32", {1, 2}}, {"rdb", {0.5}}, {"rb", {true, false}}},
        {{"rcolor", {"GREEN", 5, 7}}, {"unpacked", {-1, 0, 1}}, {"ri32", json::array()}},
        {{"pickNum", 0}},
        {{"pickText", "t"}, {"pickLeaf", {{"A", 1}}}},  // two members: the later name wins
        {{"pickLeaf", json::object()}, {"opt", 0}},     // presence: written though empty or zero
        {{"far", 9}, {"farther", -2}, {"i32", nullptr}},
        {{"leaf", {{"S", std::string(300, 'x')}}}},  // a length past one byte
    };
    // The bytes that both encoders produced go straight into both decoders, so each record is
    // checked in both directions.
    for (const json& c : cases) p.decodeBoth("All", p.encodeBoth("All", c));
    const json node = {{"V", 1}, {"Next", {{"Next", {{"V", 3}, {"Kids", {{{"V", 4}}}}}}}}, {"L", {{"A", 5}}}};
    p.decodeBoth("Node", p.encodeBoth("Node", node));
    p.decodeBoth("Holder", p.encodeBoth("Holder", {{"N", node}}));
    // Empty input is a valid message with no field set. For types that contain themselves this
    // checks that both codecs fill in the same defaults and stop at the same depth.
    p.decodeBoth("Holder", "");
    p.decodeBoth("Node", "");
}

// Wire forms an encoder never writes but a peer may send.
TEST(ProtoCodecDiff, HandMadeInputsDecodeAlikeOrFailAlike) {
    Pair p(testSchema());
    struct Case {
        const char* name;
        std::string bytes;
        bool parses;
    };
    using namespace std::string_literals;
    // A tag is the field number times 8 plus the wire type, written in groups of seven bits,
    // lowest first. C8 3E is 0x48 + 0x3E * 128 = 8008, so field 1001 with wire type 0, which the
    // schema lacks. In the merge case, 8A 01 is 138, field 17 as a record: the first one sets A to
    // 1, the second sets S to "y", and both remain. The s suffix keeps the zero bytes, at which a
    // plain C string would end.
    const Case cases[] = {
        {"unknown fields of every wire type", "\xc8\x3e\x05\xc9\x3e\0\0\0\0\0\0\0\0\xca\x3e\x01z\xcd\x3e\0\0\0\0\x08\x07"s, true},
        {"unknown group, nested", "\xcb\x3e\x08\x01\xd3\x3e\xd4\x3e\xcc\x3e\x08\x02"s, true},
        {"group ended by another number", "\xcb\x3e\xd4\x3e"s, false},
        {"group never ended", "\xcb\x3e\x08\x01"s, false},
        {"end group at the top", "\x0c"s, false},
        {"field number 0", "\x00\x01"s, false},
        {"wire types 6 and 7", "\x0e"s, false},
        {"known number, other wire type: skipped", "\x0d\x01\x02\x03\x04\x08\x05"s, true},
        {"singular scalar twice: the last wins", "\x08\x01\x08\x02"s, true},
        {"record twice: merged", "\x8a\x01\x02\x08\x01\x8a\x01\x03\x12\x01y"s, true},
        {"packed list sent unpacked and packed", "\x98\x01\x07\x9a\x01\x02\x01\x02"s, true},
        {"unpacked list sent packed", "\x9a\x02\x02\x01\x03"s, true},
        {"packed fixed32 of a bad length", "\xca\x01\x03\x01\x02\x03"s, false},
        {"packed varint cut", "\x9a\x01\x02\x01\x80"s, false},
        {"ten-byte varint, int32 from a wide varint", "\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"s, true},
        {"eleven-byte varint", "\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"s, false},
        {"tag past 32 bits: cut to 32", "\x88\x80\x80\x80\x10\x05"s, true},
        {"tag of six bytes", "\x88\x80\x80\x80\x80\x00\x05"s, false},
        {"non-minimal tag", "\x88\x00\x05"s, true},
        {"varint cut", "\x08\xff"s, false},
        {"length past the end", "\x72\x05\x61"s, false},
        {"fixed64 cut", "\x41\x01\x02"s, false},
        {"enum value not in the enum", "\x80\x01\x63"s, true},
        {"bool from a wide varint", "\x68\x80\x02"s, true},
        {"text: four-byte UTF-8", "\x72\x04\xf0\x9f\x83\x8f"s, true},
        {"text: overlong", "\x72\x02\xc0\x80"s, true},
        {"text: surrogate", "\x72\x03\xed\xa0\x80"s, true},
        {"text: past U+10FFFF", "\x72\x04\xf4\x90\x80\x80"s, true},
        {"text: cut sequence", "\x72\x02\xe4\xb8"s, true},
        {"bytes: anything", "\x7a\x02\xc0\x80"s, true},
        {"text in a nested record", "\x8a\x01\x03\x12\x01\xff"s, true},
        {"oneof: text then number", "\xaa\x02\x01t\xa0\x02\x05"s, true},
        {"oneof: record then text then record", "\xb2\x02\x02\x08\x01\xaa\x02\x01t\xb2\x02\x02\x12\x00"s, true},
        {"optional zero is present", "\xb8\x02\x00"s, true},
        {"field past the dense range", "\xc0\x3e\x09\x80\xbe\x92\x01\x02"s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The badly formed texts are listed as parsing although the library refuses them, because
        // decodeBoth returns true for a record that holds the replacement character.
        EXPECT_EQ(p.decodeBoth("All", c.bytes), c.parses);
    }
}

TEST(ProtoCodecDiff, NestingDepthLimitIsTheLibrarys) {
    Pair p(testSchema());
    // Builds the bytes from the inside out: every pass puts the tag 0x12, which is field 2 (Next)
    // as a record, and a length in front of what exists. One level gives 12 00, two give 12 02 12
    // 00.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) {
            std::string outer = "\x12";
            // Writes the length as a varint, seven bits at a time with the high bit set while more
            // follow, so 128 becomes 80 01. The loop has its exit at the end so that a length of 0
            // still writes one byte.
            for (size_t n = s.size(); ; n >>= 7) {
                outer += static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
                if (n < 0x80) break;
            }
            s = outer + s;
        }
        return s;
    };
    // protobuf's default recursion limit is 100 nested messages. Testing both sides of it catches
    // a table codec that counts the outer message differently.
    EXPECT_TRUE(p.decodeBoth("Node", nested(100)));
    EXPECT_FALSE(p.decodeBoth("Node", nested(101)));
}

TEST(ProtoCodecDiff, RandomRecordsAndDamagedBytes) {
    Pair p(testSchema());
    RecordMaker maker(7);
    // The damage has an engine of its own, so changing how many copies are made leaves the
    // generated records as they are.
    std::mt19937 rng(11);
    for (const char* name : {"All", "Node", "Holder"}) {
        const pb::Descriptor* d = p.pool.FindMessageTypeByName(name);
        for (int i = 0; i < 150; ++i) {
            json r = maker.record(d);
            std::string bytes = p.encodeBoth(name, r);
            // Undamaged bytes have to parse. For the damaged copies the result is ignored, because
            // a changed byte can still form a valid message; what counts there is that both codecs
            // agree.
            ASSERT_TRUE(p.decodeBoth(name, bytes));
            for (const auto& bad : damaged(bytes, rng, 6)) p.decodeBoth(name, bad);
            if (::testing::Test::HasFailure()) return;  // one case is enough to read
        }
    }
}

TEST(ProtoCodecDiff, EveryGameMessageAgrees) {
    Pair p(file(support::schemaPath()));
    // The set is parsed a second time just to list the messages; Pair keeps its own pool. The
    // loops visit top-level messages, and types nested in them are reached through their fields.
    pb::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(file(support::schemaPath())));
    RecordMaker maker(3);
    std::mt19937 rng(5);
    for (const auto& f : set.file())
        for (const auto& m : f.message_type()) {
            SCOPED_TRACE(m.name());
            // The lookup takes a full name, and the plain name equals it for a top-level message
            // of a file without a package.
            const pb::Descriptor* d = p.pool.FindMessageTypeByName(m.name());
            p.decodeBoth(m.name(), "");
            for (int i = 0; i < 4; ++i) {
                std::string bytes = p.encodeBoth(m.name(), maker.record(d));
                p.decodeBoth(m.name(), bytes);
                for (const auto& bad : damaged(bytes, rng, 3)) p.decodeBoth(m.name(), bad);
            }
            // Checked after a message's whole batch, so the output shows its failures together and
            // does not go on to the next message.
            if (::testing::Test::HasFailure()) return;
        }
}

// What the tables do not take on goes through reflection, unchanged.
TEST(ProtoCodecDiff, Proto2MessagesKeepTheirSemantics) {
    Pair p(testSchema());
    json r;
    // The bytes set field 1 to 1. Def is absent from them and reads as its declared default 7,
    // where a proto3 field would read as 0.
    ASSERT_TRUE(p.fast.decode("Old", "\x08\x01", r));
    EXPECT_EQ(r, (json{{"Need", 1}, {"Def", 7}}));
    EXPECT_FALSE(p.fast.decode("Old", "", r));  // the required field is missing
    std::string out, err;
    // The encoder refuses as well when Need is absent. The next call shows that a zero counts as
    // present, because the check is about presence and not about the value.
    EXPECT_FALSE(p.fast.encode("Old", {{"Def", 1}}, out, &err));
    EXPECT_TRUE(p.fast.encode("Old", {{"Need", 0}}, out, &err)) << err;
    // The explicit length of 2 is needed because the second byte is zero; without it the expected
    // string would end after 08.
    EXPECT_EQ(out, std::string("\x08\x00", 2));  // proto2 presence: a zero is written
}
