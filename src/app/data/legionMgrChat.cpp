// The chat side of the legion model: the inner chat and the public bulletin stores, their
// requests and answer, and the voice files under the writable folder.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/data/legionMgr.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;
}  // namespace

// Works for a single file as well as a whole folder. A path that does not exist is no error, and a
// failure is logged instead of thrown.
void legionMgr::removePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) PLOG_WARN("legion") << "cannot remove " << path << ": " << ec.message();
}

void legionMgr::resetVoiceFolder() {
    // Without a path there is no folder to reset, so nothing is removed or created.
    if (voiceStorePath.empty()) return;
    removePath(voiceStorePath);
    std::error_code ec;
    std::filesystem::create_directories(voiceStorePath, ec);
    if (ec) PLOG_WARN("legion") << "cannot make the voice folder: " << ec.message();
}

// Cache names come from integer ids alone, so nothing a server or player sends picks a path. Inner
// ids count within a legion: the legion's id keeps another legion's message from playing.
std::string legionMgr::getOutterVoicePath(int64_t id) const { return voiceStorePath + "outter" + std::to_string(id) + ".dat"; }
// Message 7 of legion 12 gives inner12_7.dat. The id is read at the time of the call, so the same
// message maps to another name once the legion changes.
std::string legionMgr::getInnerVoicePath(int64_t id) const {
    return voiceStorePath + "inner" + std::to_string(getLegionId()) + "_" + std::to_string(id) + ".dat";
}

// The error_code overload turns a failed lookup into false instead of an exception; a folder gives
// false too.
bool legionMgr::isVoiceMsgExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

void legionMgr::queryOutter(int64_t lastId) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_CHAT_REQ);
    req["Type"] = CHAT_TYPE::OUTTER_QUERY;
    req["LastId"] = lastId;
    playerdeps::send(MSG_TYPE::CLAN_CHAT_REQ, req);
}

void legionMgr::sendOutter(const std::string& text, int kind) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_CHAT_REQ);
    req["Type"] = CHAT_TYPE::OUTTER_SEND;
    // The newest held id goes along because the answer to a send also brings messages, which
    // legionChatRsp stores just as for a query.
    req["LastId"] = getOutterMaxID();
    req["Msg"] = text;
    req["MsgType"] = kind;
    playerdeps::send(MSG_TYPE::CLAN_CHAT_REQ, req);
}

// Without an argument the query starts from the newest stored message; an explicit 0 is sent as 0,
// which a plain default value could not tell apart.
void legionMgr::queryInner(std::optional<int64_t> lastId) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_CHAT_REQ);
    req["Type"] = CHAT_TYPE::INNER_QUERY;
    req["LastId"] = lastId.value_or(getInnerMaxID());
    playerdeps::send(MSG_TYPE::CLAN_CHAT_REQ, req);
}

// The caller names the last id here, while sendOutter reads it from the store.
void legionMgr::sendInner(const std::string& text, int64_t lastId, int kind) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_CHAT_REQ);
    req["Type"] = CHAT_TYPE::INNER_SEND;
    req["LastId"] = lastId;
    req["Msg"] = text;
    req["MsgType"] = kind;
    playerdeps::send(MSG_TYPE::CLAN_CHAT_REQ, req);
}

// Records whose Id the store already holds are dropped, so a resent batch never doubles a row.
bool legionMgr::saveMsg(std::vector<json>& store, const json& list, const char* event) {
    std::vector<json> batch;
    if (list.is_array())
        for (const auto& m : list) {
            if (!m.is_object()) continue;
            const int64_t id = plat::jsonInt(m, "Id");
            // The batch is searched too, so an Id repeated within one answer is also kept once.
            const bool held = std::any_of(store.begin(), store.end(), [id](const json& s) { return plat::jsonInt(s, "Id") == id; }) ||
                              std::any_of(batch.begin(), batch.end(), [id](const json& s) { return plat::jsonInt(s, "Id") == id; });
            if (!held) batch.push_back(m);
        }
    // Only the batch is sorted, then appended. The max-id getters read the last element, so they
    // rely on later batches bringing higher ids than those stored.
    std::stable_sort(batch.begin(), batch.end(), [](const json& a, const json& b) { return plat::jsonInt(a, "Id") < plat::jsonInt(b, "Id"); });
    // Position of the first new row, counted from 1 and taken before the append. With 5 and 6
    // stored, a list of 8, 6, 7, 8 appends 7 and 8 and reports begin 3.
    const size_t begin = store.size() + 1;
    // With nothing new no event is sent, so listeners do not redraw for a repeated answer.
    if (batch.empty()) return false;
    for (auto& m : batch) store.push_back(std::move(m));
    dispatchEvent({{"name", event}, {"begin", begin}});
    return true;
}

void legionMgr::saveOutterMsg(const json& list) { saveMsg(outterMsg, list, QUERY_OUTTER); }
void legionMgr::saveInnerMsg(const json& list) { saveMsg(InnerMsg, list, QUERY_INNER); }

// An empty store gives 0, the same LastId that queryOutter sends by default.
int64_t legionMgr::getOutterMaxID() const { return outterMsg.empty() ? 0 : plat::jsonInt(outterMsg.back(), "Id"); }
int64_t legionMgr::getInnerMaxID() const { return InnerMsg.empty() ? 0 : plat::jsonInt(InnerMsg.back(), "Id"); }

void legionMgr::legionChatRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Taken from every successful answer, inner chat included; a failed one has returned above and
    // leaves the cost and both stores unchanged.
    outter_cost = plat::jsonInt(res, "outter_cost");
    const int64_t type = plat::jsonInt(res, "Type");
    // Type picks the list to read, and queries and sends are stored alike; an answer of any other
    // type stores no messages.
    if (type == CHAT_TYPE::OUTTER_QUERY || type == CHAT_TYPE::OUTTER_SEND) saveOutterMsg(plat::jsonArray(res, "Outter"));
    else if (type == CHAT_TYPE::INNER_QUERY || type == CHAT_TYPE::INNER_SEND) saveInnerMsg(plat::jsonArray(res, "Inner"));
}
