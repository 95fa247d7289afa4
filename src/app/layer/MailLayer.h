#pragma once
// The mailbox: the mails of the mailbox model with a gauge of how full the box is, a mail's text
// and attachments in a panel over the list, receiving one mail or all of them, and the received
// attachments floating up one after another. A content layer of the home scene.
#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class MailMgr;

class MailLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/MailLayer/MailLayer.csb";
    static constexpr const char* kRowLayout = "Json/MailLayer/MailTemplate.csb";
    static constexpr const char* kPanelLayout = "Json/MailLayer/MailRTemplate.csb";
    static constexpr const char* kBg1 = "Json/MailLayer/bg_01.png";
    static constexpr const char* kBg2 = "Json/MailLayer/bg_02.png";
    static constexpr const char* kStamina = "Json/MainFrame/button_spirit_normal.png";
    static constexpr int kPanelZ = 5;
    static constexpr double kReceiveLock = 0.8, kItemLock = 0.1, kFloatStep = 0.3;

    static eng::Ptr<MailLayer> create() { return eng::make<MailLayer>(); }
    MailLayer();
    ~MailLayer() override;

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override { action(); }
    void onEnter() override;
    void onExit() override;

    void updataList();
    void getMail(const nlohmann::json& answer);
    void initGoodsUi(const nlohmann::json& mail);
    void showReward(const nlohmann::json& item, double delay);
    // When attachment i (from 1) of the (m + 1)-th received mail, one of k, floats up.
    static double floatDelay(int m, int k, int i);
    // Whether the attachment panel lists the attachment (kinds 1 to 4, id and count above 0).
    static bool isListed(const nlohmann::json& item);

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* goodsPanel() const { return goods_; }

private:
    MailMgr* model() const;
    void drawRow(const nlohmann::json& mail);
    void addGoodsItem(const nlohmann::json& item);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* list_ = nullptr;
    fw::ui::Widget* goods_ = nullptr;
    fw::ui::Widget* goodsList_ = nullptr;
    eng::Ptr<fw::ui::Widget> rowModel_, itemModel_;
    fw::Subscription updated_, received_;
};

void installSocialSubsystem();
