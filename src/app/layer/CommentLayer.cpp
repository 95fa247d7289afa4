/*
 * Shows the comments on one subject, named by a kind and an id, and lets the player add or like
 * one. Requests go out through the player's comment manager and the answers come back as events,
 * so a tap changes no row by itself: onList or onLike does that when the answer arrives. successOf
 * filters both kinds of answer first. The editor keeps the typed text in pending_, which feeds the
 * label, the counter and the request. Events are heard between onEnter and onExit.
 */
#include "app/layer/CommentLayer.h"

#include "app/MyApp.h"
#include "app/data/CommentManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Log.h"

namespace {

constexpr float kBoxW = 496, kBoxH = 100, kLabelW = 470, kLabelH = 126, kMessageW = 460;

// The result refers into the event record, or to a static empty object when "data" is missing or
// no object. Callers can search it without a null test but must not keep it longer than the
// record.
const nlohmann::json& dataOf(const fw::EventRecord& e) {
    static const nlohmann::json none = nlohmann::json::object();
    auto it = e.find("data");
    return it != e.end() && it->is_object() ? *it : none;
}

// A missing code reads as 0, and so does one of another type, such as the string "101".
int64_t codeOf(const nlohmann::json& data) {
    auto it = data.find("code");
    return it != data.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Id 42 gives "comment_42". onList names the rows with it and onLike finds them by it, so both
// have to build the name here.
std::string rowName(int64_t mid) { return "comment_" + std::to_string(mid); }

// A null widget is ignored, so the result of a lookup can be passed in unchecked and a layout
// without that button still works.
void onTap(fw::ui::Widget* w, std::function<void()> fn) {
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        fn();
    });
}

}  // namespace

commentLayer::commentLayer(int kind, int64_t id) : kind_(kind), id_(id) {
    setName("commentLayer");
    auto& a = app();
    setContentSize(eng::director().getWinSize());
    auto root = a.loadCCSJsonFile(kMainLayout);
    // The empty widget gives the lookups below and the editor a node to work on when the layout
    // cannot be loaded.
    if (!root) root = fw::ui::Widget::create();
    addChild(root);
    root_ = root.get();
    page_ = a.findWidget(root_, "CommentBg", kMainLayout);
    if (!page_) page_ = root_;
    list_ = dynamic_cast<fw::ui::ListView*>(a.findWidget(root_, "ListView", kMainLayout));
    if (auto* title = dynamic_cast<fw::ui::ImageView*>(a.findWidget(root_, "TitleNode", kMainLayout))) {
        if (kind_ == commentManager::CARD) title->loadTexture(kCardTitle);
        else if (kind_ == commentManager::LEVEL) title->loadTexture(kLevelTitle);
    }
    // The row model is never added to the scene; this counted pointer keeps it alive as the source
    // that onList clones.
    if (auto row = a.loadCCSJsonFile(kRowLayout)) rowModel_ = row;
    onTap(a.findWidget(root_, "AddCommentBtn", kMainLayout), [this] { openEditor(); });
    switch_ = dynamic_cast<fw::ui::CheckBox*>(a.findWidget(root_, "BarrageBtn", kMainLayout));
    if (switch_) {
        auto* m = manager();
        // The switch is inverted: selected means the barrage is off. That is why the Selected
        // event below closes it.
        switch_->setSelected(m && !m->isShowBarrage());
        switch_->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType type) {
            // Looked up again at each change instead of captured, since the current player can be
            // missing by then.
            auto* m = manager();
            if (!m) return;
            if (type == fw::ui::CheckBox::EventType::Selected) m->closeBarrage();
            else m->openBarrage();
        });
    }
    buildEditor();

    auto toast = MessageBoxLayer::create();
    toast_ = toast.get();
    addChild(toast, kToastZ);
    setVisible(false);
}

commentLayer::~commentLayer() = default;

// Null while there is no current player, so callers test the result before each use.
commentManager* commentLayer::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getCommentManager() : nullptr;
}

// The raw pointers kept here stay valid because the parent nodes own the widgets.
void commentLayer::buildEditor() {
    auto& a = app();
    auto* holder = a.findWidget(root_, "Panel_0", kMainLayout);
    auto editor = a.loadCCSJsonFile(kEditLayout);
    if (!editor) editor = fw::ui::Widget::create();
    (holder ? static_cast<eng::Node*>(holder) : root_)->addChild(editor);
    editor_ = editor.get();
    editor_->setVisible(false);
    counter_ = dynamic_cast<fw::ui::Text*>(a.findWidget(editor_, "LeftWords", kEditLayout));
    auto* bg = a.findWidget(editor_, "TextFieldBg", kEditLayout);
    eng::Node* host = bg ? static_cast<eng::Node*>(bg) : editor_;
    const auto hs = host->getContentSize();

    // This label shows the text already typed, while the box added after it at the same position
    // takes new input. onTextReturned moves the text from one to the other.
    auto label = fw::ui::Text::create("", TTF_FILE::FZY4, 20);
    label->setTextAreaSize({kLabelW, kLabelH});
    label->setTextColor({90, 44, 20});
    label->setPosition(hs.width / 2, hs.height / 2);
    host->addChild(label);
    pendingLabel_ = label.get();

    auto box = fw::ui::TextField::create(MESSAGE_TIPS("INPUT_COMMENT_CONTENT"), TTF_FILE::FZY4, 20);
    box->setContentSize({kBoxW, kBoxH});
    box->setTextColor({90, 44, 20});
    box->setPlaceHolderColor({150, 120, 100});
    box->setPosition(hs.width / 2, hs.height / 2);
    box->setTouchEnabled(true);
    // The text is taken when the keyboard is dismissed, not at each keystroke, so the counter
    // changes at that moment too.
    box->addEventListener([this](fw::ui::TextField* f, fw::ui::TextField::EventType type) {
        if (type == fw::ui::TextField::EventType::DetachWithIME) onTextReturned(f->getString());
    });
    host->addChild(box);
    box_ = box.get();

    onTap(a.findWidget(editor_, "AddCommentBtn", kEditLayout), [this] { sendComment(); });
    onTap(a.findWidget(editor_, "Close", kEditLayout), [this] { closeEditor(); });
    setCounter();
}

// The answer to adding a comment and the answer to asking for the list share one handler, so a
// successful add rebuilds the rows without a second request.
void commentLayer::onEnter() {
    eng::Layer::onEnter();
    auto* m = manager();
    if (!m) return;
    auto list = [this](const fw::EventRecord& e) { onList(e); };
    added_ = m->addEventListener(commentManager::EVENT::ADD_COMMENT, list);
    listed_ = m->addEventListener(commentManager::EVENT::ALL_COMMENT, list);
    liked_sub_ = m->addEventListener(commentManager::EVENT::THUMB_UP, [this](const fw::EventRecord& e) { onLike(e); });
}

// The handlers capture this layer, so they are dropped before it leaves the scene.
void commentLayer::onExit() {
    added_.reset();
    listed_.reset();
    liked_sub_.reset();
    eng::Layer::onExit();
}

// The list request is answered later by an event; rows of an earlier showing stay until then.
void commentLayer::showCommentLayer() {
    setVisible(true);
    showMain();
    onTap(app().findWidget(root_, "CloseBtn", kMainLayout), [this] { setVisible(false); });
    if (auto* m = manager()) m->getAllCommentReq(kind_, id_);
}

void commentLayer::showMain() {
    page_->setVisible(true);
    editor_->setVisible(false);
}

void commentLayer::openEditor() {
    page_->setVisible(false);
    editor_->setVisible(true);
}

// pending_ is set first because the counter is computed from it. After "hello" the label reads
// "hello" and the box has neither text nor placeholder, so the hint is not drawn over the label.
// An empty text brings the hint back.
void commentLayer::onTextReturned(const std::string& text) {
    pending_ = text;
    setCounter();
    pendingLabel_->setString(pending_);
    box_->setString("");
    box_->setPlaceHolder(pending_.empty() ? MESSAGE_TIPS("INPUT_COMMENT_CONTENT") : "");
}

void commentLayer::sendComment() {
    // A tap on the button ends the typing: the box returns its text first.
    if (box_->isAttached()) box_->detachWithIME();
    // Tested after the detach, which may just have filled pending_. With nothing typed the editor
    // stays open.
    if (pending_.empty()) return;
    if (auto* m = manager()) m->addCommentReq(kind_, id_, pending_);
    resetEditor();
    showMain();
}

void commentLayer::closeEditor() {
    // Detaching first lets the box return its text while it can still be discarded. After the
    // reset, that text would land in pending_ again.
    if (box_->isAttached()) box_->detachWithIME();
    resetEditor();
    showMain();
}

void commentLayer::resetEditor() {
    pending_.clear();
    box_->setString("");
    pendingLabel_->setString("");
    box_->setPlaceHolder(MESSAGE_TIPS("INPUT_COMMENT_CONTENT"));
    setCounter();
}

void commentLayer::setCounter() {
    if (counter_) counter_->setString(formatText(MESSAGE_TIPS("LEFT_INPUT_WORDS"), {commentManager::leftWords(pending_)}));
}

// Returns null for answers about another subject and for any code but success. It also returns
// null without a list, so callers may use list_ untested. The pointer is valid as long as the
// event record.
const nlohmann::json* commentLayer::successOf(const fw::EventRecord& e, const char* paramError, const char* again) {
    if (!commentManager::isFor(e, kind_, id_)) return nullptr;
    const auto& data = dataOf(e);
    const auto code = codeOf(data);
    if (code == commentManager::PARAM_ERROR) {
        PLOG_INFO("comment") << paramError;
        return nullptr;
    }
    if (code == commentManager::DONE_ALREADY) {
        toast_->showText(msgText("COMMENT", again));
        return nullptr;
    }
    return code == commentManager::SUCCESS && list_ ? &data : nullptr;
}

// Replaces the whole list; the old rows go once the answer is known to be a success.
void commentLayer::onList(const fw::EventRecord& e) {
    const auto* ok = successOf(e, "comment param error", "COMMENT_AGAIN");
    if (!ok) return;
    const auto& data = *ok;
    list_->removeAllItems();
    const auto info = data.contains("info") ? data["info"] : nlohmann::json();
    for (const auto& c : commentManager::dataWrap(info)) {
        auto row = rowModel_ ? rowModel_->clone() : fw::ui::Widget::create();
        // Names and texts of players are plain labels: nothing in them is read as markup.
        if (auto* num = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row.get(), "NiceNum"))) {
            num->setString(std::to_string(c.num));
            num->setFontSize(22);
        }
        if (auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row.get(), "PlayerName")))
            name->setString(c.nickname);
        // The message is built in code. Its anchor is the top left corner, so the text area hangs
        // down from (22, 88).
        auto message = fw::ui::Text::create(c.message, TTF_FILE::FZY4, 20);
        message->setName("Message");
        message->setTextAreaSize({kMessageW, 80});
        message->setTextColor({90, 44, 20});
        message->setAnchorPoint({0, 1});
        message->setPosition(22, 88);
        row->addChild(message);
        // With a 32-bit int, id 4294967301 would give tag 5, the same as id 5. Lookups therefore
        // go by the name set next.
        row->setTag(static_cast<int>(c.mid));
        row->setName(rowName(c.mid));  // the tag cannot hold every id
        // Copied because the tap comes long after the loop variable is gone.
        const int64_t mid = c.mid;
        onTap(fw::ui::seekWidget(row.get(), "DoZanBtn"), [this, mid] {
            liked_ = mid;
            if (auto* m = manager()) m->thumbUpReq(mid, kind_, id_);
        });
        list_->pushBackCustomItem(row.get());
    }
}

void commentLayer::onLike(const fw::EventRecord& e) {
    const auto* ok = successOf(e, "thumbup param error", "THUMBUP_AGAIN");
    if (!ok) return;
    const auto& data = *ok;
    // The like answer names its comment, so it goes to that row even when another was tapped later.
    auto mid = e.find("mid");
    // The id stands beside "data" in the record, not inside it.
    if (mid == e.end() || !mid->is_number_integer()) return;
    const auto info = data.contains("info") ? data["info"] : nlohmann::json();
    // The count may come as a number or as a string: 12 and "12" both show as 12. An empty string,
    // "-3" or "12a" leaves the row as it was, as does a string of more than 18 digits.
    std::string count;
    if (info.is_number_integer()) count = std::to_string(info.get<int64_t>());
    else if (info.is_string() && !info.get_ref<const std::string&>().empty() &&
             info.get_ref<const std::string&>().find_first_not_of("0123456789") == std::string::npos &&
             info.get_ref<const std::string&>().size() <= 18)
        count = info.get<std::string>();
    else return;
    // getItem ends the loop by returning null past the last row. If the list was rebuilt without
    // this comment, nothing matches and nothing changes.
    for (size_t i = 0; auto* row = list_->getItem(i); ++i) {
        if (row->getName() != rowName(mid->get<int64_t>())) continue;
        if (auto* num = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, "NiceNum"))) num->setString(count);
    }
}
