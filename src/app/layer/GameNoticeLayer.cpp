/*
 * Shows the notice text in a scrolling box until the OK button removes the layer. The constructor
 * does all the work; when options are given, the box also pops in after their delay.
 */
#include "app/layer/GameNoticeLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "message.h"

// Estimates 50 units of height per 60 bytes, and at least 520: 600 bytes give 520, 1200 give 1000.
// It counts bytes, not characters, so multi-byte text gets there with fewer characters.
float GameNoticeLayer::textHeight(size_t bytes) { return std::max(520.0f, static_cast<float>(bytes) / 60.0f * 50.0f); }

GameNoticeLayer::GameNoticeLayer(std::optional<Options> options) {
    setName("GameNoticeLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) return;
    root->setContentSize(win);
    addChild(root);
    box_ = app().findWidget(root, "container", kLayout);
    ok_ = app().findWidget(root, "OKBtn", kLayout);
    if (box_) box_->setPosition(win.width / 2, win.height / 2);

    if (auto* scroll = dynamic_cast<fw::ui::ScrollView*>(app().findWidget(root, "ScrollView", kLayout))) {
        const std::string& info = msgText("GAME_NOTICE", "INFO");
        const float h = textHeight(info.size());
        auto text = fw::ui::Text::create(info, TTF_FILE::FZY4, 25);
        text->setName("NoticeText");
        // Needed so that the text wraps inside the fixed area set next.
        text->ignoreContentAdaptWithSize(false);
        // Kept off the box's edges.
        text->setTextAreaSize({450 - 2 * kTextMargin, h});
        text->setTextHorizontalAlignment(eng::HAlign::Left);
        text->setTextVerticalAlignment(eng::VAlign::Top);
        // Anchored by its top left corner at height h, the top of the inner container; both must
        // use the same h or the first lines shift.
        text->setAnchorPoint({0, 1});
        text->setPosition(kTextMargin, h);
        scroll->setInnerContainerSize({450, h});
        text_ = text.get();
        scroll->addChild(text.get());
    }
    // Removal may free this layer, so nothing should follow it in the listener.
    if (ok_) ok_->addClickEventListener([this](fw::ui::Widget*) { removeFromParent(); });

    if (options && box_) {
        // Scale 0 keeps the box unseen during the delay; the pop then takes 0.4 s and must end at
        // 1.0.
        box_->setScale(0);
        box_->runAction(eng::sequence(eng::delayTime(options->delay), eng::scaleTo(0.2, 1.03f), eng::scaleTo(0.1, 0.96f),
                                      eng::scaleTo(0.1, 1.0f)));
    }
}
