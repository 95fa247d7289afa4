/*
 * Turns the text of a file list into a checked FileList and writes one back. Reading goes from
 * JSON parsing to the signature test, when a key is given, and only then to the fields, so no
 * field of a badly signed record is used. The first problem ends the reading with a reason and no
 * list. Reader and writer share one function for the signed text, which keeps their signatures
 * compatible.
 */
#include "update/launcher/FileList.h"

#include "platform/FileUtils.h"
#include "update/launcher/Signature.h"

namespace upd {
namespace {
constexpr const char* kSignField = "sign";

// The signed text: the record without its signature, in the library's canonical dump (keys
// sorted, no spaces), so signer and reader agree byte for byte.
std::string signedText(nlohmann::json record) {
    // A signature cannot cover itself, so it is removed first. The record is a by-value copy, so
    // the caller's JSON keeps its signature.
    record.erase(kSignField);
    return record.dump();
}

// The result is false in every case, which lets readRecord record a reason and fail in one return
// statement. A null `why` drops the reason.
bool refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// Fills `out` while checking, so after a false result it may hold part of a list. The caller must
// then discard it, as parseFileList does.
bool readRecord(const nlohmann::json& j, FileList& out, std::string* why) {
    if (!j.is_object()) return refuse(why, "not a record");
    // Checking all four keys first is what permits the plain lookups below: operator[] on a const
    // JSON object requires the key to exist.
    for (const char* f : {"appVersion", "version", "dirPaths", "fileInfoList"})
        if (!j.contains(f)) return refuse(why, std::string("missing ") + f);
    const auto& av = j["appVersion"];
    if (!av.is_number_integer()) return refuse(why, "appVersion is not an integer");
    out.appVersion = av.get<int64_t>();
    const auto& v = j["version"];
    if (!v.is_string() && !v.is_number()) return refuse(why, "version is neither text nor number");
    // Kept as JSON instead of text, so the number 5 and the text "5" remain different versions
    // when lists are compared.
    out.version = v;
    if (!j["dirPaths"].is_array() || !j["fileInfoList"].is_array()) return refuse(why, "lists expected");
    for (const auto& d : j["dirPaths"]) {
        if (!d.is_object() || !d.contains("name") || !d["name"].is_string())
            return refuse(why, "folder record without name");
        auto name = d["name"].get<std::string>();
        if (!isValidListName(name)) return refuse(why, "unsafe folder name: " + name);
        out.dirPaths.push_back(std::move(name));
    }
    for (const auto& f : j["fileInfoList"]) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string())
            return refuse(why, "file record without name");
        FileInfo info;
        info.name = f["name"].get<std::string>();
        if (!isValidListName(info.name)) return refuse(why, "unsafe file name: " + info.name);
        // The tests run left to right, so the value is read as an integer only once it is known to
        // be one. Zero is accepted, for empty files.
        if (!f.contains("size") || !f["size"].is_number_integer() || f["size"].get<int64_t>() < 0)
            return refuse(why, "bad size of " + info.name);
        info.size = f["size"].get<int64_t>();
        // A null code counts as an absent one: the entry then accepts any content.
        if (f.contains("code") && !f["code"].is_null()) {
            if (!f["code"].is_string()) return refuse(why, "bad code of " + info.name);
            info.code = f["code"].get<std::string>();
        }
        out.fileInfoList.push_back(std::move(info));
    }
    return true;
}
}  // namespace

// Linear search; the first of several equal names wins. The pointer refers into fileInfoList and
// is invalid once that vector is changed or destroyed.
const FileInfo* FileList::find(std::string_view name) const {
    for (const auto& f : fileInfoList)
        if (f.name == name) return &f;
    return nullptr;
}

// Text is returned without the quotes that dump() would add: "1.2" stays 1.2, and the number 7
// becomes 7.
std::string FileList::versionText() const {
    return version.is_string() ? version.get<std::string>() : version.dump();
}

bool isValidListName(std::string_view name) {
    if (!plat::FileUtils::isSafeRelativePath(name)) return false;
    std::string_view list = kFileListName;
    // Refuses the list's own name and that name followed by a dot: "flist.txt" and "flist.txt.tmp"
    // fail, while "flist.txt2" passes this test. The size comparison comes first so that the index
    // stays within the name.
    return !(name.substr(0, list.size()) == list && (name.size() == list.size() || name[list.size()] == '.'));
}

std::optional<FileList> parseFileList(std::string_view text, std::string_view publicKey, std::string* why) {
    // The false argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        refuse(why, "not JSON");
        return std::nullopt;
    }
    if (!publicKey.empty()) {
        if (!j.is_object() || !j.contains(kSignField) || !j[kSignField].is_string()) {
            refuse(why, "unsigned list");
            return std::nullopt;
        }
        // The signature is checked against a fresh dump of the parsed record, not the received
        // text, so spacing and key order in the file do not matter.
        if (!verifySignature(publicKey, signedText(j), j[kSignField].get<std::string>())) {
            refuse(why, "bad signature");
            return std::nullopt;
        }
    }
    FileList list;
    if (!readRecord(j, list, why)) return std::nullopt;
    return list;
}

std::string writeFileList(const FileList& list, std::string_view privateKey) {
    nlohmann::json j;
    j["appVersion"] = list.appVersion;
    j["version"] = list.version;
    j["dirPaths"] = nlohmann::json::array();
    for (const auto& d : list.dirPaths) j["dirPaths"].push_back({{"name", d}});
    j["fileInfoList"] = nlohmann::json::array();
    for (const auto& f : list.fileInfoList) {
        nlohmann::json r{{"name", f.name}, {"size", f.size}};
        // Left out when absent, so reading the list back gives an absent code again.
        if (f.code) r["code"] = *f.code;
        j["fileInfoList"].push_back(std::move(r));
    }
    if (!privateKey.empty()) {
        if (auto sig = signMessage(privateKey, signedText(j))) j[kSignField] = *sig;
    }
    // Indented for reading. This does not disturb the signature, which was made over the compact
    // dump.
    return j.dump(1);
}

}  // namespace upd
