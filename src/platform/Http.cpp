/*
 * Builds requests, encodes form fields and owns the client shared by the process, which http()
 * creates on first use. Polling, counting and cancelling look at the shared pointer without
 * creating a client. A ScopedHttpRequest holds its client weakly beside the id, so it still
 * cancels on that client after another is installed, and does nothing once the client is gone.
 */
#include "platform/Http.h"

#include "platform/Codec.h"
#include "platform/CurlHttpClient.h"

namespace plat {
namespace {
std::shared_ptr<HttpClient>& current() {
    static std::shared_ptr<HttpClient> c;
    return c;
}
}  // namespace

HttpRequest HttpRequest::get(std::string url, double timeout) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeout = timeout;
    return r;
}

HttpRequest HttpRequest::postForm(std::string url, FormFields form, double timeout) {
    HttpRequest r;
    r.method = Method::Post;
    r.url = std::move(url);
    r.form = std::move(form);
    r.timeout = timeout;
    return r;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // The separator goes before each pair except the first: a=1 and b=2 give "a=1&b=2", and no
        // fields give an empty string.
        if (!out.empty()) out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

HttpClient& http() {
    auto& c = current();
    if (!c) c = std::make_shared<CurlHttpClient>();
    return *c;
}

std::shared_ptr<HttpClient> installHttpClient(std::shared_ptr<HttpClient> client) {
    auto old = std::move(current());
    current() = std::move(client);
    return old;
}

void resetHttpClient() { current().reset(); }

void pollHttp() {
    if (auto c = current()) c->poll();  // a copy: a callback may install another client
}

size_t activeHttpRequests() {
    auto& c = current();
    return c ? c->activeCount() : 0;
}

void cancelAllHttp() {
    if (auto c = current()) c->cancelAll();
}

ScopedHttpRequest::ScopedHttpRequest(HttpRequestId id) : id_(id) {
    // Creates the client if there is none, so current() is not null on the next line. Wrap an id
    // before another client is installed, or it is paired with the wrong one.
    http();
    client_ = current();
}

ScopedHttpRequest& ScopedHttpRequest::operator=(ScopedHttpRequest&& o) noexcept {
    if (this != &o) {
        // Cancels the request held so far before taking over the other one; without the self
        // check, a self-move would cancel its own request.
        reset();
        client_ = std::move(o.client_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void ScopedHttpRequest::reset() {
    if (id_)
        if (auto c = client_.lock()) c->cancel(id_);
    id_ = 0;
    client_.reset();
}

HttpRequestId ScopedHttpRequest::release() {
    HttpRequestId id = id_;
    id_ = 0;
    client_.reset();
    return id;
}

bool ScopedHttpRequest::active() const {
    auto c = client_.lock();
    return c && id_ && c->isActive(id_);
}

}  // namespace plat
