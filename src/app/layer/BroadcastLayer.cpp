#include "app/layer/BroadcastLayer.h"

#include "app/MyApp.h"
#include "app/data/RecruitCardData.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"

BroadcastLayer::BroadcastLayer() {
    setName("BroadcastLayer");
    const auto win = eng::director().getWinSize();
    auto strip = app().loadCCSJsonFile(kLayout);
    eng::Ptr<eng::Node> node = strip ? eng::Ptr<eng::Node>(strip) : eng::Node::create();
    if (!strip) node->setContentSize({win.width, 44});
    node->setPosition(0, win.height - 210);
    node->setVisible(false);
    addChild(node);
    strip_ = node.get();
}

const std::string& BroadcastLayer::text() const {
    static const std::string none;
    return label_ ? label_->getString() : none;
}

void BroadcastLayer::roll(const std::string& text, std::function<void()> onEnd) {
    strip_->setVisible(true);
    if (!label_) {
        auto label = eng::Label::create("", TTF_FILE::FZDH, 26);
        label->setName("msg");
        label->setAnchorPoint({0, 0.5f});
        strip_->addChild(label);
        label_ = label.get();
    }
    label_->stopAllActions();
    label_->setString(text);
    const auto size = strip_->getContentSize();
    const float travel = size.width + label_->getContentSize().width;
    label_->setPosition(size.width, size.height / 2 - 10);
    label_->runAction(eng::sequence(eng::moveBy(travel / kSpeed, {-travel, 0}), eng::callFunc([onEnd = std::move(onEnd)] {
                                        if (onEnd) onEnd();
                                    })));
}

void BroadcastLayer::playNextMsg() {
    auto player = currentMainPlayer();
    RecruitCardData* recruits = player ? player->getRecruitData() : nullptr;
    const auto notice = recruits ? recruits->getNextBroadcastMsg() : std::nullopt;
    const std::string key = notice ? "BROADCAST_GET_CARD_" + std::to_string(plat::jsonInt(*notice, "Type")) : "";
    const std::string format = notice ? msgText("NOTICE_MESSAGE", key) : std::string();
    if (format.empty()) {
        if (label_) label_->stopAllActions();
        strip_->setVisible(false);
        return;
    }
    const db::Row* card = db::cardDef().row(plat::jsonInt(*notice, "Cardid"));
    const std::string name = card ? std::string(card->strOr("name")) : std::string();
    roll(formatText(format, {plat::jsonText(*notice, "Name"), name}), [this] { playNextMsg(); });
}
