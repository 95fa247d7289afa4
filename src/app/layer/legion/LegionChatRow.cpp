/*
 * Builds chat and bulletin rows and plays their voice recordings. makeRow loads the row layout,
 * fills in the sender, measures the text and lets textSizes or voiceSizes decide how large the
 * bubble and the row become. A voice message is text in JSON form, read by parseVoice both when
 * the row is built and again when it is played. playVoice gets the recording from a cached file or
 * a download, then playAction runs the wave pictures on the row.
 */
#include "app/layer/legion/LegionChatRow.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/MyApp.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"
#include "message.h"
#include "platform/Log.h"
#include "sdk/VoiceService.h"

namespace legionChat {

namespace {
using json = nlohmann::json;
// The length limits count bytes, not characters. The tag lets playAction find and stop an
// animation it started earlier on the same row.
constexpr size_t kMaxStr = 2000, kMaxFid = 256;
constexpr int64_t kDefaultIcon = 492;
constexpr int kWaveTag = 7105;

// Null when the widget is absent or of another type, so callers test the result before use.
template <class T>
T* as(fw::ui::Widget* root, const char* name) {
    return dynamic_cast<T*>(fw::ui::seekWidget(root, name));
}

// Every position other than 3 and 2 gets the plain member badge, 0 included.
std::string badge(int64_t pos) {
    if (pos == 3) return "Json/LegionScene/hall/map_firstmaster.png";
    if (pos == 2) return "Json/LegionScene/hall/map_secondmaster.png";
    return "Json/LegionScene/hall/map_member1.png";
}

void toast(const std::string& text) {
    if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showMsgBox(text);
    else app().showMsgTips(text);
}

// The first card gives the head. No cards, an unknown kind or a row without an icon all lead to
// the default icon.
int64_t iconOf(const json& cards) {
    if (!cards.is_array() || cards.empty()) return kDefaultIcon;
    const auto* row = db::cardDef().row(plat::jsonInt(cards[0], "ID"));
    return row ? row->intOr("icon", kDefaultIcon) : kDefaultIcon;
}
}  // namespace

std::optional<VoiceText> parseVoice(const std::string& msg) {
    // Parsing runs with exceptions off: broken text yields a discarded value, which is no object
    // and so ends here.
    const json j = json::parse(msg, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    VoiceText v;
    // A missing str counts as empty, but one of the wrong type rejects the message. A fid of the
    // wrong type is merely left empty.
    if (j.contains("str")) {
        if (!j["str"].is_string()) return std::nullopt;
        v.str = j["str"].get<std::string>();
    }
    if (j.contains("fid") && j["fid"].is_string()) v.fid = j["fid"].get<std::string>();
    if (v.str.size() > kMaxStr || v.fid.size() > kMaxFid) return std::nullopt;
    // dt: an integer 1 to 30, as a number or as a decimal string with nothing around it.
    const json& dt = j.value("dt", json());
    int64_t d = 0;
    if (dt.is_number_integer()) d = dt.get<int64_t>();
    else if (dt.is_string()) {
        const std::string s = dt.get<std::string>();
        // Checking length and digits first means stoll cannot throw. "07" passes as 7, while "+5",
        // " 5" and "031" are refused.
        if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        d = std::stoll(s);
    } else {
        return std::nullopt;
    }
    if (d < 1 || d > 30) return std::nullopt;
    v.dt = static_cast<int>(d);
    return v;
}

// dt goes out as a decimal string, one of the two forms parseVoice accepts: str hi, fid a and dt 5
// give {"str":"hi","fid":"a","dt":"5"}.
std::string writeVoice(const VoiceText& v) {
    // Members in this order; the writer escapes what the recognised text holds.
    return "{\"str\":" + json(v.str).dump() + ",\"fid\":" + json(v.fid).dump() + ",\"dt\":" + json(std::to_string(v.dt)).dump() + "}";
}

// For w = 1000 the text wraps to ceil(1000 / 440) = 3 lines, so textH is 72, the bubble 480 by 88
// and rowH 152. Two lines give textH 48, which stays under the limit, and rowH remains 0.
Sizes textSizes(float w) {
    Sizes s;
    s.textH = std::ceil(w / kWrap) * kLine;
    const float cw = std::min(w, kWrap);
    s.bubbleW = cw + 40;
    s.bubbleH = s.textH + 16;
    if (s.textH > 71) s.rowH = s.textH + 80;
    return s;
}

// The play button grows by 12 a second. The height is taken from the measured width before w is
// adjusted, so widening the bubble does not change the line count.
Sizes voiceSizes(float w, int dt) {
    Sizes s;
    const float e = 12.0f * static_cast<float>(dt);
    s.voiceW = 72 + e;
    s.textH = std::ceil(w / kWrap) * kLine;
    // The bubble has to hold the play button: 10 seconds give e = 120, so a text of width 150 is
    // raised to 240 and the bubble to 280. At 30 seconds the floor is 480, beyond kWrap, and it
    // wins over the wrap limit.
    if (w < e + 100) w = e + 120;
    else if (w > kWrap) w = kWrap;
    s.bubbleW = w + 40;
    s.bubbleH = s.textH + 48;
    if (s.textH > 47) s.rowH = s.textH + 110;
    return s;
}

// Measures with a throwaway label, so the result follows the real font; empty text is 0 without
// creating one.
float textWidth(const std::string& text) {
    if (text.empty()) return 0;
    auto l = eng::Label::create(text, TTF_FILE::FZY4, 20);
    return l->getContentSize().width;
}

// Outer rows take head and badge from the message's sender, inner rows from the member list.
// Returns null when the layout fails to load, which callers must check.
eng::Ptr<fw::ui::Widget> makeRow(const json& msg, bool outer, const json* members) {
    auto row = app().loadCCSJsonFile(kRowLayout);
    if (!row) return nullptr;
    const json& sender = plat::jsonObject(msg, "Sender");
    int64_t icon = kDefaultIcon, pos = 1;
    if (outer) {
        icon = iconOf(plat::jsonArray(sender, "Cards"));
        pos = plat::jsonInt(sender, "Position");
        const json& clan = plat::jsonObject(msg, "ClanInfo");
        if (auto* t = as<fw::ui::Text>(row.get(), "level")) t->setString(std::to_string(plat::jsonInt(clan, "Level")));
        if (auto* t = as<fw::ui::Text>(row.get(), "legionName")) t->setString(plat::jsonText(clan, "Name"));
    } else {
        for (const char* n : {"levelBg", "legionName", "level"})
            if (auto* w = fw::ui::seekWidget(row.get(), n)) w->setVisible(false);
        if (members && members->is_array())
            for (const auto& m : *members)
                if (plat::jsonInt(m, "Uin") == plat::jsonInt(sender, "Uin") && plat::jsonInt(m, "WorldId") == plat::jsonInt(sender, "WorldId") &&
                    !plat::jsonArray(m, "Cards").empty()) {
                    icon = iconOf(plat::jsonArray(m, "Cards"));
                    pos = plat::jsonInt(m, "Position");
                    break;
                }
    }
    if (auto* head = as<fw::ui::ImageView>(row.get(), "headPic")) head->loadTexture("photo/smallicon/normal/" + std::to_string(icon) + ".png");
    if (auto* b = as<fw::ui::ImageView>(row.get(), "positionPic")) b->loadTexture(badge(pos));
    if (auto* t = as<fw::ui::Text>(row.get(), "roleName")) t->setString(plat::jsonText(sender, "Name"));

    const float width = eng::director().getWinSize().width;
    auto* bubble = fw::ui::seekWidget(row.get(), "msgBg");
    auto* bg = fw::ui::seekWidget(row.get(), "bg");
    auto* unread = fw::ui::seekWidget(row.get(), "unreadTips");
    auto label = eng::make<fw::ui::Text>();
    label->setName("msgText");
    label->setFontName(TTF_FILE::FZY4);
    label->setFontSize(20);
    label->setTextHorizontalAlignment(eng::HAlign::Left);
    label->setTextVerticalAlignment(eng::VAlign::Top);
    label->setAnchorPoint({0, 1});
    // Taken before place can resize the row, since this height is used whenever the sizes leave
    // rowH at 0.
    const float rowH0 = row->getContentSize().height;
    // Positions count up from the row's foot, so everything is set from rowH - top. A taller row
    // therefore keeps the text at the same distance from its upper edge.
    auto place = [&](const Sizes& s, float top) {
        if (bubble) bubble->setContentSize({s.bubbleW, s.bubbleH});
        const float rowH = s.rowH > 0 ? s.rowH : rowH0;
        if (s.rowH > 0) {
            row->setContentSize({width, rowH});
            if (bg) bg->setContentSize({width - 30, s.rowH - 5});
        }
        label->setTextAreaSize({450, s.textH});
        label->setPosition(155, rowH - top);
        if (bubble) bubble->setPosition(140, rowH - top - s.bubbleH + 8);
    };
    const int64_t kind = plat::jsonInt(msg, "MsgType");
    const std::string text = plat::jsonText(msg, "Msg");
    // MsgType 0 is a text and 1 a voice message; other kinds show just the sender.
    if (kind == 0) {
        const std::string shown = text.empty() ? "null" : text;
        label->setString(shown);
        place(textSizes(textWidth(shown)), 60);
        if (unread) unread->setVisible(false);
    } else if (kind == 1) {
        const auto voice = parseVoice(text);
        // A voice text that cannot be read becomes an ordinary text row with the error wording,
        // and its play button gets no listener.
        if (!voice) {
            label->setString("Voice message format error");
            place(textSizes(textWidth("Voice message format error")), 60);
            if (unread) unread->setVisible(false);
        } else {
            const Sizes s = voiceSizes(textWidth(voice->str), voice->dt);
            const float e = 12.0f * static_cast<float>(voice->dt);
            if (auto* v = fw::ui::seekWidget(row.get(), "voiceBtn")) {
                v->setContentSize({s.voiceW, 36});
                v->setVisible(true);
                v->setTouchEnabled(true);
                // The listener hangs on a child of the row, so it holds the row by raw pointer; a
                // counted one would form a cycle. The message is captured by copy because the
                // caller's may be gone by the time of a tap.
                fw::ui::Widget* r = row.get();
                v->addClickEventListener([r, msg, outer](fw::ui::Widget*) { playVoice(r, msg, outer); });
            }
            if (auto* t = as<fw::ui::Text>(row.get(), "timeTips")) t->setString(std::to_string(voice->dt) + "\"");
            // Shifted by the same amount the button grew, so the mark keeps its distance from the
            // button's end.
            if (unread) unread->setPositionX(unread->getPositionX() + e);
            label->setString(voice->str);
            place(s, 95);
        }
    } else {
        if (bubble) bubble->setVisible(false);
        if (unread) unread->setVisible(false);
        return row;
    }
    row->addChild(label, 3);
    return row;
}

// Runs dt + 1 steps of one second. For dt = 3 the waves go none, one, two, none, and after 4
// seconds both are shown again.
void playAction(fw::ui::Widget* row, int dt) {
    auto* one = fw::ui::seekWidget(row, "pic_1");
    auto* two = fw::ui::seekWidget(row, "pic_2");
    if (!one || !two) return;
    // A second tap restarts the waves instead of letting two sequences fight over the same
    // pictures.
    row->stopActionByTag(kWaveTag);
    eng::Ptr<fw::ui::Widget> a(one), b(two);
    std::vector<eng::ActionPtr> steps;
    for (int i = 0; i <= dt; ++i) {
        steps.push_back(eng::callFunc([a, b, i] {
            if (i % 3 == 0) a->setVisible(false), b->setVisible(false);
            else if (i % 3 == 1) a->setVisible(true);
            else b->setVisible(true);
        }));
        steps.push_back(eng::delayTime(1.0));
    }
    steps.push_back(eng::callFunc([a, b] { a->setVisible(true), b->setVisible(true); }));
    auto seq = eng::sequenceOf(std::move(steps));
    seq->setTag(kWaveTag);
    row->runAction(seq);
}

// Returns silently without a manager or with an unreadable message; disabled voice is told to the
// player.
void playVoice(fw::ui::Widget* row, const json& msg, bool outer) {
    const auto& p = currentMainPlayer();
    legionMgr* m = p ? p->getLegionMgr() : nullptr;
    if (!m) return;
    if (!m->isVoiceEnable()) {
        toast(MESSAGE_TIPS("VOICE_NOT_ENABLE"));
        return;
    }
    const auto voice = parseVoice(plat::jsonText(msg, "Msg"));
    if (!voice) return;
    const int64_t id = plat::jsonInt(msg, "Id");
    const std::string path = outer ? m->getOutterVoicePath(id) : m->getInnerVoicePath(id);
    // The download may finish after the list has dropped the row, so the closure keeps the row
    // alive until then.
    eng::Ptr<fw::ui::Widget> keep(row);
    auto play = [keep, path, dt = voice->dt] {
        sdk::voiceService().playRecordedFile(path);
        playAction(keep.get(), dt);
        if (auto* unread = fw::ui::seekWidget(keep.get(), "unreadTips")) unread->setVisible(false);
    };
    if (legionMgr::isVoiceMsgExists(path)) return play();
    // Written under a temporary name and renamed once whole: a broken download is never cached.
    const std::string part = path + ".part";
    sdk::voiceService().downloadRecordedFile(voice->fid, part, [play, path, part](bool ok) {
        // The error code forms keep the file calls from throwing inside the callback. A failed
        // rename is handled like a failed download: the part file is removed and the player told.
        std::error_code ec;
        if (ok) std::filesystem::rename(part, path, ec);
        if (!ok || ec) {
            std::filesystem::remove(part, ec);
            toast(MESSAGE_TIPS("VOICE_DOWNLOAD_FAIL"));
            return;
        }
        play();
    });
}

}  // namespace legionChat
