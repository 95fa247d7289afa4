#pragma once
// The text tables: every text a screen shows, by table and key. Records are read by key, lists
// by 1-based position; a record keyed by numbers (money ids) is read by position too. A key
// without an entry reads as the empty text and is logged once.
//
// Format texts carry %d, %s, %02d-style tokens. They are filled only through formatText, which
// takes its arguments as values, never as a printf argument list: a missing argument leaves its
// token out, extra arguments are ignored.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

const std::string& msgText(std::string_view table, std::string_view key);
const std::string& msgText(std::string_view table, int position);
// A one-text table (MESSAGE_RECONNECT, CONNECT_FAIL).
const std::string& msgText(std::string_view table);
// A nested entry, such as CHALLENGE_TEXT OTHER 3.
const std::string& msgText(std::string_view table, std::string_view key, std::string_view subKey);
bool msgHas(std::string_view table, std::string_view key);
// Number of entries of a list (0 for a record or an unknown table).
int msgCount(std::string_view table);
// The lines of a list joined, for the rule pages.
std::string msgLines(std::string_view table, std::string_view separator = "\n");

// The two tables written at run time: GAME_NOTICE INFO and MESSAGE_MONEYTYPE names.
void setMsgText(std::string_view table, std::string_view key, std::string text);
void resetMessageTables();

inline const std::string& MESSAGE_TIPS(std::string_view key) { return msgText("MESSAGE_TIPS", key); }

class FmtArg {
public:
    FmtArg(int v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(long v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(long long v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(double v) : v_(v) {}
    FmtArg(const char* v) : v_(std::string(v ? v : "")) {}
    FmtArg(std::string v) : v_(std::move(v)) {}
    FmtArg(std::string_view v) : v_(std::string(v)) {}
    const std::variant<int64_t, double, std::string>& value() const { return v_; }

private:
    std::variant<int64_t, double, std::string> v_;
};

std::string formatText(std::string_view format, const std::vector<FmtArg>& args);
inline std::string formatText(std::string_view format, std::initializer_list<FmtArg> args) {
    return formatText(format, std::vector<FmtArg>(args));
}
inline std::string formatText(std::string_view format) { return formatText(format, std::vector<FmtArg>{}); }

// A number written in the shortest decimal form with up to 14 significant digits ("12.345", "20").
std::string shortestNumber(double v);
