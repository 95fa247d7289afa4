/*
 * Fills one row of the arm list from its layout and an arm, and passes the player's choice on. The
 * constructor writes the texts and pictures and hooks up the button; the list then hands over its
 * table and callback, and onEquip uses both at the tap. Without a layout or an arm the row stays
 * bare and its button is not wired.
 */
#include "app/views/armLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/layer/CardDetailLayer.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"

armLayer::armLayer(std::shared_ptr<arm> a) : arm_(std::move(a)) {
    setName("armLayer");
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        setContentSize(root->getContentSize());
        addChild(root);
        root_ = root.get();
    }
    if (!root_ || !arm_) return;
    auto find = [this](const char* n) { return app().findWidget(root_, n, kLayout); };
    if (auto* name = dynamic_cast<fw::ui::Text*>(find("ArmName"))) {
        name->setString(std::string(arm_->getName()));
        if (auto c = armManager::getArmColorById(arm_->getId())) name->setTextColor(*c);
    }
    if (auto* icon = dynamic_cast<fw::ui::ImageView*>(find("ArmIcon"))) icon->loadTexture(Common::getArmIconById(arm_->getIconId()));
    if (auto* border = dynamic_cast<fw::ui::ImageView*>(find("ArmBorder")))
        border->loadTexture(Common::getSmallIconBorderByQuality(arm_->getQuality()));
    showAttrInfo(arm_->getValidAttrNum());
    equipBtn_ = find("Button_Equip");
    if (equipBtn_) {
        equipBtn_->setSwallowTouches(false);
        equipBtn_->setPropagateTouchEvents(true);  // a drag from the button scrolls the list
        equipBtn_->addClickEventListener([this](fw::ui::Widget*) { onEquip(); });
    }
}

void armLayer::showAttrInfo(int count) {
    const auto& attrs = arm_ ? arm_->getTotalAttrInfo() : std::vector<ArmAttr>{};
    auto* open = root_ ? fw::ui::seekWidget(root_, "ArmDetailOpen") : nullptr;
    if (!open) return;
    // The smallest of the three limits wins, which also keeps the index below inside the list: a
    // count of 3 with 2 attributes fills rows 1 and 2 and hides rows 3 to 6.
    const int shown = std::min({count, kAttrRows, static_cast<int>(attrs.size())});
    for (int i = 1; i <= kAttrRows; ++i) {
        auto* row = fw::ui::seekWidget(open, "AttrIcon_" + std::to_string(i));
        if (!row) continue;
        row->setVisible(i <= shown);
        if (i > shown) continue;
        const auto& a = attrs[static_cast<size_t>(i - 1)];
        if (auto* t = fw::ui::seekWidget<fw::ui::Text>(row, "Label_AttrAddNum")) t->setString("+" + std::to_string(a.value));
        if (auto* t = fw::ui::seekWidget<fw::ui::Text>(row, "Label_AttrName")) t->setString(a.name);
    }
}

void armLayer::onEquip() {
    // A drag over the button belongs to the list, never to a choice.
    if (table_ && table_->isTouchMoved()) return;
    // With no callback or no arm the tap does nothing, and the view stays open.
    if (!equip_ || !arm_) return;
    // The callback may drop this row or replace equip_, so the row is held and the callback copied
    // until the call is over.
    eng::Ptr<eng::Node> keep(this);
    auto callback = equip_;
    callback({arm_->getWid()});
    app().popView();
}
