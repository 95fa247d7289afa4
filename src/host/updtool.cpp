// Writes file lists for the update server and the shipped install, and makes signing keys.
//
//   updtool list --root DIR --out FILE [--app-version N] [--version V] [--key PRIVATE] NAME...
//       a list of the named files below DIR with their digests and sizes (signed with --key)
//   updtool keygen
//       prints a throw-away key pair: "public <base64>" and "private <base64>"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "update/launcher/Digest.h"
#include "update/launcher/FileList.h"
#include "update/launcher/Signature.h"

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (!a.empty() && a[0] == "keygen") {
        auto k = upd::generateKeyPair();
        if (!k) return 1;
        std::printf("public %s\nprivate %s\n", k->publicKey.c_str(), k->privateKey.c_str());
        return 0;
    }
    if (a.empty() || a[0] != "list") {
        std::fprintf(stderr, "usage: updtool list --root DIR --out FILE [--app-version N] [--version V] [--key K] NAME...\n"
                             "       updtool keygen\n");
        return 2;
    }
    std::string root, out, key;
    upd::FileList list;
    list.appVersion = 1;
    list.version = "1.0";
    std::vector<std::string> names;
    for (size_t i = 1; i < a.size(); ++i) {
        auto value = [&] { return i + 1 < a.size() ? a[++i] : std::string(); };
        if (a[i] == "--root") root = value();
        else if (a[i] == "--out") out = value();
        else if (a[i] == "--app-version") list.appVersion = std::atoll(value().c_str());
        else if (a[i] == "--version") list.version = value();
        else if (a[i] == "--key") key = value();
        else names.push_back(a[i]);
    }
    if (!root.empty() && root.back() != '/') root += '/';
    for (const auto& n : names) {
        auto bytes = plat::FileUtils::readFile(root + n);
        if (!bytes || !upd::isValidListName(n)) {
            std::fprintf(stderr, "updtool: cannot list %s\n", n.c_str());
            return 1;
        }
        list.fileInfoList.push_back({n, upd::fileDataMd5(*bytes), static_cast<int64_t>(bytes->size())});
    }
    std::string text = upd::writeFileList(list, key);
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    return plat::FileUtils::writeFileAtomic(out, text) ? 0 : 1;
}
