#pragma once
// The mall: diamond packs (real money), items (diamonds) and daily-reset packs (real money, hidden
// under CONFIG_TEN_XR_FLAG) in tabs, a buy panel, the VIP level with the way to the next one, the
// VIP privilege pages, and the shop girl. Phones buy through charge orders, the desktop build with
// the shop's own request; the server decides and its answers redraw the screen.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "app/data/shopData.h"
#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class CheckBox;
class ListView;
class PageView;
}  // namespace fw::ui

class mallLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/MallLayer/MallLayer.json";
    static constexpr const char* kVoucherItem = "Json/MallLayer/Diamond.json";
    static constexpr const char* kToolItem = "Json/MallLayer/Stuff.json";
    static constexpr const char* kPackItem = "Json/MallLayer/Holiday.json";
    static constexpr const char* kHolidayTop = "Json/MallLayer/HolidayTopBg.png";
    static constexpr const char* kYuan = "Json/MallLayer/yuan.png";
    static constexpr const char* kDiamondMark = "photo/moneyIcon2/money3.png";
    static constexpr const char* kNoPicture = "photo/shopIcon/6480.png";
    static constexpr int VALUABLE = 5;
    static constexpr int kPackGiftType = 11, kMallTag = 3;
    static constexpr double kSpeechHold = 2, kSpeechFade = 1, kRewardStep = 0.3;
    static constexpr float kSwipe = 50;

    static eng::Ptr<mallLayer> create() { return eng::make<mallLayer>(); }
    mallLayer();

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void pressTab(int type);
    int currentTab() const { return curType_; }
    void openBuyPanel(int type, int64_t id);
    void pressBuy();
    void onShopUpdate(const nlohmann::json& answer);
    void onHolidayGift(const nlohmann::json& answer);
    void drawVip();
    void showPrivilege(bool on);
    void tapGirl();
    // Pack: purchases left today.
    int64_t packLeft(const db::Row& pack) const;

    fw::ui::Widget* widget(const char* name) const;
    // A widget of the buy panel (its names repeat in the list's items).
    fw::ui::Widget* panelWidget(const char* name) const;
    fw::ui::ListView* goodsList() const { return list_; }
    fw::ui::PageView* pageView() const { return pages_; }
    size_t builtPages() const { return builtPages_; }
    int64_t buyPanelGoods() const { return curGoodsId_; }

    fw::ui::Widget* uiWidget = nullptr;

private:
    void buildList();
    void markBought();
    fw::ui::Widget* addGoodsItem(int type, const db::Row& row);
    fw::ui::Widget* addPackItem(const db::Row& pack);
    void buildPages(size_t upTo);
    void fillPage(fw::ui::Widget* page, const db::Row& vip);
    void turnPage(int step);
    void say(const char* image);

    shopData* shop_ = nullptr;
    shopData::Goods allGoods_;
    int curType_ = shopData::VOUCHER;
    int buyType_ = shopData::VOUCHER;
    int64_t curGoodsId_ = 0, buyNum_ = 1;
    // The pack whose purchase was sent last: its charge outcome floats its rewards.
    const db::Row* curbuyItem_ = nullptr;
    std::map<int64_t, nlohmann::json> curInfos_;
    std::vector<const db::Row*> vipInfoList_;
    std::array<fw::ui::CheckBox*, 6> tabs_{};
    fw::ui::ListView* list_ = nullptr;
    fw::ui::PageView* pages_ = nullptr;
    size_t builtPages_ = 0;
    int girlTaps_ = 0;
    fw::Subscription shopSub_, holidaySub_;
};

// Registers the mall and the two card screens.
void installMallSubsystem();
