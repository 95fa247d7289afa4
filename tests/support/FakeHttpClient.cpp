/*
 * Turns scripts and test calls into queued events that callbacks see when poll() runs. send()
 * opens and records the request and, if its path is scripted, queues the outcome through the same
 * complete() and fail() that tests call. poll() first gathers what is due and then delivers it,
 * closing a request at its completion or failure. open_ decides what is live: a request that has
 * left it gets no more events.
 */
#include "support/FakeHttpClient.h"

#include "platform/Clock.h"
#include "platform/Guard.h"

namespace support {

std::string FakeHttpClient::pathOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos) return "/";
    size_t end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void FakeHttpClient::on(const std::string& path, int status, std::string body) {
    scripts_[path] = {status, std::move(body), false, {}};
}

void FakeHttpClient::on(const std::string& path, Answer answer) { scripts_[path] = {0, {}, false, std::move(answer)}; }

void FakeHttpClient::failOn(const std::string& path) { scripts_[path] = {0, {}, true, {}}; }

void FakeHttpClient::progress(plat::HttpRequestId id, uint64_t downloaded, uint64_t total) {
    // A cancelled or finished id is no longer in open_, so its event is dropped quietly.
    if (auto it = open_.find(id); it != open_.end()) {
        plat::HttpEvent e;
        e.kind = plat::HttpEvent::Kind::Progress;
        e.downloaded = downloaded;
        e.total = total;
        it->second.queued.push_back(std::move(e));
    }
}

void FakeHttpClient::complete(plat::HttpRequestId id, int status, std::string body) {
    if (auto it = open_.find(id); it != open_.end()) {
        plat::HttpEvent e;
        e.kind = plat::HttpEvent::Kind::Completed;
        e.status = status;
        e.downloaded = e.total = body.size();
        e.body = std::move(body);
        it->second.queued.push_back(std::move(e));
    }
}

void FakeHttpClient::fail(plat::HttpRequestId id, std::string error, bool timedOut) {
    if (auto it = open_.find(id); it != open_.end()) {
        plat::HttpEvent e;
        e.kind = plat::HttpEvent::Kind::Failed;
        e.error = std::move(error);
        e.timedOut = timedOut;
        it->second.queued.push_back(std::move(e));
    }
}

std::vector<FakeHttpClient::Sent> FakeHttpClient::sentTo(const std::string& path) const {
    std::vector<Sent> out;
    for (auto& s : sent_)
        if (pathOf(s.request.url) == path) out.push_back(s);
    return out;
}

plat::HttpRequestId FakeHttpClient::send(plat::HttpRequest request, plat::HttpCallback callback) {
    plat::HttpRequestId id = nextId_++;
    Open o;
    o.callback = std::move(callback);
    // Without a time-out the deadline stays 0, which poll() reads as none.
    if (request.timeout > 0) o.deadline = plat::clock().monotonic() + request.timeout;
    // The request must be open and recorded before its script runs: complete() and fail() look it
    // up in open_, and an answer function reads it from sent_.
    open_.emplace(id, std::move(o));
    std::string path = pathOf(request.url);
    sent_.push_back({id, std::move(request)});
    if (auto it = scripts_.find(path); it != scripts_.end()) {
        if (it->second.fail)
            fail(id);
        else if (it->second.answer) {
            auto [status, body] = it->second.answer(sent_.back().request);
            complete(id, status, std::move(body));
        } else
            complete(id, it->second.status, it->second.body);
    }
    return id;
}

void FakeHttpClient::poll() {
    // Same contract as the real client: decide first, deliver after, skip what a callback cancels.
    std::vector<std::pair<plat::HttpRequestId, plat::HttpEvent>> due;
    const double now = plat::clock().monotonic();
    for (auto& [id, o] : open_) {
        // Takes events up to the first completion or failure. Two progress events and a completion
        // all go out in one poll; anything queued behind the completion is lost when the request
        // closes.
        while (!o.queued.empty()) {
            due.emplace_back(id, std::move(o.queued.front()));
            o.queued.pop_front();
            if (due.back().second.kind != plat::HttpEvent::Kind::Progress) break;
        }
        bool ended = !due.empty() && due.back().first == id && due.back().second.kind != plat::HttpEvent::Kind::Progress;
        // A queued ending beats the time-out even when the deadline has passed. Progress alone
        // does not, so the failure then follows it.
        if (!ended && o.deadline > 0 && now >= o.deadline) {
            plat::HttpEvent e;
            e.kind = plat::HttpEvent::Kind::Failed;
            e.timedOut = true;
            e.error = "timed out";
            due.emplace_back(id, std::move(e));
        }
    }
    for (auto& [id, event] : due) {
        auto it = open_.find(id);
        if (it == open_.end()) continue;
        plat::HttpCallback cb = it->second.callback;  // a copy: the callback may cancel its own request
        // Closed before the callback runs, so isActive() is already false inside it.
        if (event.kind != plat::HttpEvent::Kind::Progress) open_.erase(it);
        plat::guardCall("http callback", [&cb, &ev = event] {
            if (cb) cb(ev);
        });
    }
}

}  // namespace support
