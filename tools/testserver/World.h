#pragma once
// The desktop test server's world kept in one file, so that a run plays on where the last one
// stopped. The file holds the journal of every request that reached a service (the services are
// built from their fixtures, then the journal is replayed through the same handlers), each with the
// server clock's time when it was answered. It is rewritten whole after each request beside itself
// and renamed over, so a kill at any moment leaves the last whole world. A file that does not read
// as one is set aside (renamed, its bytes kept) and the world starts new.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

class World {
public:
    // One journal entry as the file holds it: {"at": server time, "kind": "auth" | "zone" |
    // "cdkey" | "comment", "id": request id (auth, zone), "body": the decoded request or the
    // web form's [name, value] pairs; or "cbor": the body's CBOR in Base64 when a text in it is no
    // UTF-8}. Read from the file: untrusted, every field checked on use.
    using Entry = nlohmann::json;
    // An entry's body; nothing when it has none that reads.
    static std::optional<nlohmann::json> bodyOf(const Entry& entry);

    // The world of `path`: its journal when the file reads whole; none yet for a new one. With
    // `fresh`, or when the file is damaged, the file is set aside first. Nothing (logged) when a
    // file there cannot be set aside: saving would overwrite it.
    static std::unique_ptr<World> open(const std::string& path, bool fresh);

    const std::string& path() const { return path_; }
    // The journal as read; replay it before recording.
    const std::vector<Entry>& journal() const { return journal_; }
    // Seconds the server clock runs behind the wall clock, as the world was started with.
    std::optional<int64_t> clockShift() const { return clockShift_; }
    void setClockShift(int64_t shift) { clockShift_ = shift; }

    // Zone requests and web posts arrive on different threads: each is answered and recorded
    // holding this, so the journal's order is the order in which they changed the services.
    std::mutex& mutex() { return mutex_; }
    // Appends an entry and saves the file (the caller holds mutex()). A failed save is logged and
    // the world plays on; the next save carries the entry too.
    void record(const Entry& entry);

    // The name a set-aside file gets: "<path>.<why>-<unix time>" (a counter added when taken).
    static std::string asideName(const std::string& path, const char* why);

private:
    explicit World(std::string path) : path_(std::move(path)) {}
    // Empty when `bytes` read as a world (taken in), else why not.
    std::string read(const std::string& bytes);
    void save() const;

    std::string path_;
    std::vector<Entry> journal_;
    std::vector<std::string> lines_;  // each entry as the file holds it
    std::optional<int64_t> clockShift_;
    std::mutex mutex_;
};

}  // namespace testserver
