#pragma once
// The enlistment screen of a player without a legion: the legions page by page, the search by
// name, applications and their withdrawal, the creation panel, and the public bulletins.
#include <optional>
#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class ListView;
class TextField;
}  // namespace fw::ui
class legionMgr;

class enlistLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/Enlist.json";
    static constexpr const char* kRowLayout = "Json/LegionScene/LegionOne.json";
    static constexpr const char* kBulletinLayout = "Json/LegionScene/BulletinOne.json";
    static constexpr double kRowStep = 0.05, kRowLock = 1.0;

    static eng::Ptr<enlistLayer> create() { return eng::make<enlistLayer>(); }
    enlistLayer();

    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    // The creation checks in their order: the first failure's toast, nothing when all pass.
    static std::optional<std::string> createCheck(int64_t roleLevel, const std::string& name, int64_t owned);
    // "%02d小时" (left out at 0 h) followed by "%02d分钟" for s seconds.
    static std::string cdText(int64_t seconds);

    void showTab(bool legions);
    void nextPage();
    void prePage();
    void search();
    void createLegion();

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const char* name) const;
    fw::ui::TextField* searchInput() const { return searchInput_; }
    fw::ui::TextField* nameInput() const { return nameInput_; }
    fw::ui::ListView* legionRows() const { return legionList_; }
    fw::ui::ListView* bulletinRows() const { return bulletinList_; }
    int curPage = 0, maxPage = -1, markIdx = 1;

private:
    legionMgr* manager() const;
    void onQueryLegion(bool got);
    void onApply(int64_t state);
    void refreshBulletinList();
    void addLegionRow(const nlohmann::json& info);
    void chooseMark(int k);
    void toast(const std::string& text);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::ListView* legionList_ = nullptr;
    fw::ui::ListView* bulletinList_ = nullptr;
    fw::ui::TextField* searchInput_ = nullptr;
    fw::ui::TextField* nameInput_ = nullptr;
    fw::SubscriptionBag subs_;
    // Bumped on every rebuild: row additions still waiting from an older one are dropped.
    int generation_ = 0, bulletinGen_ = 0;
};
