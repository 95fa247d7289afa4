/*
 * Builds the rules text as one label inside a scroll view, sized by an estimate from the text's
 * byte count instead of a measurement, then opens with a short bounce. The OK button removes the
 * pop-up.
 */
#include "app/layer/legion/WarHelpLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Widget.h"
#include "message.h"

// Each 60 bytes count as 50 units of height: 1200 bytes give 1000, while 600 bytes give 500 and
// are raised to 520. These are bytes, not characters, so multi-byte text gets more room.
float WarHelpLayer::textHeight(size_t bytes) {
    return std::max(kMinHeight, static_cast<float>(bytes) / 60.0f * 50.0f);
}

WarHelpLayer::WarHelpLayer(int kind) {
    setName("WarHelpLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(root_);
    root->setTouchEnabled(true);
    addChild(root);
    if (auto* content = fw::ui::seekWidget(root_, "ContentTTF")) content->setVisible(false);
    std::string lines;
    // Any other kind leaves the text empty and the height at its minimum.
    if (kind == WAR_HELP) lines = msgLines("WAR_TEXT_HELP");
    else if (kind == SIGNUP_HELP) lines = msgLines("WAR_TEXT_HELP_SIGNUP");
    const float height = textHeight(lines.size());
    auto label = eng::Label::create(lines, TTF_FILE::FZY4, 22);
    label->setName("helpText");
    label->setDimensions(kWidth, height);
    label->setHorizontalAlignment(eng::HAlign::Left);
    label->setVerticalAlignment(eng::VAlign::Top);
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    text_ = label.get();
    if (auto* scroll = fw::ui::seekWidget<fw::ui::ScrollView>(root_, "ScrollView")) {
        scroll->setInnerContainerSize({kWidth, height});
        scroll->addChild(label);
        scroll->jumpToTop();
    } else {
        root_->addChild(label);
    }
    if (auto* ok = fw::ui::seekWidget(root_, "OKBtn"))
        ok->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            // Removal may drop the last outside reference while this handler still runs.
            eng::Ptr<WarHelpLayer> keep(this);
            removeFromParent();
        });
    if (auto* bg = fw::ui::seekWidget(root_, "MainBg")) {
        bg->setScale(0);
        // The panel grows from nothing to 1.03, dips to 0.96 and settles at 1.0, in 0.4 seconds
        // altogether.
        bg->runAction(eng::sequence(eng::scaleTo(0.2, 1.03f), eng::scaleTo(0.1, 0.96f), eng::scaleTo(0.1, 1.0f)));
    }
}
