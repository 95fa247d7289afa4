/*
 * Fills the popup from an arm's table row and sets up the tap that closes it. The constructor
 * loads the panel, turns the row into entries through attrList, and puts one row layout into each
 * numbered slot. It then adds a window-sized touch layer to the running scene, beside the popup
 * rather than inside it, so taps outside the panel count too. The two are tied by that layer's
 * handler, which holds a reference to the popup and removes both.
 */
#include "app/layer/armAttrLayer.h"

#include "app/MyApp.h"
#include "app/data/arm.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"

namespace {
void setText(eng::Node* root, const char* name, const std::string& t) {
    if (auto* x = fw::ui::seekWidget<fw::ui::Text>(root, name)) x->setString(t);
}
}  // namespace

// The type number advances on zero fields too, so it stays tied to the field's place in
// kArmAttrFields. If only the first and third fields are set, the entries have types 1 and 3 but
// go into slots attr_1 and attr_2.
std::vector<armAttrLayer::Entry> armAttrLayer::attrList(const db::Row& row) {
    std::vector<Entry> out;
    int type = 1;
    for (const auto& f : kArmAttrFields) {
        if (const int64_t v = row.intOr(f.field); v != 0) out.push_back({type, msgText("MESSAGE_CARD_ATTR", f.textKey), v});
        ++type;
    }
    return out;
}

armAttrLayer::armAttrLayer(int64_t armId) {
    setName("armAttrLayer");
    setAnchorPoint({0, 1});
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        root->setAnchorPoint({0, 0});
        root->setPosition(0, 0);
        setContentSize(root->getContentSize());
        addChild(root);
        root_ = root.get();
    }
    const db::Row* row = db::armDef().row(armId);
    if (!row) PLOG_WARN("arm") << "no armDef row " << armId << "; the popup lists nothing";
    setText(root_, "equipName", row ? std::string(row->strOr("name")) : std::string());
    auto* panel = root_ ? app().findWidget(root_, "attrPanel", kLayout) : nullptr;
    int i = 0;
    for (const auto& e : row ? attrList(*row) : std::vector<Entry>{}) {
        ++i;
        auto* place = panel ? fw::ui::seekWidget(panel, "attr_" + std::to_string(i)) : nullptr;
        auto bar = place ? app().loadCCSJsonFile(kRowLayout) : nullptr;
        // The slot number has already advanced, so an entry without its slot or row layout is
        // dropped without shifting the ones after it.
        if (!bar) continue;
        // Each image shows its attribute, whichever row it lands in.
        if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(bar.get(), "icon")) icon->loadTexture("photo/armAttr/attr" + std::to_string(e.attrType) + ".png");
        setText(bar.get(), "name", e.name);
        std::string plus = "+";
        setText(bar.get(), "num", plus.append(std::to_string(e.value)));
        place->addChild(bar);
    }

    eng::Scene* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto catcher = eng::Layer::create();
    catcher->setName("armAttrCatcher");
    catcher->setContentSize(eng::director().getWinSize());
    catcher->setTouchEnabled(true);
    catcher->setSwallowTouches(true);
    eng::Node* c = catcher.get();
    // The catcher keeps the popup: whoever else drops it, the tap still finds it.
    catcher->setTouchCallbacks({.began = [](eng::Touch&) { return true; },
                                .ended = [self = eng::Ptr<armAttrLayer>(this), c](eng::Touch&) {
                                    // The scene's reference ends with the removal, and the catcher
                                    // owns this handler and its captured self. Without keep, both
                                    // could be destroyed while the handler still runs.
                                    eng::Ptr<eng::Node> keep(c);
                                    c->removeFromParent();
                                    self->removeFromParent();
                                }});
    scene->addChild(catcher, kCatcherZ);
    catcher_ = c;
}
