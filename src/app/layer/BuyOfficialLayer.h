#pragma once
// The official-rank window of the manor: the purchase page (progress towards the next rank and
// the ranks to buy, next first and held last, one buy button where the exploit suffices) and the
// privilege pages of every rank, built at their first visit. It reads and buys through the
// manor model of the visit that opened it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"

class ConfirmBoxLayer;
class Manor;
namespace fw::ui {
class Widget;
}

class BuyOfficialLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/Manor/BuyOfficial.json";
    static constexpr const char* kItemLayout = "Json/Manor/ChopItem.json";
    static constexpr const char* kBuyTitle = "Json/Manor/guanyin.png";
    static constexpr const char* kPrivilegeTitle = "Json/Manor/tequan.png";
    static constexpr float kTurnDrag = 50;
    static constexpr int kLineSize = 25;

    static eng::Ptr<BuyOfficialLayer> create(Manor& manor) { return eng::make<BuyOfficialLayer>(manor); }
    explicit BuyOfficialLayer(Manor& manor);
    ~BuyOfficialLayer() override;

    void setCloseEvent(std::function<void()> action) { onClose_ = std::move(action); }
    // Rebuilds the purchase list and the progress block.
    void refresh();

    // The rank ids of the purchase list in their order: those above the current rank, then the others.
    static std::vector<int64_t> listOrder(const std::vector<int64_t>& ranks, int64_t current);

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const char* name) const;
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    bool privilegeBuilt() const { return privilegeBuilt_; }
    int privilegeBuilds() const { return privilegeBuilds_; }

private:
    void showBuyPage();
    void showPrivilegePage();
    void buildPrivilegePages();
    void fillPage(fw::ui::Widget* page, int64_t rank);
    void onBuy(int64_t rank);
    void turn(int step);

    Manor& manorMngr_;
    fw::ui::Widget* root_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    bool privilegeBuilt_ = false;
    int privilegeBuilds_ = 0;
    std::function<void()> onClose_;
};
