/*
 * Reads an argument list against a table of flags and prints the help for that table. parseFlags()
 * looks up each argument, takes its value if it needs one and passes it to the flag's callback,
 * which writes straight into the caller's variable. The callbacks made here hold references, so
 * those variables must outlive the table. Parsing stops at the first error, and flags applied
 * before it keep their effect.
 */
#include "platform/CommandLine.h"

#include <cstdio>

#include <algorithm>
#include <tuple>

namespace plat {

std::function<bool(const std::string&)> storeText(std::string& into) {
    return [&into](const std::string& v) {
        // The target is overwritten even when the empty value is then refused.
        into = v;
        return !v.empty();
    };
}

std::function<bool(const std::string&)> setTrue(bool& into) {
    return [&into](const std::string&) {
        into = true;
        return true;
    };
}

std::optional<std::pair<int, int>> parseSize(const std::string& v, int lo, int hi) {
    int x = 0, y = 0;
    char tail = 0;
    // The trailing %c matches only if something follows the second number: "800x600" converts 2
    // items and passes, "800x600px" converts 3 and is refused.
    if (std::sscanf(v.c_str(), "%dx%d%c", &x, &y, &tail) != 2 || x < lo || y < lo || x > hi || y > hi) return std::nullopt;
    return std::pair{x, y};
}

std::function<bool(const std::string&)> storeSize(int& w, int& h, int lo, int hi) {
    return [&w, &h, lo, hi](const std::string& v) {
        const auto size = parseSize(v, lo, hi);
        if (!size) return false;
        std::tie(w, h) = *size;
        return true;
    };
}

ParsedArgs parseFlags(const std::vector<std::string>& args, const std::vector<Flag>& flags, bool keepRest) {
    ParsedArgs out;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the table, and parsing goes on, so help and error can both be set.
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        auto f = std::find_if(flags.begin(), flags.end(), [&](const Flag& x) { return x.name == a; });
        if (f == flags.end()) {
            if (keepRest) {
                out.rest.push_back(a);
                continue;
            }
            out.error = (a.rfind('-', 0) == 0 ? "unknown flag " : "unexpected argument ") + a;
            return out;
        }
        std::string value;
        if (!f->value.empty()) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value (" + f->value + ")";
                return out;
            }
            value = args[++i];
        }
        // A flag without a callback is accepted and has no effect.
        if (f->apply && !f->apply(value)) {
            out.error = "bad value for " + a + ": " + value + " (expected " + f->value + ")";
            return out;
        }
    }
    return out;
}

std::string usage(const std::string& synopsis, const std::vector<Flag>& flags) {
    std::vector<std::string> heads;
    // The --help line is added at the end and has no entry in heads, so its width is counted here.
    size_t width = std::string("--help").size();
    for (const auto& f : flags) {
        heads.push_back(f.value.empty() ? f.name : f.name + " " + f.value);
        width = std::max(width, heads.back().size());
    }
    std::string text = "usage: " + synopsis + "\n";
    auto line = [&](const std::string& head, const std::string& help) {
        // width is the longest head, so the subtraction cannot wrap: beside "--size WxH" (10),
        // "--help" gets 4 + 2 spaces.
        text += "  " + head + std::string(width - head.size() + 2, ' ') + help + "\n";
    };
    for (size_t i = 0; i < flags.size(); ++i) line(heads[i], flags[i].help);
    line("--help", "print this help and exit");
    return text;
}

}  // namespace plat
