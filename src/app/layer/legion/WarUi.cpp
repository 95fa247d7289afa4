#include "app/layer/legion/WarUi.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/RichTextEx.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/scenes/LegionScene.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace warui {

legionMgr* manager() {
    const auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

legionScene* scene() { return dynamic_cast<legionScene*>(app().rootScene()); }

void toast(const std::string& text) {
    if (auto* s = scene()) s->showMsgBox(text);
    else app().showMsgTips(text);
}

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* t = find<fw::ui::Text>(root, name)) t->setString(text);
}

float hpPercent(int64_t hp, int64_t max) {
    if (max <= 0 || hp <= 0) return 0;
    return std::min(100.0f, std::floor(static_cast<float>(hp) / static_cast<float>(max) * 100.0f));
}

std::string townName(int64_t type) {
    if (type < 1 || type > msgCount("LEGION_WAR_CITY")) return "";
    return msgText("LEGION_WAR_CITY", static_cast<int>(type));
}

std::string plain(const std::string& text) { return RichTextEx::htmlEncode(text); }

std::string clockText(int64_t seconds) { return app().getFormatTime(seconds); }

}  // namespace warui

namespace warui {
std::tm localTime(int64_t unixTime) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(unixTime);
    if (!localtime_r(&t, &tm)) return std::tm{};
    return tm;
}
}  // namespace warui
