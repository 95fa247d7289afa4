#include "app/views/attackScene.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/monsterCard.h"
#include "app/data/playerCard.h"
#include "app/layer/baseRoleLayer.h"
#include "app/layer/chooseLayout.h"
#include "app/layer/guideFightLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "attackScene";
float x0() { return eng::director().getWinSize().width / 2; }
float y0() { return eng::director().getWinSize().height / 2; }

const nlohmann::json& field(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}
}  // namespace

// --- fightCard --------------------------------------------------------------------------------

fightCard::fightCard(std::shared_ptr<monsterCard> card) : card_(std::move(card)) {}
int64_t fightCard::getId() const { return card_->getId(); }
int64_t fightCard::getIconId() const { return card_->getIconId(); }
int64_t fightCard::getHp() const { return card_->getHp(); }
int64_t fightCard::getMaxHp() const { return card_->getMaxHp(); }
std::string fightCard::getState() const { return std::string(card_->getState()); }
void fightCard::setAtkStateHp(int64_t hp, int64_t maxHp) { card_->setAtkStateHp(hp, maxHp); }
int64_t fightCard::getGroupId() const {
    if (auto* p = dynamic_cast<const playerCard*>(card_.get())) return p->getGroupId();
    return card_->getId();
}
int64_t fightCard::getQuality() const { return card_->getQuality(); }
int64_t fightCard::getBorder() const { return card_->getBorder(); }
int64_t fightCard::getGrade() const { return card_->getGrade(); }
int64_t fightCard::getCareer() const { return card_->getCareer(); }
std::string fightCard::getName() const { return std::string(card_->getName()); }

// --- the view ---------------------------------------------------------------------------------

attackScene::attackScene(int sectionid_, int levelid_, int spy, int teamIdx_, int secType_)
    : baseAtkView(effects_, cutIns_, *this, spy), sectionid(sectionid_), levelid(levelid_), teamIdx(teamIdx_),
      secType(secType_), effects_(this), cutIns_(this) {
    setName("AttackView");
    const db::Row* stage = db::tollgateDef().row(levelid);
    const int64_t bg = stage ? stage->intOr("levelbgid") : 0;
    auto night = eng::Sprite::create(Common::getNightBgByLevelId(bg));
    auto day = eng::Sprite::create(Common::getDayBgByLevelId(bg));
    for (auto* s : {night.get(), day.get()}) s->setPosition(x0(), y0());
    day->setOpacity(0);
    addChild(night.get(), -3);
    addChild(day.get(), -2);
    nightBg_ = night.get();
    dayBg_ = day.get();
    layout_ = fw::ui::loadLayout(kBattleLayout);
    if (layout_) addChild(layout_.get());
    heroTemplate_ = fw::ui::loadLayout(kHeroLayout);
    enemyTemplate_ = fw::ui::loadLayout(kEnemyLayout);
    effects_.loadAtKSceneEffect(bg);
}

attackScene::~attackScene() { exitFight(); }

bool attackScene::isBossStage() const {
    const db::Row* stage = db::tollgateDef().row(levelid);
    return stage && stage->intOr("type") == 1;
}

void attackScene::onEnter() {
    eng::Scene::onEnter();
    if (entered_) return;
    entered_ = true;
    // The campaign model decodes the stage answers; the fight hears them as its events.
    auto player = currentMainPlayer();
    if (levelManager* levels = player ? player->getLevelManager() : nullptr)
        answerSub_ = levels->addEventListener(EVENT_CODE::UPDATELEVELSEL,
                                              [this](const fw::EventRecord& e) { onFightRes(plat::jsonObject(e, "data")); });
    else
        PLOG_WARN(kTag) << "no campaign model; the fight hears no answers";
    enterFight();
}

void attackScene::onExit() {
    answerSub_.reset();
    exitFight();
    eng::Scene::onExit();
}

baseRoleLayer* attackScene::cardView(int index) const {
    for (const auto& v : views_)
        if (v->getIndex() == index) return v.get();
    return nullptr;
}

// --- mode hooks -------------------------------------------------------------------------------

std::vector<BattleCard*> attackScene::ownTeam() {
    ownCards_.clear();
    std::vector<BattleCard*> out;
    auto player = currentMainPlayer();
    if (cardManager* cm = player ? player->getCardManager() : nullptr)
        for (const auto& c : cm->getTeamByIndex(teamIdx)) {
            if (!c) continue;
            ownCards_.push_back(std::make_unique<fightCard>(c));
            out.push_back(ownCards_.back().get());
        }
    return out;
}

// The stage's enemies as the campaign model makes them, in board order.
std::vector<BattleCard*> attackScene::enemyTeam() {
    enemyCards_.clear();
    std::vector<BattleCard*> out;
    auto player = currentMainPlayer();
    levelManager* levels = player ? player->getLevelManager() : nullptr;
    if (!levels) return out;
    for (auto& card : levels->createMonster(levelid)) {
        if (!card) continue;
        enemyCards_.push_back(std::make_unique<fightCard>(std::move(card)));
        out.push_back(enemyCards_.back().get());
    }
    return out;
}

void attackScene::playFightMusic() { app().playMusic(isBossStage() ? SOUNDS_FX::BOSSATTACK : SOUNDS_FX::ATTACK, true); }

void attackScene::formationStep() {
    if (playerLayers().size() <= 2 || sectionid == kFirstFightSection) {
        selectedLineUp(0);
        return;
    }
    effects_.loadCampEffect(guarded([this] {
        auto chooser = eng::make<chooseLayout>(this, sectionid, levelid, secType);
        chooser->show();
    }));
}

AtkCardView* attackScene::createCardView(BattleCard* card, int index, int svrIndex) {
    const bool own = index <= 6;
    const auto& tmpl = own ? heroTemplate_ : enemyTemplate_;
    auto widget = tmpl ? tmpl->clone() : nullptr;
    std::unique_ptr<baseRoleLayer> v;
    if (own)
        v = std::make_unique<playerLayer>(widget, card, index, svrIndex, &cutIns_, &effects_);
    else
        v = std::make_unique<monsterLayer>(widget, card, index, svrIndex, &cutIns_, &effects_);
    if (layout_)
        if (auto* board = fw::ui::seekWidget(layout_.get(), "RoleBg" + std::to_string(index)))
            board->addChild(v->widget());
    views_.push_back(std::move(v));
    return views_.back().get();
}

// --- requests and answers ---------------------------------------------------------------------

void attackScene::sendTollgate(const nlohmann::json& body) { sendFightRequest(MSG_TYPE::TOLLGATE_REQ, body); }

void attackScene::selectedLineUp(int formation) {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 5;
    req["LineUp"] = {{"LineUp", formation}, {"SectionID", sectionid}, {"TollgateID", levelid}, {"FastFight", 0}};
    sendTollgate(req);
}

void attackScene::fastFight() {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 5;
    req["LineUp"] = {{"LineUp", 0}, {"SectionID", sectionid}, {"TollgateID", levelid}, {"FastFight", 1}};
    sendTollgate(req);
}

void attackScene::catchUpReq() {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 4;
    req["Select"] = {{"SectionID", sectionid}, {"TollgateID", levelid}, {"Exit", 0}};
    sendTollgate(req);
}

void attackScene::getAward() {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 6;
    req["Award"] = {{"SectionID", sectionid}, {"TollgateID", levelid}};
    sendTollgate(req);
}

// An answer the view cannot go on from: its error text, and back to the stage map.
void attackScene::failAndLeave(int64_t code) {
    PLOG_WARN(kTag) << "fight answer failed with " << code << "; leaving the fight";
    app().showErrorTips(code);
    app().popView();
}

void attackScene::onFightRes(const nlohmann::json& answer) {
    stopResend();
    const int64_t type = plat::jsonInt(answer, "MsgType");
    if (type == SVR_TG_LINEUP) {
        const auto& lineUp = field(answer, "LineUp");
        const int64_t succ = plat::jsonInt(lineUp, "Succ");
        if ((succ == 0 && bFastFight) || succ == -1) {
            getAward();
        } else if (succ == 0) {
            fileAnswer(FightRecord::fromJson(field(lineUp, "FightInfo")));
        } else {
            failAndLeave(succ);
        }
    } else if (type == SVR_TG_SECTION_AWARD) {
        const auto& award = field(answer, "Award");
        const int64_t succ = plat::jsonInt(award, "Succ");
        if (succ == 0 && sectionid == kFirstFightSection) {
            guideFightLayer::removeGuidTeam();
            if (auto p = currentMainPlayer()) p->roleDetailReq();
            app().enterMainLayer();
        } else if (succ == 0) {
            showResult(award);
        } else if (succ == -1) {
            app().popView();
        } else {
            failAndLeave(succ);
        }
    } else if (type == SVR_TG_FIGTH_SELECT) {
        const auto& select = field(answer, "FightSelect");
        if (plat::jsonInt(select, "Succ") == 0) {
            fileMore(FightRecord::hurtListFromJson(field(field(select, "FightInfo"), "Hurt")),
                     [this] { onEvent("catch"); });
        } else {
            onEvent("finish");
        }
    }
}

void attackScene::showResult(const nlohmann::json& award) {
    const auto& record = field(award, "Award");
    nlohmann::json info = {{"isPvp", false},
                           {"star", plat::jsonInt(record, "Star")},
                           {"award", record},
                           {"isEnd", plat::jsonInt(award, "IsEnd")},
                           {"teamIndex", teamIdx}};
    effects_.loadResultEffect(guarded([this, info] {
        auto rank = eng::make<missionFiniRankLayer>(info, layout_.get());
        addChild(rank.get(), 100);
    }));
}

// --- the chase choice -------------------------------------------------------------------------

void attackScene::showCatchLayout() {
    catchLayout_ = fw::ui::loadLayout(kCatchLayout);
    if (!catchLayout_) {
        onEvent("finish");  // without the choice there is no way on but the award
        return;
    }
    catchLayout_->setAnchorPoint({0.5f, 0.5f});
    catchLayout_->setPosition(x0() + 40, y0());
    addChild(catchLayout_.get(), 5);
    fw::ui::Widget* root = catchLayout_.get();
    if (auto* giveUp = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(root, "GiveUpBtn")))
        giveUp->addClickEventListener([this, giveUp, root](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            giveUp->setEnabled(false);
            if (!fw::ui::playTimeline(root, "selected", guarded([this] { onEvent("finish"); }))) onEvent("finish");
        });
    auto* cont = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(root, "ContinueBtn"));
    auto onContinue = [this, cont] {
        if (!cont->isEnabled()) return;
        app().playSound(SOUNDS_FX::NORMALBTN);
        cont->setEnabled(false);
        chaseBtnResponse();
    };
    if (cont) cont->addClickEventListener([onContinue](fw::ui::Widget*) { onContinue(); });
    effects_.loadChaseEffect(guarded([this, root, cont, onContinue] {
        fw::ui::playTimeline(root, "RoundNightShow", guarded([this, cont, onContinue] {
            // The chase lesson of the first episodes points at the Continue button; its tap chases.
            const int episode = guideEpisode();
            if (episode < 0 || episode >= 16 || !cont) return;
            if (guideManager* guide = currentGuideManager())
                guide->guideByStep(kChaseGuideStep, {{cont, guarded(onContinue)}}, this);
        }));
    }));
}

void attackScene::chaseBtnResponse() {
    app().playMusic(isBossStage() ? SOUNDS_FX::BOSSCATCH : SOUNDS_FX::NORCATCH, true);
    fw::ui::Widget* root = catchLayout_.get();
    auto go = guarded([this, root] {
        effects_.playChase();
        app().playSound("music/sounds/catch.mp3");
        if (dayBg_) dayBg_->runAction(eng::sequence(eng::delayTime(3), eng::fadeIn(1)));
        catchUpReq();
        if (root) root->setVisible(false);
    });
    if (!root || !fw::ui::playTimeline(root, "selected", go)) go();
}

// --- the stage --------------------------------------------------------------------------------

void attackScene::playLayoutAnimation(const std::string& name, std::function<void()> done) {
    if (!layout_ || !fw::ui::playTimeline(layout_.get(), name, done)) done();
}

void attackScene::playSound(const std::string& path) { app().playSound(path); }

void attackScene::startSpotlight() {
    auto circle = eng::Sprite::create("circle.png");
    circle->setPosition(x0(), y0());
    circle->setScale(0);
    auto clip = eng::ClippingNode::create(circle.get());
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    auto dark = eng::LayerColor::create({0, 0, 0, 200});
    clip->addChild(dark.get());
    addChild(clip.get(), 10);
    spotlight_ = clip.get();
    spotCircle_ = circle.get();
    const float X = x0(), Y = y0();
    // Three sweeps of 1 s each, through the Bézier control points of the scouting pass, sampled.
    auto bezier = [circle = circle.get()](eng::Vec2 p0, eng::Vec2 c1, eng::Vec2 c2, eng::Vec2 p3) {
        std::vector<eng::ActionPtr> steps;
        for (int i = 1; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10, u = 1 - t;
            const eng::Vec2 p{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                              u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
            steps.push_back(eng::moveTo(0.1, p));
        }
        (void)circle;
        return eng::sequenceOf(std::move(steps));
    };
    circle->runAction(eng::sequence(eng::scaleTo(0.2, 1),
                                    bezier({X, Y}, {X + 20, Y}, {X + 120, Y - 350}, {X + 230, Y}),
                                    bezier({X + 230, Y}, {X + 120, Y + 350}, {X - 120, Y - 350}, {X - 230, Y}),
                                    bezier({X - 230, Y}, {X - 120, Y + 350}, {X, Y}, {X, Y})));
}

void attackScene::endSpotlight(int spy) {
    if (spotCircle_) spotCircle_->runAction(eng::scaleTo(0.5, spy == 1 ? 15.f : 0.f));
}

void attackScene::removeSpotlight() {
    if (spotlight_) spotlight_->removeFromParent();
    spotlight_ = spotCircle_ = nullptr;
}

void attackScene::showSpyBanner(int spy) {
    auto banner = eng::Sprite::create(spy != 0 ? "fightUI/xianshou.png" : "fightUI/houshou.png");
    banner->setPosition(x0(), spy != 0 ? 350.f : 450.f);
    addChild(banner.get(), 20);
    app().playSound(spy != 0 ? SOUNDS_FX::ADDBUFF : SOUNDS_FX::DECBUFF);
    banner->runAction(eng::sequence(
        eng::ease(eng::spawn(eng::fadeOut(1.5), eng::moveBy(1.5, {0, spy != 0 ? 100.f : -100.f})), eng::Ease::SineOut),
        eng::removeSelf()));
}

void installBattleSubsystem() {
    screens::registerView("AttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        const auto spy = sceneArg<nlohmann::json>(a, 2);
        return eng::make<attackScene>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), spy.is_number_integer() ? spy.get<int>() : 0,
                                      sceneArg<int>(a, 3), sceneArg<int>(a, 4));
    });
}
