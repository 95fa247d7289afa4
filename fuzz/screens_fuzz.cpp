// The managers and screens under hostile and repeated server answers. The process logs in once
// through the end-to-end world (the in-process login, card, campaign and fight services on
// loopback, the test role), recording every answer the services send while it opens each screen
// of screenOpeners() once. Then each input, from a fresh home scene (or the one the input before
// left untouched), is a program of steps: push a message of a server-to-client id (a recorded
// answer of that id or the schema's empty record, mutated field by field: extreme, zero and
// negative numbers, odd strings, lists emptied, cut, repeated and grown), push the last message
// again, open a screen, tap a touchable node, press back, let time pass. Nothing may crash,
// whatever arrives.
//
// A new feature joins with its screens in screenOpeners(), named by the screen tour's groups it
// reaches (a tour group no opener names stops the target); its messages are in the schema and
// MSG_TYPE already, and every id there that is not a request is pushed. Every subsystem the game
// installs is installed, every test-server service routed. The world is built afresh every
// kInputsPerWorld inputs (and when a program lost the login), so the server's state and the
// recorded requests stay bounded; a finding that needs earlier inputs shows its stack in the
// run's log.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "GameMain.h"
#include "LoginWorld.h"
#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/layer/CDKeyLayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/DimensionAltar.h"
#include "app/layer/RegActivityLayer.h"
#include "app/layer/FundLayer.h"
#include "app/layer/MailLayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/layer/baselayer/TaskLayer.h"
#include "app/layer/baselayer/CureLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/recruitScreens.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/net/MessageFrame.h"
#include "app/net/msgManager.h"
#include "support/ScreenDoubles.h"
#include "app/net/netManager.h"
#include "app/layer/explore/VentureLayer.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/scenes/ActivityScene.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/scenes/GiftScene.h"
#include "app/scenes/CardBookScene.h"
#include "app/scenes/ExploreScene.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/ForgeScene.h"
#include "app/scenes/ManorScene.h"
#include "app/scenes/PvpScene.h"
#include "app/views/attackScene.h"
#include "app/views/chatDebugEntry.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Texture.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "platform/Codec.h"
#include "platform/Http.h"
#include "platform/ProtoCodec.h"
#include "support/Schema.h"

namespace {

namespace pb = google::protobuf;
using FD = pb::FieldDescriptor;

// The input as a stream of choices; past its end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ >= end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    size_t pick(size_t n) { return n ? byte() % n : 0; }
    uint64_t bytes(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | byte();
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A comment service answer from the input: raw bytes, their Base64, or the Base64 of an answer
// object whose code, list and comment fields take any JSON kind.
std::string hostileCommentAnswer(Choices& c) {
    std::string raw;
    for (size_t n = c.pick(48); n > 0; --n) raw += static_cast<char>(c.byte());
    auto any = [&]() -> nlohmann::json {
        switch (c.pick(8)) {
            case 0: return nullptr;
            case 1: return static_cast<int64_t>(c.bytes(8));
            case 2: return -static_cast<int64_t>(c.pick(1000));
            case 3: return nlohmann::json::array();
            case 4: return nlohmann::json::object();
            case 5: return "<b>" + raw + "</b>%s%n";
            case 6: return std::to_string(c.bytes(2));
            default: return 1.5;
        }
    };
    switch (c.pick(3)) {
        case 0: return raw;
        case 1: return plat::base64Encode(raw);
        default: break;
    }
    nlohmann::json list = nlohmann::json::array();
    for (size_t n = c.pick(6); n > 0; --n)
        list.push_back({{"mid", c.pick(2) ? nlohmann::json(c.pick(4)) : any()}, {"num", any()}, {"nickname", any()},
                        {"message", c.pick(2) ? nlohmann::json("弹幕") : any()}});
    nlohmann::json answer{{"code", c.pick(2) ? nlohmann::json(100 + c.pick(3)) : any()}, {"info", c.pick(3) ? list : any()}};
    return plat::base64Encode(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Game time in frames of a quarter second, a second in a long wait: an answer lands on the frame
// after its request, and timers and actions catch up within a longer frame, so a program's
// seconds of play cost a few frames each rather than ten.
void pass(e2e::LoginWorld& w, double seconds) {
    const double frame = seconds > 2 ? 1.0 : 0.25;
    for (double left = seconds; left > 1e-6; left -= frame) {
        plat::pollHttp();
        w.step(std::min(frame, left));
    }
}

// Taps the widgets of these names in turn, each looked up in the running scene after the tap
// before it has landed; ends at the first one not there.
void tapThrough(e2e::LoginWorld& w, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto* n = fw::ui::seekWidget(eng::director().getRunningScene(), name);
        if (!n) return;
        w.tap(n);
        pass(w, 0.5);
    }
}

// The legion scene, entered and settled; nothing when a hostile answer kept it from opening.
legionScene* enterLegion(e2e::LoginWorld& w) {
    app().enterLegionScene();
    pass(w, 1.0);
    return dynamic_cast<legionScene*>(app().rootScene());
}

// Every screen a program can open from the home, with the steps that open it, and the screen
// tour's groups (tools/tour/game) whose screens it reaches: every group of the tour past the login
// must be named by one. A new screen is one entry here.
struct ScreenOpener {
    const char* name;
    std::function<void(e2e::LoginWorld&, Choices&)> open;
    std::vector<const char*> tourGroups = {};
};
const std::vector<ScreenOpener>& screenOpeners() {
    static const std::vector<ScreenOpener> all = {
        {"home panels",
         [](e2e::LoginWorld& w, Choices& c) {
             // The fight and daily panels, the settings (behind the head's mask) and the notice.
             static const char* const buttons[] = {"Button_Fight", "Button_Daily", "Mask", "Button_GameNotice"};
             tapThrough(w, {buttons[c.pick(std::size(buttons))]});
         },
         {"20-home"}},
        {"team tabs",
         [](e2e::LoginWorld& w, Choices& c) {
             static const char* const tabs[] = {"CheckBox_Team", "CheckBox_Detail", "CheckBox_Arm"};
             tapThrough(w, {"CheckBox_Team", tabs[c.pick(std::size(tabs))]});
         },
         {"20-home", "50-cards", "50-arms"}},
        {"growth tabs",
         [](e2e::LoginWorld& w, Choices& c) {
             // Some tabs sit behind the bar's arrow.
             static const char* const tabs[] = {"CheckBox_Stren", "CheckBox_Train", "CheckBox_Break", "CheckBox_Stunt",
                                                "CheckBox_Cure", "CheckBox_StrenChg", "CheckBox_Weapon"};
             const size_t k = c.pick(std::size(tabs));
             if (k < 5) tapThrough(w, {"CheckBox_Stren", tabs[k]});
             else tapThrough(w, {"CheckBox_Stren", "yjiantou", tabs[k]});
         },
         {"45-evolve", "50-growth", "55-stunt-cure", "55-weapon"}},
        {"gift centre", [](auto&, Choices& c) { app().enterGiftScene(static_cast<int>(c.pick(giftScene::kTabs))); }, {"60-gift"}},
        {"sign-in", [](auto&, auto&) { app().enterSignInLayer(); }, {"60-gift"}},
        {"legion",
         [](e2e::LoginWorld& w, Choices& c) {
             auto* legion = enterLegion(w);
             if (!legion) return;
             switch (c.pick(4)) {
                 case 0: legion->showEnlistLayer(); break;
                 case 1: legion->showHallLayer(); break;
                 case 2: tapThrough(w, {"boardRoomBtn", c.pick(2) ? "member_Btn" : "chat_Btn"}); break;
                 default: break;
             }
         },
         {"60-legion"}},
        {"wheel war",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterScene(APP_ENTER_SCENE_NAME[0]);
             pass(w, 1.5);
             auto* war = dynamic_cast<BattleAmongScene*>(app().rootScene());
             if (!war) return;
             const int state = 1 + static_cast<int>(c.pick(5));
             if (state != BattleAmongScene::MAIN) {
                 war->onChildCommand(state);
             } else if (c.pick(2)) {  // a team's card picker
                 auto* team = fw::ui::seekWidget(war, "ButtonMainTeam" + std::to_string(1 + c.pick(3)));
                 if (auto* add = team ? fw::ui::seekWidget(team, "ButtonAdd") : nullptr) w.tap(add);
             }
         },
         {"60-wheel-war"}},
        {"team", [](auto&, auto&) { app().enterTeamLayer(); }, {"20-home"}},
        {"growth", [](auto&, auto&) { app().enterStrenLayer(); }, {"50-growth"}},
        {"cure", [](auto&, auto&) { app().enterCureLayer(); }, {"55-stunt-cure"}},
        {"card score shop", [](auto&, auto&) { app().enterCardScoreLayer(); }, {"50-recruit"}},
        {"section chooser", [](auto&, auto&) { app().enterNorBattleLayer(); }, {"30-campaign"}},
        {"daily battles", [](auto&, auto&) { app().enterNaIncidentLayer(); }, {"30-campaign"}},
        {"invasion", [](auto&, auto&) { app().enterNaInvasionLayer(); }, {"30-campaign"}},
        {"card book", [](auto&, auto&) { app().enterCardBookScene(); }, {"50-cards"}},
        {"recruit", [](auto&, auto&) { app().enterRecruitCardScene(); }, {"50-recruit", "65-social"}},
        {"mall", [](auto&, auto&) { app().enterMallLayer(); }, {"60-mall"}},
        {"month card", [](auto&, auto&) { app().enterMonthCardLayer(); }, {"60-mall"}},
        {"super card", [](auto&, auto&) { app().enterSuperMonthCardLayer(); }, {"60-mall"}},
        {"growth fund", [](auto&, auto&) { app().enterFundLayer(); }, {"70-funds"}},
        {"month fund", [](auto&, auto&) { app().enterMonthFundLayer(); }, {"70-funds"}},
        {"web event", [](auto&, auto&) { app().enterDoubleElevenLayer(); }, {"70-funds"}},
        {"mailbox", [](auto&, auto&) { app().enterMailLayer(); }, {"65-social"}},
        {"world chat", [](auto&, auto&) { openDebugChat(); }},
        {"gift code",
         [](e2e::LoginWorld& w, Choices& c) {
             // The gift-code service's answer is outside input too.
             static const char* const bodies[] = {R"({"flg":true})", R"({"flg":false,"info":"<#f00>%s%n"})",
                                                  R"({"flg":"1","info":[1]})", "{\"info\":\"\\u0000\"}", "[", ""};
             w.web->on(CDKEY_PATH, c.pick(4) ? 200 : 500, bodies[c.pick(std::size(bodies))]);
             auto* scene = eng::director().getRunningScene();
             if (!scene) return;
             auto box = CDKeyLayer::create();
             scene->addChild(box, 150);
             box->sendCDKey(c.byte() % 2 ? "GIFT2019" : "");
         },
         {"22-giftcode"}},
        {"activity page", [](auto&, auto&) { app().enterActivityScene(); }},
        {"registration activities", [](auto&, Choices& c) { app().enterRegActivityLayer(1 + static_cast<int>(c.pick(3))); },
         {"62-regaltar"}},
        {"altar board", [](auto&, auto&) { app().enterDimensionAltarLayer(); }},
        {"altar ranking", [](auto&, auto&) { app().enterDimensionAltarRankLayer(); }},
        {"stage map", [](auto&, Choices& c) { app().pushLevelSelScene(1, c.byte() % 2 ? 11 : 12, 1 + c.pick(4), 0); },
         {"35-stagemap"}},
        {"comments and barrage",
         [](e2e::LoginWorld& w, Choices& c) {
             w.web->on(testserver::CommentService::kPath, 200, hostileCommentAnswer(c));
             app().pushLevelSelScene(1, 11, 1, 0);
             pass(w, 1.0);
             auto* map = eng::director().getRunningScene();
             auto panel = eng::make<commentLayer>(2, 11);
             map->addChild(panel.get(), 50);
             panel->showCommentLayer();
             pass(w, 0.5);
             w.web->on(testserver::CommentService::kPath, 200, hostileCommentAnswer(c));
             panel->onTextReturned("评论");
             panel->sendComment();
             if (auto* row = panel->list() ? panel->list()->getItem(c.pick(3)) : nullptr)
                 if (auto* like = fw::ui::seekWidget(row, "DoZanBtn")) w.tap(like);
             pass(w, 0.5);
             if (c.pick(2)) panel->removeFromParent();  // leaving with answers in flight
         },
         {"66-comments"}},
        {"arena",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterPvpScene();
             pass(w, 1.0);
             auto* arena = dynamic_cast<PvpScene*>(app().rootScene());
             if (!arena) return;
             switch (c.pick(4)) {
                 case 1: arena->showSeekEnemyLayer(); break;
                 case 2: arena->showRankLayer(); break;
                 case 3: arena->showGloryStoreLayer(); break;
                 default: break;
             }
         },
         {"60-arena"}},
        {"explore",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterExploreScene();
             pass(w, 1.0);
             auto* scene = dynamic_cast<exploreScene*>(app().rootScene());
             if (!scene) return;
             // The screen alone, its ventures (and their create panel) or its point purchase.
             const size_t pick = c.pick(4);
             if (pick == 1 || pick == 2) w.tap(fw::ui::seekWidget(scene, "ventureBtn"));
             if (pick == 3) w.tap(fw::ui::seekWidget(scene, "addTiliBtn"));
             pass(w, 0.5);
             if (pick == 2 && scene->venture()) w.tap(fw::ui::seekWidget(scene->venture(), "btnGroup"));
         },
         {"62-explore"}},
        {"legion shop",
         [](e2e::LoginWorld& w, Choices& c) {
             auto* legion = enterLegion(w);
             if (!legion) return;
             if (c.byte() % 2) legion->showDonationLayer();
             else legion->showLegionShop();
         },
         {"62-legion-shop"}},
        {"legion war",
         [](e2e::LoginWorld& w, Choices& c) {
             auto* legion = enterLegion(w);
             if (!legion) return;
             // The war screens open whatever the model holds: the pushed answers fill it.
             switch (c.pick(6)) {
                 case 0: legion->showWarSignUpLayer(); break;
                 case 1: legion->showWarMapLayer(); break;
                 case 2: legion->showWarCityLayer(1 + static_cast<int>(c.pick(4))); break;
                 case 3: legion->showWarDetailLayer(1 + static_cast<int>(c.pick(3))); break;
                 case 4: legion->showWarRewardLayer(1 + static_cast<int>(c.pick(2))); break;
                 default: legion->showWarRewardView(); break;
             }
         },
         {"60-legionwar"}},
        {"lucky wheel",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterWheelSurfLayer();
             pass(w, 1.0);
             auto* home = dynamic_cast<MainScene*>(app().rootScene());
             auto* wheel = home ? dynamic_cast<WheelSurfLayer*>(home->contentLayer()) : nullptr;
             if (wheel && c.pick(2)) wheel->wheelSurfButtonCallback(c.pick(2) ? WheelSurfLayer::FIVE : WheelSurfLayer::ONE);
         },
         {"62-wheel-task"}},
        {"tasks",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterTaskLayer();
             pass(w, 1.0);
             auto* home = dynamic_cast<MainScene*>(app().rootScene());
             if (auto* tasks = home ? dynamic_cast<taskLayer*>(home->contentLayer()) : nullptr)
                 tasks->selectTab(static_cast<int>(c.pick(4)));
         },
         {"62-wheel-task"}},
        {"forge",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterForgeScene();
             pass(w, 1.5);
             auto* forge = dynamic_cast<forgeScene*>(app().rootScene());
             if (!forge) return;
             const int pos = 1 + static_cast<int>(c.pick(forgeScene::kCapacity));
             switch (c.pick(4)) {
                 case 1: forge->changeState(); break;
                 case 2: forge->showformulaLayer(); break;
                 case 3:
                     if (forge->allStuff[static_cast<size_t>(pos - 1)] > 0) forge->addStuff(pos);
                     pass(w, 0.5);
                     forge->forgeArm();
                     break;
                 default: break;
             }
         },
         {"70-forge"}},
        {"manor",
         [](e2e::LoginWorld& w, Choices& c) {
             app().enterManorScene();
             pass(w, 0.5);
             auto* manor = dynamic_cast<ManorScene*>(app().rootScene());
             if (!manor) return;
             manor->sellectPanel(1 + static_cast<int>(c.pick(6)));
             // The official seal's rank window, and the ranking panel.
             if (c.byte() % 2 && manor->curType() == 5)
                 if (auto* seal = manor->widget(5, c.byte() % 2 ? "Button_OfficeSeal" : "Button_Rank")) w.tap(seal);
         },
         {"60-manor"}},
        {"campaign fight",
         [](e2e::LoginWorld& w, Choices& c) {
             const int team = 1 + static_cast<int>(c.pick(4));
             app().pushLevelSelScene(1, 11, team, 0);
             pass(w, 1.0);
             app().pushAttackView(11, 300101, 1, team, 0);
         },
         {"40-fight", "35-stagemap"}},
    };
    return all;
}

// The ids a server sends: every id of the protocol that is not a request.
const std::vector<int>& serverIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const auto& e : allMsgTypes()) {
            const std::string_view n = e.name;
            if (!(n.size() > 4 && n.substr(n.size() - 4) == "_REQ")) out.push_back(e.id);
        }
        return out;
    }();
    return ids;
}

// The schema's descriptors, for mutating records field by field.
class Schema {
public:
    bool load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        pb::FileDescriptorSet set;
        if (!set.ParseFromString(ss.str())) return false;
        for (const auto& f : set.file())
            if (!pool_.BuildFile(f)) return false;
        return true;
    }
    const pb::Descriptor* message(const char* name) const { return name ? pool_.FindMessageTypeByName(name) : nullptr; }

private:
    pb::DescriptorPool pool_;
};

const std::vector<std::string>& oddStrings() {
    static const std::vector<std::string> all = {
        "", "0", "-1", "99999999999999999999", "%s%d%n%x", "<font color='#ff0000'>红</font>", "[color=red]", "\n\n\t",
        std::string(4096, 'x'), "张三李四王五赵六", std::string("a\0b", 3), "{\"k\":1}", "1e400", "..", "../../etc/passwd", "res/../",
    };
    return all;
}

template <class T>
T edge(Choices& c) {
    using L = std::numeric_limits<T>;
    const T table[] = {0, 1, static_cast<T>(-1), L::max(), L::min(), static_cast<T>(L::max() - 1),
                       static_cast<T>(L::min() + 1), static_cast<T>(2)};
    const size_t k = c.pick(sizeof(table) / sizeof(T) + 2);
    if (k < sizeof(table) / sizeof(T)) return table[k];
    if (k == sizeof(table) / sizeof(T)) return static_cast<T>(c.byte());  // a small value: a plausible id or count
    return static_cast<T>(c.bytes(sizeof(T)));
}

nlohmann::json scalarValue(const FD* f, Choices& c) {
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: return edge<int32_t>(c);
        case FD::CPPTYPE_INT64: return edge<int64_t>(c);
        case FD::CPPTYPE_UINT32: return edge<uint32_t>(c);
        case FD::CPPTYPE_UINT64: return edge<uint64_t>(c);
        case FD::CPPTYPE_DOUBLE:
        case FD::CPPTYPE_FLOAT: {
            const double table[] = {0.0, -1.0, 1e300, -1e300, 0.5, 1e-300};
            return table[c.pick(6)];
        }
        case FD::CPPTYPE_BOOL: return c.byte() % 2 == 1;
        case FD::CPPTYPE_ENUM: {
            const auto* e = f->enum_type();
            if (c.byte() % 2 && e->value_count() > 0) return e->value(static_cast<int>(c.pick(static_cast<size_t>(e->value_count()))))->number();
            return edge<int32_t>(c);
        }
        case FD::CPPTYPE_STRING: {
            const auto& s = oddStrings();
            return s[c.pick(s.size())];
        }
        case FD::CPPTYPE_MESSAGE: break;
    }
    return nullptr;
}

// The record of defaults the codec would decode from no bytes: every field present.
nlohmann::json emptyRecord(const pb::Descriptor* d) {
    nlohmann::json r;
    plat::protoCodec().decode(d->full_name(), "", r);
    return r;
}

void mutate(nlohmann::json& record, const pb::Descriptor* d, Choices& c, int depth);

nlohmann::json newElement(const FD* f, Choices& c, int depth) {
    if (f->cpp_type() != FD::CPPTYPE_MESSAGE) return scalarValue(f, c);
    auto r = emptyRecord(f->message_type());
    mutate(r, f->message_type(), c, depth + 1);
    return r;
}

// One change to one field of the record (and, with a choice, to one below it).
void mutate(nlohmann::json& record, const pb::Descriptor* d, Choices& c, int depth) {
    if (!d || d->field_count() == 0 || depth > 4 || !record.is_object()) return;
    const FD* f = d->field(static_cast<int>(c.pick(static_cast<size_t>(d->field_count()))));
    nlohmann::json& v = record[f->name()];
    const bool sub = f->cpp_type() == FD::CPPTYPE_MESSAGE;
    if (f->is_repeated()) {
        if (!v.is_array()) v = nlohmann::json::array();
        switch (c.pick(7)) {
            case 0: v = nlohmann::json::array(); break;
            case 1:  // cut
                if (!v.empty()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(c.pick(v.size())), v.end());
                break;
            case 2:  // an element repeated
                if (!v.empty()) v.push_back(v[c.pick(v.size())]);
                break;
            case 3:  // many of one
                if (!v.empty()) {
                    const auto e = v[c.pick(v.size())];
                    for (int i = 0, n = 2 + c.byte() % 62; i < n; ++i) v.push_back(e);
                }
                break;
            case 4: v.push_back(newElement(f, c, depth)); break;
            default:  // one element changed
                if (v.empty()) {
                    v.push_back(newElement(f, c, depth));
                } else {
                    auto& e = v[c.pick(v.size())];
                    if (sub)
                        mutate(e, f->message_type(), c, depth + 1);
                    else
                        e = scalarValue(f, c);
                }
        }
        return;
    }
    if (!sub) {
        v = scalarValue(f, c);
        return;
    }
    if (!v.is_object()) v = emptyRecord(f->message_type());
    if (c.byte() % 8 == 0)
        v = emptyRecord(f->message_type());
    else
        mutate(v, f->message_type(), c, depth + 1);
}

// Every group of the screen tour past the login (the world's role is past it) is reached by an
// opener: a new group without one stops the target at its start.
void checkTourCovered() {
    const std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_RES_DIR) / ".." / "tools" / "tour" / "game";
    bool missing = false;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string group = e.path().stem().string();
        if (e.path().extension() != ".tour" || group.rfind("10-", 0) == 0 || group.rfind("15-", 0) == 0) continue;
        const auto& all = screenOpeners();
        if (std::none_of(all.begin(), all.end(), [&](const ScreenOpener& s) {
                return std::any_of(s.tourGroups.begin(), s.tourGroups.end(), [&](const char* g) { return group == g; });
            })) {
            std::fprintf(stderr, "screens_fuzz: the tour group %s has no entry in screenOpeners()\n", group.c_str());
            missing = true;
        }
    }
    if (missing) __builtin_trap();
}

class Driver {
public:
    Driver() {
        fuzz::quiet();
        checkTourCovered();
        if (!schema_.load(support::schemaPath())) __builtin_trap();
        // The headless renderer reads no pixels: images are read for their size only (each screen
        // opening decoded them again, as leaving a screen lets its images go).
        eng::textureCache().setDecodeOnDemand(true);
        build(true);
    }

    void runProgram(const uint8_t* data, size_t size) {
        if (++inputs_ % kInputsPerWorld == 0 || !toFreshHome()) build(false);
        if (!toFreshHome()) __builtin_trap();  // the fixture's login must reach the home
        Choices c(data, size);
        for (int op = 0; op < kMaxSteps && !c.empty(); ++op) step(c);
        pass(*world_, 0.5);  // what the last step started lands
    }

private:
    static constexpr int kInputsPerWorld = 400;
    static constexpr int kMaxSteps = 48;
    static constexpr size_t kShapesPerId = 4;

    void build(bool record) {
        mark_ = {};
        world_.reset();
        world_ = std::make_unique<e2e::LoginWorld>();
        screens::setDefaults(registerScreenDoubles);  // for what the target does not install
        world_->startScenes(gamemain::installSubsystems);  // all the game installs
        if (record) {
            auto rec = [this](int id, const nlohmann::json& body) {
                auto& shapes = recorded_[id];
                if (shapes.size() < kShapesPerId && std::find(shapes.begin(), shapes.end(), body) == shapes.end())
                    shapes.push_back(body);
            };
            world_->dir.onSend = rec;
            world_->auth.onSend = rec;
            world_->zone.onSend = rec;
        }
        world_->serveWars();
        if (!world_->loginToHome()) __builtin_trap();
        // The role leads the fixture's legion 101, as the tour's legion group leaves it, so that the
        // legion and its war open with their data.
        auto& me = world_->legion->player();
        me.clan = 101;
        (*world_->legion->legion(101))["Members"].push_back(
            {{"Uin", me.uin}, {"WorldId", me.world}, {"Name", currentMainPlayer()->getPlayerName()}, {"Position", 3}});
        currentMainPlayer()->getLegionMgr()->initLegionIdAndLevel(101, 5);
        if (!record) return;
        // Each screen once, for the answers its requests get.
        for (const auto& s : screenOpeners()) {
            Choices none(nullptr, 0);
            s.open(*world_, none);
            pass(*world_, 3.0);
            toFreshHome();
        }
        world_->dir.onSend = world_->auth.onSend = world_->zone.onSend = nullptr;
    }

    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

    // A new home from wherever the program ended (another scene, a box over it), as long as the
    // role is still logged in: a new world and its login cost as much as a hundred programs.
    bool toFreshHome() {
        if (!netPtr() || !net().getIsConnected() || dynamic_cast<loginScene*>(eng::director().getRunningScene()))
            return false;
        // Kept when the program did not leave it (only answers pushed, taps on nothing): a new home
        // scene costs more than most programs.
        if (homeUntouched()) return true;
        app().popToRoot();
        app().enterScene("MainScene");
        app().enterMainLayer();
        pass(*world_, 0.5);
        if (!home() || home()->currentLayerName() != "MainLayer") return false;
        mark_ = homeMark();
        return true;
    }
    // The home scene, its content layer and how many nodes sit on each; compared by address only.
    struct HomeMark {
        const void* scene = nullptr;
        const void* layer = nullptr;
        size_t sceneChildren = 0, layerChildren = 0;
        bool operator==(const HomeMark&) const = default;
    };
    HomeMark homeMark() const {
        auto* h = home();
        if (!h || h != app().rootScene() || h->currentLayerName() != "MainLayer" || !h->contentLayer()) return {};
        return {h, h->contentLayer(), h->getChildrenCount(), h->contentLayer()->getChildrenCount()};
    }
    bool homeUntouched() const { return mark_.scene && homeMark() == mark_; }

    void step(Choices& c) {
        switch (c.pick(8)) {
            case 0:
            case 1: push(c); break;
            case 2:
                if (!last_.empty()) net().receiveBytes(last_);
                break;
            case 3: {
                const auto& s = screenOpeners();
                s[c.pick(s.size())].open(*world_, c);
                world_->step(0.1);
                break;
            }
            case 4:
            case 5: tap(c); break;
            case 6:
                eng::director().input().keyPressed(eng::Key::Back);
                world_->step(0.1);
                break;
            default: pass(*world_, 0.1 * (1 + c.byte() % 64)); break;  // up to 6.4 s: past the resends
        }
    }

    void push(Choices& c) {
        const auto& ids = serverIds();
        const int id = ids[c.pick(ids.size())];
        const pb::Descriptor* d = schema_.message(MSG_NAME(id));
        if (!d) return;
        const auto& shapes = recorded_[id];
        const size_t k = c.pick(shapes.size() + 1);
        nlohmann::json body = k < shapes.size() ? shapes[k] : emptyRecord(d);
        for (int i = 0, n = c.byte() % 5; i < n; ++i) mutate(body, d, c, 0);
        std::string bytes, frame;
        if (!plat::protoCodec().encode(d->full_name(), body, bytes)) return;
        if (!MessageFrame::pack(static_cast<uint16_t>(id), bytes, frame)) return;
        last_ = frame;
        net().receiveBytes(frame);
    }

    // A finger down and up on the middle of one touchable node of the running scene.
    void tap(Choices& c) {
        auto* scene = eng::director().getRunningScene();
        if (!scene) return;
        std::vector<eng::Node*> nodes;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (!n->isVisible()) return;
            if (n->isTouchEnabled()) nodes.push_back(n);
            for (const auto& ch : n->getChildren()) walk(ch.get());
        };
        walk(scene);
        if (nodes.empty()) return;
        eng::Node* n = nodes[c.pick(nodes.size())];
        const auto s = n->getContentSize();
        const auto p = n->convertToWorldSpace({s.width / 2, s.height / 2});
        eng::director().input().touchBegan(1, p);
        eng::director().input().touchEnded(1, p);
        world_->step(0.1);
    }

    Schema schema_;
    std::unique_ptr<e2e::LoginWorld> world_;
    std::map<int, std::vector<nlohmann::json>> recorded_;
    std::string last_;
    HomeMark mark_;
    unsigned inputs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Driver driver;
    driver.runProgram(data, size);
    return 0;
}
