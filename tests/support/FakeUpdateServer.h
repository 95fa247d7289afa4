#pragma once
// A fake update server over a temp folder: publish files and a file list, script faults per path
// (404, dropped connection, no answer, tampered bytes), and read which paths were requested.
// Two transports: inProcessClient() is an HTTP client that answers on the loop's polls without a
// socket (time-outs on the manual clock); listen() serves real HTTP on loopback.
#include <memory>
#include <string>
#include <vector>

#include "update/launcher/FileList.h"

namespace plat {
class HttpClient;
}

namespace testserver {
class UpdateService;
}

namespace support {

class FakeUpdateServer {
public:
    static constexpr const char* kBase = "/sorvanexr/";

    FakeUpdateServer();
    ~FakeUpdateServer();
    FakeUpdateServer(const FakeUpdateServer&) = delete;
    FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

    const std::string& root() const;
    testserver::UpdateService& service();

    void putFile(const std::string& name, const std::string& bytes);
    // Writes flist.txt, signed when a private key is given.
    void putList(const upd::FileList& list, const std::string& privateKey = "");
    void putListText(const std::string& text);

    std::vector<std::string> requests() const;
    void clearRequests();

    // To install with plat::installHttpClient; it serves the base address baseUrl().
    std::shared_ptr<plat::HttpClient> inProcessClient();
    static std::string baseUrl() { return "http://update.test/sorvanexr/"; }

    // Starts a loopback HTTP server and returns its base address (with kBase).
    std::string listen();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A list entry for bytes, with the digest of the update rule.
upd::FileInfo fileEntry(const std::string& name, const std::string& bytes);

}  // namespace support
