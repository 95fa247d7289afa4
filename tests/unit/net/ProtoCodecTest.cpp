#include <gtest/gtest.h>
#include <google/protobuf/descriptor.pb.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>

#include "app/net/msgManager.h"
#include "platform/ProtoCodec.h"
#include "support/Schema.h"

using nlohmann::json;

namespace {
class ProtoCodecTest : public ::testing::Test {
protected:
    void SetUp() override { support::loadSchemaInto(codec); }
    json roundTrip(const char* name, const json& rec) {
        std::string bytes, err;
        EXPECT_TRUE(codec.encode(name, rec, bytes, &err)) << name << ": " << err;
        json out;
        EXPECT_TRUE(codec.decode(name, bytes, out, &err)) << name << ": " << err;
        return out;
    }
    plat::ProtoCodec codec;
};
}  // namespace

TEST_F(ProtoCodecTest, EveryMessageIdHasItsMessage) {
    for (const auto& e : allMsgTypes()) EXPECT_TRUE(codec.hasMessage(e.name)) << e.name;
}

// A template and its schema message carry the same fields, with the same kinds: the decoded copy,
// which lists every schema field, equals the template field for field.
TEST_F(ProtoCodecTest, EveryTemplateMatchesItsSchemaMessage) {
    for (int id : msgTemplateIds()) {
        json t = *getMsgInfo(id);
        EXPECT_EQ(roundTrip(MSG_NAME(id), t), t) << MSG_NAME(id);
    }
    // The lists too: an element of the kind the senders put there.
    auto forge = *getMsgInfo(MSG_TYPE::FORGE_REQ);
    forge["Make"]["Moneys"].push_back({{"Type", 11}, {"Num", 3}});
    forge["Fuse"]["Arms"].push_back({{"ArmID", 7}, {"WID", 9}, {"Star", 2}});
    EXPECT_EQ(roundTrip("FORGE_REQ", forge), forge);
    auto stren = *getMsgInfo(MSG_TYPE::CARD_STREN_REQ);
    stren["StuffCards"].push_back({{"CardID", 1}, {"CardWID", 2}});
    EXPECT_EQ(roundTrip("CARD_STREN_REQ", stren), stren);
    auto evolve = *getMsgInfo(MSG_TYPE::CARD_EVOLVE_REQ);
    evolve["Costids"] = {5, 6};
    EXPECT_EQ(roundTrip("CARD_EVOLVE_REQ", evolve), evolve);
}

// A decoded record shows what the bytes held: a record or an `optional` scalar left out is absent
// (so "not sent" differs from 0), a plain scalar left out reads at its default, a list is always
// there.
TEST_F(ProtoCodecTest, AbsentRecordsAndOptionalScalarsStayAbsent) {
    json r;
    ASSERT_TRUE(codec.decode("LOGIN_RES", "", r));
    EXPECT_EQ(r["Succ"], 0);
    EXPECT_EQ(r["SvrTime"], 0);
    EXPECT_FALSE(r.contains("PlayerData"));  // a record: left out, absent
    ASSERT_TRUE(codec.decode("DIR_RES", "", r));
    EXPECT_EQ(r, (json{{"World", json::array()}}));

    json login = roundTrip("LOGIN_RES", {{"PlayerData", {{"Name", "王五"}, {"BaseInfo", json::object()}}}});
    EXPECT_EQ(login["PlayerData"]["Name"], "王五");
    EXPECT_EQ(login["PlayerData"]["BaseInfo"]["CardMatrixIcons"], json::array());  // sent empty: present
    EXPECT_FALSE(login["PlayerData"]["BaseInfo"].contains("DayInfo"));
    EXPECT_FALSE(login["PlayerData"].contains("ClanInfo"));

    // A list entry missing plain fields reads them at defaults.
    json world = roundTrip("DIR_RES", {{"World", {{{"WorldID", 3}}}}});
    EXPECT_EQ(world["World"][0]["Name"], "");
    EXPECT_EQ(world["World"][0]["AuthPort"], 0);

    // `optional` scalars: absent when left out, present when sent, 0 included.
    json shop = roundTrip("CLAN_SHOP_RSP", {{"Succ", 0}, {"Shops", json::array()}});
    EXPECT_FALSE(shop.contains("DonateDaily"));
    EXPECT_FALSE(shop.contains("ClanExpDaily"));
    EXPECT_EQ(shop["DonateAward"], json::array());
    EXPECT_EQ(shop["ID"], 0);
    shop = roundTrip("CLAN_SHOP_RSP", {{"DonateDaily", 0}, {"ClanExpDaily", 40}});
    EXPECT_EQ(shop["DonateDaily"], 0);
    EXPECT_EQ(shop["ClanExpDaily"], 40);

    // Decoding into the record before: what the new bytes leave out is gone, inside lists too.
    const json withPhase = {{"Type", 1}, {"Phase", {{"Type", 2}, {"NextPhaseTime", 9}}}};
    const json without = {{"Type", 1}};
    const json listed = {{"Type", 3}, {"Info", {{"Enemys", {{{"Info", {{"Id", 7}}}}, json::object()}}}}};
    json reused;
    for (const json* step : {&withPhase, &without, &withPhase, &listed, &listed, &withPhase}) {
        std::string bytes;
        ASSERT_TRUE(codec.encode("CLAN_WAR_RSP", *step, bytes));
        ASSERT_TRUE(codec.decodeReusing("CLAN_WAR_RSP", bytes, reused));
        json fresh;
        ASSERT_TRUE(codec.decode("CLAN_WAR_RSP", bytes, fresh));
        EXPECT_EQ(reused, fresh) << step->dump();
    }
    EXPECT_EQ(reused["Phase"]["NextPhaseTime"], 9);
    EXPECT_FALSE(reused.contains("Info"));
    ASSERT_TRUE(codec.decode("CLAN_WAR_RSP", std::string(), reused));
    EXPECT_FALSE(reused.contains("Phase"));
}

// A text that is not UTF-8 costs its own bad bytes, not the record or the answer around it.
TEST_F(ProtoCodecTest, ATextThatIsNotUtf8KeepsItsRecordWithItsBadBytesReplaced) {
    const json mails = {{"Mails", {{{"WID", 1}, {"Title", "甲"}}, {{"WID", 2}, {"Title", "@bad@"}}, {{"WID", 3}, {"Title", "丙"}}}}};
    std::string bytes;
    ASSERT_TRUE(codec.encode("MAIL_RES", mails, bytes));
    const size_t at = bytes.find("@bad@");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "a\xff\xe4\xb8z");  // a stray byte and a cut character, same length
    json r;
    ASSERT_TRUE(codec.decode("MAIL_RES", bytes, r));
    ASSERT_EQ(r["Mails"].size(), 3u);
    EXPECT_EQ(r["Mails"][1]["Title"], "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz");
    EXPECT_EQ(r["Mails"][1]["WID"], 2);
    EXPECT_EQ(r["Mails"][2]["Title"], "丙");
    json reused = r;
    ASSERT_TRUE(codec.decodeReusing("MAIL_RES", bytes, reused));
    EXPECT_EQ(reused, r);
}

// Each answer decodes into the record of the one before: whatever that one held (longer lists,
// longer texts, nested lists, another message, a shape a caller broke), the result is the fresh
// decode's; a failure leaves the record null.
TEST_F(ProtoCodecTest, DecodingIntoAnEarlierRecordEqualsAFreshDecode) {
    auto card = [](int id, int arms) {
        json list = json::array();
        for (int k = 0; k < arms; ++k) list.push_back({{"Idx", k}, {"Arm", {{"ArmID", 300 + k}, {"Star", k}}}});
        return json{{"ID", id}, {"Lvl", id % 7}, {"Arms", list}, {"Stren", {{"WuliLvl", id % 3}}}};
    };
    const std::pair<const char*, json> steps[] = {
        {"ROLE_DETAIL_INFO_RES", {{"Card", {{"Maxnum", 200}, {"Cards", {card(1, 2), card(2, 0), card(3, 3)}}}}}},
        {"ROLE_DETAIL_INFO_RES", {{"Card", {{"Cards", {card(4, 1)}}}}, {"Section", {{"CurrSectionID", 1003}}}}},
        {"ROLE_DETAIL_INFO_RES", {{"Card", {{"Cards", {card(5, 4), card(6, 1), card(7, 2), card(8, 0)}}}}}},
        {"ROLE_DETAIL_INFO_RES", json::object()},
        {"DIR_RES", {{"World", {{{"Name", "一个很长很长的世界名字，长过短字符串"}, {"WorldID", 3}}}}}},
        {"DIR_RES", {{"World", {{{"Name", "短"}}, {{"IP", "127.0.0.1"}}}}}},
        {"LOGIN_RES", {{"Succ", 1}, {"PlayerData", {{"Name", "王五"}}}}},
    };
    json reused;
    for (const auto& [name, rec] : steps) {
        std::string bytes;
        ASSERT_TRUE(codec.encode(name, rec, bytes)) << name;
        json fresh;
        ASSERT_TRUE(codec.decode(name, bytes, fresh)) << name;
        ASSERT_TRUE(codec.decodeReusing(name, bytes, reused)) << name;
        EXPECT_EQ(reused, fresh) << name << " after the step before";
    }
    // Shapes a caller made: a key gone, one added, a list that is no list, a list element broken.
    std::string bytes;
    ASSERT_TRUE(codec.encode("ROLE_DETAIL_INFO_RES", steps[0].second, bytes));
    json fresh;
    ASSERT_TRUE(codec.decode("ROLE_DETAIL_INFO_RES", bytes, fresh));
    const std::function<void(json&)> breaks[] = {
        [](json& r) { r.erase("Card"); },
        [](json& r) { r["Card"].erase("Maxnum"); },
        [](json& r) { r["Extra"] = 1; },
        [](json& r) { r["Card"]["Cards"] = 5; },
        [](json& r) { r["Card"]["Cards"][0] = "no record"; },
        [](json& r) { r["Card"]["Cards"][1].erase("Arms"); },
        [](json& r) { r["Card"]["Maxnum"] = "text"; },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        json r = fresh;
        breaks[i](r);
        ASSERT_TRUE(codec.decodeReusing("ROLE_DETAIL_INFO_RES", bytes, r)) << i;
        EXPECT_EQ(r, fresh) << "break " << i;
        // The broken list elements went to the spares: the next decodes still come out whole.
        ASSERT_TRUE(codec.decodeReusing("ROLE_DETAIL_INFO_RES", bytes, r)) << i;
        EXPECT_EQ(r, fresh) << "break " << i << ", again";
    }
    EXPECT_FALSE(codec.decodeReusing("ROLE_DETAIL_INFO_RES", std::string("\x0a\xff", 2), fresh));
    EXPECT_TRUE(fresh.is_null());
    EXPECT_FALSE(codec.decodeReusing("NO_SUCH_RES", "", reused));
    EXPECT_TRUE(reused.is_null());
}

TEST_F(ProtoCodecTest, SixtyFourBitIntegersStayExact) {
    const int64_t beyondDouble = (int64_t{1} << 53) + 1;
    for (int64_t v : {beyondDouble, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        json r = roundTrip("AUTH_RES", {{"Uin", v}, {"Enc", "x"}});
        ASSERT_TRUE(r["Uin"].is_number_integer());
        EXPECT_EQ(r["Uin"].get<int64_t>(), v);
    }
    // A whole number held as a double is accepted; json unsigned values within range too.
    EXPECT_EQ(roundTrip("HEART_REQ", {{"SvrTime", 1.7e9}})["SvrTime"], 1700000000);
    EXPECT_EQ(roundTrip("HEART_REQ", {{"SvrTime", uint64_t{42}}})["SvrTime"], 42);
}

TEST_F(ProtoCodecTest, BadRecordsAreRefusedWithAReason) {
    struct Case {
        const char* message;
        json record;
        const char* reason;
    };
    const Case cases[] = {
        {"NO_SUCH_RES", json::object(), "no message"},
        {"TEAM_REQ", {{"Opp", 1}}, "no field Opp"},
        {"TEAM_REQ", {{"Op", "1"}}, "expected an integer"},
        {"TEAM_REQ", {{"Op", 1.5}}, "fraction"},
        {"TEAM_REQ", {{"Op", true}}, "expected an integer"},
        {"TEAM_REQ", {{"Op", int64_t{1} << 40}}, "out of range"},
        {"TEAM_REQ", {{"Op", json::array({1})}}, "expected an integer"},
        {"CHAT_REQ", {{"Say", 0}}, "expected a text"},
        {"CHAT_REQ", {{"Say", "\xe4\xb8"}}, "not valid UTF-8"},  // a cut character: the peer would refuse it
        {"JJC_REQ", {{"Enter", 3}}, "expected a record"},
        {"JJC_REQ", {{"Enter", {{"Nope", 1}}}}, "no field Nope"},
        {"CARD_EVOLVE_REQ", {{"Costids", 5}}, "expected a list"},
        {"CARD_EVOLVE_REQ", {{"Costids", {1, "2"}}}, "expected an integer"},
        {"FORGE_REQ", {{"Make", {{"Moneys", {7}}}}}, "expected a record"},
        {"TEAM_REQ", json::array(), "expected a record"},
        {"TEAM_REQ", "text", "expected a record"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_FALSE(codec.encode(c.message, c.record, out, &err)) << c.record.dump();
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.record.dump() << " -> " << err;
    }
    // The codec is still usable after refusals, and a null value means the field is absent.
    EXPECT_EQ(roundTrip("TEAM_REQ", {{"Op", 2}, {"TeamIdx", nullptr}})["Op"], 2);
}

TEST_F(ProtoCodecTest, BytesThatDoNotParseAreRefused) {
    json r;
    std::string err;
    EXPECT_FALSE(codec.decode("LOGIN_RES", std::string("\x0a\xff\xff\xff\xff\x0f", 6), r, &err));
    EXPECT_FALSE(codec.decode("LOGIN_RES", std::string("\x12\x05\x01", 3), r, &err));  // truncated record
    EXPECT_FALSE(codec.decode("NO_SUCH_RES", "", r, &err));
    EXPECT_FALSE(codec.loadDescriptorSet("garbage", &err));
    EXPECT_FALSE(codec.loadDescriptorSetFile("/nonexistent/cs.pb", &err));
    EXPECT_TRUE(codec.hasMessage("LOGIN_RES"));  // the schema in use stays
}

TEST(ProtoCodec, EnumsBySchemaNameAndSelfContainingRecords) {
    namespace pb = google::protobuf;
    pb::FileDescriptorSet set;
    pb::FileDescriptorProto* f = set.add_file();
    f->set_name("t.proto");
    f->set_syntax("proto3");
    auto* e = f->add_enum_type();
    e->set_name("SVR_KIND");
    for (auto [n, v] : {std::pair{"SVR_KIND_NONE", 0}, {"SVR_KIND_ALL", 3}}) {
        auto* ev = e->add_value();
        ev->set_name(n);
        ev->set_number(v);
    }
    auto* m = f->add_message_type();
    m->set_name("Node");
    auto add = [&](const char* name, int num, pb::FieldDescriptorProto::Type type, const char* typeName) {
        auto* fd = m->add_field();
        fd->set_name(name);
        fd->set_number(num);
        fd->set_type(type);
        fd->set_label(pb::FieldDescriptorProto::LABEL_OPTIONAL);
        if (typeName) fd->set_type_name(typeName);
    };
    add("Kind", 1, pb::FieldDescriptorProto::TYPE_ENUM, ".SVR_KIND");
    add("Next", 2, pb::FieldDescriptorProto::TYPE_MESSAGE, ".Node");
    std::string bytes;
    set.SerializeToString(&bytes);

    plat::ProtoCodec codec;
    ASSERT_TRUE(codec.loadDescriptorSet(bytes));
    EXPECT_EQ(codec.enumValue("SVR_KIND", "SVR_KIND_ALL"), 3);
    EXPECT_EQ(codec.enumValue("SVR_KIND", "SVR_KIND_X"), std::nullopt);
    EXPECT_EQ(codec.enumValue("NO_ENUM", "A"), std::nullopt);

    std::string out;
    ASSERT_TRUE(codec.encode("Node", {{"Kind", "SVR_KIND_ALL"}, {"Next", {{"Kind", 3}}}}, out));
    json r;
    ASSERT_TRUE(codec.decode("Node", out, r));
    EXPECT_EQ(r, (json{{"Kind", 3}, {"Next", {{"Kind", 3}}}}));
    std::string err;
    EXPECT_FALSE(codec.encode("Node", {{"Kind", "SVR_KIND_X"}}, out, &err));
}
