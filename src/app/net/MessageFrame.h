#pragma once
// The wire frame: three big-endian 16-bit words (message id, header length 6, body length) and
// the body. All three words are unsigned: a body of up to 65,535 bytes keeps the stream in step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace MessageFrame {

inline constexpr size_t kHeaderSize = 6;
inline constexpr size_t kMaxBody = 0xFFFF;

// False when the body is too long for its length word.
bool pack(uint16_t id, std::string_view body, std::string& out);
std::string pack(uint16_t id, std::string_view body);  // the caller guarantees the size

struct Frame {
    uint16_t id = 0;
    std::string body;
};

// Cuts a byte stream into frames. Whatever does not make a whole frame yet stays buffered.
class Reader {
public:
    void append(std::string_view bytes) { buf_.append(bytes); }
    // The next whole frame, taken off the front; nothing while the buffer holds only part of one.
    std::optional<Frame> next();
    size_t buffered() const { return buf_.size() - pos_; }
    void clear() {
        buf_.clear();
        pos_ = 0;
    }

private:
    std::string buf_;
    size_t pos_ = 0;  // start of the first unread frame
};

}  // namespace MessageFrame
