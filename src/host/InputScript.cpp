/*
 * Turns the text of an input script into a flat list of steps, or into one message naming the line
 * that stopped it. Each line is trimmed, blank and '#' lines are dropped, a time prefix is cut
 * off, and the first word decides how the rest is checked. A bad line is thrown as a BadLine and
 * caught in the line loop, which adds the position. An include runs the same reader one level
 * deeper and appends to the same list, so its steps land where the include stood. The first
 * failure ends the reading, and the steps gathered until then are dropped.
 */
#include "host/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/CommandLine.h"
#include "platform/Utf8.h"

namespace host {
namespace {

// The top script has depth 0, so a chain may hold nine files, and an include in the ninth is
// refused. This is also what ends a script that includes itself.
constexpr int kMaxIncludeDepth = 8;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxWait = 600;
constexpr int kMaxKeyCount = 100;

// Holds the reason only; Reader::parse knows the file and line and puts them in front.
struct BadLine {
    std::string why;
};

// Splits at runs of whitespace. There is no quoting, so a widget name, file name or label with a
// space in it falls apart into several arguments.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// '\r' counts as blank because getline removes only the '\n' of a Windows line ending.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The whole string must be the number: "12px" gives nullopt, as do "inf", "nan" and a value out of
// range. errno is cleared first because strtod sets it on an error but never resets it.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Both ends of the range are allowed, so 0 passes; `what` names the value in the message.
double seconds(const std::string& s, double max, const char* what) {
    const auto v = number(s);
    if (!v || *v < 0 || *v > max) throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return *v;
}

// "box#3/ok" gives {box, tag 3} and {ok, no tag}. An empty part, as in "a//b" or after a closing
// slash, is refused.
std::vector<WidgetPathPart> widgetPath(const std::string& s) {
    std::vector<WidgetPathPart> path;
    size_t from = 0;
    while (true) {
        const size_t slash = s.find('/', from);
        std::string part = s.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        WidgetPathPart p;
        const size_t hash = part.find('#');
        p.name = part.substr(0, hash);
        if (hash != std::string::npos) {
            const auto tag = number(part.substr(hash + 1));
            // The bound keeps the cast to int below in range; negative whole tags are accepted.
            if (!tag || *tag != std::floor(*tag) || std::abs(*tag) > 2e9)
                throw BadLine{"bad tag in widget path '" + s + "'"};
            p.tag = static_cast<int>(*tag);
        }
        if (p.name.empty()) throw BadLine{"empty name in widget path '" + s + "'"};
        path.push_back(std::move(p));
        if (slash == std::string::npos) return path;
        from = slash + 1;
    }
}

// A plain PNG name: the script never chooses where outside the shots folder a file goes.
bool isShotName(const std::string& s) {
    // The length is tested first, so size() - 4 cannot wrap around; the shortest name that passes
    // is like "a.png".
    if (s.size() < 5 || s.size() > 100 || s[0] == '.' || s.compare(s.size() - 4, 4, ".png") != 0) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// w[0] is the action itself and is not counted. Passing this check is what makes w[1], and w[2]
// where the size says so, valid for the caller.
void argCount(const std::vector<std::string>& w, size_t least, size_t most, const char* usage) {
    const size_t n = w.size() - 1;
    if (n < least || n > most) throw BadLine{std::string("usage: ") + usage};
}

// One Reader serves a whole script with its includes, so `steps` and the error target are shared
// by every depth.
class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    bool file(const std::string& path, int depth) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail(path, "cannot read the script");
        std::ostringstream text;
        text << in.rdbuf();
        return parse(text.str(), path, depth);
    }

    bool parse(const std::string& text, const std::string& name, int depth) {
        std::istringstream in(text);
        int lineNo = 0;
        for (std::string raw; std::getline(in, raw);) {
            // Skipped lines count too, so the number matches what an editor shows.
            ++lineNo;
            const std::string where = name + ":" + std::to_string(lineNo);
            const std::string line = trimmed(raw);
            if (line.empty() || line[0] == '#') continue;
            try {
                // False without a throw comes from an include that has already reported its own
                // line; calling fail() here would overwrite that message.
                if (!step(line, where, name, depth)) return false;
            } catch (const BadLine& bad) {
                return fail(where, bad.why);
            }
        }
        return true;
    }

    std::vector<ScriptStep> steps;

private:
    bool fail(const std::string& where, const std::string& why) {
        if (error_) *error_ = where + ": " + why;
        return false;
    }

    // Expects a trimmed line that is not empty. It is taken by value because the time prefix gets
    // cut off it.
    bool step(std::string line, const std::string& where, const std::string& file, int depth) {
        if (!plat::utf8::isValid(line)) throw BadLine{"not UTF-8 text"};
        ScriptStep s;
        s.where = where;
        const bool timed = line[0] == '@' || line[0] == '+';
        if (timed) {
            const size_t end = line.find_first_of(" \t");
            s.absolute = line[0] == '@';
            // For "@2.5 tap ok" the blank is at index 4, so three characters from index 1 give
            // "2.5". With "+ 2" the number is empty and is refused.
            s.delay = seconds(line.substr(1, end == std::string::npos ? std::string::npos : end - 1), kMaxSeconds, "time");
            line = end == std::string::npos ? std::string() : trimmed(line.substr(end));
            if (line.empty()) throw BadLine{"a time without a step"};
        }
        const auto w = words(line);
        const std::string& action = w[0];
        if (action == "tap") {
            argCount(w, 1, 2, "tap NAME[/NAME…] | tap X Y");
            // The word count alone tells the two forms apart: one argument is a widget path, even
            // if it looks like a number, and two are a point.
            if (w.size() == 2) {
                s.action = ScriptStep::Action::TapWidget;
                s.target = w[1];
                s.path = widgetPath(w[1]);
            } else {
                const auto x = number(w[1]), y = number(w[2]);
                if (!x || !y || std::abs(*x) > 1e5 || std::abs(*y) > 1e5) throw BadLine{"bad point '" + w[1] + " " + w[2] + "'"};
                s.action = ScriptStep::Action::TapPoint;
                s.x = static_cast<float>(*x);
                s.y = static_cast<float>(*y);
            }
        } else if (action == "key") {
            argCount(w, 1, 2, "key back|menu|backspace [COUNT]");
            s.action = ScriptStep::Action::Key;
            if (w[1] == "back") s.key = ScriptStep::Key::Back;
            else if (w[1] == "menu") s.key = ScriptStep::Key::Menu;
            else if (w[1] == "backspace") s.key = ScriptStep::Key::Backspace;
            else throw BadLine{"unknown key '" + w[1] + "'"};
            if (w.size() == 3) {
                const auto n = number(w[2]);
                if (!n || *n != std::floor(*n) || *n < 1 || *n > kMaxKeyCount) throw BadLine{"bad count '" + w[2] + "'"};
                s.count = static_cast<int>(*n);
            }
        } else if (action == "text") {
            s.action = ScriptStep::Action::Text;
            // Cut from the line rather than joined from the words, so blanks inside the text
            // survive: "text a  b" types both of them. 4 is the length of "text".
            s.text = line.size() > 4 ? trimmed(line.substr(4)) : std::string();
            if (s.text.empty()) throw BadLine{"usage: text TEXT"};
        } else if (action == "wait") {
            argCount(w, 1, 2, "wait NAME[/NAME…] [SECONDS]");
            s.action = ScriptStep::Action::Wait;
            s.target = w[1];
            s.path = widgetPath(w[1]);
            if (w.size() == 3) {
                s.timeout = seconds(w[2], kMaxWait, "time-out");
                // seconds() lets 0 through, so it is refused here. Without this argument the step
                // keeps its default time-out.
                if (s.timeout <= 0) throw BadLine{"bad time-out '" + w[2] + "'"};
            }
        } else if (action == "shot") {
            argCount(w, 1, 1, "shot FILE.png");
            if (!isShotName(w[1])) throw BadLine{"a shot is a plain file name ending in .png, not '" + w[1] + "'"};
            s.action = ScriptStep::Action::Shot;
            s.text = w[1];
        } else if (action == "window") {
            argCount(w, 1, 1, "window WxH");
            const auto size = plat::parseSize(w[1], 64, 4096);
            if (!size) throw BadLine{"bad window size '" + w[1] + "'"};
            s.action = ScriptStep::Action::Window;
            s.x = static_cast<float>(size->first);
            s.y = static_cast<float>(size->second);
        } else if (action == "memory") {
            argCount(w, 1, 1, "memory LABEL");
            s.action = ScriptStep::Action::Memory;
            s.text = w[1];
        } else if (action == "include") {
            argCount(w, 1, 1, "include FILE");
            // An include adds no step of its own that could carry the delay.
            if (timed) throw BadLine{"an include takes no time"};
            if (depth >= kMaxIncludeDepth) throw BadLine{"includes nested too deep"};
            const std::filesystem::path base = std::filesystem::path(file).parent_path();
            // Relative to the including file: "include sub/b.txt" in "runs/a.txt" reads
            // "runs/sub/b.txt". It returns directly, so the half-filled `s` is not added.
            return Reader::file((base / w[1]).lexically_normal().string(), depth + 1);
        } else {
            throw BadLine{"unknown step '" + action + "'"};
        }
        steps.push_back(std::move(s));
        return true;
    }

    std::string* error_;
};

}  // namespace

std::optional<std::vector<ScriptStep>> readInputScript(const std::string& path, std::string* error) {
    Reader r(error);
    if (!r.file(path, 0)) return std::nullopt;
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(r.steps);
}

// Only the text itself comes from memory; its includes are still read from disk, next to
// `fileName`.
std::optional<std::vector<ScriptStep>> parseInputScript(const std::string& text, const std::string& fileName,
                                                        std::string* error) {
    Reader r(error);
    if (!r.parse(text, fileName, 0)) return std::nullopt;
    return std::move(r.steps);
}

}  // namespace host
