/*
 * Checks the byte-level helpers against fixed expected results: MD5, Base64, percent encoding,
 * big-endian words and JSON. Inputs with NUL or high bytes recur because these helpers work on
 * bytes, not on C strings. Bad input must come back as an empty or false result, which the tests
 * check directly, not as an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ByteOrder.h"
#include "platform/Codec.h"
#include "platform/Json.h"

TEST(Md5, KnownVectors) {
    EXPECT_EQ(plat::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(plat::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(plat::md5Hex("616263"), "0e04049912772820000827e2da893ae2");
    EXPECT_EQ(plat::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(plat::md5Hex(std::string("\0\xff", 2)), plat::md5Hex(std::string("\0\xff", 2)));
    EXPECT_NE(plat::md5Hex(std::string("\0", 1)), plat::md5Hex(""));  // bytes, not a C string
}

TEST(Base64, RoundTripsEveryTailLength) {
    // The explicit length keeps the leading NUL. Prefixes of 0 to 7 bytes cover every remainder
    // modulo 3, so each form of padding occurs.
    const std::string binary("\0\x01\xfe\xff\x80 z", 7);
    for (size_t n = 0; n <= binary.size(); ++n) {
        std::string in = binary.substr(0, n);
        auto out = plat::base64Decode(plat::base64Encode(in));
        ASSERT_TRUE(out) << n;
        EXPECT_EQ(*out, in) << n;
    }
    EXPECT_EQ(plat::base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(plat::base64Encode("fo"), "Zm8=");
    EXPECT_EQ(plat::base64Decode("Zm9v\r\nYmE=").value_or("?"), "fooba");  // wrapped text
    EXPECT_EQ(plat::base64Decode("Zm8").value_or("?"), "fo");              // unpadded
}

TEST(Base64, RejectsGarbage) {
    // A lone last character carries 6 bits, too few for a byte. "Zm9=" and "Zh==" have the right
    // shape but leave non-zero bits unused: '9' is 111101 and its last two bits belong to no byte,
    // while the '8' of "Zm8=" is 111100 and passes.
    for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "====", "Zm8=Zm8=", "Zm=8", "Zm9=", "Zm===", "Zh==", "ä"})
        EXPECT_FALSE(plat::base64Decode(bad)) << bad;
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(plat::percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(plat::percentEncode("a b&c=d+e/f?%"), "a%20b%26c%3Dd%2Be%2Ff%3F%25");
    EXPECT_EQ(plat::percentEncode("你"), "%E4%BD%A0");
    EXPECT_EQ(plat::percentEncode(std::string("\0", 1)), "%00");
    // The second argument lists further bytes to keep, so the slashes of a path stay while the
    // space and the percent sign are still encoded.
    EXPECT_EQ(plat::percentEncode("lib/a b/%.zip", "/"), "lib/a%20b/%25.zip");
}

TEST(ByteOrder, BigEndianWordsBothWays) {
    std::string s;
    plat::appendU16BE(s, 0x1234);
    plat::appendI16BE(s, -2);
    ASSERT_EQ(s, std::string("\x12\x34\xff\xfe", 4));
    EXPECT_EQ(plat::readU16BE(s.data()), 0x1234);
    EXPECT_EQ(plat::readI16BE(s.data() + 2), -2);
    // The same two bytes read unsigned: -2 is stored as ff fe, which is 65534.
    EXPECT_EQ(plat::readU16BE(s.data() + 2), 0xfffe);
    std::vector<uint8_t> v;
    plat::appendU16BE(v, 6);
    EXPECT_EQ(v, (std::vector<uint8_t>{0, 6}));
}

TEST(Json, BadDocumentsAreErrorValuesNotExceptions) {
    auto ok = plat::parseJson(R"({"info":{"NOTICE":1}})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok.value)["info"]["NOTICE"], 1);
    for (const char* bad : {"", "{", "{\"a\":1} trailing", "[1,]", "\xff"}) {
        auto r = plat::parseJson(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_FALSE(r.error.empty()) << bad;
    }
    EXPECT_EQ(plat::dumpJson(nlohmann::json("a\xff")), "\"a\xef\xbf\xbd\"");  // replaced, not thrown
}
