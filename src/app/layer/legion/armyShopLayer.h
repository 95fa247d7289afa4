#pragma once
// The legion shop: two tabs, the legion's goods (unlocked by the legion's level) and the
// time-limited goods (with a limit per item); every purchase is one item, paid in contribution
// and confirmed in a small panel.
#include <nlohmann/json.hpp>

#include <string>

#include "app/data/db/RewardItem.h"
#include "app/data/legionMgr.h"
#include "app/layer/ContentLayer.h"
#include "engine/Types.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class ListView;
}

class armyShopLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/ArmyShop.json";
    static constexpr const char* kRowLayout = "Json/LegionScene/ShopOne.csb";
    static constexpr const char* kNine = "Json/LegionScene/nine.png";
    static constexpr const char* kCostFallback = "photo/shopIcon/6480.png";
    static constexpr double kBuyLock = 1.5, kIconRest = 0.1;
    static constexpr int kItemTipZ = 130, kArmPopupZ = 130;
    static constexpr eng::Color3B kLocked{184, 41, 17}, kOpen{81, 160, 33};
    struct TAB {
        static constexpr int ARMYSHOP = 1, LIMIT = 2;
    };

    static eng::Ptr<armyShopLayer> create() { return eng::make<armyShopLayer>(); }
    armyShopLayer();

    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    // Purchases left of a time-limited entry (may be 0 or below when the limit is spent).
    static int64_t limitLeft(const legionMgr::ShopEntry& e);

    void showTab(int tab);
    void refreshList();
    void refreshDonation();
    // A press on the buy button of list row k (from 0).
    void buy(size_t k);
    void confirmBuy();

    int curType = TAB::ARMYSHOP;
    int buyNum = 1;
    bool clicking = false;
    int64_t goodsItemIdx_ = 0;
    const legionMgr::ShopList& goodsInfo() const { return goodsInfo_; }
    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::ListView* itemList() const { return list_; }
    fw::ui::Widget* buyVerify() const { return verify_; }

private:
    legionMgr* manager() const;
    void fillRow(fw::ui::Widget* row, const legionMgr::ShopEntry& e, size_t k);
    void openItemTip(fw::ui::Widget* icon, const db::RewardItem& good);
    void onShopEvent(const nlohmann::json& e);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* verify_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    eng::Ptr<fw::ui::Widget> rowModel_;
    legionMgr::ShopList goodsInfo_;
    fw::SubscriptionBag subs_;
};
