/*
 * Shows one section's map and walks the team's marker from stage node to stage node. Start checks
 * the team, then offers the roads out of curLevelId or sends Go directly; the answer returns
 * through the level manager's event, moves the marker, and arrival opens a fight or shows the
 * award. canMove holds Start back just after a press, and awardInfo keeps an award until the
 * marker has arrived. Meanwhile update follows the marker with the map picture, except during a
 * drag. Retreat, the back key and an end node all leave through leaveMap.
 */
#include "app/views/levelSelScene.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/FieldName.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/LevelWarnLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/guideFightLayer.h"
#include "app/layer/storyLayer.h"
#include "app/net/msgManager.h"
#include "app/AppConfig.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "levelSel";
constexpr int kMarkerFollowMargin = 150, kMarkerFollowBottom = 180, kMarkerFollowTop = 240;
constexpr float kFollowStep = 4;
constexpr double kFollowTime = 0.2, kGlideBack = 0.2;
constexpr float kBob = 5;
constexpr double kBobTime = 0.5;

eng::Size sizeOnScreen(const eng::Node& n) {
    const auto s = n.getContentSize();
    // A mirrored node has a negative scale; the absolute value keeps the size positive for
    // clampCentre.
    return {s.width * std::abs(n.getScaleX()), s.height * std::abs(n.getScaleY())};
}

const db::Row* nodeRow(int64_t id) { return db::tollgateDef().row(id); }

std::string text(const db::Row& row, const char* field, int k) {
    return std::string(row.strOr(db::FieldName::numbered(field, k)));
}
}  // namespace

// ---- rules ---------------------------------------------------------------------------------------

std::vector<levelSelScene::Road> levelSelScene::roadsOf(const levelManager& levels, int team, int64_t node) {
    std::vector<Road> out;
    const db::Row* row = nodeRow(node);
    if (!row) {
        PLOG_WARN(kTag) << "no stage node " << node;
        return out;
    }
    const bool random = row->intOr("random") == 1;
    const int count = levels.getBranchSelNum(node) + (random ? 1 : 0);
    // With neither a branch nor a random road counted there is nothing to choose: the empty list
    // makes showRoadSelPanel send Go with target 0 instead of opening the panel.
    if (count == 0) return out;
    for (int k = 1; k <= 3; ++k) {
        std::string title = text(*row, "title", k);
        // An empty title is skipped, but k stays the table's number: with titles 1 and 3 filled,
        // the second road shown is still checked as road 3.
        if (title.empty()) continue;
        Road r{std::move(title), text(*row, "desc", k), row->intOr(db::FieldName::numbered("branchid", k)), k, true};
        r.enabled = levels.isBranchRoadEnabled(k, team, node);
        out.push_back(std::move(r));
    }
    // Three buttons at most, the random road always among them (last).
    const size_t listed = random ? 2 : 3;
    // With three titled roads and a random one, listed is 2: the third titled road is cut and the
    // random one takes its place, so the list never outgrows the three-button panel.
    if (out.size() > listed) {
        PLOG_WARN(kTag) << "stage node " << node << " lists " << out.size() << " roads" << (random ? " and a random road" : "")
                        << "; the panel shows " << listed << " of them";
        out.resize(listed);
    }
    // The random road carries target 0 and no road number, so it is not put to isBranchRoadEnabled
    // and can always be pressed.
    if (random) out.push_back({std::string(row->strOr("randomTitle")), std::string(row->strOr("randomDesc")), 0, 0, true});
    if (out.empty()) PLOG_WARN(kTag) << "stage node " << node << " counts " << count << " roads but lists none";
    if (static_cast<size_t>(count) != out.size())
        PLOG_INFO(kTag) << "stage node " << node << ": " << count << " roads counted, " << out.size() << " shown";
    return out;
}

int levelSelScene::backgroundOf(int64_t sectionId) {
    static const std::map<int64_t, int> table = {
        {11, 11}, {12, 12}, {13, 13}, {14, 14}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {31, 31}, {32, 32},
        {33, 33}, {34, 34}, {41, 32}, {42, 41}, {43, 31}, {44, 42}, {51, 41}, {52, 11}, {53, 11}, {54, 31},
        {61, 21}, {62, 22}, {63, 23}, {64, 24}, {71, 11}, {72, 24}, {73, 41}, {74, 32}, {7011, 42},
    };
    auto it = table.find(sectionId);
    // An id not listed is tried again modulo 5000: 5011 becomes 11 and gets picture 11. 7011 would
    // become 2011, which has no entry, so it is listed itself. An id that misses both ways gives
    // 0, which backgroundPath turns into an empty path.
    if (it == table.end()) it = table.find(sectionId % 5000);
    return it == table.end() ? 0 : it->second;
}

std::string levelSelScene::backgroundPath(int64_t sectionId) {
    const int n = backgroundOf(sectionId);
    return n ? "Json/Velmire_Level/bg/sec" + std::to_string(n) + ".png" : std::string();
}

eng::Vec2 levelSelScene::clampCentre(eng::Vec2 c, eng::Size pic, eng::Size screen) {
    // The centre may lie from sw - w / 2 to w / 2, so no gap shows at a screen edge: a picture
    // 1000 wide on a 640 screen gives 140 to 500. A narrower picture has to be caught first, since
    // it would swap the bounds and std::clamp needs the low one not above the high one.
    auto axis = [](float v, float w, float sw) {
        if (w <= sw) return sw / 2;  // no room to move: centred
        return std::clamp(v, sw - w / 2, w / 2);
    };
    return {axis(c.x, pic.width, screen.width), axis(c.y, pic.height, screen.height)};
}

std::vector<levelSelScene::AwardItem> levelSelScene::awardItems(const nlohmann::json& award) {
    struct Field {
        const char* name;
        const char* icon;
        float scale;
    };
    static constexpr Field fields[] = {
        {"Shuijing", "photo/moneyIcon2/money2.png", 0.65f}, {"Wood", "photo/moneyIcon/money11.png", 0.45f},
        {"Iron", "photo/moneyIcon/money12.png", 0.45f},     {"Cloth", "photo/moneyIcon/money13.png", 0.45f},
        {"Rock", "photo/moneyIcon/money14.png", 0.45f},     {"XuanIron", "photo/moneyIcon/money15.png", 0.45f},
        {"Silk", "photo/moneyIcon/money16.png", 0.45f},     {"QiRock", "photo/moneyIcon/money17.png", 0.45f},
        {"Badge", "photo/moneyIcon/money41.png", 0.45f},    {"Gold", "photo/moneyIcon/money1.png", 0.45f},
        {"Rmb", "photo/moneyIcon/money3.png", 0.45f},
    };
    std::vector<AwardItem> out;
    for (const auto& f : fields) {
        const int64_t n = plat::jsonInt(award, f.name);
        // The list is empty only at the first field, so Shuijing is listed even at 0 and the
        // result has at least one item. An award of 50 Gold alone gives Shuijing 0 and Gold 50; a
        // negative amount in the first field shows as 0.
        if (n > 0 || out.empty()) out.push_back({f.icon, f.scale, std::max<int64_t>(n, 0)});
    }
    return out;
}

eng::Vec2 levelSelScene::awardItemPos(int k, int n, eng::Size banner) {
    // k counts from 1. The middle of the row stays 21 right of the banner's centre whatever n is:
    // one item sits at +21, two at -41.5 and +83.5.
    return {banner.width / 2 - 104 - 62.5f * static_cast<float>(n - 1) + 125.f * static_cast<float>(k),
            banner.height / 2 - 28};
}

// ---- construction --------------------------------------------------------------------------------

levelSelScene::levelSelScene(int chapterid_, int sectionid_, int teamIdx_, int secType_)
    : chapterid(chapterid_), sectionid(sectionid_), teamIdx(teamIdx_), secType(secType_) {
    setName("LevelSelView");
    if (auto player = currentMainPlayer()) {
        bag_ = player->getCardManager();
        levels_ = player->getLevelManager();
    }
    const db::Row* sec = db::sectionDef().row(sectionid);
    // Integer division drops the last two digits, so a branchid1 of 901201 starts the map at node
    // 901200. Without a section row the start is 0.
    curLevelId = sec ? sec->intOr("branchid1") / 100 * 100 : 0;
    if (!sec) PLOG_WARN(kTag) << "no section " << sectionid;

    // The two large pictures enter the texture cache in 16 bits.
    for (std::string path : {std::string(kFrameBg), backgroundPath(sectionid)}) {
        if (path.empty()) continue;
        // The setting has to be in place before addImage loads the picture, and both come before
        // the layouts are built, which may use the same picture from the cache.
        app().setLowQuality(path);
        eng::textureCache().addImage(path);
        lowQuality_.push_back(std::move(path));
    }
    // These two calls fill frame_, marker_ and the button and panel pointers; the title lookups,
    // buildMarker and the click listeners further down depend on them.
    buildFrame();
    buildMap();

    auto touch = eng::Layer::create();
    touch->setName("touchLayer");
    touch->setTouchEnabled(true);
    touch->setSwallowTouches(false);  // the buttons below still get their touch
    // The last two callbacks both run onTouchEnded, so whichever way a touch finishes,
    // isTouchMoved is cleared. Left set, it would stop update from following the marker.
    touch->setTouchCallbacks({[this](eng::Touch& t) { return onTouchBegan(t); },
                              [this](eng::Touch& t) { onTouchMoved(t); },
                              [this](eng::Touch& t) { onTouchEnded(t); },
                              [this](eng::Touch& t) { onTouchEnded(t); }});
    addChild(touch.get(), 2);
    touchLayer_ = touch.get();
    auto box = MessageBoxLayer::create();
    box->setVisible(false);
    touch->addChild(box.get(), 2);
    msgBox_ = box.get();

    if (sec && sec->intOr("type") == levelManager::SECTION_TYPE::ELITE)
        if (auto* title = fw::ui::seekWidget<fw::ui::ImageView>(frame_.get(), "titlebg")) title->loadTexture(kEliteTitle);
    buildMarker();

    if (roadPanel_) roadPanel_->setVisible(false);
    if (auto* name = fw::ui::seekWidget<fw::ui::ImageView>(frame_.get(), "sectionName"); name && sec)
        name->loadTexture("photo/sectionDes/" + std::string(sec->strOr("levelTitle")));
    if (frame_) fw::ui::playTimeline(frame_.get(), "AniIn");

    // Accepts a null widget, so a layout that lacks a button still gives a working scene. The
    // press effect needs a real Button, the click works on whatever widget is found.
    auto pressed = [](fw::ui::Widget* w, std::function<void()> fn) {
        if (auto* b = dynamic_cast<fw::ui::Button*>(w)) b->setPressedActionEnabled(true);
        if (w)
            w->addClickEventListener([fn = std::move(fn)](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                fn();
            });
    };
    pressed(startBtn_, [this] { fightBtnResponse(); });
    pressed(retreatBtn_, [this] { retreat_onClick(); });
    buildSocial();
    refreshStamina();

    scheduleUpdate([this](double dt) { update(dt); });
    auto confirm = ConfirmBoxLayer::create();
    confirm->setVisible(false);
    addChild(confirm.get(), 100);
    confirmBox_ = confirm.get();
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey();
    });
}

levelSelScene::~levelSelScene() {
    // Takes the pictures back out of the shared texture cache, so the 16-bit copies do not outlast
    // the scene there.
    for (const auto& path : lowQuality_) eng::textureCache().removeTexture(path);
}

void levelSelScene::buildFrame() {
    frame_ = fw::ui::loadLayout(kFrameLayout);
    if (!frame_) return;
    addChild(frame_.get(), 1);
    auto find = [this](const char* n) { return app().findWidget(frame_.get(), n, kFrameLayout); };
    startBtn_ = find("startBtn");
    retreatBtn_ = find("retreatBtn");
    roadPanel_ = find("Panel_SelLevel");
    phyNum_ = dynamic_cast<fw::ui::Text*>(find("phyNumBM"));
    const char* subs[] = {"OneSelPanel", "TwoSelPanel", "ThreeSelPanel"};
    // Index i holds the panel made for i + 1 roads; showRoadSelPanel picks by that rule.
    for (int i = 0; i < 3; ++i) subPanels_[i] = roadPanel_ ? app().findWidget(roadPanel_, subs[i], kFrameLayout) : nullptr;
}

void levelSelScene::buildMap() {
    const std::string path = "Json/Velmire_Level/layout" + std::to_string(chapterid) + "_" + std::to_string(sectionid) + ".json";
    map_ = fw::ui::loadLayout(path);
    if (!map_) return;
    addChild(map_.get(), 0);
    mapPic_ = app().findWidget(map_.get(), "MapPic", path);
    marker_ = app().findWidget(map_.get(), "map_qidian", path);
    // The path and nodes alone on black read as a broken screen: say which map lacks its picture.
    const auto* pic = dynamic_cast<const fw::ui::ImageView*>(mapPic_);
    if (mapPic_ && (!pic || pic->getImage().empty() || !eng::textureCache().addImage(pic->getImage())))
        PLOG_WARN(kTag) << "the map of section " << sectionid << " (" << path << ") has no map picture"
                        << (pic && !pic->getImage().empty() ? " (" + pic->getImage() + " is missing)" : std::string());
    if (mapPic_) {
        // The position given by the layout is the starting point for the drag offsets and for the
        // glide back after a touch.
        curMapPos = mapPic_->getPosition();
        offsetX = curMapPos.x;
        offsetY = curMapPos.y;
    }
}

void levelSelScene::buildMarker() {
    if (!marker_) return;
    const auto leader = bag_ ? bag_->getTeamLeader(teamIdx) : nullptr;
    // Without a leader the icon and border keep the pictures set in the layout.
    if (leader) {
        if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(marker_, "playerIcon"))
            icon->loadTexture(Common::getSmallIconPathById(leader->getIconId(), leader->isPoYi()));
        if (auto* border = fw::ui::seekWidget<fw::ui::ImageView>(marker_, "border"))
            border->loadTexture(Common::getSmallIconBorderByQuality(leader->getQuality()));
    }
    // The bob moves the marker's look, not the marker: moves are absolute here, so a bob on the
    // marker itself would pull it back to where the bob began after each walk.
    auto bob = eng::Node::create();
    bob->setName("bob");
    bob->setContentSize(marker_->getContentSize());
    // The children are copied out first because removing them changes the list being walked, and
    // the copied pointers keep each part alive while it has no parent. The bob node joins the
    // marker only after this, so it is not among the parts moved.
    std::vector<eng::Ptr<eng::Node>> parts(marker_->getChildren().begin(), marker_->getChildren().end());
    for (auto& part : parts) {
        part->removeFromParent(false);
        bob->addChild(part.get(), part->getLocalZOrder());
    }
    marker_->addChild(bob.get());
    // The two moves cancel out: 5 up in half a second, 5 down in the next, so the loop never
    // drifts.
    bob->runAction(eng::repeatForever(eng::sequence(eng::moveBy(kBobTime, {0, kBob}), eng::moveBy(kBobTime, {0, -kBob}))));
}

void levelSelScene::buildSocial() {
    const int kind = secType == kExtreme ? 3 : 2;
    if (GAME_CONFIG()["COMMENT"]) {
        auto btn = fw::ui::Button::create(kCommentIcon);
        btn->setName("commentBtn");
        btn->setPosition(50, 133);
        btn->addClickEventListener([this, kind](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The comment layer is built on the first press and kept as a child of the scene;
            // later presses only show it again.
            if (!comment_) {
                auto layer = eng::make<commentLayer>(kind, sectionid);
                addChild(layer.get(), 50);
                comment_ = layer.get();
            }
            comment_->showCommentLayer();
        });
        addChild(btn.get(), 10);
    }
    if (GAME_CONFIG()["BARRAGE"]) addChild(eng::make<barrageLayer>(kind, sectionid).get(), 999);
}

fw::ui::Widget* levelSelScene::nodeWidget(int64_t id) const {
    // Node widgets are found by name, so the map layout must name each one with its stage node id
    // in plain digits. An unknown id gives null.
    return map_ ? fw::ui::seekWidget(map_.get(), std::to_string(id)) : nullptr;
}

// ---- entering and leaving ------------------------------------------------------------------------

void levelSelScene::onEnter() {
    eng::Scene::onEnter();
    canMove = true;
    app().playMusic(SOUNDS_FX::BEGINFIGHT, true);
    if (const std::string key = isTeamNotAllowFight(teamIdx); !key.empty()) {
        toast(key);
        return;
    }
    if (levels_)
        levelSub_ = levels_->addEventListener(EVENT_CODE::UPDATELEVELSEL, [this](const nlohmann::json& e) { onGoLevelRes(e); });
}

void levelSelScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    eng::spriteFrameCache().removeUnusedSpriteFrames();
    runGuideHooks();
}

void levelSelScene::onExit() {
    // The listener captures this, so it must not stay registered once the scene is off the stage;
    // onEnter is the place that subscribes again.
    levelSub_.reset();
    eng::Scene::onExit();
}

void levelSelScene::runGuideHooks() {
    guideManager* guide = currentGuideManager();
    if (!guide) return;
    // The guide gets the same fightBtnResponse as the click listener, so a guided press goes
    // through the same team checks and lock.
    auto start = [this] { return guideManager::Target{startBtn_, [this] { fightBtnResponse(); }}; };
    const int episode = guide->episode;
    if (episode == 1) {
        guide->archiveEpisode();
        // curLevelId changes on arrival, so these conditions depend on how far the marker has
        // come, not just on which section is open.
        guide->guideByStep(0, {start()}, this);
    } else if ((episode == 7 && curLevelId == 901100) || (episode == 8 && curLevelId == 901101) ||
               (episode == 13 && curLevelId == 901200) || (episode == 23 && curLevelId == 901400)) {
        addStoryLayer();
    } else if (episode == 14 && curLevelId == 901202) {
        guide->guideByStep(20, {start(), start()});
    }
}

void levelSelScene::addStoryLayer() { addChild(storyLayer::create().get(), 1000); }

// ---- the team and the start button ---------------------------------------------------------------

std::string levelSelScene::isTeamNotAllowFight(int team) const {
    if (!bag_) return "ENTER_SECTION_WITHOUT_CARD";
    const auto cards = bag_->getTeamByIndex(team);
    // Returns the message key of the first obstacle, or an empty string when the team may fight.
    // The whole team is searched for a dead card before cures are looked at, so a team with one
    // card on cure and another dead reports TEAM_CARD_DEAD. Null entries are passed over, but a
    // list holding only those does not count as empty.
    for (const auto& c : cards)
        if (c && c->getHp() <= 0) return "TEAM_CARD_DEAD";
    if (cards.empty()) return "ENTER_SECTION_WITHOUT_CARD";
    for (const auto& c : cards)
        if (c && bag_->isCardOnCure(c->getWid())) return "TEAM_CARD_ON_CURE";
    if (bag_->getMaxSlot() >= bag_->getMaxGridNum()) return "CARD_MORE_THAN_LIMIT";
    return {};
}

void levelSelScene::toast(const std::string& key) {
    if (msgBox_) msgBox_->showText(MESSAGE_TIPS(key));
}

void levelSelScene::fightBtnResponse() {
    if (const std::string key = isTeamNotAllowFight(teamIdx); !key.empty()) {
        toast(key);
        return;
    }
    // A second press on Start with the panel open closes it and frees the lock, without asking the
    // server for anything.
    if (roadPanel_ && roadPanel_->isVisible()) {
        roadPanel_->setVisible(false);
        canMove = true;
        return;
    }
    if (!canMove) return;
    showRoadSelPanel();
    // Blocks a second press from sending another Go straight after the first. The lock ends by
    // itself after kStartLock, or sooner through a tap on the map or an arrival without a fight.
    canMove = false;
    scheduleOnce([this](double) { canMove = true; }, kStartLock);
}

void levelSelScene::showRoadSelPanel() {
    const auto roads = levels_ ? roadsOf(*levels_, teamIdx, curLevelId) : std::vector<Road>{};
    if (roads.empty()) {
        // No roads to pick from, or no level manager: the request goes out without a choice, with
        // the same target 0 that the random road uses.
        onGoReq(0);
        return;
    }
    if (!roadPanel_) return;
    for (size_t i = 0; i < 3; ++i) {
        fw::ui::Widget* sub = subPanels_[i];
        if (!sub) continue;
        // Exactly one sub-panel is shown, the one with as many buttons as there are roads: two
        // roads show subPanels_[1] and fill its Sel_1 and Sel_2.
        const bool shown = i + 1 == roads.size();
        sub->setVisible(shown);
        if (!shown) continue;
        for (size_t k = 0; k < roads.size(); ++k) {
            auto* btn = app().findWidget(sub, "Sel_" + std::to_string(k + 1), kFrameLayout);
            if (btn) fillRoadButton(btn, roads[k]);
        }
    }
    roadPanel_->setVisible(true);
}

void levelSelScene::fillRoadButton(fw::ui::Widget* button, const Road& road) {
    button->setTouchEnabled(road.enabled);
    button->setBright(road.enabled);
    // The click comes long after showRoadSelPanel's local list of roads is gone, so the listener
    // keeps a copy of the target and not the road itself.
    const int64_t target = road.target;
    button->addClickEventListener([this, target](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        onGoReq(target);
        if (roadPanel_) roadPanel_->setVisible(false);
    });
    if (auto* title = fw::ui::seekWidget<fw::ui::Text>(button, "Title")) {
        title->setFontName(TTF_FILE::FZDH);
        title->setFontSize(25);
        title->enableOutline({116, 76, 6, 255}, 2);
        title->setTextColor(eng::Color3B::white());
        title->setString(road.title);
    }
    fw::ui::Widget* content = fw::ui::seekWidget(button, "Content");
    if (!content) return;
    auto* desc = content->getChildByName<fw::ui::Text>("desc");
    // The panel is refilled each time it opens. Finding the label by name reuses the one made
    // earlier instead of stacking a new one on top.
    if (!desc) {
        auto label = fw::ui::Text::create("", TTF_FILE::FZY4, 22);
        label->setName("desc");
        // The label must stop sizing itself to its text, or the fixed area set next would not hold
        // the wrapping and centring.
        label->ignoreContentAdaptWithSize(false);
        label->setTextAreaSize({150, road.desc.size() > kLongDesc ? 100.f : 80.f});
        label->setTextHorizontalAlignment(eng::HAlign::Center);
        label->setTextVerticalAlignment(eng::VAlign::Center);
        const auto cs = content->getContentSize();
        label->setPosition(cs.width / 2, cs.height / 2 - 20);
        content->addChild(label.get());
        desc = label.get();
    }
    desc->setString(road.desc);
    const auto grey = static_cast<uint8_t>(kGreyDesc);
    // Set on every fill, because a reused label may still have the colour of a road with the other
    // state.
    desc->setTextColor(road.enabled ? eng::Color3B::white() : eng::Color3B{grey, grey, grey});
}

// ---- Go ------------------------------------------------------------------------------------------

void levelSelScene::onGoReq(int64_t target) {
    // CurrTollgateID tells where the marker stands and TollgateID which road was picked. Nothing
    // moves here: the walk starts when onGoLevelRes gets a successful answer.
    auto req = playerdeps::request(MSG_TYPE::TOLLGATE_REQ);
    req["MsgType"] = 2;
    req["Go"] = {{"SectionID", sectionid}, {"TollgateID", target}, {"CurrTollgateID", curLevelId}};
    playerdeps::send(MSG_TYPE::TOLLGATE_REQ, req);
}

void levelSelScene::onGoLevelRes(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    const int64_t code = plat::jsonInt(data, "MsgType");
    if (code == levelManager::EVENT_ENUM::SVR_TG_SECTION_AWARD) {
        const auto& res = plat::jsonObject(data, "Award");
        if (plat::jsonInt(res, "Succ") != 0) {
            PLOG_WARN(kTag) << "award answer with code " << plat::jsonInt(res, "Succ") << " ignored";
            return;
        }
        // Only stored for now. arrive shows it when the marker reaches a node without a fight, so
        // the banner does not appear in the middle of the walk.
        awardInfo = plat::jsonObject(res, "Award");
        return;
    }
    if (code != levelManager::EVENT_ENUM::SVR_TG_GO) return;
    const auto& go = plat::jsonObject(data, "Go");
    const int64_t succ = plat::jsonInt(go, "Succ");
    if (succ == -1) {
        // Code -1 corrects the current node without a walk or an error message, so the next
        // request starts from the node named in the answer; a node of 0 changes nothing.
        if (const int64_t at = plat::jsonInt(go, "TollgateID"); at != 0) curLevelId = at;
        return;
    }
    if (succ != 0) {
        app().showErrorTips(succ);
        return;
    }
    // Shows the stamina at once instead of waiting for update's next periodic refresh.
    refreshStamina();
    if (guideEpisode() == 20 && plat::jsonInt(go, "TollgateID") == 901305) addStoryLayer();
    moveToNextPos(go);
}

void levelSelScene::moveToNextPos(const nlohmann::json& go) {
    const int64_t target = plat::jsonInt(go, "TollgateID");
    const int64_t spy = plat::jsonInt(go, "Spy");
    // Without a marker there is nothing to animate, so the arrival happens at once.
    if (!marker_) {
        arrive(target, spy);
        return;
    }
    double duration = 0;
    // Defaults for a node missing from the map: the marker moves to where it already is in no
    // time, and the sequence below still reaches arrive. Otherwise the time is distance over
    // kWalkSpeed, so the pace is the same on short and long roads.
    eng::Vec2 to = marker_->getPosition();
    if (auto* node = nodeWidget(target)) {
        to = node->getPosition();
        duration = (to - marker_->getPosition()).length() / kWalkSpeed;
    } else {
        PLOG_WARN(kTag) << "the map of section " << sectionid << " has no node " << target << "; the marker stays";
    }
    // The order counts: arrive makes the target current and starts its fight or award, and only
    // after kEndCheckWait does an end node close the map.
    marker_->runAction(eng::sequence(eng::moveTo(duration, to), eng::callFunc([this, target, spy] { arrive(target, spy); }),
                                     eng::delayTime(kEndCheckWait), eng::callFunc([this, target] {
                                         const db::Row* row = nodeRow(target);
                                         if (row && row->intOr("isEnd") == 1) leaveMap(false);
                                     })));
}

void levelSelScene::arrive(int64_t target, int64_t spy) {
    app().playSound(spy >= 0 ? EFFECTSOUNDS_FX::FIGHT : EFFECTSOUNDS_FX::RICH);
    // Updated before the fight or award is chosen, so the next Go request starts from the node
    // just reached.
    curLevelId = target;
    // A negative spy means a node without a fight: a waiting award is shown once and cleared, so
    // it cannot appear again at the next node, and Start is free again.
    if (spy < 0) {
        if (!awardInfo.is_null()) {
            showAward(awardInfo);
            awardInfo = nullptr;
        }
        canMove = true;
        return;
    }
    const db::Row* row = nodeRow(target);
    const int64_t type = row ? row->intOr("type") : 0;
    // Type 0, which also stands for a node missing from the table, goes straight to the fight.
    // Other types first show a warning chosen by the type.
    if (type == 0) {
        pushFight(target, spy);
        return;
    }
    // The fight opens kWarnDelay + kFightAfterWarn after arrival. A warning still up from before
    // is removed first, as warn_ can track only one.
    runAction(eng::sequence(eng::delayTime(kWarnDelay), eng::callFunc([this, type] {
                                if (warn_) warn_->removeFromParent();
                                auto layer = LevelWarnLayer::create(static_cast<int>(type));
                                addChild(layer.get(), 1000);
                                warn_ = layer.get();
                            }),
                            eng::delayTime(kFightAfterWarn), eng::callFunc([this, target, spy] { pushFight(target, spy); })));
}

void levelSelScene::pushFight(int64_t target, int64_t spy) {
    // The warning has done its work: the map comes back without it.
    if (warn_) {
        warn_->removeFromParent();
        // arrive also removes whatever warn_ points to, so the pointer must not outlive the layer.
        warn_ = nullptr;
    }
    app().pushAttackView(sectionid, static_cast<int>(target), nlohmann::json(spy), teamIdx, secType);
}

void levelSelScene::showAward(const nlohmann::json& award) {
    // A new award replaces a banner still on show, so two never overlap.
    if (banner_) banner_->removeFromParent();
    auto banner = eng::Sprite::create(kAwardBanner);
    banner->setName("awardBanner");
    banner->setPosition(eng::director().getWinSize().width / 2, 240);
    const auto items = awardItems(award);
    const int n = static_cast<int>(items.size());
    // Counts from 1 because awardItemPos does; the item itself is read at k - 1.
    for (int k = 1; k <= n; ++k) {
        const auto& item = items[static_cast<size_t>(k - 1)];
        const auto at = awardItemPos(k, n, banner->getContentSize());
        auto icon = eng::Sprite::create(item.icon);
        icon->setScale(item.scale);
        icon->setPosition(at);
        banner->addChild(icon.get());
        std::string amount = "X";  // appended: GCC 12's optimiser misreads "X" + std::string
        amount += std::to_string(item.amount);
        auto label = fw::ui::Text::create(amount, "", 20);
        label->setName("awardNum");
        label->setPosition(at.x + 32, at.y);
        banner->addChild(label.get());
    }
    // Starts flat and unfolds in 0.2 s; with the 2.8 s wait the banner is up for 3 s in all.
    banner->setScaleY(0);
    // banner_ is cleared just before removeSelf, so showAward never finds a pointer to a removed
    // banner. The comparison leaves banner_ alone if it already points to a newer one.
    banner->runAction(eng::sequence(eng::scaleYTo(0.2, 1), eng::delayTime(2.8), eng::callFunc([this, b = banner.get()] {
                                        if (banner_ == b) banner_ = nullptr;
                                    }),
                                    eng::removeSelf()));
    addChild(banner.get(), 3);
    banner_ = banner.get();
}

void levelSelScene::refreshStamina() {
    auto player = currentMainPlayer();
    if (phyNum_ && player) phyNum_->setString(std::to_string(player->getPhyStrenNum()));
}

// ---- the map picture -----------------------------------------------------------------------------

void levelSelScene::setMapContentOffset(float x, float y) {
    if (!mapPic_) return;
    // Positions from drags and from update pass through the clamp here. The size used is the
    // scaled one, since the clamp works in screen units.
    mapPic_->setPosition(clampCentre({x, y}, sizeOnScreen(*mapPic_), eng::director().getWinSize()));
}

bool levelSelScene::onTouchBegan(eng::Touch& t) {
    // A touch on Start or Retreat is refused, so pressing the button does not also count as a tap
    // on the map, which would hide the road panel and free canMove.
    const auto p = t.getLocation();
    for (auto* btn : {startBtn_, retreatBtn_})
        if (btn && btn->isVisibleInTree() && btn->hitTest(p)) return false;
    touchStart_ = p;
    dragOrigin_ = {offsetX, offsetY};
    // Remembers where the picture was at the start of the touch; onTouchEnded glides back to this
    // place.
    if (mapPic_) curMapPos = mapPic_->getPosition();
    return true;
}

void levelSelScene::onTouchMoved(eng::Touch& t) {
    isTouchMoved = true;
    if (!mapPic_) return;
    // Worked out from the start of the drag and not from the last event: with the origin at (500,
    // 300), a finger going from (100, 100) to (60, 100) asks for (460, 300).
    const auto to = dragOrigin_ + (t.getLocation() - touchStart_);
    setMapContentOffset(to.x, to.y);
    // Read back after the clamp, so the offsets hold where the picture really is and not how far
    // the finger went past the edge.
    offsetX = mapPic_->getPositionX();
    offsetY = mapPic_->getPositionY();
}

void levelSelScene::onTouchEnded(eng::Touch&) {
    // A drag is only a look around: on release the picture returns to where the touch found it.
    if (mapPic_) mapPic_->runAction(eng::moveTo(kGlideBack, curMapPos));
    // A touch that never moved is a tap: it closes an open road panel and lets Start be pressed
    // again. The flag is cleared only after this test.
    if (!isTouchMoved) {
        if (roadPanel_ && roadPanel_->isVisible()) roadPanel_->setVisible(false);
        canMove = true;
    }
    isTouchMoved = false;
}

void levelSelScene::update(double dt) {
    if (refreshTime > 0) refreshTime -= dt;
    if (refreshTime <= 0) {
        refreshTime = kStaminaPeriod;
        refreshStamina();
    }
    // During a drag the finger alone places the picture; following the marker at the same time
    // would pull against it.
    if (isTouchMoved || !mapPic_) return;
    keepMarkerInView(dt);
    // Following may push the picture past its limit, so its new position is clamped again. The
    // offsets are then updated for the next drag to begin from.
    const auto p = mapPic_->getPosition();
    setMapContentOffset(p.x, p.y);
    offsetX = mapPic_->getPositionX();
    offsetY = mapPic_->getPositionY();
}

void levelSelScene::keepMarkerInView(double dt) {
    if (!marker_) return;
    const auto win = eng::director().getWinSize();
    // The margins are measured to the marker's own origin, not its middle. On a 960 by 640 window
    // the picture is moved once that point reaches x 810 or 150, or y 400 or 180.
    const auto corner = marker_->convertToWorldSpace({0, 0});
    eng::Vec2 dir;
    // The picture moves against the marker's side: near the right edge it goes left, which brings
    // the marker back towards the middle.
    if (corner.x >= win.width - kMarkerFollowMargin) dir.x = -1;
    else if (corner.x <= kMarkerFollowMargin) dir.x = 1;
    if (corner.y >= win.height - kMarkerFollowTop) dir.y = -1;
    else if (corner.y <= kMarkerFollowBottom) dir.y = 1;
    // Each frame in a margin starts one 4 px glide of 0.2 s; glides overlap and add up.
    eng::Vec2 step;
    for (auto& g : glides_) {
        // A glide is never advanced beyond its remaining time, so it adds up to exactly 4 px
        // however long the frames are: a frame of 0.05 s moves it 1 px, and a frame longer than
        // 0.2 s moves it the full 4.
        const double part = std::min(dt, g.second);
        g.second -= part;
        step = step + g.first * static_cast<float>(kFollowStep * part / kFollowTime);
    }
    // Compared with a tiny value and not with 0, because repeated subtraction can leave a rounding
    // remainder.
    std::erase_if(glides_, [](const auto& g) { return g.second <= 1e-9; });
    // Added after the running glides were advanced, so a new one first moves the picture in the
    // next frame. With one started per frame the speed builds up smoothly and, once the marker is
    // clear, fades out over 0.2 s.
    if (dir.x != 0 || dir.y != 0) glides_.emplace_back(dir, kFollowTime);
    if (step.x != 0 || step.y != 0) mapPic_->setPosition(mapPic_->getPosition() + step);
}

// ---- leaving -------------------------------------------------------------------------------------

void levelSelScene::leaveMap(bool aniOut) {
    // One way out: an end check during the retreat's animation must not pop a second view.
    if (leaving_) return;
    leaving_ = true;
    // Leaving the tutorial's map ends its fight: its preset cards must not outlive it.
    if (sectionid == kTutorialSection) guideFightLayer::removeGuidTeam();
    // Only a retreat with the closing animation from the tutorial section goes to the main layer;
    // the other ways out return to the view below.
    auto close = [this, aniOut] {
        if (aniOut && sectionid == kTutorialSection) app().enterMainLayer();
        else app().popView();
    };
    // When the timeline plays, it calls close at its end. If there is no frame, no animation is
    // wanted or the timeline cannot play, close runs right away, so leaving does not depend on the
    // layout.
    if (aniOut && frame_ && fw::ui::playTimeline(frame_.get(), "AniOut", close)) return;
    close();
}

void levelSelScene::retreat_onClick() {
    if (!confirmBox_) return;
    // Pressing Retreat only asks; the map is left when the player confirms.
    confirmBox_->showConfirmMessageBox(MESSAGE_TIPS("BATTLE_BACK_CONFIRM"), [this] { leaveMap(true); });
}

void levelSelScene::onBackKey() {
    if (!confirmBox_) return;
    // Back on an open question means no: it hides the box instead of asking again. Confirming from
    // here leaves without the closing animation, unlike the Retreat button.
    if (confirmBox_->isShown()) {
        confirmBox_->hideConfirmBoxLayer();
        return;
    }
    confirmBox_->showConfirmMessageBox(MESSAGE_TIPS("BATTLE_BACK_CONFIRM"), [this] { leaveMap(false); });
}
