#pragma once
// Asynchronous HTTP for the frame loop. send() never blocks and never calls back from inside
// itself; the loop calls pollHttp() once per frame and every event arrives there, inside the
// error guard. A request reports any number of Progress events, then exactly one Completed
// (any HTTP status, with the received bytes) or Failed (no connection, time-out, answer cut off
// or too large) — unless it is cancelled first: a cancelled request never calls back, also when
// it is cancelled from inside a callback of the same poll.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

using HttpRequestId = uint64_t;  // 0 is never a request
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;  // http:// or https:// (certificates verified); nothing else is fetched
    FormFields form;  // Post: sent as application/x-www-form-urlencoded, see formEncode
    // Seconds to establish the connection (real time, inside the library); 0: the library's 300 s.
    double connectTimeout = 0;
    // Seconds for the whole request, read on plat::clock() so tests control it; 0: none.
    double timeout = 0;
    uint64_t maxBodyBytes = 256ull << 20;  // a longer answer fails instead of filling memory

    static HttpRequest get(std::string url, double timeout = 0);
    static HttpRequest postForm(std::string url, FormFields form, double timeout = 0);
};

struct HttpEvent {
    enum class Kind { Progress, Completed, Failed };
    Kind kind = Kind::Failed;
    long status = 0;          // Completed: the HTTP status code
    std::string body;         // Completed: the bytes received
    uint64_t downloaded = 0;  // bytes of the body received so far
    uint64_t total = 0;       // announced body length, 0 when not announced
    bool timedOut = false;    // Failed because a time-out ran out
    std::string error;        // Failed: why
    const std::string& text() const { return body; }
};

using HttpCallback = std::function<void(const HttpEvent&)>;

// "name=value&..." with every name and value percent-encoded (RFC 3986 unreserved kept).
std::string formEncode(const FormFields& fields);

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpRequestId send(HttpRequest request, HttpCallback callback) = 0;
    // Harmless for a finished or unknown id, and from inside any callback.
    virtual void cancel(HttpRequestId id) = 0;
    virtual void cancelAll() = 0;
    virtual bool isActive(HttpRequestId id) const = 0;
    virtual size_t activeCount() const = 0;
    // Advances every transfer and delivers due events. Cheap when idle.
    virtual void poll() = 0;
    // Blocks up to maxMs for network activity (idle loops and test helpers; never the game loop).
    virtual void waitForActivity(int maxMs) = 0;
};

// The process's client (libcurl) until a test installs another. Returns the previous one.
HttpClient& http();
std::shared_ptr<HttpClient> installHttpClient(std::shared_ptr<HttpClient> client);
void resetHttpClient();
// For the loop: poll / cancel everything, only if a client was ever made.
void pollHttp();
void cancelAllHttp();
size_t activeHttpRequests();

// Owns one request: cancelled when this goes, so no callback outlives its owner. An owner that
// wants its request to finish regardless keeps the plain id instead.
class ScopedHttpRequest {
public:
    ScopedHttpRequest() = default;
    explicit ScopedHttpRequest(HttpRequestId id);  // a request of the current http()
    ScopedHttpRequest(ScopedHttpRequest&& o) noexcept : client_(std::move(o.client_)), id_(o.id_) { o.id_ = 0; }
    ScopedHttpRequest& operator=(ScopedHttpRequest&& o) noexcept;
    ScopedHttpRequest(const ScopedHttpRequest&) = delete;
    ScopedHttpRequest& operator=(const ScopedHttpRequest&) = delete;
    ~ScopedHttpRequest() { reset(); }

    void reset();  // cancels now
    HttpRequestId release();  // lets it run on; returns the id
    bool active() const;
    HttpRequestId id() const { return id_; }

private:
    std::weak_ptr<HttpClient> client_;
    HttpRequestId id_ = 0;
};

}  // namespace plat
