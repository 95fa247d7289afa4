#pragma once
// A string that must never be logged, shown or stored (the session string, keys).
// It deliberately has no stream operator and no implicit conversion; reveal() marks every use.
#include <string>

namespace plat {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}
    const std::string& reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    void clear() { value_.clear(); }
    bool operator==(const Secret& o) const { return value_ == o.value_; }

private:
    std::string value_;
};

}  // namespace plat
