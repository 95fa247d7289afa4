#pragma once
// The legion hall: the information, member and chat pages, the application panel, the member
// detail panel with the office actions behind confirm boxes, the shared edit box, and the
// broadcast list; the inner chat is polled every 3 s while the hall lives.
#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class ListView;
class TextField;
enum class TouchEventType;
}  // namespace fw::ui
class legionMgr;

class LegionHallLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/LegionHallLayer.json";
    static constexpr const char* kApplyLayout = "Json/LegionScene/ApplyLayer.json";
    static constexpr const char* kDetailLayout = "Json/LegionScene/TeamDetail.json";
    static constexpr const char* kMemberRow = "Json/LegionScene/Memberlist.json";
    static constexpr const char* kMineRowBg = "Json/LegionScene/hall/map_mine.png";
    static constexpr const char* kApplyRow = "Json/LegionScene/Applylist.json";
    static constexpr double kPoll = 3.0;
    static constexpr size_t kListCap = 30;
    static constexpr double kNoticeStep = 0.03, kChatStep = 0.05, kScrollDown = 0.5;
    static constexpr int kMinVoice = 2, kMaxVoice = 30, kBusyZ = 60;
    // The busy indicator gives up on a voice upload or recognition that never ends.
    static constexpr double kVoiceTimeout = 15.0;
    struct PAGE {
        static constexpr int INFO = 1, MEMBER = 2, CHAT = 3;
    };
    struct EDIT {
        static constexpr int NOTICE = 1, DECLARE = 2, CHATSEND = 3, SENDNOTICE = 4;
    };

    static eng::Ptr<LegionHallLayer> create() { return eng::make<LegionHallLayer>(); }
    LegionHallLayer();

    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    void setPage(int page);
    void setLegionInfo();
    void legionOptRsp(int64_t optType);
    void openPlayerTeamInfo(const nlohmann::json& record);
    void openEdit(int kind);
    void editDone();
    // A touch phase on a record button (LegionHallVoice.cpp); outer: the broadcast's.
    void sendVoiceMsg(fw::ui::TouchEventType phase, bool outer);
    bool isRecording() const { return recording_; }
    // The busy indicator of a voice upload and its recognition.
    eng::Node* busyIndicator() const { return busy_; }

    // The online text of a member row at server time now.
    static std::string onlineText(const nlohmann::json& member, int64_t now);
    // The office buttons the viewer sees on a record, by name.
    static std::vector<std::string> officeButtons(int viewer, const nlohmann::json& record);
    // The bar's percent and text of a legion's experience.
    static std::pair<float, std::string> expBar(int64_t level, int64_t exp);

    fw::ui::Widget* hall() const { return hall_; }
    fw::ui::Widget* applyPanel() const { return apply_; }
    fw::ui::Widget* detail() const { return detail_; }
    fw::ui::Widget* widget(const char* name) const;
    fw::ui::ListView* memberList() const { return members_; }
    fw::ui::ListView* chatList() const { return chat_; }
    fw::ui::ListView* noticeList() const { return notice_; }
    fw::ui::TextField* editInput() const { return editInput_; }
    int duties = 1;
    int page = PAGE::INFO;

private:
    legionMgr* manager() const;
    void rebuildApplys();
    void addMemberRow(const nlohmann::json& m);
    void refreshchatList(size_t begin);
    void refreshNoticeList(size_t begin);
    void confirm(const std::string& text, std::function<void()> action);
    void toast(const std::string& text);
    // Rows come in one at a time, in arrival order, so a large batch spreads over frames.
    void drainNotice();
    void drainChat();
    void wireVoiceButtons();
    void uploadVoice(bool outer, int dt);
    void showBusy();
    void hideBusy();

    fw::ui::Widget* hall_ = nullptr;
    fw::ui::Widget* apply_ = nullptr;
    fw::ui::Widget* detail_ = nullptr;
    fw::ui::ListView* members_ = nullptr;
    fw::ui::ListView* applys_ = nullptr;
    fw::ui::ListView* chat_ = nullptr;
    fw::ui::ListView* notice_ = nullptr;
    fw::ui::TextField* editInput_ = nullptr;
    nlohmann::json legion_ = nlohmann::json::object();
    nlohmann::json Applys = nlohmann::json::array(), Members = nlohmann::json::array();
    int editKind_ = 0;
    int applyGen_ = 0;
    size_t pollTimer_ = 0;
    std::deque<nlohmann::json> noticeQueue_, chatQueue_;
    bool noticeDraining_ = false, chatDraining_ = false;
    bool recording_ = false;
    int64_t recordStart_ = 0;
    int voiceGen_ = 0;  // a voice send's completions count only while it is the current one
    eng::Node* busy_ = nullptr;
    std::shared_ptr<char> life_ = std::make_shared<char>();
    fw::SubscriptionBag subs_;
};
