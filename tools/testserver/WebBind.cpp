/*
 * Binds an HTTP server to a port and then serves it from a new thread. The two steps are separate
 * so that a port failure is known before a thread exists; bindWeb must succeed before serveWeb is
 * called.
 */
#include "WebBind.h"

#include <httplib.h>

#include <chrono>

#include "platform/Log.h"

namespace testserver {

bool bindWeb(httplib::Server& server, const std::string& host, int port, const char* what, int* bound) {
    // One answer a connection, so that stopping never waits out a kept connection's idle time.
    server.set_keep_alive_max_count(1);
    server.set_socket_options([](socket_t sock) {
        int one = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    });
    // Both ways of binding come down to one value: the port in use, or not positive on failure.
    const int at = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (at <= 0) {
        PLOG_ERROR("testserver") << what << " cannot listen on " << host << ":" << port
                                 << " (is another test server running?)";
        return false;
    }
    if (bound) *bound = at;
    return true;
}

std::thread serveWeb(httplib::Server& server) {
    // The thread holds a reference, so the server must outlive it.
    std::thread t([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return t;
}

}  // namespace testserver
