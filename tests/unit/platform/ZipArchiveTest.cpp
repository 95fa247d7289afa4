/*
 * Builds a small archive with libzip and reads it back through ZipArchive, from a file and from
 * memory. Failures are values here: opening gives a null pointer, reading gives an empty optional,
 * and the reason goes into an optional string. The second test damages good archives to show which
 * faults stop the opening and which surface only when an entry is read.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <string>

#include "support/TempDir.h"
#include "platform/FileUtils.h"
#include "platform/ZipArchive.h"

using plat::ZipArchive;

namespace {
// Writes a small archive: one stored entry, one deflated, one folder.
std::string makeZip(const std::string& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return "zip_open failed";
    // Static because libzip does not copy the buffers and reads them only in zip_close, after the
    // helper lambda has returned.
    static const std::string stored = "stored entry";
    static const std::string packed(5000, 'x');
    auto add = [&](const char* name, const std::string& data, zip_int32_t method) {
        // The final 0 tells libzip not to free the buffer, which belongs to the string.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_int64_t i = zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), method, 0);
    };
    zip_dir_add(z, "launcher", ZIP_FL_ENC_UTF_8);
    add("launcher/init.txt", stored, ZIP_CM_STORE);
    add("big.bin", packed, ZIP_CM_DEFLATE);
    // The archive is written here, so a failure to write shows up only now. An empty result means
    // success.
    return zip_close(z) == 0 ? "" : "zip_close failed";
}
}  // namespace

TEST(ZipArchive, ReadsEntriesFromFileAndMemory) {
    support::TempDir dir;
    std::string path = dir.file("pkg.zip");
    ASSERT_EQ(makeZip(path), "");
    auto fromFile = ZipArchive::openFile(path);
    auto fromMemory = ZipArchive::openMemory(plat::FileUtils::readFile(path).value());
    for (ZipArchive* a : {fromFile.get(), fromMemory.get()}) {
        ASSERT_NE(a, nullptr);
        // Folders are listed too, with the slash that zip_dir_add appends to "launcher".
        EXPECT_EQ(a->entryNames(), (std::vector<std::string>{"launcher/", "launcher/init.txt", "big.bin"}));
        EXPECT_EQ(a->read("launcher/init.txt").value_or(""), "stored entry");
        EXPECT_EQ(a->read("big.bin").value_or(""), std::string(5000, 'x'));
        std::string why;
        EXPECT_FALSE(a->read("missing.txt", &why));
        EXPECT_FALSE(why.empty());
        // One byte below the entry's 5000, so the limit applies to the unpacked size, not to the
        // few packed bytes.
        EXPECT_FALSE(a->read("big.bin", &why, 4999));  // over the caller's size limit
    }
}

TEST(ZipArchive, BadArchivesAndDamagedEntriesAreErrors) {
    support::TempDir dir;
    std::string path = dir.file("pkg.zip");
    ASSERT_EQ(makeZip(path), "");
    const std::string good = plat::FileUtils::readFile(path).value();

    std::string why;
    // Nothing at all, a bare signature, and a first half: a ZIP keeps its directory at the end, so
    // the cut loses it.
    for (const std::string& bad : {std::string(), std::string("PK\x03\x04 not really"), good.substr(0, good.size() / 2)}) {
        why.clear();
        EXPECT_EQ(ZipArchive::openMemory(bad, &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(ZipArchive::openFile(dir.file("absent.zip"), &why), nullptr);

    // Flip one byte of the stored entry's data: the archive opens, the entry fails its checksum.
    std::string damaged = good;
    // The text can be found in the raw bytes only because this entry is stored without
    // compression.
    size_t at = damaged.find("stored entry");
    ASSERT_NE(at, std::string::npos);
    // Turns 's' into 'S'. The length stays the same, so all offsets in the directory remain valid
    // and only the checksum is wrong.
    damaged[at] ^= 0x20;
    auto a = ZipArchive::openMemory(damaged, &why);
    ASSERT_NE(a, nullptr) << why;
    why.clear();
    EXPECT_FALSE(a->read("launcher/init.txt", &why));
    EXPECT_FALSE(why.empty());
    // The damage stays with its entry; the others can still be read.
    EXPECT_EQ(a->read("big.bin").value_or(""), std::string(5000, 'x'));
}
