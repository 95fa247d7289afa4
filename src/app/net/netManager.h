#pragma once
// One TCP session to a game server: a non-blocking connect polled every 0.1 s with a 3 s give-up,
// a receive tick every 0.1 s that cuts the stream into frames and publishes each decoded body as
// "EVENT_DATA_<id>", sends by message id, and the silence measure the watchdog reads.
// Own every session through a shared_ptr: a listener may replace the global session (and so drop
// the last owner of this one) from inside its receive tick.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/net/MessageFrame.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"
#include "platform/TcpSocket.h"

class netManager : public fw::EventComponent, public std::enable_shared_from_this<netManager> {
public:
    static constexpr const char* EVENT_CONNECTED = "SOCKET_TCP_CONNECTED";
    static constexpr const char* EVENT_CLOSE = "SOCKET_TCP_CLOSE";
    static constexpr const char* EVENT_CLOSED = "SOCKET_TCP_CLOSED";
    static constexpr const char* EVENT_CONNECT_FAILURE = "SOCKET_TCP_CONNECT_FAILURE";

    // Silence measure values, in tenths of a second.
    static constexpr int kNotConnectedTenths = 60;
    static constexpr int kPeerClosedTenths = 9990;

    explicit netManager(std::string host = {}, int port = 0);
    ~netManager();
    static std::shared_ptr<netManager> create(std::string host = {}, int port = 0) {
        return std::make_shared<netManager>(std::move(host), port);
    }

    // Starts a connect to the given peer, or to the stored one. The outcome arrives as
    // EVENT_CONNECTED or EVENT_CONNECT_FAILURE.
    void connect(const std::string& host, int port);
    void connect();

    // Encodes the record as the id's message and writes one frame. Dropped silently while the
    // session is not marked connected; dropped with a log line when it does not encode or its
    // body is over 65,535 bytes.
    void send(int msgType, const nlohmann::json& record);

    using Handler = std::function<void(const fw::EventRecord& event)>;  // event["data"]: the body
    // Listens to EVENT_DATA_<msgType> for as long as the returned handle lives, and remembers this
    // registration as the id's latest one (the earlier ones stay registered).
    [[nodiscard]] fw::Subscription addEvent(int msgType, Handler handler);
    // Ends the id's latest registration; nothing when none is remembered.
    void removeEvent(int msgType);
    static std::string dataEventName(int msgType);

    bool getIsConnected() const { return isConnected_; }
    // Seconds of silence; kept in exact tenths (getNetOutTenths) so comparisons are exact.
    double getNetOutTime() const { return netOutTenths_ / 10.0; }
    int getNetOutTenths() const { return netOutTenths_; }
    // Starts the silence count afresh (the reconnect does this when a connect completes).
    void resetNetOutTime() { netOutTenths_ = 0; }

    // Closes the socket, stops the connect poll and the receive tick, raises EVENT_CLOSE; the
    // connected mark stays as it was.
    void close();
    // Clears the connected mark, shuts the socket down both ways and raises EVENT_CLOSED; the
    // receive tick's next read then ends the session.
    void disconnect();

    // The receive path after the socket: buffers the bytes and publishes every whole frame. False
    // when a listener closed the session meanwhile.
    bool receiveBytes(std::string_view bytes);

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    size_t bufferedBytes() const { return reader_.buffered(); }

private:
    void startAttempt();
    void connectPoll();
    void completeConnect();
    void receiveTick();
    void endSession(plat::TcpSocket::ReadStatus status);
    void flush();

    std::string host_;
    int port_ = 0;
    bool isConnected_ = false;
    plat::TcpSocket tcp_;
    eng::ScopedTimer connectPoll_;
    eng::ScopedTimer receiveTick_;
    MessageFrame::Reader reader_;
    std::string outbox_;  // bytes the kernel did not take yet
    std::unordered_map<int, std::shared_ptr<bool>> eventHandles_;
    // The last event of each message id: the next one decodes into its storage. `busy` while its
    // listeners run, so that a frame of the same id read meanwhile gets a record of its own.
    struct LastEvent {
        nlohmann::json event;
        bool busy = false;
    };
    std::unordered_map<int, LastEvent> lastEvents_;
    int netOutTenths_ = 0;
    int waitTenths_ = 0;
    unsigned closes_ = 0;
};

// The session every manager and screen uses; replaced for each server during login.
netManager& net();
std::shared_ptr<netManager> netPtr();
void setNet(std::shared_ptr<netManager> session);
void resetNet();
