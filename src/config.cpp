#include "config.h"

#include <nlohmann/json.hpp>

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

ConfigState& state() {
    static ConfigState s;
    return s;
}

struct SettingKey {
    const char* json;
    const char* flag;
    std::string Settings::*field;
    const char* help;
};

constexpr SettingKey kSettingKeys[] = {
    {"dirHost", "--dir-host", &Settings::dirHost, "host of the public directory server"},
    {"testHost", "--test-host", &Settings::testHost, "host of the local test host's directory server"},
    {"webHost", "--web-host", &Settings::webHost, "host of the switch, notice and gift-code web services"},
    {"payHost", "--pay-host", &Settings::payHost, "host of the iOS payment order pages"},
    {"activityHost", "--activity-host", &Settings::activityHost, "host of the activity web page"},
};

bool setHost(Settings& into, std::string Settings::*field, const std::string& value, const char* what) {
    if (!isValidHostName(value)) {
        PLOG_WARN("config") << "ignoring " << what << ": not a host name";
        return false;
    }
    into.*field = value;
    return true;
}

std::string webUrl(const char* path, int port = WEB_PORT) {
    return "http://" + settings().webHost + ":" + std::to_string(port) + path;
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
    return {{"AccName", "test"}, {"Uin", c.uin}, {"Enc", c.enc.reveal()}, {"OldWorldId", c.worldId}};
}

void resetConfig() { state() = ConfigState{}; }

double fittedDesignHeight(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return CONFIG_SCREEN_HEIGHT;
    return static_cast<double>(pixelHeight) * CONFIG_SCREEN_WIDTH / pixelWidth;
}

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
        if (!value.is_string()) {
            PLOG_WARN("config") << "settings: " << key << " is not a text";
            continue;
        }
        setHost(into, found->field, value.get<std::string>(), found->json);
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
            setHost(into, found->field, args[++i], found->flag);
            continue;
        }
        rest.push_back(args[i]);
    }
    return rest;
}

std::vector<plat::Flag> settingsFlags() {
    std::vector<plat::Flag> flags{{"--settings", "FILE",
                                   "JSON settings: dirHost, testHost, webHost, payHost, activityHost; flags override it",
                                   [](const std::string& v) { return plat::FileUtils::readFile(v).has_value(); }}};
    for (const auto& k : kSettingKeys) flags.push_back({k.flag, "HOST", k.help, isValidHostName});
    return flags;
}

std::string dirServerHost(int debugIpOpen, const Settings& s) { return debugIpOpen != 0 ? s.dirHost : s.testHost; }
std::string CONFIG_DIRSVR_IP() { return dirServerHost(DEBUG_IP_OPEN, settings()); }
std::string SWITCH_URL() { return webUrl(SWITCH_PATH); }
std::string NOTICE_URL() { return webUrl(NOTICE_PATH); }
std::string CDKEY_URL() { return webUrl(CDKEY_PATH); }
std::string COMMENT_URL() { return webUrl(COMMENT_PATH, PAY_WEB_PORT); }
