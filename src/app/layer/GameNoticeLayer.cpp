#include "app/layer/GameNoticeLayer.h"

#include <algorithm>

#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/Layout.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "message.h"

GameNoticeLayer::GameNoticeLayer(std::optional<Options> options) : eng::LayerColor({0, 0, 0, 120}) {
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    setTouchEnabled(true);
    setSwallowTouches(true);

    auto box = fw::ui::Layout::create();
    box->setName("NoticeBox");
    box->setContentSize({520, 640});
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(win.width / 2, win.height / 2);
    box->setBackGroundColor({40, 30, 30});
    box->setBackGroundColorOpacity(255);
    box_ = box.get();
    addChild(box);

    auto scroll = fw::ui::ScrollView::create();
    scroll->setName("NoticeScroll");
    scroll->setContentSize({480, 500});
    scroll->setPosition(20, 110);
    const std::string& info = msgText("GAME_NOTICE", "INFO");
    const float h = std::max(520.0f, static_cast<float>(info.size()) / 60.0f * 50.0f);
    auto text = fw::ui::Text::create(info, TTF_FILE::FZY4, 25);
    text->setName("NoticeText");
    text->ignoreContentAdaptWithSize(false);
    text->setTextAreaSize({450, h});
    text->setTextHorizontalAlignment(eng::HAlign::Left);
    text->setTextVerticalAlignment(eng::VAlign::Top);
    text->setAnchorPoint({0, 1});
    scroll->setInnerContainerSize({450, h});
    text->setPosition(0, h);
    text_ = text.get();
    scroll->addChild(text.get());
    box->addChild(scroll);

    auto ok = fw::ui::Button::create();
    ok->setName("OKBtn");
    ok->setTitleText("确定");
    ok->setContentSize({200, 70});
    ok->setPosition(260, 55);
    ok->addClickEventListener([this](fw::ui::Widget*) { removeFromParent(); });
    ok_ = ok.get();
    box->addChild(ok);

    if (options) {
        box->setScale(0);
        box->runAction(eng::sequence(eng::delayTime(options->delay), eng::scaleTo(0.2, 1.03f), eng::scaleTo(0.1, 0.96f),
                                     eng::scaleTo(0.1, 1.0f)));
    }
}
