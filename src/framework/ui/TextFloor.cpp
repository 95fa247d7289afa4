/*
 * Walks a node tree depth first and records each text drawn lower than the floor, with its path
 * and its height on screen. A hidden or fully transparent node ends the walk for its whole
 * subtree.
 */
#include "framework/ui/TextFloor.h"

#include <cmath>

#include "engine/Label.h"
#include "framework/ui/RichText.h"
#include "framework/ui/Text.h"

namespace fw::ui {

namespace {

// How tall one design pixel of the node's own space stands on the screen.
float verticalScale(const eng::Node& n) {
    // The length of the transformed y axis, so rotation does not change the result: scale 0.5
    // turned by 90 degrees still gives 0.5.
    const auto t = n.nodeToWorldTransform();
    return std::hypot(t.c, t.d);
}

void walk(const eng::Node& n, const std::string& path, float floor, std::vector<SmallText>& out) {
    if (!n.isVisible() || n.getDisplayedOpacity() == 0) return;
    const std::string here = path.empty() ? n.getName() : path + "/" + n.getName();
    auto check = [&](const std::string& text, float size) {
        if (text.find_first_not_of(" \t\n") == std::string::npos) return;
        const float h = size * verticalScale(n);
        // The margin absorbs rounding: with a floor of 16, 15.995 passes, while size 24 at scale
        // 0.5 gives 12 and is listed.
        if (h > 0 && h + 0.01f < floor) out.push_back({here, text, h});
    };
    if (const auto* t = dynamic_cast<const Text*>(&n)) {
        check(t->getString(), t->getFontSize());
    } else if (const auto* l = dynamic_cast<const eng::Label*>(&n)) {
        check(l->getString(), l->getFontSize());
    } else if (const auto* r = dynamic_cast<const RichText*>(&n)) {
        for (const auto& e : r->getElements())
            if (const auto* run = dynamic_cast<const RichElementText*>(e.get())) check(run->text, run->size);
    }
    for (const auto& c : n.getChildren()) walk(*c, here, floor, out);
}

}  // namespace

std::vector<SmallText> textsBelowFloor(const eng::Node& root, float floor) {
    std::vector<SmallText> out;
    walk(root, "", floor, out);
    return out;
}

}  // namespace fw::ui
