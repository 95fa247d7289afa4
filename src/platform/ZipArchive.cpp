/*
 * Wraps libzip to open an archive from a file or from bytes, list its names and unpack one entry
 * into a string. Both open functions return an object only once libzip has accepted the archive,
 * so the other methods use the handle without testing it. Failures become a message in the
 * caller's optional string plus an empty result.
 */
#include "platform/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

namespace plat {
namespace {
void setError(std::string* out, std::string why) {
    if (out) *out = std::move(why);
}
std::string errorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Copied before the fini call, because the text belongs to the error object.
    std::string s = zip_error_strerror(&e);
    zip_error_fini(&e);
    return s;
}
}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::openFile(const std::string& path, std::string* error) {
    // libzip reads a zero-length file as an empty archive; as a package it is a failed download.
    struct stat st {};
    // When stat itself fails, control goes on to zip_open, whose error then explains why.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        setError(error, path + ": empty file");
        return nullptr;
    }
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        setError(error, path + ": " + errorText(code));
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(z, {}));
}

std::unique_ptr<ZipArchive> ZipArchive::openMemory(std::string bytes, std::string* error) {
    if (bytes.empty()) {
        setError(error, "empty data");
        return nullptr;
    }
    // The bytes move into the object first because libzip only borrows the buffer (the 0 below
    // means it does not free it). The source must point at the string's final place.
    std::unique_ptr<ZipArchive> a(new ZipArchive(nullptr, std::move(bytes)));
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(a->bytes_.data(), a->bytes_.size(), 0, &e);
    if (src) {
        a->zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
        // An opened archive owns the source; after a failed open it is still ours to free.
        if (!a->zip_) zip_source_free(src);
    }
    if (!a->zip_) {
        setError(error, zip_error_strerror(&e));
        zip_error_fini(&e);
        return nullptr;
    }
    zip_error_fini(&e);
    return a;
}

ZipArchive::~ZipArchive() {
    // Closes without writing. The handle is null when openMemory() gives up on a half-built
    // object. bytes_ is destroyed after this body, so the buffer outlives the handle.
    if (zip_) zip_discard(zip_);
}

std::vector<std::string> ZipArchive::entryNames() const {
    std::vector<std::string> names;
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    // Entries whose name libzip cannot return are skipped, so the list can be shorter than n.
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) names.emplace_back(name);
    return names;
}

bool ZipArchive::contains(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

std::optional<std::string> ZipArchive::read(const std::string& name, std::string* error, uint64_t maxBytes) const {
    zip_int64_t idx = zip_name_locate(zip_, name.c_str(), 0);
    if (idx < 0) {
        setError(error, "no entry " + name);
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(idx), 0, &st) != 0) {
        setError(error, name + ": " + zip_strerror(zip_));
        return std::nullopt;
    }
    // Refuses by the declared size before anything is allocated, which also bounds the reserve
    // below. The read loop checks again, as the declared size may be absent or wrong.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > maxBytes) {
        setError(error, name + ": entry too large");
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(idx), 0);
    if (!f) {
        setError(error, name + ": " + zip_strerror(zip_));
        return std::nullopt;
    }
    std::string out;
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
    char buf[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            // The message is taken before zip_fclose, which frees the file handle that holds it.
            setError(error, name + ": " + zip_file_strerror(f));
            zip_fclose(f);
            return std::nullopt;
        }
        if (n == 0) break;
        // Tested before appending, so out never grows beyond maxBytes; an entry of exactly
        // maxBytes passes.
        if (out.size() + static_cast<uint64_t>(n) > maxBytes) {
            setError(error, name + ": entry too large");
            zip_fclose(f);
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    // A checksum mismatch can surface only when the stream is closed.
    int rc = zip_fclose(f);
    if (rc != 0) {
        // zip_fclose returns a libzip error code, so the text comes from the code and not from the
        // handle.
        setError(error, name + ": " + errorText(rc));
        return std::nullopt;
    }
    return out;
}

}  // namespace plat
