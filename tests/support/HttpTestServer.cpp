/*
 * Runs an httplib server on its own thread and passes every GET and POST to Impl::handle, which
 * logs the request, looks up the handler for its path and turns the reply into a response.
 * Handlers run on server threads, so one mutex guards the routes, the log and the stopping flag
 * shared with the test's thread. The constructor binds before it starts the thread, so the port
 * and URL are valid once it returns. stop() wakes delayed replies before it joins.
 */
#include "support/HttpTestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace support {

namespace {
// A throw-away certificate for 127.0.0.1, signed by its own key.
std::unique_ptr<httplib::Server> makeTlsServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("test web server: cannot make a key");
    // The field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour ahead, which leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    // Signing comes last because the signature covers the fields set above; a later change would
    // make it invalid.
    X509_sign(cert, key, EVP_sha256());
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    // The TLS context holds its own references to the certificate and key, so these two can be
    // released.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!server->is_valid()) throw std::runtime_error("test web server: TLS setup failed");
    return server;
}
}  // namespace

struct HttpTestServer::Impl {
    explicit Impl(Scheme s)
        : server(s == Scheme::Http ? std::make_unique<httplib::Server>() : makeTlsServer()),
          scheme(s == Scheme::Http ? "http" : "https") {}
    std::unique_ptr<httplib::Server> server;
    std::string scheme;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, Handler> routes;
    std::vector<Request> log;

    void handle(const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        // The maps hold one value per name, so a repeated field keeps the last one copied. Header
        // names keep the case in which they arrived, and lookups in r.headers depend on it.
        for (auto& [k, v] : req.params) r.form[k] = v;
        for (auto& [k, v] : req.headers) r.headers[k] = v;
        Handler h;
        {
            // The handler is copied out so that it runs without the lock; it can then call on() or
            // requests() without a deadlock, and a slow one doesn't block other requests. The
            // request is logged first, so a handler already finds it there.
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(r);
            if (auto it = routes.find(req.path); it != routes.end()) h = it->second;
        }
        Reply reply;
        if (h) {
            reply = h(r);
        } else {
            reply.status = 404;
            reply.body = "not scripted";
        }
        if (reply.delaySeconds > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait gives up the mutex, so other requests go on meanwhile. The flag is checked
            // before sleeping too, so a delay that begins after stop() ends at once.
            wake.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [&] { return stopping; });
        }
        res.status = reply.status;
        for (auto& [k, v] : reply.headers) res.set_header(k, v);
        if (reply.drop) {
            // A declared length and a provider that gives up: the client sees the answer cut off.
            res.set_content_provider(reply.body.size() + 1, reply.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(reply.body, reply.contentType);
    }
};

HttpTestServer::HttpTestServer(Scheme scheme) : impl_(std::make_unique<Impl>(scheme)) {
    auto* impl = impl_.get();
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    impl->server->Get(".*", handler);
    impl->server->Post(".*", handler);
    // One answer a connection: a connection held open between answers would keep stop() waiting
    // out the keep-alive time.
    impl->server->set_keep_alive_max_count(1);
    impl->port = impl->server->bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("test web server: cannot bind 127.0.0.1");
    impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // Bounded wait for the accept loop; connections made before it runs queue in the backlog anyway.
    for (int i = 0; i < 2000 && !impl->server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() { stop(); }

// The flag is set under the mutex so that a delay about to sleep cannot miss it. The join waits
// for running handlers, so a handler must not call this itself. A second call, such as the
// destructor's after an explicit stop, finds no thread left to join. The log stays readable
// afterwards.
void HttpTestServer::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int HttpTestServer::port() const { return impl_->port; }

// path must bring its own leading slash.
std::string HttpTestServer::url(const std::string& path) const {
    return impl_->scheme + "://127.0.0.1:" + std::to_string(impl_->port) + path;
}

// Wraps the fixed reply in a handler that returns a copy each time, so handle() deals with one
// kind of route.
void HttpTestServer::on(const std::string& path, Reply reply) {
    on(path, Handler([reply](const Request&) { return reply; }));
}

// Replaces an earlier script for the path; a request already being handled keeps the handler it
// copied.
void HttpTestServer::on(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->routes[path] = std::move(handler);
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

// Compares the path without its query, so "/a?x=1" counts towards "/a".
size_t HttpTestServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t n = 0;
    for (auto& r : impl_->log) n += r.path == path;
    return n;
}

}  // namespace support
