/*
 * Gives the explore layers null-tolerant helpers for loading layouts, finding widgets and drawing
 * on them. A lookup that fails yields null, and the press handler and setters accept it, so
 * callers can pass find's result straight on.
 */
#include "app/layer/explore/ExploreWidgets.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/mainPlayer.h"
#include "engine/Actions.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

namespace exploreui {

fw::ui::Widget* loadInto(eng::Node* parent, const char* layout) {
    auto root = app().loadCCSJsonFile(layout);
    if (!root) root = fw::ui::Widget::create();
    auto* out = root.get();
    app().setWidgetScale(out);
    // Touches pass through by default; a layer that must block what lies beneath turns swallowing
    // on afterwards.
    out->setSwallowTouches(false);
    parent->addChild(root);
    return out;
}

fw::ui::Widget* find(eng::Node* parent, const std::string& name, const char* layout) {
    return parent ? app().findWidget(parent, name, layout) : nullptr;
}

void onPress(fw::ui::Widget* w, const char* sound, std::function<void()> fn) {
    if (w)
        w->addClickEventListener([sound, fn = std::move(fn)](fw::ui::Widget*) {
            app().playSound(sound);
            fn();
        });
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void setImage(fw::ui::Widget* w, const std::string& path) {
    // The two casts cover the kinds handled here; a button gets the same picture for both of its
    // textures.
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
    else if (auto* b = dynamic_cast<fw::ui::Button*>(w)) b->loadTextures(path, path);
}

void setShown(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}

void showAwardTip(fw::ui::Widget* tip, fw::ui::Widget* pic, fw::ui::Widget* num, int64_t money, int64_t amount) {
    if (!tip) return;
    setImage(pic, Common::getMoneyIconByType(money));
    setText(num, std::to_string(amount));
    // The sequence of an earlier award would otherwise go on and hide the new one too soon.
    tip->stopAllActions();
    tip->setScale(1.0f, 0.0f);
    tip->setVisible(true);
    tip->runAction(eng::sequence(eng::scaleTo(0.05, 1.0f, 1.0f), eng::delayTime(1.5), eng::hide()));
}

// Callers ask again at each use instead of keeping the pointer, because the current role decides
// the result.
exploreManager* model() {
    const auto& player = currentMainPlayer();
    return player ? player->getExploreManager() : nullptr;
}

}  // namespace exploreui
