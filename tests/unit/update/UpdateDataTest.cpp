// The digest rule, the file list format with its signature, and the upd/ folder's path rules.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "platform/FileUtils.h"
#include "update/launcher/Digest.h"
#include "update/launcher/FileList.h"
#include "update/launcher/Signature.h"
#include "update/launcher/UpdFolder.h"

namespace {

// Plain MD5 of the text in lower-case hex, taken straight from OpenSSL, so that it checks the
// digest rule independently of the code under test.
std::string rawMd5(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_md5(), nullptr);
    std::string out;
    // The high half of each byte comes first: 0x0e gives 0 and then e.
    for (unsigned i = 0; i < len; ++i) out += "0123456789abcdef"[md[i] >> 4], out += "0123456789abcdef"[md[i] & 15];
    return out;
}

TEST(UpdateDigest, HashesTheUpperCaseHexTextOfTheBytes) {
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // the string at once.
    EXPECT_EQ(upd::hex(std::string("\x00\x7f\xff", 3)), "007FFF");
    // The rule's own example: abc is hashed as the text 616263.
    EXPECT_EQ(upd::fileDataMd5("abc"), "0e04049912772820000827e2da893ae2");
    // No bytes give an empty hex text, so this is the MD5 of empty input.
    EXPECT_EQ(upd::fileDataMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Large data is hashed in slices; the result is that of the whole text.
    std::string big(100000, '\x5a');
    std::string text;
    for (size_t i = 0; i < big.size(); ++i) text += "5A";
    // 100000 bytes become a text of 200000 characters, hashed here in one call. A slice that is
    // lost or hashed twice would give another digest.
    EXPECT_EQ(upd::fileDataMd5(big), rawMd5(text));
    // An entry without a code accepts any bytes.
    EXPECT_TRUE(upd::checkFileDataWithMd5("abc", std::nullopt));
    EXPECT_TRUE(upd::checkFileDataWithMd5("abc", std::string("0e04049912772820000827e2da893ae2")));
    // Letter case matters in the comparison: the hashed text is upper case, but the code itself
    // has to be lower case.
    EXPECT_FALSE(upd::checkFileDataWithMd5("abc", std::string("0E04049912772820000827E2DA893AE2")));
}

// The second file has no code, so the list covers both forms of an entry.
const char* kGoodList = R"({"appVersion":1,"version":"1.0.3",
  "dirPaths":[{"name":"res"},{"name":"res/ui"}],
  "fileInfoList":[{"name":"res/ui/a.png","code":"0e04049912772820000827e2da893ae2","size":3},
                  {"name":"lib/32b/game.zip","size":10}]})";

TEST(UpdateFileList, ReadsTheWholeRecord) {
    auto list = upd::parseFileList(kGoodList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->appVersion, 1);
    EXPECT_EQ(list->versionText(), "1.0.3");
    EXPECT_EQ(list->dirPaths, (std::vector<std::string>{"res", "res/ui"}));
    ASSERT_EQ(list->fileInfoList.size(), 2u);
    EXPECT_EQ(list->find("res/ui/a.png")->code, "0e04049912772820000827e2da893ae2");
    EXPECT_FALSE(list->find("lib/32b/game.zip")->code);
    // Round trip through the writer; a numeric version stays a number, unequal to its text.
    auto again = upd::parseFileList(upd::writeFileList(*list));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->version, list->version);
    auto numeric = upd::parseFileList(R"({"appVersion":1,"version":3,"dirPaths":[],"fileInfoList":[]})");
    ASSERT_TRUE(numeric);
    // JSON keeps the number 3 and the text "3" apart, so two versions are equal only if their
    // types match as well.
    EXPECT_NE(numeric->version, nlohmann::json("3"));
}

TEST(UpdateFileList, RefusesTextsThatAreNotAWholeSafeList) {
    // The first texts are no list at all, the next have a field that is missing or has a wrong
    // type or range, and the rest are well formed but carry a forbidden name. One bad entry
    // refuses everything, so a caller gets no partly read list.
    const char* cases[] = {
        "",
        "return {appVersion = 1}",
        "[1,2]",
        R"({"version":"1","dirPaths":[],"fileInfoList":[]})",
        R"({"appVersion":"1","version":"1","dirPaths":[],"fileInfoList":[]})",
        R"({"appVersion":1,"version":[],"dirPaths":[],"fileInfoList":[]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"a"}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"a","size":-1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"a","size":1,"code":5}]})",
        // Names that could leave upd/ or replace the list itself refuse the whole list.
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"../../.bashrc","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"/etc/passwd","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"res\\..\\x","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"res//x","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"res/./x","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"flist.txt","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[],"fileInfoList":[{"name":"flist.txt.upd","size":1}]})",
        R"({"appVersion":1,"version":"1","dirPaths":[{"name":"../out"}],"fileInfoList":[]})",
    };
    for (const char* text : cases) EXPECT_FALSE(upd::parseFileList(text)) << text;
}

TEST(UpdateFileList, ConfiguredKeyRequiresAValidSignature) {
    auto keys = upd::generateKeyPair();
    auto other = upd::generateKeyPair();
    ASSERT_TRUE(keys && other);
    auto list = *upd::parseFileList(kGoodList);
    std::string signedText = upd::writeFileList(list, keys->privateKey);
    std::string why;
    EXPECT_TRUE(upd::parseFileList(signedText, keys->publicKey, &why)) << why;
    EXPECT_TRUE(upd::parseFileList(signedText));  // no key configured: signature not needed

    EXPECT_FALSE(upd::parseFileList(upd::writeFileList(list), keys->publicKey, &why));
    EXPECT_EQ(why, "unsigned list");
    EXPECT_FALSE(upd::parseFileList(signedText, other->publicKey, &why));
    EXPECT_EQ(why, "bad signature");
    std::string tampered = signedText;
    // The replacement has the same length and leaves the JSON valid, so nothing but the signature
    // can give the change away.
    tampered.replace(tampered.find("1.0.3"), 5, "1.0.4");
    EXPECT_FALSE(upd::parseFileList(tampered, keys->publicKey, &why));
    EXPECT_EQ(why, "bad signature");
}

// Puts outside/ next to upd/ with a file in it, so that a link from upd/ has a real target whose
// loss or change can be seen.
class UpdFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = tmp_.path() + "/";
        ::mkdir((base_ + "upd").c_str(), 0755);
        ::mkdir((base_ + "outside").c_str(), 0755);
        plat::FileUtils::writeFileAtomic(base_ + "outside/secret", "keep");
    }
    support::TempDir tmp_;
    std::string base_;
};

TEST_F(UpdFolderTest, NeverLeavesTheFolderThroughALink) {
    upd::UpdFolder f(base_ + "upd/");
    // Two kinds of link are set up: here a folder in the middle of a path, and next a link as its
    // last part. Both targets exist, so a refusal cannot come from a missing file.
    ASSERT_EQ(::symlink((base_ + "outside").c_str(), (base_ + "upd/res").c_str()), 0);
    ASSERT_EQ(::symlink((base_ + "outside/secret").c_str(), (base_ + "upd/old.png").c_str()), 0);

    EXPECT_FALSE(f.path("res/secret"));
    // Followed through the link, this would create outside/new.png, which is looked for below.
    EXPECT_FALSE(f.write("res/new.png", "x"));
    EXPECT_FALSE(f.read("res/secret"));
    EXPECT_FALSE(f.read("old.png"));              // a final link is not read through
    EXPECT_FALSE(f.removeRegularFile("old.png"));  // nor removed as if it were the file
    EXPECT_EQ(plat::FileUtils::readFile(base_ + "outside/secret"), "keep");
    EXPECT_FALSE(plat::FileUtils::exists(base_ + "outside/new.png"));

    // Parents are made as needed; a regular file is read and removed.
    EXPECT_TRUE(f.write("a/b/c.txt", "data"));
    EXPECT_EQ(f.read("a/b/c.txt"), "data");
    EXPECT_TRUE(f.removeRegularFile("a/b/c.txt"));
    EXPECT_FALSE(f.removeRegularFile("a/b"));  // folders are not taken
}

}  // namespace
