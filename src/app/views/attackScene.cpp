/*
 * Runs a campaign stage fight on top of fightView, supplying the teams, the music, the formation
 * step and the talk with the server. onEnter listens to the campaign model and then starts the
 * fight; the formation goes out as a request, and onFightRes turns each answer into a record to
 * play, an award or a way out. After the first part the player may chase the enemy or give up, and
 * both paths lead on through onEvent. The award answer ends the fight with the result panel, or
 * with the main layer after the first fight. The fight cards live in this scene, and fightView
 * gets plain pointers to them.
 */
#include "app/views/attackScene.h"

#include "app/views/battleAmongAtkView.h"
#include "app/views/fightDebugEntry.h"
#include "app/views/legionAtkView.h"
#include "app/views/pvpAtkView.h"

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

// A missing key or a value that is no object gives a shared empty object, so lookups can be
// chained, as for FightInfo and then Hurt, without a check at each step. The result is a reference
// into j and must not outlive it.
const nlohmann::json& field(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}
}  // namespace

// --- the view ---------------------------------------------------------------------------------

namespace {
// A free function, because the look is needed for the base class constructor, before any member of
// the scene is set. A stage missing from the table falls back to background 0.
fightView::Look campaignLook(int levelid) {
    const db::Row* stage = db::tollgateDef().row(levelid);
    const int64_t bg = stage ? stage->intOr("levelbgid") : 0;
    return {Common::getNightBgByLevelId(bg), Common::getDayBgByLevelId(bg), bg, attackScene::kEnemyLayout};
}
}  // namespace

attackScene::attackScene(int sectionid_, int levelid_, int spy, int teamIdx_, int secType_)
    : fightView("AttackView", spy, campaignLook(levelid_)), sectionid(sectionid_), levelid(levelid_), teamIdx(teamIdx_),
      secType(secType_) {}

// Covers a scene that is destroyed without onExit. After a normal exit this is the second call, so
// exitFight has to stand being repeated.
attackScene::~attackScene() { exitFight(); }

// A stage missing from the table counts as an ordinary one. The answer picks the music of both the
// fight and the chase.
bool attackScene::isBossStage() const {
    const db::Row* stage = db::tollgateDef().row(levelid);
    return stage && stage->intOr("type") == 1;
}

void attackScene::onEnter() {
    eng::Scene::onEnter();
    // The fight is set up once per scene, so a repeated onEnter does not start it over.
    if (entered_) return;
    entered_ = true;
    // The campaign model decodes the stage answers; the fight hears them as its events.
    auto player = currentMainPlayer();
    if (levelManager* levels = player ? player->getLevelManager() : nullptr)
        answerSub_ = levels->addEventListener(EVENT_CODE::UPDATELEVELSEL,
                                              [this](const fw::EventRecord& e) { onFightRes(plat::jsonObject(e, "data")); });
    else
        PLOG_WARN(kTag) << "no campaign model; the fight hears no answers";
    // This comes after the subscription, so that an answer to the fight's first request finds its
    // listener.
    enterFight();
}

void attackScene::onExit() {
    // The listener goes first, so that no late answer reaches a fight that is being taken down.
    answerSub_.reset();
    exitFight();
    eng::Scene::onExit();
}

// --- mode hooks -------------------------------------------------------------------------------

std::vector<BattleCard*> attackScene::ownTeam() {
    // ownCards_ owns the cards and the caller gets plain pointers, which hold until the next call
    // clears them or the scene goes. Growing the vector moves the owners, not the cards, so
    // pointers already handed out stay good.
    ownCards_.clear();
    std::vector<BattleCard*> out;
    auto player = currentMainPlayer();
    if (cardManager* cm = player ? player->getCardManager() : nullptr)
        for (const auto& c : cm->getTeamByIndex(teamIdx)) {
            // Empty places are left out, so a position in the result is not the place in the team:
            // with places 1 and 3 filled, the card from place 3 comes second.
            if (!c) continue;
            ownCards_.push_back(std::make_unique<fightCard>(c));
            out.push_back(ownCards_.back().get());
        }
    return out;
}

// The stage's enemies as the campaign model makes them, in board order.
std::vector<BattleCard*> attackScene::enemyTeam() {
    // The same ownership as in ownTeam: the pointers hold until the next call. Without a campaign
    // model the list comes back empty.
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
    // With two cards or fewer, or in the first fight, formation 0 is sent at once. Three cards in
    // a later section bring up the chooser, once its effect has loaded.
    if (playerLayers().size() <= 2 || sectionid == kFirstFightSection) {
        selectedLineUp(0);
        return;
    }
    effects_.loadCampEffect(guarded([this] {
        auto chooser = eng::make<chooseLayout>(this, sectionid, levelid, secType);
        chooser->show();
    }));
}

// --- requests and answers ---------------------------------------------------------------------

void attackScene::sendTollgate(const nlohmann::json& body) { sendFightRequest(MSG_TYPE::TOLLGATE_REQ, body); }

// Message type 5 asks for the fight itself. The request starts from the stored template, or from
// an empty object if there is none, and the fields set here replace the template's. FastFight 0
// asks for a fight that is played out.
void attackScene::selectedLineUp(int formation) {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 5;
    req["LineUp"] = {{"LineUp", formation}, {"SectionID", sectionid}, {"TollgateID", levelid}, {"FastFight", 0}};
    sendTollgate(req);
}

// The same request as selectedLineUp with formation 0 and FastFight 1. When the answer comes,
// onFightRes goes by bFastFight, not by this request, to skip the replay.
void attackScene::fastFight() {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 5;
    req["LineUp"] = {{"LineUp", 0}, {"SectionID", sectionid}, {"TollgateID", levelid}, {"FastFight", 1}};
    sendTollgate(req);
}

// Message type 4 with Exit 0 asks for the chase. The reply is handled in the FightSelect branch of
// onFightRes, which adds its hurt list to the fight.
void attackScene::catchUpReq() {
    auto req = getMsgInfo(MSG_TYPE::TOLLGATE_REQ).value_or(nlohmann::json::object());
    req["MsgType"] = 4;
    req["Select"] = {{"SectionID", sectionid}, {"TollgateID", levelid}, {"Exit", 0}};
    sendTollgate(req);
}

// Message type 6 asks for the stage's award; its reply leads to the result panel or out of the
// fight.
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
    // An answer has come, whatever it says, so the pending request must not be sent again.
    stopResend();
    const int64_t type = plat::jsonInt(answer, "MsgType");
    if (type == SVR_TG_LINEUP) {
        const auto& lineUp = field(answer, "LineUp");
        const int64_t succ = plat::jsonInt(lineUp, "Succ");
        // Success in a fast fight, and -1 in any fight, go straight to the award with nothing to
        // play. Success otherwise files the record for replay, and another code, such as 3, shows
        // its error and leaves.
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
        // The first fight's preset cards are this client's alone: they go with any award answer,
        // a refused one too, or a later team change naming one would be refused.
        if (sectionid == kFirstFightSection) guideFightLayer::removeGuidTeam();
        // The first fight has no result panel: the role's details are asked for anew and the main
        // layer opens.
        if (succ == 0 && sectionid == kFirstFightSection) {
            if (auto p = currentMainPlayer()) p->roleDetailReq();
            app().enterMainLayer();
        } else if (succ == 0) {
            showResult(award);
        } else if (succ == -1) {
            // Here -1 closes the view without an error text, unlike the other failures.
            app().popView();
        } else {
            failAndLeave(succ);
        }
    } else if (type == SVR_TG_FIGTH_SELECT) {
        const auto& select = field(answer, "FightSelect");
        if (plat::jsonInt(select, "Succ") == 0) {
            // The chase's hurts are added to the record before the event, so the chase has
            // something to play when it starts.
            fileMore(FightRecord::hurtListFromJson(field(field(select, "FightInfo"), "Hurt")),
                     [this] { onEvent("catch"); });
        } else {
            // A refused chase is not an error for the player; the fight goes on as if the chase
            // had been given up.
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
    // The panel waits for its effect to load, by which time the answer may be gone. The data is
    // therefore captured as a copy, not as a reference into award.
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
            // Disabled at the first tap, so that a second one during the timeline cannot finish
            // the fight twice.
            giveUp->setEnabled(false);
            // If the layout has no such timeline its callback will not come, so the event is sent
            // directly and the fight does not hang.
            if (!fw::ui::playTimeline(root, "selected", guarded([this] { onEvent("finish"); }))) onEvent("finish");
        });
    auto* cont = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(root, "ContinueBtn"));
    // Shared by the button and the guide step. The enabled check lets just the first of them start
    // the chase. It uses cont unchecked, so it may be hooked up only where cont is known to exist.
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
            // The lesson is for episodes 0 to 15; episode 16, or a negative one, leaves the player
            // to choose alone.
            if (episode < 0 || episode >= 16 || !cont) return;
            if (guideManager* guide = currentGuideManager())
                guide->guideByStep(kChaseGuideStep, {{cont, guarded(onContinue)}}, this);
        }));
    }));
}

void attackScene::chaseBtnResponse() {
    app().playMusic(isBossStage() ? SOUNDS_FX::BOSSCATCH : SOUNDS_FX::NORCATCH, true);
    fw::ui::Widget* root = catchLayout_.get();
    // The steps that follow the button's timeline. They are kept in one callable because they must
    // also run when there is no layout or timeline to wait for.
    auto go = guarded([this, root] {
        effects_.playChase();
        app().playSound("music/sounds/catch.mp3");
        // The chase is asked for once the day has come: after its 3 s wait and 1 s fade.
        auto ask = eng::callFunc(guarded([this, root] {
            catchUpReq();
            // The choice stays up until the request goes out and is then hidden, not removed.
            if (root) root->setVisible(false);
        }));
        // Without a day background the scene runs the wait itself, for the same 3 + 1 = 4 seconds,
        // so the chase is asked for at the same moment.
        if (auto* day = dayBackground()) day->runAction(eng::sequence(eng::delayTime(3), eng::fadeIn(1), ask));
        else runAction(eng::sequence(eng::delayTime(4), ask));
    });
    if (!root || !fw::ui::playTimeline(root, "selected", go)) go();
}

// Registers the fight views and the debug entry, and must run before a screen is opened as
// AttackView. That view's arguments are, in order, section, level, spy value, team index and
// section type.
void installBattleSubsystem() {
    installPvpFightView();
    installLegionFightView();
    installBattleAmongFightView();
    installFightDebugEntry();
    screens::registerView("AttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        // The spy value is read as raw JSON because it may not be a number; anything but an
        // integer counts as 0.
        const auto spy = sceneArg<nlohmann::json>(a, 2);
        return eng::make<attackScene>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), spy.is_number_integer() ? spy.get<int>() : 0,
                                      sceneArg<int>(a, 3), sceneArg<int>(a, 4));
    });
}
