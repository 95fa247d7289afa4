#include "FakeUpdateServer.h"

#include <httplib.h>

#include <map>
#include <thread>

#include "../../tools/testserver/UpdateService.h"
#include "TempDir.h"
#include "engine/Scheduler.h"
#include "platform/FileUtils.h"
#include "update/launcher/Digest.h"

namespace support {
namespace {

// Answers through the service on the loop: a progress event and the answer one frame later,
// or a failure when the request's time-out passes on the (manual) clock.
class InProcessHttp final : public upd::UpdateHttp {
public:
    explicit InProcessHttp(testserver::UpdateService& svc) : svc_(svc) {}
    ~InProcessHttp() override {
        for (auto& [id, timers] : live_)
            for (auto t : timers) eng::scheduler().unschedule(t);
    }

    uint64_t get(const std::string& url, double timeoutSeconds, Handler onEvent) override {
        std::string base = FakeUpdateServer::baseUrl();
        if (url.compare(0, base.size(), base) != 0) return 0;
        std::string path = decode(url.substr(base.size()));
        uint64_t id = next_++;
        auto reply = svc_.serve(path, /*blockOnHang=*/false);
        auto& timers = live_[id];
        auto fire = [this, id, onEvent](upd::HttpEvent e, bool last) {
            if (last) finish(id);
            onEvent(e);
        };
        using Fault = testserver::UpdateService::Fault;
        if (reply.fault == Fault::Hang) {
            timers.push_back(eng::scheduler().scheduleOnce(
                [fire](double) { fire({upd::HttpEvent::Kind::Failed, 0, {}, 0}, true); }, timeoutSeconds));
        } else if (reply.fault == Fault::Drop) {
            timers.push_back(eng::scheduler().scheduleOnce(
                [fire](double) { fire({upd::HttpEvent::Kind::Failed, 0, {}, 0}, true); }, 0.0));
        } else {
            auto half = static_cast<int64_t>(reply.body.size() / 2);
            timers.push_back(eng::scheduler().scheduleOnce(
                [fire, half](double) { fire({upd::HttpEvent::Kind::Progress, 0, {}, half}, false); }, 0.0));
            timers.push_back(eng::scheduler().scheduleOnce(
                [fire, reply](double) { fire({upd::HttpEvent::Kind::Completed, reply.status, reply.body, 0}, true); },
                0.05));
        }
        return id;
    }

    void cancel(uint64_t id) override {
        auto it = live_.find(id);
        if (it == live_.end()) return;
        for (auto t : it->second) eng::scheduler().unschedule(t);
        live_.erase(it);
    }

private:
    void finish(uint64_t id) { cancel(id); }
    static std::string decode(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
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
    uint64_t next_ = 1;
    std::map<uint64_t, std::vector<eng::TimerId>> live_;
};

}  // namespace

struct FakeUpdateServer::Impl {
    TempDir dir;
    std::string root = dir.path() + "/";
    testserver::UpdateService service{root};
    InProcessHttp http{service};
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};

FakeUpdateServer::FakeUpdateServer() : impl_(std::make_unique<Impl>()) {}

FakeUpdateServer::~FakeUpdateServer() {
    impl_->service.releaseHanging();
    if (impl_->server) {
        impl_->server->stop();
        if (impl_->thread.joinable()) impl_->thread.join();
    }
}

const std::string& FakeUpdateServer::root() const { return impl_->root; }
testserver::UpdateService& FakeUpdateServer::service() { return impl_->service; }

void FakeUpdateServer::putFile(const std::string& name, const std::string& bytes) {
    plat::FileUtils::writeFileAtomic(impl_->root + name, bytes);
}

void FakeUpdateServer::putList(const upd::FileList& list, const std::string& privateKey) {
    putListText(upd::writeFileList(list, privateKey));
}

void FakeUpdateServer::putListText(const std::string& text) { putFile(upd::kFileListName, text); }

std::vector<std::string> FakeUpdateServer::requests() const { return impl_->service.requests(); }
void FakeUpdateServer::clearRequests() { impl_->service.clearRequests(); }

upd::UpdateHttp& FakeUpdateServer::http() { return impl_->http; }

std::string FakeUpdateServer::listen() {
    if (!impl_->server) {
        impl_->server = std::make_unique<httplib::Server>();
        impl_->service.mount(*impl_->server, kBase);
        int port = impl_->server->bind_to_any_port("127.0.0.1");
        impl_->thread = std::thread([s = impl_->server.get()] { s->listen_after_bind(); });
        impl_->port = port;
    }
    return "http://127.0.0.1:" + std::to_string(impl_->port) + kBase;
}

upd::FileInfo fileEntry(const std::string& name, const std::string& bytes) {
    return upd::FileInfo{name, upd::fileDataMd5(bytes), static_cast<int64_t>(bytes.size())};
}

}  // namespace support
