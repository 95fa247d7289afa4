#pragma once
// Big-endian 16-bit words, as the wire frame packs them. Readers take raw pointers so that both
// std::string and std::vector<uint8_t> buffers work; the caller checks there are two bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

inline void appendU16BE(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
}
inline void appendU16BE(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}
// Signed words travel as their two's-complement bit pattern.
inline void appendI16BE(std::string& out, int16_t v) { appendU16BE(out, static_cast<uint16_t>(v)); }
inline void appendI16BE(std::vector<uint8_t>& out, int16_t v) { appendU16BE(out, static_cast<uint16_t>(v)); }

inline uint16_t readU16BE(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline int16_t readI16BE(const void* p) { return static_cast<int16_t>(readU16BE(p)); }

}  // namespace plat
