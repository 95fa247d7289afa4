#include "app/data/StoredVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "message.h"

float volumeOf(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return 1.0f;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

std::string volumeText(float volume) {
    // Four decimals are more than a slider sets; they keep float noise out of the stored text.
    return shortestNumber(std::round(std::clamp(static_cast<double>(volume), 0.0, 1.0) * 10000) / 10000);
}
