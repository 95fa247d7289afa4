/*
 * Sends what the player types as chat messages and turns received ones into list rows. A message
 * travels as one string: outgoingText cleans the field's text and adds a colour digit, and
 * parseText takes that digit off again and splits the rest into the pieces that initRichText
 * draws. The constructor finds the widgets by tag, subscribes to answers and starts the timer;
 * from then on onMsgInRes drives the page, passing entries to addListItem or querying again after
 * a successful send. onExit ends both the subscription and the timer.
 */
#include "app/layer/ChatLayer.h"

#include <array>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/RichText.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace {

constexpr eng::Color3B kHeaderColour{156, 82, 45};
// Indexed directly by the colour digit, so it needs kColours + 1 entries; entry 0 is also the
// fallback for a digit out of range.
constexpr std::array<eng::Color3B, 8> kColourTable{{{109, 58, 33},
                                                 {227, 96, 96},
                                                 {217, 124, 15},
                                                 {218, 175, 3},
                                                 {80, 174, 16},
                                                 {96, 217, 207},
                                                 {43, 152, 221},
                                                 {167, 98, 221}}};
// Face n is at index n - 1, and the length must match kFaces, which is what facePicture checks
// against.
constexpr std::array<const char*, 5> kFacePictures{"Json/chatting/chat/happy.png", "Json/chatting/chat/angry.png",
                                            "Json/chatting/chat/sorrow.png", "Json/chatting/chat/glad.png",
                                            "Json/chatting/chat/logy.png"};
constexpr float kHeaderHeight = 40, kRowBase = 95, kRowStep = 35;

// Depth-first search that returns the first match, so a tag used twice in the layout yields the
// earlier widget. A node with the right tag that is not a Widget is passed over, but its children
// are still searched.
fw::ui::Widget* findTag(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getTag() == tag)
            if (auto* w = dynamic_cast<fw::ui::Widget*>(child)) return w;
        if (auto* w = findTag(child, tag)) return w;
    }
    return nullptr;
}

// The face 1 to 5 whose code starts at text[pos], or 0.
int faceAt(std::string_view text, size_t pos) {
    // A code is three bytes, "/11" to "/15", as faceCode writes them. The length test comes first
    // so that a "/" near the end is not read past.
    if (pos + 3 > text.size() || text[pos] != '/' || text[pos + 1] != '1') return 0;
    const char d = text[pos + 2];
    return d >= '1' && d <= '5' ? d - '0' : 0;
}

}  // namespace

const char* ChatLayer::facePicture(int n) { return n >= 1 && n <= kFaces ? kFacePictures[static_cast<size_t>(n - 1)] : ""; }

eng::Color3B ChatLayer::colourOf(int digit) {
    return digit >= 0 && digit <= kColours ? kColourTable[static_cast<size_t>(digit)] : kColourTable[0];
}

// Worked example: "hi/123" gives digit 3 and the body "hi/12", which becomes the text "hi" and
// face 2. The digit must come off before the scan, or it would be drawn as text.
ChatLayer::Parsed ChatLayer::parseText(std::string_view text) {
    Parsed out;
    // The colour digit is the last byte only when it is an ASCII digit; otherwise the text has
    // none and is shown whole (cutting a multi-byte last character would break it).
    std::string_view body = text;
    if (!text.empty() && text.back() >= '0' && text.back() <= '9') {
        // The digits 0, 8 and 9 are removed too but leave the default colour. A text that is a
        // single digit has no body and yields no pieces.
        if (text.size() > 1 && text.back() >= '1' && text.back() <= '7') out.digit = text.back() - '0';
        body = text.substr(0, text.size() - 1);
    }
    size_t start = 0;
    for (size_t pos = 0; pos < body.size();) {
        const int face = faceAt(body, pos);
        if (!face) {
            ++pos;
            continue;
        }
        // Flushes the plain text gathered since the last code; two codes in a row leave nothing
        // between them, so no empty piece is made.
        if (pos > start) out.pieces.push_back({0, std::string(body.substr(start, pos - start))});
        out.pieces.push_back({face, {}});
        ++out.faces;
        pos += 3;
        start = pos;
    }
    if (start < body.size()) out.pieces.push_back({0, std::string(body.substr(start))});
    return out;
}

std::optional<std::string> ChatLayer::outgoingText(std::string_view field, int digit) {
    std::string clean;
    size_t pos = 0;
    while (pos < field.size()) {
        const size_t from = pos;
        const char32_t cp = plat::utf8::next(field, pos);
        // The decoder's replacement character marks a bad byte, but a player may also have typed
        // U+FFFD itself. Only the latter occupies the three bytes EF BF BD, so it is kept and the
        // rest dropped.
        if (cp == 0xFFFD && !(pos - from == 3 && field.substr(from, 3) == "\xEF\xBF\xBD")) continue;  // invalid byte
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
        plat::utf8::append(clean, cp);
    }
    // The cut comes after cleaning, so dropped bytes do not use up the limit, and before the digit
    // is added, so the digit cannot be cut off. The result is thus at most kMaxChars + 1
    // characters.
    std::string out(plat::utf8::truncate(clean, kMaxChars));
    if (out.empty()) return std::nullopt;
    out += static_cast<char>('0' + (digit >= 0 && digit <= kColours ? digit : 0));
    return out;
}

// Estimates the height by integer division instead of measuring. With 16 faces the row is 95 + 35
// * 1 = 130 high; with 15 or fewer the byte count decides, so 80 bytes also give 130 and 74 give
// 95. Bytes include the face codes and the colour digit, and a three-byte character counts as
// three.
float ChatLayer::rowHeight(std::string_view text) {
    const auto faces = parseText(text).faces;
    if (faces > 15) return kRowBase + kRowStep * static_cast<float>(faces / 15);
    return kRowBase + kRowStep * static_cast<float>(text.size() / 75);
}

std::string ChatLayer::getCurtime(int64_t time) {
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&when, &local)) return "00:00";
    char buf[8];
    // The remainders keep both fields at two digits, so the result and its terminator fit the
    // buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
    return buf;
}

ChatLayer::ChatLayer() {
    setName("ChatLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    addChild(root);
    // byTag searches from root_, so this must be set before the first lookup. The pointer does not
    // own; the child list keeps the tree alive.
    root_ = root.get();
    field_ = dynamic_cast<fw::ui::TextField*>(byTag(FIELD));
    if (field_) {
        field_->setMaxLengthEnabled(true);
        field_->setMaxLength(kMaxChars);
    }
    list_ = dynamic_cast<fw::ui::ListView*>(byTag(LIST));
    std::vector<int> wired{NORMAL_TAB, SHOUT_TAB, SEND, PALETTE_BTN, PALETTE, CLOSE};
    for (int n = 1; n <= kFaces; ++n) wired.push_back(FACE_1 + n - 1);
    for (int n = 1; n <= kColours; ++n) wired.push_back(COLOUR_1 + n - 1);
    for (int tag : wired) {
        auto* w = byTag(tag);
        if (!w) {
            PLOG_WARN("chat") << kLayout << " has no widget of tag " << tag;
            continue;
        }
        w->setTouchEnabled(true);
        w->addClickEventListener([this, tag](fw::ui::Widget*) { ButtonCallBack(tag); });
    }
    if (auto* palette = byTag(PALETTE)) palette->setVisible(false);
    selectTab(NORMAL_TAB);
    // Subscribed before the first query goes out, so that its answer finds a listener.
    answer_ = playerdeps::onAnswer(MSG_TYPE::MESSAGE_RSP, [this](const nlohmann::json& r) { onMsgInRes(r); });
    query(Full);
    poll_ = schedule([this](double) { query(Single); }, kPollSeconds);
}

ChatLayer::~ChatLayer() = default;

fw::ui::Widget* ChatLayer::byTag(int tag) const { return findTag(root_, tag); }

void ChatLayer::onEnter() {
    eng::Layer::onEnter();
    eng::spriteFrameCache().removeUnusedSpriteFrames();
}

void ChatLayer::onExit() {
    answer_.reset();
    if (poll_) unschedule(poll_);
    // Cleared so that a second exit does not unschedule an id that is no longer this layer's.
    poll_ = 0;
    eng::Layer::onExit();
}

void ChatLayer::sendChatinfo(int type, const std::string& text, std::optional<int> full) {
    auto req = playerdeps::request(MSG_TYPE::MESSAGE_REQ);
    req["MsgType"] = type;
    req["text"] = text;
    // Without a mode the key is removed, so a sent message carries no Full whatever the prepared
    // request held.
    if (full) req["Full"] = *full;
    else req.erase("Full");
    playerdeps::send(MSG_TYPE::MESSAGE_REQ, req);
}

void ChatLayer::selectTab(int tag) {
    const bool normal = tag == NORMAL_TAB;
    if (auto* p = byTag(NORMAL_PANEL)) p->setVisible(normal);
    if (auto* p = byTag(SHOUT_PANEL)) p->setVisible(!normal);
    auto* shown = dynamic_cast<fw::ui::CheckBox*>(byTag(normal ? NORMAL_TAB : SHOUT_TAB));
    auto* other = dynamic_cast<fw::ui::CheckBox*>(byTag(normal ? SHOUT_TAB : NORMAL_TAB));
    if (shown) {
        shown->setSelected(true);
        // The active tab is disabled so that another tap cannot deselect it; the other one is
        // enabled again to allow switching back.
        shown->setEnabled(false);
    }
    if (other) {
        other->setEnabled(true);
        other->setSelected(false);
    }
}

void ChatLayer::ButtonCallBack(int tag) {
    if (tag == NORMAL_TAB || tag == SHOUT_TAB) {
        selectTab(tag);
    } else if (tag == SEND) {
        const auto text = outgoingText(field_ ? field_->getString() : std::string(), sendDigit_);
        // The field keeps its text here and is emptied only when the answer reports success, so a
        // refused message can be sent again.
        if (text) sendChatinfo(MESSAGE_WORLD, *text, std::nullopt);
    } else if (tag == PALETTE_BTN || tag == PALETTE) {
        // The button opens the palette, and a tap on the palette itself closes it.
        if (auto* p = byTag(PALETTE)) p->setVisible(tag == PALETTE_BTN);
    } else if (tag >= COLOUR_1 && tag < COLOUR_1 + kColours) {
        setMsgColor(tag - COLOUR_1 + 1);
        if (auto* p = byTag(PALETTE)) p->setVisible(false);
    } else if (tag >= FACE_1 && tag < FACE_1 + kFaces) {
        addFace(tag - FACE_1 + 1);
    } else if (tag == CLOSE) {
        removeFromParent();
    }
}

void ChatLayer::addFace(int n) {
    if (field_) field_->setString(field_->getString() + faceCode(n));
}

void ChatLayer::setMsgColor(int digit) { sendDigit_ = digit >= 0 && digit <= kColours ? digit : 0; }

void ChatLayer::onMsgInRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") != 0) return;
    const int64_t type = plat::jsonInt(res, "MsgType");
    if (type == MESSAGE_QUERY) {
        const auto& infos = plat::jsonArray(res, "infos");
        // A poll that brings nothing new leaves the list where the player scrolled it; only new
        // rows make it jump to the bottom.
        if (infos.empty()) return;
        for (const auto& info : infos)
            if (info.is_object()) addListItem(info);
        if (list_) list_->jumpToBottom();
    } else if (type == MESSAGE_WORLD) {
        if (field_) field_->setString("");
        // The answer to a send adds no row itself, so the new message is fetched at once instead
        // of at the next timer tick.
        query(Single);
    }
}

eng::Ptr<fw::ui::Widget> ChatLayer::initRichText(std::string_view text) {
    auto rich = fw::ui::RichText::create();
    // Turns off sizing to the content, so that the fixed width below makes long text wrap.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize({kTextWidth, rowHeight(text) - kHeaderHeight});
    const Parsed parsed = parseText(text);
    const eng::Color3B colour = colourOf(parsed.digit);
    int tag = 0;
    for (const auto& piece : parsed.pieces) {
        if (piece.face) {
            auto face = eng::Sprite::create(facePicture(piece.face));
            face->setAnchorPoint({0, 0});
            rich->pushBackElement(fw::ui::RichElementCustomNode::create(tag++, eng::Color3B::white(), 255, face.get()));
        } else if (!piece.text.empty()) {
            rich->pushBackElement(fw::ui::RichElementText::create(tag++, colour, 255, piece.text, TTF_FILE::FZY4, kFontSize));
        }
    }
    rich->formatText();
    return rich;
}

void ChatLayer::addListItem(const nlohmann::json& info) {
    if (!list_) return;
    const std::string text = plat::jsonText(info, "text");
    const float width = list_->getContentSize().width;
    // Children are placed downwards from this height with their anchor at the top left. For a
    // height of 130 the message starts at y = 90 and is 90 high, so it ends exactly at the row's
    // bottom edge.
    const float height = rowHeight(text);
    auto row = fw::ui::ImageView::create(kRowImage);
    row->setScale9Enabled(true);
    row->setContentSize({width, height});
    row->setName("ChatRow");
    auto label = [&](const std::string& s, float x, const char* name) {
        auto t = fw::ui::Text::create(s, TTF_FILE::FZY4, kFontSize);
        t->setName(name);
        t->setTextColor(kHeaderColour);
        t->setAnchorPoint({0, 1});
        t->setPosition(x, height - 8);
        row->addChild(t);
    };
    label("[" + std::to_string(plat::jsonInt(info, "zone")) + "服][" + plat::jsonText(info, "name") + "]:", 12, "header");
    label(getCurtime(plat::jsonInt(info, "time")), width * 0.87f, "time");
    auto rich = initRichText(text);
    rich->setName("message");
    rich->setAnchorPoint({0, 1});
    rich->setPosition(12, height - kHeaderHeight);
    row->addChild(rich);
    list_->pushBackCustomItem(row.get());
}
