/*
 * Serves one temp folder through a single UpdateService, which both transports share, so files,
 * faults and the request log are the same whichever one a test uses. The in-process client asks
 * the service inside send(), keeps the reply, and hands it out over later polls. listen() mounts
 * the service on a real HTTP server with its own thread, started on the first call. The destructor
 * has to let blocked requests go before it stops that server and joins the thread.
 */
#include "FakeUpdateServer.h"

#include <httplib.h>

#include <map>
#include <thread>

#include "../../tools/testserver/UpdateService.h"
#include "TempDir.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/Http.h"
#include "platform/FileUtils.h"
#include "update/launcher/Digest.h"

namespace support {
namespace {

// Answers through the service when the loop polls: a progress event at the first poll, the
// answer at the next; a request that gets no answer fails when its time-out passes on the clock.
class InProcessHttp final : public plat::HttpClient {
public:
    explicit InProcessHttp(testserver::UpdateService& svc) : svc_(svc) {}

    plat::HttpRequestId send(plat::HttpRequest request, plat::HttpCallback callback) override {
        Pending p;
        p.callback = std::move(callback);
        std::string base = FakeUpdateServer::baseUrl();
        // A URL outside the base address never reaches the service; it fails at the next poll like
        // a dropped connection.
        if (request.url.compare(0, base.size(), base) != 0) {
            p.reply.fault = Fault::Drop;
        } else {
            // The service gets the decoded path relative to the base, so "a%20b.txt" after the
            // base arrives as "a b.txt". It must not block on a hang here, since this is the
            // caller's own thread; poll() plays the hang out against the clock instead.
            p.reply = svc_.serve(decode(request.url.substr(base.size())), /*blockOnHang=*/false);
        }
        // -1 marks a request without a time-out.
        p.deadline = request.timeout > 0 ? plat::clock().monotonic() + request.timeout : -1;
        plat::HttpRequestId id = next_++;
        pending_[id] = std::move(p);
        return id;
    }
    void cancel(plat::HttpRequestId id) override { pending_.erase(id); }
    void cancelAll() override { pending_.clear(); }
    bool isActive(plat::HttpRequestId id) const override { return pending_.count(id) != 0; }
    size_t activeCount() const override { return pending_.size(); }
    void waitForActivity(int) override {}

    void poll() override {
        std::vector<plat::HttpRequestId> ids;
        // Callbacks may send or cancel and so change pending_, which is why the loop walks a copy
        // of the ids. A request sent from a callback is not in the copy and waits for the next
        // poll.
        for (auto& [id, p] : pending_) ids.push_back(id);
        for (auto id : ids) {
            auto it = pending_.find(id);
            if (it == pending_.end()) continue;  // cancelled by an earlier callback
            Pending& p = it->second;
            plat::HttpEvent e;
            bool last = true;
            if (p.reply.fault == Fault::Hang) {
                // A hanging request stays pending until its deadline; with no deadline, only a
                // cancel ends it.
                if (p.deadline < 0 || plat::clock().monotonic() < p.deadline) continue;
                e.kind = plat::HttpEvent::Kind::Failed;
                e.timedOut = true;
            } else if (p.reply.fault == Fault::Drop) {
                e.kind = plat::HttpEvent::Kind::Failed;
            } else if (!p.progressed) {
                // The first poll reports half the body and leaves the request open: a 101-byte
                // body gives 50 of 101. The next poll completes it.
                p.progressed = true;
                last = false;
                e.kind = plat::HttpEvent::Kind::Progress;
                e.downloaded = p.reply.body.size() / 2;
                e.total = p.reply.body.size();
            } else {
                e.kind = plat::HttpEvent::Kind::Completed;
                e.status = p.reply.status;
                e.body = p.reply.body;
                e.downloaded = e.total = p.reply.body.size();
            }
            // The callback is copied because the erase below destroys p. Erasing first also means
            // the request is no longer active when its callback runs.
            auto cb = p.callback;
            if (last) pending_.erase(it);
            plat::guardCall("http callback", [&] { cb(e); });
        }
    }

private:
    using Fault = testserver::UpdateService::Fault;
    struct Pending {
        plat::HttpCallback callback;
        testserver::UpdateService::Reply reply;
        double deadline = -1;
        bool progressed = false;
    };
    static std::string decode(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // An escape needs two characters after the percent sign: "%41" becomes "A", while a
            // trailing "%4" is copied as it is. A plus sign is not turned into a space.
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    }

    testserver::UpdateService& svc_;
    plat::HttpRequestId next_ = 1;
    std::map<plat::HttpRequestId, Pending> pending_;
};

}  // namespace

// The member order matters: root is built from dir, service from root, and http keeps a reference
// to service. That reference also means a client from inProcessClient() must not send once the
// server object is gone.
struct FakeUpdateServer::Impl {
    TempDir dir;
    std::string root = dir.path() + "/";
    testserver::UpdateService service{root};
    std::shared_ptr<InProcessHttp> http = std::make_shared<InProcessHttp>(service);
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};

FakeUpdateServer::FakeUpdateServer() : impl_(std::make_unique<Impl>()) {}

FakeUpdateServer::~FakeUpdateServer() {
    // Comes before the stop because the join below waits for handlers that are still running, and
    // a request held by a hang would keep it waiting.
    impl_->service.releaseHanging();
    if (impl_->server) {
        impl_->server->stop();
        if (impl_->thread.joinable()) impl_->thread.join();
    }
}

const std::string& FakeUpdateServer::root() const { return impl_->root; }
testserver::UpdateService& FakeUpdateServer::service() { return impl_->service; }

// root ends in a slash, so name is relative to the served folder.
void FakeUpdateServer::putFile(const std::string& name, const std::string& bytes) {
    plat::FileUtils::writeFileAtomic(impl_->root + name, bytes);
}

void FakeUpdateServer::putList(const upd::FileList& list, const std::string& privateKey) {
    putListText(upd::writeFileList(list, privateKey));
}

void FakeUpdateServer::putListText(const std::string& text) { putFile(upd::kFileListName, text); }

std::vector<std::string> FakeUpdateServer::requests() const { return impl_->service.requests(); }
void FakeUpdateServer::clearRequests() { impl_->service.clearRequests(); }

std::shared_ptr<plat::HttpClient> FakeUpdateServer::inProcessClient() { return impl_->http; }

// Later calls return the address of the server already running.
std::string FakeUpdateServer::listen() {
    if (!impl_->server) {
        impl_->server = std::make_unique<httplib::Server>();
        impl_->server->set_keep_alive_max_count(1);  // a kept connection would hold the stop up
        impl_->service.mount(*impl_->server, kBase);
        // Binding before the thread starts makes the port known here, and early connections wait
        // in the backlog until the accept loop runs.
        int port = impl_->server->bind_to_any_port("127.0.0.1");
        // The thread borrows the server through a plain pointer, so the destructor joins it before
        // Impl releases the server.
        impl_->thread = std::thread([s = impl_->server.get()] { s->listen_after_bind(); });
        impl_->port = port;
    }
    return "http://127.0.0.1:" + std::to_string(impl_->port) + kBase;
}

upd::FileInfo fileEntry(const std::string& name, const std::string& bytes) {
    return upd::FileInfo{name, upd::fileDataMd5(bytes), static_cast<int64_t>(bytes.size())};
}

}  // namespace support
