/*
 * Runs the game's TCP session on scheduler timers. connect() tries at once and then polls until
 * the socket is up or the attempt gives up; completeConnect then starts a receive tick that sends
 * what is left in the outbox, reads the socket and dispatches decoded frames as events named by
 * message id. send() encodes a record into the outbox and flushes it. Listeners run inside these
 * calls and may close the session or drop its last owner, so several methods hold a reference to
 * themselves, and closes_ tells receiveBytes that a close happened under it.
 */
#include "app/net/netManager.h"

#include <nlohmann/json.hpp>

#include "app/net/ConnectionCount.h"
#include "app/net/msgManager.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

namespace {
// One poll lasts a tenth of a second, so counting polls counts tenths: 30 of them give up after
// about 3 seconds.
constexpr double kPollPeriod = 0.1;
constexpr int kGiveUpTenths = 30;
}  // namespace

netManager::netManager(std::string host, int port) : host_(std::move(host)), port_(port) {}

netManager::~netManager() = default;

// Id 12 gives "EVENT_DATA_12". addEvent and receiveBytes both build the name here, which is what
// brings a frame to its handler.
std::string netManager::dataEventName(int msgType) { return "EVENT_DATA_" + std::to_string(msgType); }

void netManager::connect(const std::string& host, int port) {
    host_ = host;
    port_ = port;
    connect();
}

void netManager::connect() {
    connectPoll_.reset();
    receiveTick_.reset();
    tcp_.close();
    // Bytes meant for the old connection, perhaps the rest of a half-written frame, must not open
    // the new stream.
    outbox_.clear();
    // The range is tested before the cast, which would turn 65536 into 0.
    if (port_ <= 0 || port_ > 0xFFFF || !tcp_.open(host_, static_cast<uint16_t>(port_)))
        PLOG_WARN("net") << "cannot reach " << host_ << ":" << port_ << "; the attempt will give up";
    waitTenths_ = 0;
    startAttempt();
}

void netManager::startAttempt() {
    auto st = tcp_.connect();
    if (st == plat::TcpSocket::ConnectStatus::Done || st == plat::TcpSocket::ConnectStatus::AlreadyConnected) {
        // The connect can finish at once, so EVENT_CONNECTED may go out before connect() returns;
        // listeners must be registered beforehand.
        completeConnect();
        return;
    }
    connectPoll_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { connectPoll(); }, kPollPeriod));
}

void netManager::connectPoll() {
    if (isConnected_ && tcp_.isConnected()) {
        connectPoll_.reset();
        return;
    }
    if (++waitTenths_ >= kGiveUpTenths) {
        waitTenths_ = 0;
        PLOG_INFO("net") << "connect to " << host_ << ":" << port_ << " gave up";
        // close() dispatches EVENT_CLOSE, and a listener may release the session there; this
        // reference keeps it alive for the second event.
        auto self = weak_from_this().lock();
        close();
        dispatch(EVENT_CONNECT_FAILURE);
        return;
    }
    auto st = tcp_.connect();
    if (st == plat::TcpSocket::ConnectStatus::Done || st == plat::TcpSocket::ConnectStatus::AlreadyConnected)
        completeConnect();
}

void netManager::completeConnect() {
    auto self = weak_from_this().lock();
    isConnected_ = true;
    // Counted before EVENT_CONNECTED goes out, so a request that a listener queues in a
    // RequestQueue carries the new connection's number and is not dropped as stale.
    netconn::connected();
    // A partial frame left from an earlier connection would put the new stream out of step.
    reader_.clear();
    waitTenths_ = 0;
    connectPoll_.reset();
    dispatch(EVENT_CONNECTED);
    // A listener may have closed or reconnected the session; start the tick only for this socket.
    if (tcp_.isConnected() && !receiveTick_.active())
        receiveTick_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { receiveTick(); }, kPollPeriod));
}

void netManager::receiveTick() {
    auto self = weak_from_this().lock();  // a listener may drop the last owner
    // Sends what an earlier write left over.
    flush();
    for (;;) {
        auto r = tcp_.readAll();
        // Bytes are handled before the status, so data that arrives together with the end of the
        // connection is still delivered.
        if (!r.bytes.empty()) {
            netOutTenths_ = 0;
            if (!receiveBytes(r.bytes)) return;
        }
        if (r.status != plat::TcpSocket::ReadStatus::WouldBlock) {
            endSession(r.status);
            return;
        }
        if (r.bytes.empty()) {
            // Counts ticks without data. A tick that did read data sets 0 and then ends on an
            // empty read, leaving 1; ten silent ticks later it is 11.
            ++netOutTenths_;
            return;
        }
    }
}

bool netManager::receiveBytes(std::string_view bytes) {
    auto self = weak_from_this().lock();
    // A count and not a flag: a listener that closes and at once reconnects leaves the session
    // open, yet the number has changed.
    const unsigned closes = closes_;
    reader_.append(bytes);
    while (auto frame = reader_.next()) {
        const char* name = MSG_NAME(frame->id);
        if (!name) {
            PLOG_WARN("net") << "dropped a frame of unknown id " << frame->id << " (" << frame->body.size()
                             << " bytes)";
            continue;
        }
        // The record is handed to the listeners by reference and its storage kept for the next
        // frame of that id (node-based map: the entry stays put while listeners add others).
        LastEvent& last = lastEvents_[frame->id];
        nlohmann::json own;
        // A listener may cause another frame of the same id to be handled while it still reads
        // this record; that inner frame gets a record of its own.
        nlohmann::json& event = last.busy ? own : last.event;
        if (!event.is_object()) event = {{"name", dataEventName(frame->id)}};
        std::string err;
        if (!plat::protoCodec().decodeReusing(name, frame->body, event["data"], &err)) {
            PLOG_WARN("net") << "dropped " << name << ": " << err;
            continue;
        }
        struct Busy {
            bool& flag;
            bool was;
            // Puts back the earlier value, not false, so the end of an inner dispatch does not
            // release the record the outer one is using. It also runs when a listener throws.
            ~Busy() { flag = was; }
        } busy{last.busy, last.busy};
        last.busy = true;
        dispatchEvent(event);
        if (closes_ != closes) return false;  // closed by a listener
    }
    return true;
}

void netManager::endSession(plat::TcpSocket::ReadStatus status) {
    using RS = plat::TcpSocket::ReadStatus;
    if (status == RS::Closed) {
        netOutTenths_ = kPeerClosedTenths;
    } else {
        // Not connected, or a failure such as a reset: the watchdog reconnects.
        if (status == RS::Error) PLOG_WARN("net") << "read failed (errno " << tcp_.lastError() << ")";
        netOutTenths_ = kNotConnectedTenths;
    }
    // close() leaves isConnected_ alone, so the test below can still tell a lost session from an
    // attempt that never completed.
    close();
    if (isConnected_) {
        isConnected_ = false;
        dispatch(EVENT_CLOSED);
    } else {
        dispatch(EVENT_CONNECT_FAILURE);
    }
}

void netManager::send(int msgType, const nlohmann::json& record) {
    if (!isConnected_) return;
    const char* name = MSG_NAME(msgType);
    if (!name) {
        PLOG_WARN("net") << "not sent: no message has id " << msgType;
        return;
    }
    // Encoding goes to a separate string, so a record that fails leaves no partial frame in the
    // outbox.
    std::string body, err;
    if (!plat::protoCodec().encode(name, record, body, &err)) {
        PLOG_WARN("net") << "not sent: " << name << ": " << err;
        return;
    }
    if (body.size() > MessageFrame::kMaxBody) {
        PLOG_WARN("net") << "not sent: " << name << " body of " << body.size() << " bytes is over "
                         << MessageFrame::kMaxBody;
        return;
    }
    MessageFrame::pack(static_cast<uint16_t>(msgType), body, outbox_);
    flush();
}

void netManager::flush() {
    if (outbox_.empty() || !tcp_.isConnected()) return;
    long n = tcp_.write(outbox_.data(), outbox_.size());
    if (n < 0) {
        PLOG_DEBUG("net") << "write failed (errno " << tcp_.lastError() << "); " << outbox_.size()
                          << " bytes dropped";
        outbox_.clear();
        return;
    }
    // A write may take part of the queue: with 60 of 100 bytes taken, 40 stay at the front for the
    // next flush, ahead of later messages.
    outbox_.erase(0, static_cast<size_t>(n));
}

fw::Subscription netManager::addEvent(int msgType, Handler handler) {
    // The handler and eventHandles_ share this flag, so removeEvent can silence the handler
    // without holding its subscription. The map keeps one flag per id, that of the latest
    // addEvent.
    auto live = std::make_shared<bool>(true);
    auto sub = addEventListener(dataEventName(msgType), [live, h = std::move(handler)](const fw::EventRecord& ev) {
        if (*live) h(ev);
    });
    eventHandles_[msgType] = std::move(live);
    return sub;
}

void netManager::removeEvent(int msgType) {
    auto it = eventHandles_.find(msgType);
    if (it == eventHandles_.end()) return;
    *it->second = false;
    eventHandles_.erase(it);
}

void netManager::close() {
    ++closes_;
    tcp_.close();
    outbox_.clear();
    connectPoll_.reset();
    receiveTick_.reset();
    // Dispatched last: a listener may call connect() here, and a reset after it would stop the new
    // timers.
    dispatch(EVENT_CLOSE);
}

void netManager::disconnect() {
    // Cleared before the event, so a send() from an EVENT_CLOSED listener is ignored.
    isConnected_ = false;
    tcp_.shutdown();
    dispatch(EVENT_CLOSED);
}

namespace {
std::shared_ptr<netManager>& slot() {
    static std::shared_ptr<netManager> current;
    return current;
}
}  // namespace

// The reference lasts as long as the session has an owner; code that must outlive a setNet or
// resetNet should hold netPtr().
netManager& net() { return *netPtr(); }

std::shared_ptr<netManager> netPtr() {
    if (!slot()) slot() = netManager::create();
    return slot();
}

// After a null session, as after resetNet, the next netPtr() creates a new one.
void setNet(std::shared_ptr<netManager> session) { slot() = std::move(session); }

void resetNet() { slot().reset(); }
