#include "app/layer/StandInCards.h"

#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"
#include "framework/ui/Layout.h"
#include "framework/ui/ListView.h"

namespace {

// A dimmed full-screen layer that keeps the touches below it away, with a title.
void dimmedPage(eng::LayerColor& layer, const std::string& title) {
    const auto win = eng::director().getWinSize();
    layer.setContentSize(win);
    layer.setTouchEnabled(true);
    layer.setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    auto label = eng::Label::create(title, TTF_FILE::FZDH, 32);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height - 160);
    layer.addChild(label);
}

eng::Ptr<fw::ui::Button> textButton(const std::string& name, const std::string& title, eng::Size size) {
    auto b = fw::ui::Button::create("Json/SettingLayer/btn_orange.png");
    b->setName(name);
    b->setScale9Enabled(true);
    b->setContentSize(size);
    b->setTitleText(title);
    b->setTitleFontName(TTF_FILE::FZDH);
    b->setTitleFontSize(26);
    return b;
}

void closeOnTouch(eng::LayerColor& layer) {
    layer.setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [&layer](eng::Touch&) { layer.removeFromParent(); }});
}

}  // namespace

cardSelLayer::cardSelLayer(int64_t wid, Callback callback, int team)
    : eng::LayerColor({0, 0, 0, 190}), wid_(wid), callback_(std::move(callback)), team_(team) {
    setName("cardSelLayer");
    dimmedPage(*this, "选择卡牌");
    const auto win = eng::director().getWinSize();
    auto list = fw::ui::ListView::create();
    list->setName("CardList");
    list->setContentSize({420, win.height - 420});
    list->setPosition((win.width - 420) / 2, 150);
    list->setItemsMargin(8);
    auto player = currentMainPlayer();
    auto* bag = player ? player->getCardManager() : nullptr;
    if (wid_ != 0) {
        auto leave = textButton("LeaveTeam", "下阵", {420, 64});
        leave->addClickEventListener([this](fw::ui::Widget*) { choose(0); });
        list->pushBackCustomItem(leave.get());
    }
    if (bag) {
        for (const auto& card : bag->getPlayerCardList()) {
            if (bag->getTeamPlayerByWid(team_, card->getWid())) continue;
            auto item = textButton("Card_" + std::to_string(card->getWid()),
                                   std::string(card->getName()) + "  Lv." + std::to_string(card->getLv()), {420, 64});
            item->setTag(static_cast<int>(card->getWid()));
            const int64_t pick = card->getWid();
            item->addClickEventListener([this, pick](fw::ui::Widget*) { choose(pick); });
            list->pushBackCustomItem(item.get());
        }
    }
    addChild(list);
    auto close = textButton("CloseBtn", "关闭", {200, 64});
    close->setPosition(win.width / 2, 100);
    close->addClickEventListener([this](fw::ui::Widget*) { removeFromParent(); });
    addChild(close);
}

void cardSelLayer::choose(int64_t pkgWid) {
    eng::Ptr<cardSelLayer> keep(this);
    auto cb = callback_;
    const cardSelChoice choice{wid_, pkgWid};
    removeFromParent();
    if (cb) cb(choice);
}

cardDetailLayer::cardDetailLayer(std::shared_ptr<playerCard> card) : eng::LayerColor({0, 0, 0, 200}), card_(std::move(card)) {
    setName("cardDetailLayer");
    dimmedPage(*this, card_ ? std::string(card_->getName()) + "  Lv." + std::to_string(card_->getLv()) : std::string());
    closeOnTouch(*this);
}

CardAttrLayer::CardAttrLayer() : eng::LayerColor({0, 0, 0, 200}) {
    setName("CardAttrLayer");
    dimmedPage(*this, "卡牌属性");
    closeOnTouch(*this);
}

ArmEditLayer::ArmEditLayer() {
    setName("ArmEditLayer");
    auto label = eng::Label::create("装备", TTF_FILE::FZDH, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(320, 420);
    addChild(label);
}
