#pragma once
// Shared drawing and lookup helpers: image paths by id (with fallbacks where a file may be
// missing), quality borders, reward cells and icons, the floating reward tip, outlined labels,
// item descriptions. Used without instances; keeps no state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/TextFormat.h"
#include "engine/Types.h"

namespace eng {
class Node;
class Sprite;
class Label;
template <class T>
class Ptr;
}  // namespace eng

namespace db {
struct RewardItem;
}

struct AttackTimeManage {
    double attackTime = 1.2;
    double hitCardTime = 1.2;
    double huixinTime = 1.4;
    double huixinTotalTime = 4.5;
    double normalTotalTime = 4;
    double shakeTime = 1.2;
    double zhenjianTotalTime = 10;
};

class Common {
public:
    // Kind of the altar trap in item descriptions and tips.
    static constexpr int ALTAR_TRAP_KIND = 333;

    // Card pictures; `alt` picks the "sex/" set, honoured only while GAME_CONFIG SEXPIC is on.
    static std::string getIconPathById(int64_t id, bool alt = false);
    static std::string getHugeIconPathById(int64_t id, bool alt = false);
    static std::string getSmallIconPathById(int64_t id, bool alt = false);
    static std::string getPkIconById(int64_t id, bool alt = false);
    static std::string getCardNameIconById(int64_t id);
    static std::string getCardTypeIconByType(int64_t type);
    static std::string getTypeIconByType(int64_t type);
    // 1 for the filtered picture ids, else the id.
    static int64_t filterSexPic(int64_t id);

    // The resolved full path when the file exists, else the fallback as written.
    static std::string getDayBgByLevelId(int64_t id);
    static std::string getNightBgByLevelId(int64_t id);
    static std::string getArmIconById(int64_t icon);
    static std::string getMoneyIconByType(int64_t moneyId);
    static std::string getMoneyIcon2ByType(int64_t moneyId);
    static std::string getShopItemIconById(int64_t id);

    static std::string getSmallIconBorderByQuality(int64_t quality);
    static std::string getArmQualityFrame(int64_t quality);

    static std::string formatNum(int64_t n) { return ::formatNum(n); }
    static std::string formatNum(std::string_view n) { return ::formatNum(n); }

    // Description by reward kind; "" for an unknown kind or a row without the field.
    static std::string getItemDesc(int kind, int64_t id);
    static const AttackTimeManage& getAttackTimeManage();
    // The last component of a path when it ends in an extension; nothing otherwise.
    static std::optional<std::string> getFileName(std::string_view path);

    // Drawing (engine nodes).
    static void setGoodItem(eng::Node* widget, const db::RewardItem& reward);
    static eng::Ptr<eng::Node> createIconByType(int kind, int64_t id, std::string_view size = "NORMAL", int64_t num = 0);
    // The card icon's own name label: a screen that prints the name beside the icon hides it
    // (else the name stands twice, once across the portrait).
    static constexpr const char* kIconNameLabel = "nameLabel";
    static void hideIconName(eng::Node* icon);
    static void showReward(const db::RewardItem& reward, double delay = 0);
    static eng::Ptr<eng::Label> createLabel(const std::string& text = "", float x = 0, float y = 0, float size = 22,
                                            eng::Color3B colour = eng::Color3B::white());
    static eng::Ptr<eng::Node> createGameArmature(const std::string& name, float x = 0, float y = 0, float scale = 2);
};
