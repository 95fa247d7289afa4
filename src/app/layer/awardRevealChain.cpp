#include "app/layer/awardRevealChain.h"

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/NewCardLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "platform/Json.h"
#include "platform/Log.h"

awardRevealChain* awardRevealChain::show(eng::Node* scene, const nlohmann::json& list, ZOrders z, std::function<void()> closed) {
    if (!scene || !list.is_array() || list.empty()) return nullptr;
    auto chain = eng::make<awardRevealChain>(std::vector<nlohmann::json>(list.begin(), list.end()), z, std::move(closed));
    scene->addChild(chain, z.catcher);
    chain->showHead();
    return chain->getParent() ? chain.get() : nullptr;
}

awardRevealChain::awardRevealChain(std::vector<nlohmann::json> list, ZOrders z, std::function<void()> closed)
    : list_(std::move(list)), z_(z), closed_(std::move(closed)) {
    setName("awardRevealChain");
    setContentSize(eng::director().getWinSize());
    // Sees every touch and passes it on to the reveal below, which keeps it from the screen.
    setTouchEnabled(true);
    setSwallowTouches(false);
    setTouchCallbacks({.began = [](eng::Touch&) { return true; },
                       .ended = [this](eng::Touch& t) {
                           if (reveal_ && reveal_->isNewCardAniOver() && !reveal_->btnRect().contains(t.getLocation())) close();
                       }});
}

void awardRevealChain::showHead() {
    // An arm, or anything else that is not a card, has no reveal: the chain moves on.
    while (!list_.empty() && (!list_.front().is_object() || plat::jsonInt(list_.front(), "IsArm") != 0)) {
        PLOG_INFO("recruit") << "result without a card reveal passed over: " << list_.front().dump();
        list_.erase(list_.begin());
    }
    eng::Node* scene = getParent();
    if (list_.empty() || !scene) {
        app().resumeMusic();
        removeFromParent();
        return;
    }
    const int64_t id = plat::jsonInt(list_.front(), "ID");
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    // The reveal reads the book when it is built, so the card is recorded after it.
    const bool inBook = bag && bag->isCardInBook(id);
    auto reveal = eng::make<newCardLayer>(id, 0, plat::jsonInt(list_.front(), "WID"), false);
    reveal->setTouchEnabled(true);
    reveal->setSwallowTouches(true);
    reveal->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    scene->addChild(reveal, z_.reveal);
    reveal_ = reveal.get();
    if (inBook) {
        reveal_->setNewCardAniOver();
        return;
    }
    if (bag) bag->insertBookInfo(id);
    auto skip = fw::ui::Button::create(kSkipImage);
    skip->setName("skipBtn");
    skip->setPosition(eng::director().getWinSize().width / 2, kSkipBottom);
    skip->addClickEventListener([this](fw::ui::Widget* w) {
        if (reveal_) reveal_->skipToAniEnded();
        w->setVisible(false);
    });
    skip->runAction(eng::repeatForever(eng::sequence(eng::fadeIn(kBlinkSeconds), eng::fadeOut(kBlinkSeconds))));
    scene->addChild(skip, z_.skip);
    skip_ = skip.get();
    // The button goes after its time, or with its reveal: it never acts on the next one.
    runAction(eng::sequence(eng::delayTime(kSkipSeconds), eng::callFunc([this] { dropSkip(); })));
}

void awardRevealChain::dropSkip() {
    if (skip_) skip_->removeFromParent();
    skip_ = nullptr;
}

void awardRevealChain::close() {
    eng::Ptr<awardRevealChain> keep(this);
    stopAllActions();
    dropSkip();
    if (reveal_) reveal_->removeFromParent();
    reveal_ = nullptr;
    list_.erase(list_.begin());
    if (closed_) closed_();
    showHead();
}
