/*
 * Shows the player's mailbox as a list of rows cloned from a template, with one hidden panel
 * reused for the text and attachments of whichever mail is opened. The mailbox model owns the
 * mails: buttons send requests to it, and its events come back here. UPDATA_MAIL rebuilds the
 * list, while GET_MAIL shows the received attachments and removes their mails from the model. The
 * events are subscribed only between onEnter and onExit, so the constructor draws the first list
 * itself.
 */
#include "app/layer/MailLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/MailMgr.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/armAttrLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "app/views/chatDebugEntry.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// Card and item details are added to the running scene, the arm detail to the goods panel, so the
// arm value only orders it among that panel's children.
constexpr int kCardDetailZ = 123, kItemDetailZ = 130, kArmDetailZ = 200;

void setText(fw::ui::Widget* root, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(root ? fw::ui::seekWidget(root, name) : nullptr)) t->setString(text);
}

// A widget taken out of its layout to serve as the model of list items.
eng::Ptr<fw::ui::Widget> takeModel(fw::ui::Widget* w) {
    if (!w) return nullptr;
    // Taken before the removal, because the parent may hold the only other reference.
    eng::Ptr<fw::ui::Widget> keep(w);
    w->removeFromParent();
    w->setPosition(0, 0);
    w->setVisible(true);
    return keep;
}

std::string sender(const nlohmann::json& mail) {
    const auto it = mail.find("Send");
    // A missing Send, the number 0, "0" and an empty string all mean a system mail. Otherwise a
    // string is shown as it is and a number as its digits, so 1234 gives "1234".
    const bool system = it == mail.end() || (it->is_number() && it->get<double>() == 0) ||
                        (it->is_string() && (it->get<std::string>() == "0" || it->get<std::string>().empty()));
    if (system) return MESSAGE_TIPS("SYSTEM_MAIL");
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

MailLayer::MailLayer() {
    setName("MailLayer");
    auto& a = app();
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = a.loadCSBFile(kLayout);
    // An empty widget stands in for a failed layout, so root_ is never null and the later lookups
    // simply find nothing.
    if (!root) root = fw::ui::Widget::create();
    root->setContentSize(win);
    addChild(root);
    root_ = root.get();

    // Stretches a background to the window's width and to its height less a fixed part. With a
    // window 1136 high, bg_01 becomes 716 high.
    auto nine = [&](const char* name, const char* image, float lessHeight) {
        if (auto* bg = dynamic_cast<fw::ui::ImageView*>(a.findWidget(root_, name, kLayout))) {
            bg->loadTexture(image);
            bg->setScale9Enabled(true);
            bg->setContentSize({win.width, win.height - lessHeight});
        }
    };
    nine("bg_01", kBg1, 420);
    nine("bg_02", kBg2, 560);
    list_ = a.findWidget(root_, "ListView", kLayout);
    if (list_) list_->setContentSize({win.width, win.height - 570});
    if (auto* hint = a.findWidget(root_, "quxiao", kLayout))
        hint->runAction(eng::repeatForever(eng::sequence(eng::fadeOut(1), eng::fadeIn(1))));
    onRelease(a.findWidget(root_, "Panel", kLayout), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    onRelease(a.findWidget(root_, "AllReceive_btn", kLayout), SOUNDS_FX::CLOSEBTN, [this] {
        // An empty mailbox sends no request.
        if (auto* m = model(); m && !m->getMails().empty()) m->onMailGetAll();
    });
    if (auto* label = dynamic_cast<fw::ui::Text*>(a.findWidget(root_, "MailNull_label", kLayout))) {
        label->setString(MESSAGE_TIPS("MAIL_NULL"));
        label->setFontSize(30);
    }

    // If the row layout fails to load, rowModel_ stays null and updataList shows the counters
    // without rows.
    if (auto row = a.loadCSBFile(kRowLayout)) rowModel_ = row;
    auto goods = a.loadCSBFile(kPanelLayout);
    if (!goods) goods = fw::ui::Widget::create();
    goods->setVisible(false);
    addChild(goods, kPanelZ);
    goods_ = goods.get();
    goodsList_ = a.findWidget(goods_, "Item_ListView", kPanelLayout);
    // The model must leave the goods layout, so that the cells are clones and clearing the list
    // cannot destroy it.
    itemModel_ = takeModel(a.findWidget(goods_, "item", kPanelLayout));
    onRelease(a.findWidget(goods_, "close_btn", kPanelLayout), SOUNDS_FX::CLOSEBTN, [this] { goods_->setVisible(false); });

    updataList();
}

MailLayer::~MailLayer() = default;

int MailLayer::frameState() const { return layerManager::STATE::CLEAR; }

// Looked up on each use rather than kept, so callers must handle null when there is no player.
MailMgr* MailLayer::model() const {
    auto player = currentMainPlayer();
    return player ? player->getMailMgr() : nullptr;
}

void MailLayer::onEnter() {
    ContentLayer::onEnter();
    auto* m = model();
    if (!m) return;
    // The callback holds this, so the subscription is kept in a member that onExit resets.
    updated_ = m->addEventListener(EVENT_CODE::UPDATA_MAIL, [this](const fw::EventRecord&) { updataList(); });
    received_ = m->addEventListener(EVENT_CODE::GET_MAIL, [this](const fw::EventRecord& e) {
        // An event without data becomes an empty object, which getMail treats as an answer that
        // names no mails.
        getMail(e.contains("data") ? e["data"] : nlohmann::json::object());
    });
}

void MailLayer::onExit() {
    // Ends the callbacks before the base class leaves, so a hidden or removed layer no longer
    // reacts to the mailbox.
    updated_.reset();
    received_.reset();
    ContentLayer::onExit();
}

// Rebuilds the list from scratch. The counter, gauge and empty hint are set before the early
// return, so they are right even without a model or row template.
void MailLayer::updataList() {
    auto* list = dynamic_cast<fw::ui::ListView*>(list_);
    if (list) list->removeAllItems();
    auto* m = model();
    const size_t n = m ? m->getMails().size() : 0;
    setText(root_, "num_label", std::to_string(n) + "/" + std::to_string(MailMgr::kCapacity));
    // Half the capacity gives 50; more mails than the capacity still stop at 100.
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(fw::ui::seekWidget(root_, "ProgressBar")))
        bar->setPercent(std::min(100.0f, static_cast<float>(n) * 100.0f / MailMgr::kCapacity));
    if (auto* none = fw::ui::seekWidget(root_, "MailNull_label")) none->setVisible(n == 0);
    // A single mail has its own receive button, so this one appears from two mails on.
    if (auto* all = fw::ui::seekWidget(root_, "AllReceive_btn")) all->setVisible(n > 1);
    if (!m || !list || !rowModel_) return;
    for (const auto& mail : m->getMails()) drawRow(mail);
}

void MailLayer::drawRow(const nlohmann::json& mail) {
    auto row = rowModel_->clone();
    const int64_t wid = plat::jsonInt(mail, "WID");
    row->setName("MailRow_" + std::to_string(wid));
    setText(row.get(), "TitleLabel", plat::jsonText(mail, "Title"));
    setText(row.get(), "Sender", sender(mail));
    setText(row.get(), "timeLabel", MailMgr::FormatTime(plat::jsonInt(mail, "SendTime")));
    setText(row.get(), "timeupLabel", MailMgr::FormatTime(plat::jsonInt(mail, "DelTime")) + MESSAGE_TIPS("MAIL_INVALID"));
    auto* receive = fw::ui::seekWidget(row.get(), "Receive_btn");
    // Captures the id, not the mail, so the model looks up its current state. The row stays until
    // updataList runs again.
    onRelease(receive, SOUNDS_FX::CLOSEBTN, [this, wid, receive] {
        growthui::lockFor(receive, kReceiveLock);
        if (auto* m = model()) m->onMailGet(wid);
    });
    // The mail is copied into the handler, since the model's list may be replaced before the row
    // is pressed.
    onRelease(fw::ui::seekWidget(row.get(), "Panel"), SOUNDS_FX::CLOSEBTN, [this, mail] { initGoodsUi(mail); });
    // The cast is unchecked because updataList, the only caller, has already tested the list's
    // type and the row model.
    static_cast<fw::ui::ListView*>(list_)->pushBackCustomItem(row.get());
}

bool MailLayer::isListed(const nlohmann::json& item) {
    const int64_t type = plat::jsonInt(item, "type");
    // The range test relies on the kinds from CARD to TILI having consecutive values; a new kind
    // outside it would be left out of the panel.
    return type >= MailMgr::CARD && type <= MailMgr::TILI && plat::jsonInt(item, "count") > 0 && plat::jsonInt(item, "id") > 0;
}

void MailLayer::initGoodsUi(const nlohmann::json& mail) {
    setText(goods_, "text", plat::jsonText(mail, "Text"));
    if (auto* list = dynamic_cast<fw::ui::ListView*>(goodsList_)) {
        // The panel is shared between mails, so the previous mail's attachments must go first.
        list->removeAllItems();
        if (itemModel_)
            for (const auto& item : plat::jsonArray(mail, "Items"))
                if (isListed(item)) addGoodsItem(item);
    }
    goods_->setVisible(true);
}

void MailLayer::addGoodsItem(const nlohmann::json& item) {
    auto cell = itemModel_->clone();
    const int64_t type = plat::jsonInt(item, "type"), id = plat::jsonInt(item, "id"), count = plat::jsonInt(item, "count");
    // The cell may be another widget type; then the picture is skipped but the count and click
    // still work.
    auto* image = dynamic_cast<fw::ui::ImageView*>(cell.get());
    const auto size = cell->getContentSize();
    switch (type) {
    case MailMgr::CARD: {
        const db::Row* row = db::cardDef().row(id);
        if (image) image->loadTexture(Common::getSmallIconPathById(row ? row->intOr("icon") : 0));
        if (auto icon = Common::createIconByType(MailMgr::CARD, id, "NORMAL")) {
            icon->setPosition(45, 45);
            cell->addChild(icon);
        }
        break;
    }
    case MailMgr::ARM: {
        const db::Row* row = db::armDef().row(id);
        auto sprite = eng::Sprite::create(Common::getArmIconById(row ? row->intOr("icon") : 0));
        // The arm picture is a scaled child in the cell's centre, whereas the other kinds replace
        // the cell's own texture.
        sprite->setScale(0.3f);
        sprite->setPosition(size.width / 2, size.height / 2);
        cell->addChild(sprite);
        break;
    }
    case MailMgr::MONEY:
        if (image) image->loadTexture(Common::getMoneyIconByType(id));
        break;
    default:
        // isListed has let through only four kinds, so what remains here is TILI.
        if (image) image->loadTexture(kStamina);
    }
    setText(cell.get(), "count_label", "X" + Common::formatNum(count));
    auto* w = cell.get();
    w->setTouchEnabled(true);
    // The cell owns this handler, so w is a plain pointer; an owning one would keep the cell alive
    // for good. A TILI cell opens nothing.
    w->addClickEventListener([this, w, type, id, count](fw::ui::Widget*) {
        auto* scene = eng::director().getRunningScene();
        if (type == MailMgr::CARD && scene) {
            scene->addChild(cardBaseDetailLayer::create(id), kCardDetailZ);
        } else if (type == MailMgr::ARM) {
            auto pop = armAttrLayer::create(id);
            const auto s = goods_->getContentSize();
            pop->setPosition(s.width / 2, s.height / 2);
            goods_->addChild(pop, kArmDetailZ);
        } else if (type == MailMgr::MONEY && scene) {
            scene->addChild(itemDetailLayer::create(MailMgr::MONEY, id, count), kItemDetailZ);
        }
        growthui::lockFor(w, kItemLock);
    });
    static_cast<fw::ui::ListView*>(goodsList_)->pushBackCustomItem(w);
}

double MailLayer::floatDelay(int m, int k, int i) {
    // For the second mail (m = 1) with k = 3, t is 0.3 × 6 = 1.8, so its second attachment floats
    // up at 1.8 + 0.6 = 2.4 seconds. The offset uses this mail's own k.
    const double t = kFloatStep * k * (k + 1) / 2;  // T(k) = 0.3 × (1 + 2 + … + k)
    return m * t + i * kFloatStep;
}

void MailLayer::getMail(const nlohmann::json& answer) {
    auto* mm = model();
    if (!mm) return;
    // A working copy: mails are removed from it one by one and the model gets the result once, at
    // the end.
    auto mails = mm->getMails();
    int m = 0;
    for (const auto& w : plat::jsonArray(answer, "Wids")) {
        if (!w.is_number_integer()) continue;
        const int64_t wid = w.get<int64_t>();
        auto it = std::find_if(mails.begin(), mails.end(), [wid](const nlohmann::json& x) { return plat::jsonInt(x, "WID") == wid; });
        // Skips ids not in the mailbox. An id repeated in the answer also ends here, because its
        // mail was already erased, so its rewards are not shown twice.
        if (it == mails.end()) continue;
        const auto& items = plat::jsonArray(*it, "Items");
        const int k = static_cast<int>(items.size());
        int i = 0;
        // i is raised before use, so the first attachment of the first mail waits 0.3 seconds
        // instead of starting at 0.
        for (const auto& item : items) showReward(item, floatDelay(m, k, ++i));
        // Counts only mails that were found, so skipped ids leave no gap in the timing.
        ++m;
        // Must come after the loop, which still reads the attachments of this mail.
        mails.erase(it);
    }
    mm->setMails(std::move(mails));
}

void MailLayer::showReward(const nlohmann::json& item, double delay) {
    // Attachments arrive here without the isListed test, so the kinds and counts are passed on as
    // the mail holds them.
    Common::showReward(db::RewardItem{plat::jsonInt(item, "type"), plat::jsonInt(item, "id"), plat::jsonInt(item, "count")}, delay);
}

// Makes the mailbox available to the screen registry by name, so this has to run before a screen
// is requested as "MailLayer".
void installSocialSubsystem() {
    screens::registerLayer("MailLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return MailLayer::create(); });
    installChatDebugEntry();
}
