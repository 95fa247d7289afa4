/*
 * Draws the venture teams as a list of slots and offers a panel for sending a free team out.
 * setTeamInfo maps each slot to a view through slotView, and drawSlot loads that view's layout and
 * wires its buttons. Presses become requests to the explore model, whose events lead back to
 * setTeamInfo. Between events, onTick updates the remaining times from the views recorded in
 * drawn_ and asks for the list again when its countdown ends. The create panel keeps a scheme, a
 * duration and a slot until createTeam sends them.
 */
#include "app/layer/explore/VentureLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/explore/ExploreWidgets.h"
#include "app/layer/explore/InforBuyLayer.h"
#include "app/scenes/ExploreScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using EM = exploreManager;
constexpr const char* kVentureIcons = "photo/ventureIcon/";
const eng::Color3B kEnough{40, 220, 60}, kShort{230, 40, 40};
// Indexed by the duration code minus one, so code 2 stands for 120.
constexpr int kDurations[] = {60, 120, 240};

int64_t now() { return playerdeps::svrNow(); }
// The row holds the costs and awards of one scheme and duration code; callers handle null for a
// pair without a row.
const db::Row* optionRow(int64_t scheme, int64_t code) { return db::riskcltDef().row(db::ventureKey(scheme, code)); }
}  // namespace

// ---- rules ----

ventureLayer::SlotView ventureLayer::slotView(const exploreManager& m, int slot, int64_t at) {
    // Slots count from 1 while the team array counts from 0. With two teams owned, slots 1 and 2
    // show their team's state, slot 3 offers a new team if the list has that many slots, and later
    // ones stay empty.
    const int64_t owned = m.getVentureTeamNum();
    if (slot >= 1 && slot <= owned && slot <= EM::kTeamSlots) {
        switch (EM::teamState(m.getVentureTeam()[static_cast<size_t>(slot - 1)], at)) {
            case EM::TeamState::Free: return SlotView::Free;
            case EM::TeamState::Going: return SlotView::Going;
            case EM::TeamState::Finish: return SlotView::Finish;
            case EM::TeamState::Wait: return SlotView::Wait;
        }
    }
    // The second condition drops the offer once every slot has a team.
    if (slot == owned + 1 && owned < EM::kTeamSlots) return SlotView::Add;
    return SlotView::None;
}

// Null for None tells drawSlot to leave the holder empty.
const char* ventureLayer::layoutOf(SlotView v) {
    switch (v) {
        case SlotView::Free: return "Json/Explore/Free.json";
        case SlotView::Going: return "Json/Explore/Going.json";
        case SlotView::Finish: return "Json/Explore/Finish.json";
        case SlotView::Wait: return "Json/Explore/Wait.json";
        case SlotView::Add: return "Json/Explore/Add.json";
        case SlotView::None: break;
    }
    return nullptr;
}

// ---- building ----

ventureLayer::ventureLayer(exploreScene* scene) : scene_(scene) {
    setName("ventureLayer");
    root_ = exploreui::loadInto(this, kLayout);
    root_->setTouchEnabled(true);
    root_->setSwallowTouches(true);
    list_ = widget("Panel_Venture");
    create_ = widget("Panel_Create");
    exploreui::setShown(create_, false);
    exploreui::setShown(widget("awardTips"), false);
    // Both panels contain widgets of the same names, so lookups start from the panel rather than
    // from the root.
    exploreui::onPress(in(list_, "backBtn"), SOUNDS_FX::RETURNBTN, [this] { setVisible(false); });
    exploreui::onPress(in(create_, "backBtn"), SOUNDS_FX::RETURNBTN, [this] { backToList(); });
    exploreui::onPress(in(create_, "createBtn"), SOUNDS_FX::NORMALBTN, [this] { createTeam(); });
    for (auto* panel : {list_, create_}) {
        exploreui::onPress(in(panel, "inforBtn"), SOUNDS_FX::NORMALBTN, [this] { onInforBtn(); });
        exploreui::onPress(in(panel, "reelBtn"), SOUNDS_FX::NORMALBTN, [this] { scene_->buyQuickReel(); });
    }
    // The loop number is captured by value, so each box reports its own scheme.
    for (int s = 1; s <= 4; ++s)
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(in(create_, "Choice_" + std::to_string(s))))
            box->addEventListener([this, s](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                chooseScheme(s);
            });
    for (int c = 1; c <= 3; ++c)
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(in(create_, "time_" + std::to_string(c))))
            box->addEventListener([this, c](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                chooseDuration(c);
            });
    // A holder the layout lacks stays null, and drawSlot skips it.
    for (int i = 1; i <= EM::kTeamSlots; ++i) slotRoots_[static_cast<size_t>(i - 1)] = in(list_, "Team_" + std::to_string(i));
    drawLabels();
}

ventureLayer::~ventureLayer() = default;

fw::ui::Widget* ventureLayer::widget(const std::string& name) const { return exploreui::find(root_, name, kLayout); }
fw::ui::Widget* ventureLayer::in(fw::ui::Widget* panel, const std::string& name) const {
    return exploreui::find(panel, name, kLayout);
}

bool ventureLayer::createShown() const { return create_ && create_->isVisible(); }

void ventureLayer::onEnter() {
    eng::Layer::onEnter();
    if (exploreManager* m = exploreui::model()) {
        // Listeners are added before teamInfoReq so that the answer finds them. Meanwhile the list
        // is drawn from what the model already holds.
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::TEAM_INFO, [this](const nlohmann::json&) { setTeamInfo(); }));
        // The list is redrawn before it is shown again, so the new team is already in its slot.
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::CREATE_TEAM, [this](const nlohmann::json&) {
            setTeamInfo();
            backToList();
        }));
        subs_.add(m->addEventListener(EM::EXPLORE_EVENT::VEN_AWARD, [this](const nlohmann::json& e) {
            onAward(plat::jsonInt(e, "awardType"), plat::jsonInt(e, "awardNum"));
        }));
        setTeamInfo();
        m->teamInfoReq();
    }
    if (const auto& player = currentMainPlayer())
        subs_.add(player->addEventListener(EVENT_CODE::UPDATEROLE, [this](const nlohmann::json&) { drawLabels(); }));
    schedule([this](double) { onTick(); }, 1.0);
}

// Undoes what onEnter set up; otherwise entering again would add a second timer and the countdown
// would run twice as fast.
void ventureLayer::onExit() {
    unscheduleAllCallbacks();
    subs_.clear();
    eng::Layer::onExit();
}

// ---- the list ----

void ventureLayer::setTeamInfo() {
    exploreManager* m = exploreui::model();
    if (!m) return;
    // One clock reading serves every slot, so no two slots are judged at different moments.
    const int64_t at = now();
    // Each Going slot overwrites this one, so the last of them carries the countdown; 0 means
    // there is none.
    countdownSlot_ = 0;
    for (int i = 1; i <= EM::kTeamSlots; ++i) {
        drawSlot(i, slotView(*m, i, at), at);
        if (drawn_[static_cast<size_t>(i - 1)] == SlotView::Going) {
            countdownSlot_ = i;
            // At least 1, so that the next tick's decrement reaches 0 and triggers the request
            // even when no time is left.
            countdown_ = std::max<int64_t>(EM::secondsUntil(m->getVentureTeam()[static_cast<size_t>(i - 1)].finish, at), 1);
        }
    }
}

void ventureLayer::drawSlot(int slot, SlotView view, int64_t at) {
    auto* holder = slotRoots_[static_cast<size_t>(slot - 1)];
    // Recorded before the early returns, because onTick goes by this view even when nothing could
    // be drawn.
    drawn_[static_cast<size_t>(slot - 1)] = view;
    if (!holder) return;
    // The old face goes first, and its listeners with it, so a slot never stacks two views.
    holder->removeAllChildren();
    const char* layout = layoutOf(view);
    if (!layout) return;
    auto tree = app().loadCCSJsonFile(layout);
    if (!tree) return;
    auto* face = tree.get();
    holder->addChild(tree);
    exploreManager* m = exploreui::model();
    if (!m) return;
    // A copy, since the detail listener keeps it beyond this call. The min holds the index inside
    // the team array.
    const auto team = m->getVentureTeam()[static_cast<size_t>(std::min(slot, EM::kTeamSlots) - 1)];
    auto find = [face, layout](const char* name) { return exploreui::find(face, name, layout); };
    switch (view) {
        case SlotView::Free:
            exploreui::onPress(find("btnGroup"), SOUNDS_FX::NORMALBTN, [this, slot] { openCreatePanel(slot); });
            break;
        case SlotView::Finish:
            exploreui::onPress(find("btnGroup"), SOUNDS_FX::NORMALBTN, [slot] {
                // The model counts teams from 0. It is looked up at the press, not captured,
                // because the role may have changed since the slot was drawn.
                if (exploreManager* mm = exploreui::model()) mm->teamAwardReq(slot - 1);
            });
            break;
        case SlotView::Going:
            exploreui::setImage(find("statusPic"), kVentureIcons + std::string("seek_") + std::to_string(team.mainType) + ".png");
            // Drawn at once so that the time does not stay blank until the first tick.
            exploreui::setText(find("surplusTime"), MESSAGE_TIPS("VENTURE_SURPLUS") + exploreScene::clockText(EM::secondsUntil(team.finish, at)));
            // A going team offers the same scheme detail as a waiting one.
            [[fallthrough]];
        case SlotView::Wait: {
            auto* detail = find("schemeDetail");
            exploreui::setShown(detail, false);
            if (auto* touch = find("Team")) {
                touch->setTouchEnabled(true);
                // The detail pointer belongs to the same slot tree as the touched widget, so a
                // redraw removes both together.
                touch->addClickEventListener([this, detail, team](fw::ui::Widget*) { showSchemeDetail(detail, team); });
            }
            break;
        }
        case SlotView::Add: {
            // The price is fixed when the slot is drawn and used only in the question; addTeamReq
            // carries no amount.
            const int64_t price = addTeamPrice(m->getVentureTeamNum());
            exploreui::onPress(find("btnGroup"), SOUNDS_FX::NORMALBTN, [this, price] {
                scene_->showConfirmBox(formatText(MESSAGE_TIPS("VENTURE_ADDTEAM"), {price}), [] {
                    if (exploreManager* mm = exploreui::model()) mm->addTeamReq();
                });
            });
            break;
        }
        case SlotView::None: break;
    }
}

void ventureLayer::showSchemeDetail(fw::ui::Widget* detail, const exploreManager::VentureTeam& team) {
    if (!detail) return;
    // Option rows and time pictures go by duration code, so the team's subType is converted first.
    const int64_t code = db::ventureDurationIndex(team.subType);
    auto find = [detail](const std::string& name) { return exploreui::find(detail, name, "Json/Explore/Going.json"); };
    exploreui::setImage(find("scheme"), kVentureIcons + std::string("scheme_") + std::to_string(team.mainType) + ".png");
    exploreui::setImage(find("time"), kVentureIcons + std::string("time_") + std::to_string(code) + ".png");
    const db::Row* row = optionRow(team.mainType, code);
    for (int k = 1; k <= 4; ++k) {
        auto* icon = find("award_" + std::to_string(k));
        // An award field of 0, or a missing row, hides the icon.
        const int64_t money = row ? row->intOr(db::FieldName::numbered("award", k)) : 0;
        exploreui::setShown(icon, money != 0);
        if (money != 0) exploreui::setImage(icon, Common::getMoneyIconByType(money));
    }
    // A second tap restarts the display, as the earlier sequence would otherwise hide it early.
    // Opacity must be restored because the previous run faded it out.
    detail->stopAllActions();
    detail->setOpacity(255);
    detail->setVisible(true);
    detail->runAction(eng::sequence(eng::delayTime(1.2), eng::fadeOut(0.3), eng::hide()));
}

void ventureLayer::onTick() {
    exploreManager* m = exploreui::model();
    if (!m) return;
    const int64_t at = now();
    auto showLeft = [this](int slot, int64_t seconds) {
        exploreui::setText(exploreui::find(slotRoots_[static_cast<size_t>(slot - 1)], "surplusTime", "Json/Explore/Going.json"),
                           MESSAGE_TIPS("VENTURE_SURPLUS") + exploreScene::clockText(seconds));
    };
    // A team drawn as waiting starts by the clock alone. The server's start can lie a second past
    // this clock's reading of it, so a team just sent out is often drawn so; without a going team
    // no countdown would bring the redraw and it would wait for the whole visit.
    for (int i = 1; i <= EM::kTeamSlots; ++i)
        if (drawn_[static_cast<size_t>(i - 1)] == SlotView::Wait &&
            EM::teamState(m->getVentureTeam()[static_cast<size_t>(i - 1)], at) != EM::TeamState::Wait) {
            // setTeamInfo has redrawn every slot and set a new countdown, so the rest of this tick
            // is skipped; going on would take a second off it at once.
            setTeamInfo();
            return;
        }
    // The other going teams are measured from their finish time; the countdown's slot is left to
    // the counter below.
    for (int i = 1; i <= EM::kTeamSlots; ++i)
        if (i != countdownSlot_ && drawn_[static_cast<size_t>(i - 1)] == SlotView::Going)
            showLeft(i, EM::secondsUntil(m->getVentureTeam()[static_cast<size_t>(i - 1)].finish, at));
    // The countdown of the last team drawn as going: at its end the list is asked for, and its
    // answer redraws every slot.
    if (countdownSlot_ == 0) return;
    // With 30 left this tick shows 29. The step from 1 to 0 goes on to the request.
    if (--countdown_ > 0) {
        showLeft(countdownSlot_, countdown_);
        return;
    }
    // Cleared before asking, so later ticks do not repeat the request while the answer is on its
    // way.
    countdownSlot_ = 0;
    m->teamInfoReq();
}

// ---- the create panel ----

void ventureLayer::openCreatePanel(int slot) {
    // Stored counting from 0, the form createTeamReq is given.
    createSlot_ = slot - 1;
    exploreui::setShown(list_, false);
    exploreui::setShown(create_, true);
    // Every opening starts from the first scheme and duration, whatever was chosen last time.
    chooseScheme(1);
    chooseDuration(1);
}

void ventureLayer::chooseScheme(int scheme) {
    scheme_ = std::clamp(scheme, 1, 4);
    // All four boxes are set, so exactly the chosen one is marked even if the player taps it
    // again.
    for (int s = 1; s <= 4; ++s)
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(in(create_, "Choice_" + std::to_string(s)))) box->setSelected(s == scheme_);
    drawCosts();
}

void ventureLayer::chooseDuration(int code) {
    // The clamp keeps the code within 1 to 3, which createTeam relies on to index kDurations.
    durationCode_ = std::clamp(code, 1, 3);
    for (int c = 1; c <= 3; ++c)
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(in(create_, "time_" + std::to_string(c)))) box->setSelected(c == durationCode_);
    drawCosts();
}

void ventureLayer::drawCosts() {
    const db::Row* row = optionRow(scheme_, durationCode_);
    const auto& player = currentMainPlayer();
    // Without a row the costs read 0 and show as affordable to any role with a balance of 0 or
    // more; without a role both are drawn in the shortage colour.
    const int64_t points = row ? row->intOr("useTili") : 0, reels = row ? row->intOr("useQreel") : 0;
    if (auto* t = dynamic_cast<fw::ui::Text*>(in(create_, "useInfor"))) {
        t->setString(std::to_string(points));
        t->setTextColor(player && player->getTsValInfo() >= points ? kEnough : kShort);
    }
    if (auto* t = dynamic_cast<fw::ui::Text*>(in(create_, "useReel"))) {
        t->setString(std::to_string(reels));
        t->setTextColor(player && player->getQReelInfo() >= reels ? kEnough : kShort);
    }
    for (int k = 1; k <= 4; ++k) {
        auto* icon = in(create_, "award_" + std::to_string(k));
        const int64_t money = row ? row->intOr(db::FieldName::numbered("award", k)) : 0;
        exploreui::setShown(icon, money != 0);
        if (money != 0) exploreui::setImage(icon, Common::getMoneyIconByType(money));
    }
}

void ventureLayer::createTeam() {
    // Code 3 sends 240. The panel stays up until the CREATE_TEAM event brings back the list.
    if (exploreManager* m = exploreui::model()) m->createTeamReq(scheme_, kDurations[durationCode_ - 1], createSlot_);
}

void ventureLayer::backToList() {
    exploreui::setShown(create_, false);
    exploreui::setShown(list_, true);
}

// ---- labels, award and purchases ----

void ventureLayer::drawLabels() {
    const auto& p = currentMainPlayer();
    // The first number is the current points and the second their cap; both panels show the same
    // text.
    const std::string points = p ? std::to_string(p->getTsValInfo()) + "/" + std::to_string(p->getMaxTsValInfo()) : "0/0";
    const std::string reels = std::to_string(p ? p->getQReelInfo() : 0);
    for (auto* panel : {list_, create_}) {
        exploreui::setText(in(panel, "inforLabel"), points);
        exploreui::setText(in(panel, "reelLabel"), reels);
    }
    // The cost colours depend on the balances, so a role update has to redraw them while the panel
    // is open.
    if (createShown()) drawCosts();
}

void ventureLayer::onAward(int64_t money, int64_t num) {
    exploreui::showAwardTip(widget("awardTips"), widget("awardPic"), widget("awardNum"), money, num);
    // The claimed team's slot is redrawn from the model along with the tip.
    setTeamInfo();
}

void ventureLayer::onInforBtn() {
    // Built at the first press and then kept as a child that is merely hidden, so the raw pointer
    // stays usable for later presses.
    if (!inforBuy_) {
        auto layer = inforBuyLayer::create([this](const std::string& t) { scene_->showMessageBox(t); });
        inforBuy_ = layer.get();
        addChild(layer, 10);
    }
    inforBuy_->setDefaultState();
}

