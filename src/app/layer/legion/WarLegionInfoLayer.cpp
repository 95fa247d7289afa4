/*
 * Fills a fixed layout from one ranking entry. The constructor sets the captions once, and
 * setLegionInfo overwrites only the values, so the same object can serve one row after another.
 */
#include "app/layer/legion/WarLegionInfoLayer.h"

#include "app/MyApp.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "message.h"
#include "platform/Json.h"

WarLegionInfoLayer::WarLegionInfoLayer() {
    setName("WarLegionInfoLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in when the layout fails to load, so root_ is never null.
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(root_);
    root->setTouchEnabled(true);
    addChild(root);
    warui::setText(root_, "lvDesc", MESSAGE_TIPS("WAR_LEGION_LEVEL"));
    warui::setText(root_, "numDesc", MESSAGE_TIPS("LEGION_MEMNUM"));
    warui::setText(root_, "chiefDesc", MESSAGE_TIPS("LEGION_LEADER"));
    if (auto* panel = fw::ui::seekWidget(root_, "Panel")) {
        panel->setTouchEnabled(true);
        // The touch only hides the layer and keeps it for reuse; setLegionInfo does not show it
        // again, so the caller has to.
        panel->addClickEventListener([this](fw::ui::Widget*) { setVisible(false); });
    }
}

void WarLegionInfoLayer::setLegionInfo(const nlohmann::json* entry) {
    if (!entry) return;
    const nlohmann::json& e = *entry;
    if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(root_, "IconFrame"))
        icon->loadTexture("Json/LegionScene/" + std::to_string(plat::jsonInt(e, "ClanIcon")) + ".png");
    warui::setText(root_, "legionName", plat::jsonText(e, "ClanName"));
    warui::setText(root_, "lvTxt", std::to_string(plat::jsonInt(e, "ClanLvl")));
    // Members read as current over maximum, for example "12/30".
    warui::setText(root_, "numTxt", std::to_string(plat::jsonInt(e, "MemberNum")) + "/" + std::to_string(plat::jsonInt(e, "MemberMax")));
    warui::setText(root_, "chiefName", plat::jsonText(e, "OwnerName"));
}
