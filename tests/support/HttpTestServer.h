#pragma once
// A scripted web server on 127.0.0.1 (ephemeral port) for tests. Each path answers as scripted:
// a status, body and headers, after an optional delay, or it drops the connection mid-answer.
// Unscripted paths answer 404. Every request is recorded (method, path, decoded form fields, raw
// body). Runs on its own threads; stopping it (the destructor) ends pending delays at once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace support {

class HttpTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::map<std::string, std::string> headers;
        double delaySeconds = 0;  // real time before answering (ended early by stop)
        bool drop = false;        // sends the headers, then closes before the body

        Reply delayed(double seconds) const { Reply r = *this; r.delaySeconds = seconds; return r; }
        Reply dropped() const { Reply r = *this; r.drop = true; return r; }
        Reply withHeader(const std::string& k, const std::string& v) const { Reply r = *this; r.headers[k] = v; return r; }
        Reply withType(const std::string& t) const { Reply r = *this; r.contentType = t; return r; }
    };
    static Reply reply(int status, std::string body = {}) {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> form;  // decoded form (or query) fields
        std::string body;                         // as received
        std::map<std::string, std::string> headers;
    };
    using Handler = std::function<Reply(const Request&)>;

    // HttpsSelfSigned serves TLS with a fresh self-signed certificate, which no verifying client
    // may accept.
    enum class Scheme { Http, HttpsSelfSigned };
    explicit HttpTestServer(Scheme scheme = Scheme::Http);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const;
    std::string url(const std::string& path) const;  // "http(s)://127.0.0.1:<port>" + path

    void on(const std::string& path, Reply reply);
    void on(const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    size_t requestCount(const std::string& path) const;
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace support
