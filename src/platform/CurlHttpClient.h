#pragma once
// HttpClient on libcurl's multi interface, driven by poll() on the loop thread.
#include <map>
#include <memory>

#include "platform/Http.h"

typedef void CURLM;

namespace plat {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId send(HttpRequest request, HttpCallback callback) override;
    void cancel(HttpRequestId id) override;
    void cancelAll() override;
    bool isActive(HttpRequestId id) const override { return transfers_.count(id) != 0; }
    size_t activeCount() const override { return transfers_.size(); }
    void poll() override;
    void waitForActivity(int maxMs) override;

    struct Transfer;

private:
    void detach(Transfer& t);  // out of curl; the object lives while a delivery holds it

    CURLM* multi_ = nullptr;
    std::map<HttpRequestId, std::shared_ptr<Transfer>> transfers_;  // in start order
    HttpRequestId nextId_ = 1;
    bool polling_ = false;
};

}  // namespace plat
