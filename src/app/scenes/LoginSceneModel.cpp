/*
 * Turns the answers of the directory and web services into plain values and decides what the login
 * flow does with them. World entries pass through the tolerant field readers into records, which
 * feed the list, the choice of a default world and the check made at each login press. Unusable
 * input yields a default, an empty view or no value, and the callers test for that. The functions
 * keep no state here; the one shared thing they touch is the platform's random generator, which is
 * seeded when a world is drawn.
 */
#include "app/scenes/LoginSceneModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace login {

namespace {

std::string textField(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: 7 reads as 7, while 7.0 and "7" both read as 0, the same as a missing
// key.
int64_t intField(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return 0;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_unsigned()) {
        auto u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(INT64_MAX) ? 0 : static_cast<int64_t>(u);
    }
    return 0;
}

// The casts matter because isspace is undefined for negative char values. Text of nothing but
// blanks ends with b equal to e and gives an empty string.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A whole decimal number (with optional fraction and exponent) and nothing else.
std::optional<double> readNumber(const std::string& raw) {
    const std::string s = trim(raw);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it can't use, so "12a" leaves end short of the string's
    // end and is refused. A value too large, such as "1e999", comes back infinite and is refused
    // too.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    // strtod also takes "inf", "nan" and hex; only plain decimals count.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    return v;
}

// Accepts 1, 1.0, "1" and " 1.0 ". A JSON true is neither number nor string and reads as false.
bool readsAsOne(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>() == 1.0;
    if (v.is_string()) {
        auto n = readNumber(v.get<std::string>());
        return n && *n == 1.0;
    }
    return false;
}

}  // namespace

WorldRecord worldFromJson(const nlohmann::json& e) {
    WorldRecord w;
    // An entry that isn't an object still yields a record, with WorldID 0, which the selection
    // code refuses.
    if (!e.is_object()) return w;
    w.Name = textField(e, "Name");
    w.IP = textField(e, "IP");
    w.Port = intField(e, "Port");
    w.WorldID = intField(e, "WorldID");
    w.RegionID = intField(e, "RegionID");
    w.RegionIdx = intField(e, "RegionIdx");
    w.StatFlag = intField(e, "StatFlag");
    w.AuthIP = textField(e, "AuthIP");
    w.AuthPort = intField(e, "AuthPort");
    w.NewFlag = intField(e, "NewFlag");
    return w;
}

const char* statusLight(int64_t stat) {
    switch (stat) {
        case Good: return "Json/LoginScene/green.png";
        case Normal: return "Json/LoginScene/blue.png";
        case Busy:
        case Full: return "Json/LoginScene/red.png";
        // Maintenance, Hide, Forbidden and unknown values all end here.
        default: return "Json/LoginScene/yellow.png";
    }
}

const char* statusIcon(int64_t stat) {
    switch (stat) {
        case Good: return "Json/LoginScene/good.png";
        case Normal: return "Json/LoginScene/normal.png";
        case Busy: return "Json/LoginScene/busy.png";
        case Full: return "Json/LoginScene/over.png";
        default: return "Json/LoginScene/maintain.png";
    }
}

DirectoryView buildDirectory(const nlohmann::json& dirRes, bool serverHide) {
    DirectoryView view;
    auto it = dirRes.is_object() ? dirRes.find("World") : dirRes.end();
    if (it == dirRes.end() || !it->is_array()) {
        PLOG_WARN("login") << "directory answer without a world list";
        return view;
    }
    for (auto e = it->rbegin(); e != it->rend(); ++e) {
        WorldRecord w = worldFromJson(*e);
        // Stored before the filter, so a hidden world can still be found by its id. For entries A,
        // B (hidden), C without serverHide, all is C, B, A and listed is C, A.
        view.all.push_back(w);
        // Skipping here also keeps a hidden world out of newWorlds, so it is never drawn as a
        // random default.
        if (w.StatFlag == Hide && !serverHide) continue;
        if (w.NewFlag == 1) view.newWorlds.push_back(w.WorldID);
        view.listed.push_back(std::move(w));
    }
    return view;
}

int64_t chooseDefaultWorld(int64_t storedWorldId, const std::map<int64_t, WorldRecord>& worldInfo,
                           std::vector<int64_t> candidates, int64_t nowSeconds) {
    if (storedWorldId != 0 && worldInfo.count(storedWorldId)) return storedWorldId;
    // Reached only when the stored world can't be used; otherwise the shared generator is left
    // alone.
    plat::random().seed(static_cast<uint64_t>(nowSeconds));
    candidates.erase(std::remove(candidates.begin(), candidates.end(), 0), candidates.end());
    // Has to come before the draw, whose upper bound would be -1 for an empty list.
    if (candidates.empty()) return 1;
    return candidates[static_cast<size_t>(plat::random().range(0, static_cast<int64_t>(candidates.size()) - 1))];
}

std::string worldNameText(const std::string& format, int64_t id, const std::string& name) {
    // The limit is strict: id 20 still goes through the format, 21 shows the name alone.
    return id > 20 ? name : formatText(format, {id, name});
}

double listJumpPercent(int index, double itemHeight, double innerHeight) {
    if (innerHeight <= 0) return 0;
    // With an item height of 89, each row counts as 100, so index 3 in a height of 1000 gives 30.
    // The result isn't capped at 100.
    return (itemHeight + 11) * index / innerHeight * 100;
}

LoginCheck checkLogin(const WorldRecord* selected, int64_t clickTime, int64_t nowSeconds, bool serverHide) {
    if (!selected) return LoginCheck::NoWorld;
    // A clickTime of 0 means no attempt has started yet, so the first press is never guarded. This
    // test precedes the status test, so a press within the guard brings no maintenance message.
    if (clickTime != 0 && nowSeconds - clickTime <= 3) return LoginCheck::Guarded;
    // A hidden world can be the default when it was stored earlier, so its status is checked again
    // here.
    if (selected->StatFlag == Forbidden || (selected->StatFlag == Hide && !serverHide)) return LoginCheck::Maintenance;
    return LoginCheck::Proceed;
}

std::optional<std::map<std::string, bool>> switchAnswer(const std::string& body) {
    auto parsed = plat::parseJson(body);
    // The order counts: each test relies on the one before, and "info" may be indexed only once it
    // is known to exist.
    if (!parsed || !parsed.value->is_object() || !parsed.value->contains("info") || !(*parsed.value)["info"].is_object()) {
        PLOG_WARN("login") << "switch answer is not usable";
        return std::nullopt;
    }
    std::map<std::string, bool> switches;
    for (auto& [key, value] : (*parsed.value)["info"].items()) {
        std::string upper = key;
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // An "info" of {"notice": "1", "Pay": 0} gives NOTICE true and PAY false. Keys that differ
        // only in case share one entry, and the one visited last decides.
        switches[upper] = readsAsOne(value);
    }
    return switches;
}

std::optional<std::string> noticeText(const std::string& body) {
    auto parsed = plat::parseJson(body);
    // Same checks as for the switches, except that "info" must be a string here.
    if (!parsed || !parsed.value->is_object() || !parsed.value->contains("info") || !(*parsed.value)["info"].is_string()) {
        PLOG_WARN("login") << "notice answer is not usable";
        return std::nullopt;
    }
    return (*parsed.value)["info"].get<std::string>();
}

int64_t parseVersionCode(const std::optional<std::string>& text) {
    if (!text) return 0;
    auto n = readNumber(*text);
    // Converting a double outside the int64_t range is undefined. The limit is about 9.22e18, so
    // these bounds stay just inside it. The cast then drops any fraction: "12.9" gives 12.
    if (!n || *n < -9.2e18 || *n > 9.2e18) return 0;
    return static_cast<int64_t>(*n);
}

}  // namespace login
