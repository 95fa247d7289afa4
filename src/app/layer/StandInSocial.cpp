/*
 * Builds a comment page as a dark panel with a title and a close button, hidden until
 * showCommentLayer is called. Closing only hides the panel, so the layer stays in place and can be
 * shown again.
 */
#include "app/layer/StandInSocial.h"

#include "app/MyApp.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/Layout.h"
#include "framework/ui/Text.h"

commentLayer::commentLayer(int kind, int64_t id) : kind_(kind), id_(id) {
    setName("commentLayer");
    const auto size = getContentSize();
    auto panel = fw::ui::Layout::create();
    panel->setName("MainPanel");
    panel->setContentSize(size);
    panel->setBackGroundColorType(fw::ui::Layout::BackGroundColorType::Solid);
    panel->setBackGroundColor({0, 0, 0});
    panel->setBackGroundColorOpacity(200);
    panel->setTouchEnabled(true);  // the page below takes no touch while it shows
    panel->setVisible(false);
    auto title = fw::ui::Text::create("评论", TTF_FILE::FZDH, 32);
    title->setPosition(size.width / 2, size.height - 220);
    panel->addChild(title);
    auto close = fw::ui::Button::create("Json/CardDetail/btn_small.png");
    close->setName("CloseBtn");
    close->setScale9Enabled(true);
    close->setContentSize({120, 50});
    close->setTitleText("关闭");
    close->setTitleFontName(TTF_FILE::FZDH);
    close->setPosition(size.width / 2, 200);
    panel->addChild(close);
    // The layer owns the panel through addChild; this bare pointer only serves to show and hide
    // it.
    panel_ = panel.get();
    addChild(panel);
}

void commentLayer::showCommentLayer() {
    // Counts calls, so it rises even when the panel is already visible, and closing does not lower
    // it.
    ++shown;
    panel_->setVisible(true);
    if (auto* close = fw::ui::seekWidget(panel_, "CloseBtn"))
        close->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            panel_->setVisible(false);
        });
}
