#pragma once
// The update server: serves the file list, the code packages and the listed files from a folder,
// below a base path. Faults can be scripted per path (a status, a dropped connection, a request
// that never answers, tampered bytes), and every request is recorded. Thread-safe: the HTTP server
// calls it from its worker threads.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace testserver {

class UpdateService {
public:
    enum class Fault { None, Status, Drop, Hang, Tamper };
    struct Reply {
        Fault fault = Fault::None;  // None or Tamper: `body` is sent with `status`
        int status = 200;
        std::string body;
    };

    explicit UpdateService(std::string root);
    ~UpdateService();

    const std::string& root() const { return root_; }
    // Scripts a fault for one relative path, for the next `times` requests (-1: every request).
    void script(const std::string& path, Fault fault, int status = 0, int times = -1);
    void clearScript();
    // Lets every hanging request end (as a dropped connection).
    void releaseHanging();

    // The answer to a relative path. Hang blocks until releaseHanging or destruction, unless
    // `blockOnHang` is false: then the Hang reply comes back at once.
    Reply serve(const std::string& path, bool blockOnHang = true);
    std::vector<std::string> requests() const;
    void clearRequests();

    // Answers GET <prefix><path> on the server (prefix starts and ends with '/').
    void mount(httplib::Server& server, const std::string& prefix);

private:
    struct Rule {
        Fault fault;
        int status;
        int times;
    };
    std::string root_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    bool released_ = false;
    std::map<std::string, Rule> rules_;
    std::vector<std::string> requests_;
};

}  // namespace testserver
