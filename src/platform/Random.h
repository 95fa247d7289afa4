#pragma once
// The one random source of the client; tests seed it.
#include <cstdint>
#include <random>

namespace plat {

class Random {
public:
    explicit Random(uint64_t seed = std::random_device{}()) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform integer in [lo, hi]; lo when hi < lo.
    int64_t range(int64_t lo, int64_t hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
    }
    // Uniform in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937_64 engine_;
};

Random& random();

}  // namespace plat
