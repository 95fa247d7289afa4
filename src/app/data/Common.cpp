/*
 * Maps ids, types and qualities to image paths, and reward kinds to description text. Card
 * pictures go through cardPicture, which chooses between two folders but does not look whether the
 * file exists; backgrounds, arms, money and shop items go through withFallback, which does.
 * Descriptions come from the card and arm tables, the money dictionary or the message texts, and a
 * missing row ends as empty text rather than an error.
 */
#include "app/data/Common.h"

#include <algorithm>
#include <cctype>

#include "app/AppConfig.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "message.h"
#include "platform/FileUtils.h"

namespace {

// The alternate folder needs both `alt` and the SEXPIC switch: id 7 with `alt` set but the switch
// off still gives folder + "normal/7.png".
std::string cardPicture(const char* folder, int64_t id, bool alt) {
    const bool sex = alt && GAME_CONFIG()["SEXPIC"];
    return std::string(folder) + (sex ? "sex/" : "normal/") + std::to_string(id) + ".png";
}

// An empty lookup result counts as a missing file. The two outcomes differ in form: a found file
// comes back as its full path, the fallback as the relative path passed in.
std::string withFallback(const std::string& path, const char* fallback) {
    const auto full = plat::FileUtils::instance().fullPathForFilename(path);
    return full.empty() ? std::string(fallback) : full;
}

std::string field(db::Table& table, int64_t id, const char* name) {
    const auto* row = table.row(id);
    if (!row) return {};
    return std::string(row->strOr(name));
}

}  // namespace

std::string Common::getIconPathById(int64_t id, bool alt) { return cardPicture("photo/icon/", id, alt); }
std::string Common::getHugeIconPathById(int64_t id, bool alt) {
    // The filter swaps the id before the path is built, so with FILTER on, id 102 loads picture 1
    // from whichever folder `alt` selects.
    return cardPicture("photo/imgs/", GAME_CONFIG()["FILTER"] ? filterSexPic(id) : id, alt);
}
std::string Common::getSmallIconPathById(int64_t id, bool alt) { return cardPicture("photo/smallicon/", id, alt); }
std::string Common::getPkIconById(int64_t id, bool alt) { return cardPicture("photo/pkicon/", id, alt); }
std::string Common::getCardNameIconById(int64_t id) { return "Json/cardTemplate/cardName/" + std::to_string(id) + ".png"; }
std::string Common::getCardTypeIconByType(int64_t type) { return "photo/typeIcon/" + std::to_string(type) + ".png"; }
std::string Common::getTypeIconByType(int64_t type) { return "Json/cardTemplate/typeIcon/" + std::to_string(type) + ".png"; }

int64_t Common::filterSexPic(int64_t id) {
    static constexpr int64_t kFiltered[] = {4, 102, 103, 202, 206, 209, 210, 306, 402, 411, 419, 425};
    return std::find(std::begin(kFiltered), std::end(kFiltered), id) != std::end(kFiltered) ? 1 : id;
}

std::string Common::getDayBgByLevelId(int64_t id) { return withFallback("bg/baitian/" + std::to_string(id) + ".png", "bg/baitian/0.png"); }
std::string Common::getNightBgByLevelId(int64_t id) { return withFallback("bg/heiye/" + std::to_string(id) + ".png", "bg/heiye/0.png"); }
std::string Common::getArmIconById(int64_t icon) {
    return withFallback("photo/itemIcon/" + std::to_string(icon) + ".png", "photo/itemIcon/1.png");
}
std::string Common::getMoneyIconByType(int64_t moneyId) {
    return withFallback("photo/moneyIcon/money" + std::to_string(moneyId) + ".png", "photo/moneyIcon/money1.png");
}
std::string Common::getMoneyIcon2ByType(int64_t moneyId) {
    return withFallback("photo/moneyIcon2/money" + std::to_string(moneyId) + ".png", "photo/moneyIcon2/money1.png");
}
std::string Common::getShopItemIconById(int64_t id) {
    return withFallback(formatText("Json/MallLayer/%d.png", {id}), "Json/MallLayer/baoxiang.png");
}

std::string Common::getSmallIconBorderByQuality(int64_t quality) {
    switch (quality) {
    case 2: return "border/s_bluekuang.png";
    case 3: return "border/s_purplekuang.png";
    case 4: return "border/s_yellowkuang.png";
    // Qualities above 4 share the red border, while 1, 0 and negative values get the green one; 0
    // is also what a missing row yields in the drawing code.
    default: return quality >= 5 ? "border/s_redkuang.png" : "border/s_greenkuang.png";
    }
}

std::string Common::getArmQualityFrame(int64_t quality) {
    return "photo/newAssets/quality/frame" + std::to_string(quality) + ".png";
}

std::string Common::getItemDesc(int kind, int64_t id) {
    switch (kind) {
    case CONFIG_ITEM_TYPE::MONEY: return std::string(db::moneyItemDesc(id).value_or(""));
    case CONFIG_ITEM_TYPE::CARD: return field(db::cardDetailDef(), id, "career");
    case CONFIG_ITEM_TYPE::ARM: return field(db::armDef(), id, "dialog");
    case CONFIG_ITEM_TYPE::TILI: return msgText("MESSAGE_MONEYTYPE", "TILI");
    case ALTAR_TRAP_KIND: return msgText("ALTAR_TRAP", "DESC");
    default: return {};  // ITEM: the client has no item table
    }
}

const AttackTimeManage& Common::getAttackTimeManage() {
    static const AttackTimeManage t;
    return t;
}

// The extension is taken after the last dot of the last component: "a/b.tar.gz" gives "b.tar.gz".
// A path without a slash gives nothing, even "b.png", and so does a name ending in a dot.
std::optional<std::string> Common::getFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto name = path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char c : name.substr(dot + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    return std::string(name);
}
