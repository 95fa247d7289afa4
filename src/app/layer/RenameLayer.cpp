/*
 * Builds the rename dialog from its layout and carries one name exchange with the server. The
 * constructor fills the field with a random name, wires the two buttons and subscribes to
 * NAME_CHG_RES. The confirm button passes the field's text to playerNameReq, and the answer comes
 * back through playerNameRes, which either shows a refusal or updates the player and removes the
 * layer.
 */
#include "app/layer/RenameLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/selectBeginCardLayer.h"
#include "app/layer/selectBeginCardLayerModel.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Clock.h"
#include "platform/Json.h"

RenameLayer::RenameLayer() {
    setName(kName);
    setContentSize(eng::director().getWinSize());
    auto root = app().loadCCSJsonFile(kLayout);
    if (root) {
        root_ = root.get();
        root->setContentSize(getContentSize());
        root->setTouchEnabled(true);  // a modal dialog: nothing below takes touches
        addChild(root, 2);
    }
    auto toast = MessageBoxLayer::create();
    msgBox_ = toast.get();
    addChild(toast, 100);

    if (auto* holder = widget("NameBg")) input_ = newrole::addNameBox(*holder);
    if (auto* desc = dynamic_cast<fw::ui::Text*>(widget("txtDesc"))) {
        desc->setFontName(TTF_FILE::FZDH);
        desc->setString(MESSAGE_TIPS("RENAME_TITLE_TXT"));
    }
    if (input_) input_->setString(getNameByNameLib());
    if (auto* bg = widget("bgImg")) {
        bg->setScale(0);
        bg->runAction(eng::sequence(eng::scaleTo(0.2, 1.03f), eng::scaleTo(0.1, 0.96f), eng::scaleTo(0.1, 1.0f)));
    }
    if (auto* random = widget("RandomButton"))
        random->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (input_) input_->setString(getNameByNameLib());
        });
    if (auto* sure = widget("SureBtn"))
        sure->addClickEventListener([this](fw::ui::Widget* w) {
            playerNameReq(input_ ? input_->getString() : std::string());
            w->setTouchEnabled(false);
            // The unlock runs on a timer and does not wait for the answer. It is an action of the
            // button itself, so it needs no link to the dialog.
            w->runAction(eng::sequence(eng::delayTime(kLockSeconds), eng::callFunc([w] { w->setTouchEnabled(true); })));
        });
    nameRes_ = playerdeps::onAnswer(MSG_TYPE::NAME_CHG_RES, [this](const nlohmann::json& res) { playerNameRes(res); });
}

fw::ui::Widget* RenameLayer::widget(const std::string& name) const {
    // Without a loaded layout each lookup gives null, and the constructor skips the matching
    // setup.
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

std::string RenameLayer::getNameByNameLib() {
    // The counter starts at 1 and rises after each use: the opening name passes 1, the first press
    // 2. Two presses within the same second thus still differ in one argument.
    return newrole::randomNameFromTable(plat::clock().unixTime(), clickTimes_++);
}

void RenameLayer::playerNameReq(const std::string& name) {
    auto req = playerdeps::request(MSG_TYPE::NAME_CHG_REQ);
    req["Name"] = name;
    playerdeps::send(MSG_TYPE::NAME_CHG_REQ, req);
}

void RenameLayer::playerNameRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        // A code without a message key shows no toast, but the dialog still stays open for another
        // try.
        if (const char* key = newrole::nameErrorKey(succ)) msgBox_->showText(MESSAGE_TIPS(key));
        return;
    }
    nameRes_.reset();
    if (auto player = currentMainPlayer()) {
        // The name is taken from the answer, not from the input field, which the player may have
        // edited since sending.
        player->setPlayerName(plat::jsonText(res, "Name"));
        player->setRenameFree(0);
        player->updateMenu();
    }
    app().showMsgTips(MESSAGE_TIPS("RENAME_SUCC"));
    removeFromParent();
}
