#pragma once
// The web servers of the test host: bound alone, so that a port another process holds is an
// error, never shared (the HTTP library's own default would share it through SO_REUSEPORT), and
// served from a thread of their own.
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace testserver {

// False, logged with `what`, when the port cannot be bound. Port 0 takes any free one, told in
// `bound`.
bool bindWeb(httplib::Server& server, const std::string& host, int port, const char* what, int* bound = nullptr);

// Serves a bound server; returns once it accepts, so that a stop() that follows always ends the
// thread (a stop() before that would be lost, and joining the thread would never end).
std::thread serveWeb(httplib::Server& server);

}  // namespace testserver
