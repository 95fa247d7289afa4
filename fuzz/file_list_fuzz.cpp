// The update file list, read unsigned (local lists) and with a signing key (the server's): a
// refused text, or a list of safe names that the writer gives back unchanged.
#include "FuzzInput.h"
#include "platform/FileUtils.h"
#include "update/launcher/FileList.h"

namespace {
// The public half of a throw-away key pair (updtool keygen) that signed the seed "signed".
constexpr const char* kPublicKey = "qayojjD9UvalNBqDY6+R1eIa+DVnUiflTqmXo9BRug0=";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the reader: odd with the key, even without.
    const bool signedList = data[0] & 1;
    auto text = fuzz::text(data + 1, size - 1);
    auto list = upd::parseFileList(text, signedList ? kPublicKey : "");
    if (!list) return 0;
    for (const auto& f : list->fileInfoList) fuzz::require(upd::isValidListName(f.name) && f.size >= 0);
    for (const auto& d : list->dirPaths) fuzz::require(upd::isValidListName(d));
    auto again = upd::parseFileList(upd::writeFileList(*list));
    fuzz::require(again && again->appVersion == list->appVersion && again->version == list->version &&
                  again->dirPaths == list->dirPaths && again->fileInfoList.size() == list->fileInfoList.size());
    for (size_t i = 0; i < list->fileInfoList.size(); ++i) {
        const auto &a = list->fileInfoList[i], &b = again->fileInfoList[i];
        fuzz::require(a.name == b.name && a.code == b.code && a.size == b.size);
    }
    return 0;
}
