#pragma once
// The legion hall: the information, member and chat pages, the application panel, the member
// detail panel with the office actions behind confirm boxes, the shared edit box, and the
// broadcast list; the inner chat is polled every 3 s while the hall lives.
#include <nlohmann/json.hpp>

#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class ListView;
class TextField;
}  // namespace fw::ui
class legionMgr;

class LegionHallLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/LegionHallLayer.json";
    static constexpr const char* kApplyLayout = "Json/LegionScene/ApplyLayer.json";
    static constexpr const char* kDetailLayout = "Json/LegionScene/TeamDetail.json";
    static constexpr const char* kMemberRow = "Json/LegionScene/Memberlist.json";
    static constexpr const char* kApplyRow = "Json/LegionScene/Applylist.json";
    static constexpr double kPoll = 3.0;
    static constexpr size_t kListCap = 30;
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
    fw::SubscriptionBag subs_;
};
