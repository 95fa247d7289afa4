#include "platform/CurlHttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/Log.h"

namespace plat {

struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpCallback callback;
    std::string body;
    uint64_t maxBody = 0;
    uint64_t reported = 0;  // bytes told in the last Progress event
    double deadline = 0;    // plat::clock().monotonic(); 0: none
    bool tooLarge = false;
    bool done = false;  // curl finished it (or it never started): `result` holds the outcome
    CURLcode result = CURLE_OK;
    std::string setupError;
    bool cancelled = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

namespace {
size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    size_t bytes = size * n;
    if (t->body.size() + bytes > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, bytes);
    return bytes;
}

// libcurl and the two dozen libraries it pulls in are loaded when the first client is made, not
// at start-up: most starts send their first request well after the first frame, and a start that
// sends none never pays for them.
#define GAME_CURL_FUNCTIONS(X)                                                                        \
    X(global_init) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle)          \
    X(multi_poll) X(multi_perform) X(multi_info_read) X(easy_init) X(easy_cleanup) X(easy_setopt)     \
    X(easy_getinfo) X(easy_strerror) X(slist_append) X(slist_free_all)
struct Curl {
#define GAME_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    GAME_CURL_FUNCTIONS(GAME_CURL_POINTER)
#undef GAME_CURL_POINTER
};

const Curl* loadCurl() {
    static const Curl* loaded = []() -> const Curl* {
        // Among those libraries is GnuTLS (through the directory and streaming protocols, which
        // this client never asks for and which set it up themselves when used): loaded, it sets
        // itself up at once, reading its settings and the system's token modules, unless told not to.
        ::setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            PLOG_ERROR("http") << "libcurl not loaded (" << (why ? why : "?") << "): every request will fail";
            return nullptr;
        }
        static Curl c;
        bool all = true;
#define GAME_CURL_LOAD(name)                                                                \
    c.name = reinterpret_cast<decltype(c.name)>(::dlsym(lib, "curl_" #name)); \
    all = all && c.name;
        GAME_CURL_FUNCTIONS(GAME_CURL_LOAD)
#undef GAME_CURL_LOAD
        if (!all) {
            PLOG_ERROR("http") << "libcurl lacks a function this client uses: every request will fail";
            return nullptr;
        }
        if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            PLOG_ERROR("http") << "curl_global_init failed: every request will fail";
            return nullptr;
        }
        return &c;  // the library stays loaded for the process
    }();
    return loaded;
}
const Curl* curl = nullptr;  // set by the first client that could load it

uint64_t announcedLength(CURL* easy) {
    curl_off_t len = -1;
    if (easy && curl->easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK && len > 0)
        return static_cast<uint64_t>(len);
    return 0;
}
}  // namespace

CurlHttpClient::CurlHttpClient() {
    if (!curl) curl = loadCurl();
    multi_ = curl ? curl->multi_init() : nullptr;
    if (curl && !multi_) PLOG_ERROR("http") << "curl_multi_init failed: every request will fail";
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, t] : transfers_) detach(*t);
    transfers_.clear();
    if (multi_) curl->multi_cleanup(multi_);
}

void CurlHttpClient::detach(Transfer& t) {
    if (t.easy) {
        if (multi_) curl->multi_remove_handle(multi_, t.easy);
        curl->easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) curl->slist_free_all(t.headers);
    t.headers = nullptr;
}

HttpRequestId CurlHttpClient::send(HttpRequest request, HttpCallback callback) {
    auto t = std::make_shared<Transfer>();
    t->id = nextId_++;
    t->callback = std::move(callback);
    t->maxBody = request.maxBodyBytes;
    if (request.timeout > 0) t->deadline = clock().monotonic() + request.timeout;

    // A request that cannot start fails at the next poll, like any other failure: callers
    // never see a callback from inside send().
    auto failSetup = [&](const char* why) {
        t->done = true;
        t->result = CURLE_FAILED_INIT;
        t->setupError = why;
        detach(*t);
    };
    t->easy = curl ? curl->easy_init() : nullptr;
    if (!multi_ || !t->easy) {
        failSetup("cannot create a request");
    } else {
        CURL* e = t->easy;
        curl->easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(e, CURLOPT_NOPROGRESS, 1L);
        curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
        curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        if (request.connectTimeout > 0)
            curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(request.connectTimeout * 1000)));
        if (request.method == HttpRequest::Method::Post) {
            std::string form = formEncode(request.form);
            curl->easy_setopt(e, CURLOPT_POST, 1L);
            curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
            curl->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form.c_str());
            // No "Expect: 100-continue" round trip on larger forms.
            t->headers = curl->slist_append(t->headers, "Expect:");
            curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (curl->multi_add_handle(multi_, e) != CURLM_OK) failSetup("cannot start the request");
    }
    transfers_.emplace(t->id, t);
    return t->id;
}

void CurlHttpClient::cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    it->second->cancelled = true;
    detach(*it->second);
    transfers_.erase(it);  // a delivery under way still holds the object
}

void CurlHttpClient::cancelAll() {
    auto all = std::move(transfers_);
    transfers_.clear();
    for (auto& [id, t] : all) {
        t->cancelled = true;
        detach(*t);
    }
}

void CurlHttpClient::waitForActivity(int maxMs) {
    if (multi_ && !transfers_.empty()) curl->multi_poll(multi_, nullptr, 0, maxMs, nullptr);
}

void CurlHttpClient::poll() {
    if (transfers_.empty() || polling_) return;
    polling_ = true;
    if (multi_) {
        int running = 0;
        curl->multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            t->done = true;
            t->result = msg->data.result;
        }
    }

    // Decide every event first, then deliver: callbacks may cancel or start requests.
    struct Due {
        std::shared_ptr<Transfer> t;
        HttpEvent event;
        bool last;
    };
    std::vector<Due> due;
    const double now = clock().monotonic();
    for (auto& [id, tp] : transfers_) {
        Transfer& t = *tp;
        HttpEvent progress;
        progress.kind = HttpEvent::Kind::Progress;
        progress.downloaded = t.body.size();
        progress.total = announcedLength(t.easy);
        if (t.body.size() > t.reported && !(t.done && t.result != CURLE_OK)) {
            t.reported = t.body.size();
            due.push_back({tp, progress, false});
        }
        HttpEvent end;
        end.downloaded = progress.downloaded;
        end.total = progress.total;
        if (t.done && t.result == CURLE_OK) {
            end.kind = HttpEvent::Kind::Completed;
            curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &end.status);
        } else if (t.done) {
            end.kind = HttpEvent::Kind::Failed;
            end.timedOut = t.result == CURLE_OPERATION_TIMEDOUT;
            end.error = !t.setupError.empty() ? t.setupError
                        : t.tooLarge          ? "answer larger than " + std::to_string(t.maxBody) + " bytes"
                        : t.errbuf[0]         ? std::string(t.errbuf)
                                              : std::string(curl->easy_strerror(t.result));
        } else if (t.deadline > 0 && now >= t.deadline) {
            end.kind = HttpEvent::Kind::Failed;
            end.timedOut = true;
            end.error = "timed out";
        } else {
            continue;
        }
        due.push_back({tp, std::move(end), true});
    }

    for (auto& d : due) {
        Transfer& t = *d.t;
        if (t.cancelled) continue;  // by an earlier callback of this poll
        if (d.last) {
            if (d.event.kind == HttpEvent::Kind::Completed) d.event.body = std::move(t.body);
            if (d.event.kind == HttpEvent::Kind::Failed)
                PLOG_INFO("http") << "request " << t.id << " failed: " << d.event.error;
            detach(t);
            transfers_.erase(t.id);
            t.cancelled = true;  // nothing more of it is delivered
        }
        plat::guardCall("http callback", [&] {
            if (t.callback) t.callback(d.event);
        });
    }
    polling_ = false;
}

}  // namespace plat
