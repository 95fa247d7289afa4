#include "app/layer/selectBeginCardLayerModel.h"

#include <algorithm>

#include "platform/Random.h"

namespace newrole {

uint64_t nameSeed(int64_t nowSeconds, int64_t clickTimes) {
    std::string digits = std::to_string(nowSeconds + clickTimes);
    std::reverse(digits.begin(), digits.end());
    digits.resize(std::min<size_t>(digits.size(), 7));
    uint64_t seed = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9') seed = seed * 10 + static_cast<uint64_t>(c - '0');
    return seed;
}

std::string drawName(uint64_t seed, int64_t rowCount, const std::function<std::string(int64_t)>& surname,
                     const std::function<std::string(int64_t)>& givenName) {
    plat::random().seed(seed);
    const int64_t x = plat::random().range(1, SURNAME_ROWS);
    const int64_t m = plat::random().range(1, std::max<int64_t>(rowCount, 1));
    return surname(x) + givenName(m);
}

const char* nameErrorKey(int64_t succ) {
    switch (succ) {
        case -1: return "NANE_ERR_DUMP";
        case -2: return "NANE_ERR_DIRTY";
        case -3: return "NANE_ERR_SYS";
        case -4: return "NAME_RMB";
        default: return nullptr;
    }
}

namespace {
// Length of the valid UTF-8 sequence at s[i], 0 when it is not one (overlong forms, surrogates
// and code points above U+10FFFF are not valid).
size_t sequenceLength(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return c == 0 ? 0 : 1;
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string boundedName(const std::string& text, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < text.size() && chars < maxChars;) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
        ++chars;
    }
    return out;
}

}  // namespace newrole
