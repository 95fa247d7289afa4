/*
 * Answers file requests from a root folder and lets a test script faults for single paths. An HTTP
 * GET passes through mount into serve, which records the path, applies a matching rule and reads
 * the file if the fault still calls for one. Rules, the request log and the release flag share one
 * mutex; file reading happens outside it.
 */
#include "UpdateService.h"

#include <httplib.h>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace testserver {

UpdateService::UpdateService(std::string root) : root_(std::move(root)) {
    // Paths are appended directly to the root, so it needs its closing slash.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

UpdateService::~UpdateService() { releaseHanging(); }

void UpdateService::script(const std::string& path, Fault fault, int status, int times) {
    std::lock_guard lock(mu_);
    rules_[path] = Rule{fault, status, times};
}

void UpdateService::clearScript() {
    std::lock_guard lock(mu_);
    rules_.clear();
}

void UpdateService::releaseHanging() {
    {
        std::lock_guard lock(mu_);
        // The flag is never reset: after the first release, a later scripted hang ends at once as
        // a drop.
        released_ = true;
    }
    cv_.notify_all();
}

std::vector<std::string> UpdateService::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

void UpdateService::clearRequests() {
    std::lock_guard lock(mu_);
    requests_.clear();
}

UpdateService::Reply UpdateService::serve(const std::string& path, bool blockOnHang) {
    Fault fault = Fault::None;
    int status = 200;
    {
        std::unique_lock lock(mu_);
        requests_.push_back(path);
        if (auto it = rules_.find(path); it != rules_.end() && it->second.times != 0) {
            fault = it->second.fault;
            status = it->second.status;
            // A negative count is left alone and so never runs out. A rule that has reached 0
            // stays in the map but no longer matches.
            if (it->second.times > 0) --it->second.times;
        }
        if (fault == Fault::Hang) {
            if (!blockOnHang) return Reply{Fault::Hang, 0, {}};
            // Waiting gives up the mutex, so other requests, and releaseHanging itself, can go on.
            cv_.wait(lock, [&] { return released_; });
            return Reply{Fault::Drop, 0, {}};
        }
    }
    if (fault == Fault::Status) return Reply{fault, status, {}};
    if (fault == Fault::Drop) return Reply{fault, 0, {}};
    std::optional<std::string> body;
    // An unsafe path is not read and ends as the same 404 as a missing file.
    if (plat::FileUtils::isSafeRelativePath(path)) body = plat::FileUtils::readFile(root_ + path);
    if (!body || !plat::FileUtils::isRegularFile(root_ + path)) return Reply{Fault::Status, 404, {}};
    // Flips bits of the middle byte, index 5 of 10, so the length stays right and only the content
    // differs. An empty file gets one byte instead.
    if (fault == Fault::Tamper) {
        if (body->empty())
            body->push_back('x');
        else
            (*body)[body->size() / 2] = static_cast<char>((*body)[body->size() / 2] ^ 0x5A);
    }
    return Reply{fault, 200, std::move(*body)};
}

void UpdateService::mount(httplib::Server& server, const std::string& prefix) {
    std::string pattern = prefix + "(.*)";
    // The handler keeps a pointer to this service, which must outlive the server's requests.
    server.Get(pattern, [this](const httplib::Request& req, httplib::Response& res) {
        std::string path = req.matches[1];
        Reply r = serve(path);
        if (r.fault == Fault::Drop) {
            // A body that breaks off: the client sees a failed transfer, not an answer.
            res.set_content_provider(1024, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = r.status;
        if (r.status == 200) res.set_content(r.body, "application/octet-stream");
    });
}

}  // namespace testserver
