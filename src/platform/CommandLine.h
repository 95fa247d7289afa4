#pragma once
// The command line of the desktop programs: one table of flags, each with one help line, read by
// one parser, so that every program answers --help and refuses what it does not know.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct Flag {
    std::string name;   // "--size"
    std::string value;  // what its value is called in the help ("WxH"); empty: it takes none
    std::string help;   // one line
    // Takes the value (empty for a flag without one); false when the value is not acceptable.
    std::function<bool(const std::string&)> apply;
};

// The two common kinds of `apply`: keep a value that must not be empty, or turn a switch on.
std::function<bool(const std::string&)> storeText(std::string& into);
std::function<bool(const std::string&)> setTrue(bool& into);
// "WxH", each side from lo to hi pixels; a bad value changes neither.
std::optional<std::pair<int, int>> parseSize(const std::string& v, int lo, int hi);
std::function<bool(const std::string&)> storeSize(int& w, int& h, int lo, int hi);

struct ParsedArgs {
    bool help = false;   // --help or -h was given: print usage() and exit 0
    std::string error;   // not empty: print it and exit non-zero
    std::vector<std::string> rest;  // arguments left over, when the caller keeps them
};

// Reads args[1..] against `flags`; a flag's value is the next argument, whatever it is. An
// argument that is no flag of the table is an error, unless `keepRest`: then it is collected in
// `rest`, in order, for another reader.
ParsedArgs parseFlags(const std::vector<std::string>& args, const std::vector<Flag>& flags, bool keepRest = false);

// "usage: <synopsis>" and one line per flag, for --help.
std::string usage(const std::string& synopsis, const std::vector<Flag>& flags);

}  // namespace plat
