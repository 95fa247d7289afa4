/*
 * Packs messages into frames and cuts them back out of a byte stream. Reader moves pos_ past
 * finished frames and erases their bytes later, so taking one frame seldom shifts the buffer.
 */
#include "app/net/MessageFrame.h"

#include "platform/ByteOrder.h"

namespace MessageFrame {

bool pack(uint16_t id, std::string_view body, std::string& out) {
    // Tested before out is touched, so a refused body leaves it as it was.
    if (body.size() > kMaxBody) return false;
    out.reserve(out.size() + kHeaderSize + body.size());
    plat::appendU16BE(out, id);
    plat::appendU16BE(out, static_cast<uint16_t>(kHeaderSize));
    plat::appendU16BE(out, static_cast<uint16_t>(body.size()));
    out.append(body);
    return true;
}

std::string pack(uint16_t id, std::string_view body) {
    std::string out;
    pack(id, body, out);
    return out;
}

std::optional<Frame> Reader::next() {
    if (buffered() < kHeaderSize) {
        if (pos_ == buf_.size()) clear();
        return std::nullopt;
    }
    const char* p = buf_.data() + pos_;
    size_t len = plat::readU16BE(p + 4);
    // With a length word of 5, 11 bytes must be there; until then pos_ stays put.
    if (buffered() < kHeaderSize + len) return std::nullopt;
    Frame f;
    f.id = plat::readU16BE(p);
    f.body.assign(p + kHeaderSize, len);
    pos_ += kHeaderSize + len;
    // Drop consumed bytes once they outweigh what is left, so the buffer never grows unbounded.
    if (pos_ == buf_.size()) clear();
    else if (pos_ > 65536 && pos_ > buf_.size() / 2) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    return f;
}

}  // namespace MessageFrame
