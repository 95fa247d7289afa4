#pragma once
// The holiday web event screen: daily tasks, the rush shop, the points shop and the charge
// rebate, drawn from the design rows whose windows are open and the last server answer; claims,
// shop purchases with their currency checks and confirm, pack charges through the buy panel, and
// reward tips for the item whose answer came back.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/data/db/RewardItem.h"
#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class DoubleElevenMgr;
class WebEventData;
class MessageBoxLayer;
namespace db {
class Row;
}
namespace fw::ui {
class CheckBox;
class ListView;
}

class DoubleElevenLayer : public ContentLayer {
public:
    enum Tab { DAILY = 1, LIMIT = 2, INTEGRAL = 3, REBATE = 4 };
    static constexpr const char* kLayout = "Json/DoubleElevenLayer/DoubleEleven.json";
    static constexpr const char* kGiftItem = "Json/DoubleElevenLayer/GiftItem.json";
    static constexpr const char* kShopItem = "Json/DoubleElevenLayer/ShopItem.json";
    static constexpr int64_t kAlwaysClaimable = 14;  // daily tasks up to this id: claimable at any progress

    struct Task {
        int64_t bought = 0, reached = 0;
    };
    struct Info {
        int64_t Type = 0, self_bought = 0, total_bought = 0;
    };
    // The item whose claim or purchase was confirmed last: its id and its reward triples 1 to 3.
    struct Pending {
        int64_t id = 0;
        std::vector<db::RewardItem> rewards;
    };

    static eng::Ptr<DoubleElevenLayer> create() { return eng::make<DoubleElevenLayer>(); }
    DoubleElevenLayer();

    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    void pressTab(int tab);
    void redraw();
    int selType() const { return selType_; }
    bool rebateShowsPacks() const { return curActivity_; }
    fw::ui::Widget* widget(const char* name) const;
    fw::ui::ListView* giftList() const { return gifts_; }
    fw::ui::ListView* shopList() const { return shop_; }
    const std::optional<Pending>& pending() const { return curbuyItem_; }
    MessageBoxLayer* msgBox = nullptr;

    // "X" + short count: 1,000,000 and up in M, 10,000 and up in K, in the shortest decimal form.
    static std::string shortCount(int64_t n);
    // The remaining count of a pack: buyNum less its purchases when a record of type 5 or 8 has it.
    static int64_t packLeft(const db::Row& pack, const Info* info);
    // A shop row's personal and world counts.
    static std::pair<int64_t, int64_t> shopLeft(const db::Row& row, const Info* info);
    // The owned amount of a checked currency; nullopt for a currency not checked.
    static std::optional<int64_t> owned(int64_t costType);

private:
    void buildHeader();
    void drawTab();
    void drawDaily();
    void drawRebate();
    void drawShop(int giftType);
    // A gift-list row; `kind` 1 daily task, 4 rebate task, 0 pack.
    void addGiftRow(const db::Row& row, int kind, int packIdx);
    void addShopRow(const db::Row& row);
    void fillRewards(fw::ui::Widget* item, const std::vector<db::RewardItem>& rewards);
    void openBuyPanel(const db::Row& pack, int packIdx);
    void confirmBuyPanel();
    void setTabDot(bool on);
    static std::vector<db::RewardItem> rewardsOf(const db::Row& row, int count);

    DoubleElevenMgr* mgr_ = nullptr;
    WebEventData* web_ = nullptr;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::ListView *gifts_ = nullptr, *shop_ = nullptr;
    std::map<int, fw::ui::CheckBox*> tabs_;
    int selType_ = DAILY;
    std::map<int64_t, Task> curmsg_;
    std::map<int64_t, Info> curInfos_;
    std::optional<Pending> curbuyItem_;
    int curGoodsId_ = 0;
    int buyNum_ = 1;
    bool curActivity_ = false;
    bool offered_ = false;  // a drawn row offers something (the tab's red dot)
    fw::Subscription update_;
};
