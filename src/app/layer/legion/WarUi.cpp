/*
 * Free functions through which the war screens reach the current player's legion manager, show
 * messages and place widgets. They keep no state: the manager and the scene are looked up at each
 * call, and either can be null.
 */
#include "app/layer/legion/WarUi.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/RichTextEx.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/scenes/LegionScene.h"
#include "framework/ui/Button.h"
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

// Rounds down, so 1 of 300 gives 0 although some hp is left, and 999 of 1000 gives 99. An hp above
// the maximum is cut to 100.
float hpPercent(int64_t hp, int64_t max) {
    if (max <= 0 || hp <= 0) return 0;
    return std::min(100.0f, std::floor(static_cast<float>(hp) / static_cast<float>(max) * 100.0f));
}

std::string townName(int64_t type) {
    // The range is checked before the cast to int, so a huge type cannot wrap into a valid index.
    if (type < 1 || type > msgCount("LEGION_WAR_CITY")) return "";
    return msgText("LEGION_WAR_CITY", static_cast<int>(type));
}

std::string plain(const std::string& text) { return RichTextEx::htmlEncode(text); }

fw::ui::Widget* placeConfirmButton(fw::ui::Widget* root, const char* normal, const char* pressed, const char* disabled) {
    auto btn = fw::ui::Button::create(normal, pressed, disabled);
    btn->setName("confirmBtn");
    fw::ui::Widget* count = find<fw::ui::Widget>(root, "HeroNumBg");
    if (!count) count = find<fw::ui::Widget>(root, "CountBg");
    if (auto* label = find<fw::ui::Widget>(root, "HeroCountLabel")) label->setVisible(false);
    eng::Node* parent = count && count->getParent() ? count->getParent() : root;
    if (count) {
        count->setVisible(false);
        // Beside the count when there is room, else where it stood.
        const float right = count->getPositionX() + count->getContentSize().width / 2 + 20 + btn->getContentSize().width / 2;
        // With the count at x 200 and 100 wide, and a button 120 wide, right is 200 + 50 + 20 + 60
        // = 330 and the button ends at 390. That fits a parent 400 wide; in one 380 wide the
        // button takes x 200.
        btn->setPosition(right + btn->getContentSize().width / 2 <= parent->getContentSize().width ? right : count->getPositionX(),
                         count->getPositionY());
    }
    if (parent) parent->addChild(btn, 5);
    return btn.get();
}

void placeLine(RichTextEx* rich, eng::Vec2 at, bool left) {
    if (!rich) return;
    rich->ignoreContentAdaptWithSize(true);
    // Read only after the line is set to fit its content, since the left case shifts by half this
    // width: 80 wide at x 50 gives x 90.
    const auto size = rich->getContentSize();
    // Sized to its content, the rich text is centred on its origin.
    rich->setPosition(left ? at.x + size.width / 2 : at.x, at.y);
}

std::string clockText(int64_t seconds) { return app().getFormatTime(seconds); }

}  // namespace warui

namespace warui {
std::tm localTime(int64_t unixTime) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(unixTime);
    // A new value is returned because tm's contents are not to be relied on after a failure.
    if (!localtime_r(&t, &tm)) return std::tm{};
    return tm;
}
}  // namespace warui
