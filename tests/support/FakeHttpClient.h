#pragma once
// An HttpClient without a network, for tests of code that makes web requests. Requests are
// recorded; answers come from per-path scripts or from the test (complete/fail/progress), and
// every event is delivered at the next poll (a loop step), never from inside send(). Time-outs
// run on plat::clock() as in the real client. Install it with plat::installHttpClient.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace support {

class FakeHttpClient final : public plat::HttpClient {
public:
    struct Sent {
        plat::HttpRequestId id;
        plat::HttpRequest request;
    };

    // Answers every later request whose URL path (no host, no query) equals `path`.
    void on(const std::string& path, int status, std::string body);
    // Answers every later request to `path` with what `answer` returns for it (a service).
    using Answer = std::function<std::pair<int, std::string>(const plat::HttpRequest&)>;
    void on(const std::string& path, Answer answer);
    // Every later request to `path` fails ("no connection").
    void failOn(const std::string& path);

    // Queue events for one request, delivered in order at the next poll.
    void progress(plat::HttpRequestId id, uint64_t downloaded, uint64_t total);
    void complete(plat::HttpRequestId id, int status, std::string body);
    void fail(plat::HttpRequestId id, std::string error = "no connection", bool timedOut = false);

    const std::vector<Sent>& sent() const { return sent_; }
    std::vector<Sent> sentTo(const std::string& path) const;
    static std::string pathOf(const std::string& url);

    plat::HttpRequestId send(plat::HttpRequest request, plat::HttpCallback callback) override;
    void cancel(plat::HttpRequestId id) override { open_.erase(id); }
    void cancelAll() override { open_.clear(); }
    bool isActive(plat::HttpRequestId id) const override { return open_.count(id) != 0; }
    size_t activeCount() const override { return open_.size(); }
    void poll() override;
    void waitForActivity(int) override {}

private:
    struct Open {
        plat::HttpCallback callback;
        double deadline = 0;
        std::deque<plat::HttpEvent> queued;
    };
    struct Script {
        int status;
        std::string body;
        bool fail;
        Answer answer;
    };
    std::map<plat::HttpRequestId, Open> open_;
    std::map<std::string, Script> scripts_;
    std::vector<Sent> sent_;
    plat::HttpRequestId nextId_ = 1;
};

}  // namespace support
