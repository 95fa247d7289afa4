/*
 * Gives the growth tabs null-tolerant access to labels, buttons, the card bag and the running
 * scene, so a failed widget lookup can be passed on unchecked.
 */
#include "app/layer/stren/GrowthUi.h"

#include "app/data/cardManager.h"
#include "app/layer/ContentLayer.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/scenes/MainScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Text.h"

namespace growthui {

cardManager* cardBag() {
    const auto& p = currentMainPlayer();
    return p ? p->getCardManager() : nullptr;
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void toast(const std::string& text) {
    if (auto* s = dynamic_cast<MainScene*>(eng::director().getRunningScene())) s->showMessageBox(text);
    else playerdeps::showMsgTips(text);
}

void lockFor(fw::ui::Widget* button, double seconds) {
    if (!button) return;
    button->setTouchEnabled(false);
    // The unlock is an action of the button itself, so it needs no timer elsewhere.
    button->runAction(eng::sequence(eng::delayTime(seconds), eng::callFunc([button] { button->setTouchEnabled(true); })));
}

void fitWidth(eng::Node* label, float room) {
    if (!label) return;
    const float w = label->getContentSize().width;
    // A label 200 wide in a room of 150 gets scale 0.75; setting 1 for one that fits also undoes
    // an earlier shrink.
    label->setScale(w > room && w > 0 ? room / w : 1.0f);
}

bool openPicker(eng::Node* picker, int z) {
    auto* scene = eng::director().getRunningScene();
    if (!scene || !picker) return false;
    // The old picker leaves first, since both use the same tag.
    scene->removeChildByTag(ContentLayer::SEL_LAYER_TAG);
    scene->addChild(picker, z, ContentLayer::SEL_LAYER_TAG);
    return true;
}

}  // namespace growthui
