/*
 * Leads a new player from a name to a camp by means of one state. The confirm button sends the
 * name in Naming and the camp in ChoosingCamp, and does nothing in the other two states. An
 * accepted name leads to CampSent, a refused camp to ChoosingCamp and an accepted one to Loading.
 * The answer handlers drop what doesn't fit the state, so a late or doubled answer has no effect.
 */
#include "app/layer/selectBeginCardLayer.h"

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/selectBeginCardLayerModel.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/PageView.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Clock.h"
#include "platform/Log.h"

using fw::ui::seekWidget;

// The holder keeps both nodes alive, so the returned pointer is good only while the field stays in
// it. The field is 284 wide at x = 8, which leaves 8 on either side of the 300-wide frame.
fw::ui::TextField* newrole::addNameBox(eng::Node& holder) {
    auto bg = fw::ui::ImageView::create("Json/GameBaseLayer/default.png");
    bg->setTouchEnabled(false);
    bg->ignoreContentAdaptWithSize(false);
    bg->setContentSize({300, 45});
    bg->setAnchorPoint({0, 0});
    holder.addChild(bg);
    auto field = fw::ui::TextField::create("", TTF_FILE::FZY4, 26);
    field->setName("NameField");
    field->setContentSize({284, 45});
    field->setAnchorPoint({0, 0});
    field->setPosition(8, 0);
    field->setTextColor({80, 40, 20});
    field->setMaxLengthEnabled(true);
    field->setMaxLength(static_cast<int>(NAME_MAX_CHARS));
    holder.addChild(field, 1);
    return field.get();
}

namespace {
const nlohmann::json& dataOf(const fw::EventRecord& e) {
    // Static because the function returns a reference, which must outlive the call when "data" is
    // missing.
    static const nlohmann::json none = nlohmann::json::object();
    auto it = e.find("data");
    return it != e.end() ? *it : none;
}
}  // namespace

selectBeginCardLayer::selectBeginCardLayer() {
    setName("selectBeginCardLayer");
    app().isNewRole = std::string("1");  // a literal assignment trips GCC 12's stringop-overflow
    campRes_ = net().addEvent(MSG_TYPE::SELECT_CAMP_RES, [this](const fw::EventRecord& e) { onCampRes(dataOf(e)); });
    nameRes_ = net().addEvent(MSG_TYPE::NAME_CHG_RES, [this](const fw::EventRecord& e) { onNameRes(dataOf(e)); });

    // Created before the layout is loaded, so msgBox_ is set even when the constructor returns
    // early; onNameRes uses it without a test.
    auto toast = MessageBoxLayer::create();
    msgBox_ = toast.get();
    addChild(toast, 100);

    auto root = fw::ui::loadLayout(kLayout);
    if (!root) {
        PLOG_ERROR("login") << "layout " << kLayout << " did not load";
        return;
    }
    root_ = root.get();
    addChild(root, 2);

    if (auto* holder = seekWidget(root_, "NameInput")) input_ = newrole::addNameBox(*holder);
    if (auto* b = seekWidget(root_, "RandomButton"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            randomName();
        });
    pages_ = seekWidget<fw::ui::PageView>(root_, "PageView");
    if (pages_) {
        pages_->setCustomScrollThreshold(eng::director().getWinSize().width / 5);
        pages_->addEventListener([this](fw::ui::PageView*, fw::ui::PageView::EventType) { onPageEvent(); });
    }
    for (int i = 0; i < 3; ++i) marks_[i] = seekWidget<fw::ui::CheckBox>(root_, "CheckBox_" + std::to_string(i + 1));
    for (const char* name : {"LastPageButton", "NextPageButton", "SelectedButton"})
        if (auto* b = seekWidget<fw::ui::Button>(root_, name)) b->setPressedActionEnabled(true);
    if (auto* b = seekWidget(root_, "LastPageButton"))
        b->addClickEventListener([this](fw::ui::Widget* w) { turnPage(-1, w); });
    if (auto* b = seekWidget(root_, "NextPageButton"))
        b->addClickEventListener([this](fw::ui::Widget* w) { turnPage(+1, w); });
    if (auto* b = seekWidget(root_, "SelectedButton"))
        b->addClickEventListener([this](fw::ui::Widget* w) {
            // Locked before the request goes out, so a double press sends it once.
            lockFor(w);
            onConfirm();
        });

    randomName();
    if (pages_) pages_->setCurrentPageIndex(0);
    onPageEvent();
}

// Pages count from 1 here and from 0 in the page view; without a page view the result is 1.
int selectBeginCardLayer::currentPage() const {
    return pages_ ? static_cast<int>(pages_->getCurrentPageIndex()) + 1 : 1;
}

void selectBeginCardLayer::randomName() {
    const std::string name = newrole::randomNameFromTable(plat::clock().unixTime(), clickTimes_);
    // Counting the presses changes the seed even for two presses within one second.
    ++clickTimes_;
    if (input_) input_->setString(name);
}

void selectBeginCardLayer::lockFor(fw::ui::Widget* w) {
    // The widget lives in this layer's tree, and the timer is this layer's: it goes with it.
    w->setEnabled(false);
    scheduleOnce([w](double) { w->setEnabled(true); }, kLockSeconds);
}

void selectBeginCardLayer::turnPage(int delta, fw::ui::Widget* button) {
    if (!pages_) return;
    const int page = currentPage();
    // Both ends are stopped before the cast below: page 1 with delta -1 would give index -1, a
    // huge number as size_t. Such a press doesn't lock the button either.
    if ((delta < 0 && page == 1) || (delta > 0 && page == newrole::PAGE_COUNT)) return;
    pages_->scrollToPage(static_cast<size_t>(page - 1 + delta));
    lockFor(button);
}

void selectBeginCardLayer::onPageEvent() {
    const int page = currentPage();
    for (int i = 0; i < 3; ++i) {
        if (!marks_[i]) continue;
        marks_[i]->setSelected(i + 1 == page);
        // The marks only show the page, so the player must not be able to tick them.
        marks_[i]->setTouchEnabled(false);
    }
}

void selectBeginCardLayer::onConfirm() {
    switch (state_) {
        case State::Naming:
            net().send(MSG_TYPE::NAME_CHG_REQ, {{"Name", input_ ? input_->getString() : std::string()}, {"Title", 0}});
            break;
        case State::ChoosingCamp: sendCamp(); break;
        default: break;
    }
}

// Reads the page shown at this moment, on a resend too: page 2 sends camp 3. onCampRes takes an
// answer only in CampSent, which is set here.
void selectBeginCardLayer::sendCamp() {
    auto req = getMsgInfo(MSG_TYPE::SELECT_CAMP_REQ).value_or(nlohmann::json::object());
    req["Campidx"] = newrole::campOfPage(currentPage());
    net().send(MSG_TYPE::SELECT_CAMP_REQ, req);
    state_ = State::CampSent;
}

void selectBeginCardLayer::resendAfterReconnect() {
    if (state_ == State::CampSent) {
        sendCamp();
    } else if (state_ == State::Loading) {
        if (auto player = currentMainPlayer()) player->resumeLoadingChain();
    }
}

void selectBeginCardLayer::onNameRes(const nlohmann::json& res) {
    if (state_ != State::Naming) return;
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        // A code without a key shows nothing. The state is still Naming, so the player can change
        // the name and confirm again.
        if (const char* key = newrole::nameErrorKey(succ)) msgBox_->showText(MESSAGE_TIPS(key));
        return;
    }
    auto player = currentMainPlayer();
    // The name is taken from the answer, not from the input field. Its type is tested first
    // because get<std::string>() throws on a value that isn't a string.
    const std::string name = res.is_object() && res.contains("Name") && res["Name"].is_string()
                                 ? res["Name"].get<std::string>()
                                 : std::string();
    if (player) player->setPlayerName(name);
    sendCamp();
    // sendCamp has already left Naming, so this subscription has nothing more to handle.
    nameRes_.reset();
    if (player) player->submitUserData(2);
}

void selectBeginCardLayer::onCampRes(const nlohmann::json& res) {
    if (state_ != State::CampSent) return;
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        app().showErrorTips(succ);
        state_ = State::ChoosingCamp;  // the confirm button sends the camp of the page shown again
        return;
    }
    // Set before the chain starts, so that a reconnect during it resumes the chain.
    state_ = State::Loading;
    if (auto player = currentMainPlayer()) player->startLoadingChain();
}
