#pragma once
// One chat or bulletin row: the sender's head, office badge and name (with the legion on outer
// rows), a text bubble sized to the text, or a voice bubble with its duration and recognised
// text. Player texts are set as plain label strings, never as markup.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/Ref.h"

namespace fw::ui {
class Widget;
}

namespace legionChat {

inline constexpr const char* kRowLayout = "Json/LegionScene/BulletinOne.json";
inline constexpr float kWrap = 440, kLine = 24;

// The voice text of a voice message: str, fid and dt (whole seconds 1 to 30); nullopt when it is
// not an object with a well-formed dt, or str or fid is too long.
struct VoiceText {
    std::string str, fid;
    int dt = 0;
};
std::optional<VoiceText> parseVoice(const std::string& msg);
std::string writeVoice(const VoiceText& v);

// Bubble and row sizes of a text of pixel width w (text rows) or of a voice message.
struct Sizes {
    float bubbleW = 0, bubbleH = 0, textH = 0, rowH = 0;  // rowH 0: the row model's height
    float voiceW = 0;
};
Sizes textSizes(float w);
Sizes voiceSizes(float w, int dt);
// The pixel width of a text on one line in the chat font at size 20.
float textWidth(const std::string& text);

// `members`: the hall's member list, which gives inner rows their head and badge. A voice row's
// bubble plays its recording when released (playVoice).
eng::Ptr<fw::ui::Widget> makeRow(const nlohmann::json& msg, bool outer, const nlohmann::json* members);
// Plays a voice row's recording: from the cache, else downloaded into it once; then the bubble's
// animation and the unread mark goes.
void playVoice(fw::ui::Widget* row, const nlohmann::json& msg, bool outer);
// The bubble's waves for a recording of dt seconds: none, one, two, none, … then both at rest.
void playAction(fw::ui::Widget* row, int dt);

}  // namespace legionChat
