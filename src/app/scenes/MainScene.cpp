#include "app/scenes/MainScene.h"

#include "app/MyApp.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "message.h"
#include "platform/Clock.h"

namespace {
constexpr int kContentZ = 20;
}

MainScene::MainScene() {
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, 200);
    confirm->hideConfirmBoxLayer();
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey();
    });
}

std::function<bool()>& MainScene::exitGameHook() {
    static std::function<bool()> hook;
    return hook;
}

void MainScene::showContent(const std::string& name, int regIndex) {
    if (name == layerName_) return;
    layerName_ = name;
    ++contentChanges_;
    if (content_) {
        // The leaving layer's leave action: it goes before the next one comes.
        content_->removeFromParent();
        content_ = nullptr;
    }
    auto layer = eng::Layer::create();
    layer->setName(name);
    const auto size = getContentSize();
    auto label = eng::Label::create(regIndex ? name + " " + std::to_string(regIndex) : name, TTF_FILE::FZY4, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2);
    layer->addChild(label);
    content_ = layer.get();
    addChild(layer, kContentZ);
}

void MainScene::showMainLayer() {
    showContent("MainLayer");
    app().getLayerManager().setState(layerManager::STATE::MAIN);
}
void MainScene::showTeamLayer() { showContent("TeamLayer"); }
void MainScene::showCureLayer() { showContent("CureLayer"); }
void MainScene::showTaskLayer() { showContent("TaskLayer"); }
void MainScene::showStrenLayer() { showContent("StrenLayer"); }
void MainScene::showMallLayer() { showContent("MallLayer"); }
void MainScene::showCardScoreLayer() { showContent("CardScoreLayer"); }
void MainScene::showNorBattleLayer() { showContent("NorBattleLayer"); }
void MainScene::showNaIncidentLayer() { showContent("NaIncidentLayer"); }
void MainScene::showSignInLayer() { showContent("SignInLayer"); }
void MainScene::showNaInvasionLayer() { showContent("NaInvasionLayer"); }
void MainScene::showWheelSurfLayer() { showContent("WheelSurfLayer"); }
void MainScene::showExecutionLayer() { showContent("ExecutionLayer"); }
void MainScene::showMonthCardLayer() { showContent("MonthCardLayer"); }
void MainScene::showSuperMonthCardLayer() { showContent("SuperMonthCardLayer"); }
void MainScene::showDimensionAltarLayer() { showContent("DimensionAltarLayer"); }
void MainScene::showDimensionRankLayerLayer() { showContent("DimensionRankLayer"); }
void MainScene::showFundLayer() { showContent("FundLayer"); }
void MainScene::showRegActivityLayer(int index) { showContent("RegActivityLayer", index); }
void MainScene::showMonthFundLayer() { showContent("MonthFundLayer"); }
void MainScene::showDoubleElevenLayer() { showContent("DoubleElevenLayer"); }
void MainScene::showMailLayer() { showContent("MailLayer"); }

void MainScene::showMessageBox(const std::string& text) { msgBox->showText(text); }

void MainScene::showConfirmBox(const std::string& text, std::function<void()> confirm) {
    if (confirmBox->isShown()) return;
    confirmBox->showConfirmMessageBox(text, std::move(confirm));
}

void MainScene::onBackKey() {
    const int64_t now = plat::clock().unixTime();
    if (now - lastBackPress_ < 2) return;
    lastBackPress_ = now;
    const auto& hook = exitGameHook();
    if (hook && hook()) return;
    showConfirmBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] { app().exit(); });
}
