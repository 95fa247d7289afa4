/*
 * Keeps the client's run-time configuration in one process-wide object and builds the service URLs
 * and the zone login request from it. One table of setting keys drives the JSON reader, the
 * command-line overrides and the flag help, and all three share the same value check. A rejected
 * value leaves the setting as it was. URLs are put together on each call, so settings have to be
 * applied before the first request that uses them.
 */
#include "config.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/CommandLine.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

struct ConfigState {
    std::string gameBit = "32b";
    bool gameRelease = true;
    int gameChannel = 3000;
    std::string launcherPkg;
    Settings settings;
    CustomerData customer;
};

// Built on first use, so the accessors also work from static initialisers of other units.
ConfigState& state() {
    static ConfigState s;
    return s;
}

enum class SettingKind { Host, Scheme, Port };

struct SettingKey {
    const char* json;
    const char* flag;
    SettingKind kind;
    std::string Settings::*text;  // Host, Scheme
    int Settings::*number;        // Port
    const char* help;
};

// The kind decides which member pointer is followed: a Port row needs number, a Host or Scheme row
// needs text, and the other one stays null. A further setting of these kinds takes a row here and
// a field in Settings.
constexpr SettingKey kSettingKeys[] = {
    {"dirHost", "--dir-host", SettingKind::Host, &Settings::dirHost, nullptr, "host of the public directory server"},
    {"testHost", "--test-host", SettingKind::Host, &Settings::testHost, nullptr, "host of the local test host's directory server"},
    {"webHost", "--web-host", SettingKind::Host, &Settings::webHost, nullptr, "host of the switch, notice and gift-code web services"},
    {"payHost", "--pay-host", SettingKind::Host, &Settings::payHost, nullptr, "host of the iOS payment order pages"},
    {"activityHost", "--activity-host", SettingKind::Host, &Settings::activityHost, nullptr, "host of the activity web page"},
    {"webScheme", "--web-scheme", SettingKind::Scheme, &Settings::webScheme, nullptr, "http or https: the web services"},
    {"webPort", "--web-port", SettingKind::Port, nullptr, &Settings::webPort, "port of the web services (99)"},
    {"activityScheme", "--activity-scheme", SettingKind::Scheme, &Settings::activityScheme, nullptr, "http or https: the activity web page"},
    {"activityPort", "--activity-port", SettingKind::Port, nullptr, &Settings::activityPort, "port of the activity web page (80)"},
};

bool isScheme(const std::string& v) { return v == "http" || v == "https"; }

std::optional<int> portOf(const std::string& v) {
    // The limit of five digits keeps stoi within int, so it cannot throw. Signs and spaces are
    // refused, leading zeros are not ("00080" gives 80), and "65536" passes here but fails the
    // range below.
    if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int p = std::stoi(v);
    if (p < 1 || p > 65535) return std::nullopt;
    return p;
}

bool acceptable(const SettingKey& k, const std::string& v) {
    switch (k.kind) {
        case SettingKind::Host: return isValidHostName(v);
        case SettingKind::Scheme: return isScheme(v);
        case SettingKind::Port: return portOf(v).has_value();
    }
    return false;
}

const char* kindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Host: return "HOST";
        case SettingKind::Scheme: return "SCHEME";
        case SettingKind::Port: return "PORT";
    }
    return "";
}

// Both the JSON reader and the flags write through here. `what` names the key or flag for the log;
// the rejected value itself is not logged.
bool setValue(Settings& into, const SettingKey& k, const std::string& value, const char* what) {
    if (!acceptable(k, value)) {
        PLOG_WARN("config") << "ignoring " << what << ": not a valid " << kindName(k.kind);
        return false;
    }
    if (k.kind == SettingKind::Port)
        into.*k.number = *portOf(value);
    else
        into.*k.text = value;
    return true;
}

// An IPv6 address goes in brackets so that its colons do not read as the port's.
std::string hostPart(const std::string& host) {
    if (host.find(':') == std::string::npos) return host;
    std::string bracketed(1, '[');
    bracketed += host;
    bracketed += ']';
    return bracketed;
}

std::string webUrl(const char* path, int port) {
    const auto& s = settings();
    return s.webScheme + "://" + hostPart(s.webHost) + ":" + std::to_string(port) + path;
}

std::string webUrl(const char* path) {
    return webUrl(path, settings().webPort);
}

}  // namespace

std::string& GAME_BIT() { return state().gameBit; }
bool& GAME_RELEASE() { return state().gameRelease; }
int& GAME_CHANNEL() { return state().gameChannel; }
std::string& LAUNCHERPKG() { return state().launcherPkg; }
Settings& settings() { return state().settings; }
CustomerData& CONFIG_CUSTOMER_DATA() { return state().customer; }

nlohmann::json customerLoginRequest() {
    const auto& c = state().customer;
    // The revealed session string becomes part of the result, so the returned JSON has to stay out
    // of logs.
    return {{"AccName", "test"}, {"Uin", c.uin}, {"Enc", c.enc.reveal()}, {"OldWorldId", c.worldId}};
}

// Assigns into the same object, so references handed out by the accessors stay valid and now show
// the defaults.
void resetConfig() { state() = ConfigState{}; }

double fittedDesignHeight(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return CONFIG_SCREEN_HEIGHT;
    // The cast comes first so that the product neither overflows int nor loses its fraction: 1080
    // by 1920 pixels give 1920 * 640 / 1080, about 1137.8.
    return static_cast<double>(pixelHeight) * CONFIG_SCREEN_WIDTH / pixelWidth;
}

// Looks at length and characters only, not at whether the name resolves. Slashes, spaces, '@' and
// brackets are refused, so a host cannot spill into another part of a URL.
bool isValidHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':';
        if (!ok) return false;
    }
    return host.front() != '-' && host.front() != '.';
}

bool applySettingsJson(const std::string& text, Settings& into) {
    // With exceptions off, broken text yields a discarded value, which is not an object and so
    // ends in the same warning.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        PLOG_WARN("config") << "settings: not a JSON object";
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        const SettingKey* found = nullptr;
        for (const auto& k : kSettingKeys)
            if (key == k.json) found = &k;
        if (!found) {
            PLOG_WARN("config") << "settings: unknown key " << key;
            continue;
        }
        // A number is turned into text to meet the same check as a flag: 8080 is taken, 70000
        // fails the range and -1 fails on its sign. 99.5 is no integer and ends as "not a text".
        if (found->kind == SettingKind::Port && value.is_number_integer()) {
            setValue(into, *found, std::to_string(value.get<int64_t>()), found->json);
            continue;
        }
        if (!value.is_string()) {
            PLOG_WARN("config") << "settings: " << key << " is not a text";
            continue;
        }
        setValue(into, *found, value.get<std::string>(), found->json);
    }
    return true;
}

std::vector<std::string> applySettingsArgs(const std::vector<std::string>& args, Settings& into) {
    std::vector<std::string> rest;
    // The file first, so that flags override it whatever their order.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] != "--settings") continue;
        if (auto text = plat::FileUtils::readFile(args[i + 1]))
            applySettingsJson(*text, into);
        else
            PLOG_WARN("config") << "settings file not readable: " << args[i + 1];
    }
    // The second pass drops each known flag together with its value, even when the value was
    // rejected. A known flag that stands last, without a value, stays in the result.
    for (size_t i = 0; i < args.size(); ++i) {
        if (i == 0) {
            rest.push_back(args[i]);
            continue;
        }
        if (args[i] == "--settings" && i + 1 < args.size()) {
            ++i;
            continue;
        }
        const SettingKey* found = nullptr;
        for (const auto& k : kSettingKeys)
            if (args[i] == k.flag) found = &k;
        if (found && i + 1 < args.size()) {
            setValue(into, *found, args[++i], found->flag);
            continue;
        }
        rest.push_back(args[i]);
    }
    return rest;
}

std::vector<plat::Flag> settingsFlags() {
    std::vector<plat::Flag> flags{{"--settings", "FILE",
                                   "JSON settings: the hosts, schemes and ports below by their names (dirHost, webPort, ...); flags override it",
                                   [](const std::string& v) { return plat::FileUtils::readFile(v).has_value(); }}};
    // Each check keeps a reference to its table row; the table has static storage, so the checks
    // stay usable after this function returns.
    for (const auto& k : kSettingKeys)
        flags.push_back({k.flag, kindName(k.kind), k.help, [&k](const std::string& v) { return acceptable(k, v); }});
    return flags;
}

std::string dirServerHost(int debugIpOpen, const Settings& s) { return debugIpOpen != 0 ? s.dirHost : s.testHost; }
std::string CONFIG_DIRSVR_IP() { return dirServerHost(DEBUG_IP_OPEN, settings()); }
std::string SWITCH_URL() { return webUrl(SWITCH_PATH); }
std::string NOTICE_URL() { return webUrl(NOTICE_PATH); }
std::string CDKEY_URL() { return webUrl(CDKEY_PATH); }

std::string ACTIVITY_BASE_URL() {
    const auto& s = settings();
    // http with 80 and https with 443 drop the port; https with 80 keeps ":80".
    const bool ownPort = (s.activityScheme == "http" && s.activityPort == 80) || (s.activityScheme == "https" && s.activityPort == 443);
    std::string url = s.activityScheme + "://" + hostPart(s.activityHost);
    if (!ownPort) {
        url += ':';
        url += std::to_string(s.activityPort);
    }
    return url;
}
// Takes scheme and host from the web settings but not webPort, so --web-port does not move it.
std::string COMMENT_URL() { return webUrl(COMMENT_PATH, PAY_WEB_PORT); }
