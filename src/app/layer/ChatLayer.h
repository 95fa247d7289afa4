#pragma once
// The world chat: the messages of every player of the zone, with seven text colours and five
// emoticons. It asks for the recent list when it opens and for what is new every 5 s; a sent
// message reaches the list through the next query, like anyone else's. Player text is never
// markup: it is cut into emoticon codes and plain text only. Removes itself when closed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Scene.h"
#include "engine/Types.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class TextField;
class ListView;
}  // namespace fw::ui

class ChatLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/chatting/chatting.json";
    static constexpr const char* kRowImage = "Json/chatting/chat/nine_chatbg.png";
    static constexpr double kPollSeconds = 5;
    static constexpr int kMaxChars = 100;
    static constexpr float kTextWidth = 620, kFontSize = 24;
    static constexpr int kFaces = 5, kColours = 7;
    enum MESSAGE_REQ_TYPE { MESSAGE_QUERY = 1, MESSAGE_WORLD = 2, MESSAGE_REGION = 3, MESSAGE_REGION_EX = 4,
                            MESSAGE_REGION_QUERY = 5 };
    enum QueryMode { Single = 0, Full = 1 };
    enum Tag { NORMAL_TAB = 802, SHOUT_TAB = 803, NORMAL_PANEL = 901, LIST = 902, SEND = 801, SHOUT_PANEL = 903,
               FIELD = 1001, FACE_1 = 701, PALETTE_BTN = 905, PALETTE = 9999, COLOUR_1 = 11, CLOSE = 812 };

    // One piece of a received text: an emoticon (face 1 to 5) or plain text.
    struct Piece {
        int face = 0;
        std::string text;
        bool operator==(const Piece&) const = default;
    };
    struct Parsed {
        std::vector<Piece> pieces;
        int digit = 0;  // the colour digit 1 to 7; 0 for 0, no digit or any other last byte
        int faces = 0;  // emoticon codes found
    };
    // Cuts a received text into codes and text, without its trailing colour digit (only an ASCII
    // digit is taken off; any other last character is shown).
    static Parsed parseText(std::string_view text);
    // The text sent for the field's text and a colour digit: valid UTF-8 without control
    // characters, at most 100 characters, then the digit; none when nothing is left to send.
    static std::optional<std::string> outgoingText(std::string_view field, int digit);
    static float rowHeight(std::string_view text);
    static std::string getCurtime(int64_t time);
    static std::string faceCode(int n) { return "/" + std::to_string(10 + n); }
    static const char* facePicture(int n);
    static eng::Color3B colourOf(int digit);

    static eng::Ptr<ChatLayer> create() { return eng::make<ChatLayer>(); }
    ChatLayer();
    ~ChatLayer() override;

    void onEnter() override;
    void onExit() override;

    void sendChatinfo(int type, const std::string& text, std::optional<int> full);
    void onMsgInRes(const nlohmann::json& res);
    void ButtonCallBack(int tag);
    void addFace(int n);
    void setMsgColor(int digit);
    void addListItem(const nlohmann::json& info);
    eng::Ptr<fw::ui::Widget> initRichText(std::string_view text);

    fw::ui::Widget* byTag(int tag) const;
    fw::ui::TextField* field() const { return field_; }
    fw::ui::ListView* list() const { return list_; }
    int sendDigit() const { return sendDigit_; }

private:
    void query(int full) { sendChatinfo(MESSAGE_QUERY, "", full); }
    void selectTab(int tag);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::TextField* field_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    // The colour chosen for sending; a received message is drawn in its own digit's colour.
    int sendDigit_ = 0;
    fw::Subscription answer_;
    eng::TimerId poll_ = 0;
};
