/*
 * Shows a list of ranked players and, on a tap, a panel with the two teams of one of them.
 * Entering requests the list, and its event fills the rows through updateInfo. A tap on a row only
 * sends a query; the panel opens when the UPDATE_RANKONE event calls showRankDetail, which
 * combines that reply with the head taken from the list. Opening the panel turns off touch on the
 * list's root, and hideRankDetail turns it back on, so the two must stay paired.
 */
#include "app/layer/battleAmong/BattleAmongRankLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/data/playerCard.h"
#include "app/layer/battleAmong/BattleAmongTeamSlot.h"
#include "app/scenes/BattleAmongScene.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
constexpr eng::Color4B kOutline{103, 47, 10, 255};
constexpr eng::Color4B kYellowOutline{130, 80, 27, 255};
constexpr eng::Color3B kYellow{255, 216, 0};

fw::ui::Text* textIn(fw::ui::Widget* root, const char* name) {
    return dynamic_cast<fw::ui::Text*>(root ? fw::ui::seekWidget(root, name) : nullptr);
}

// The head of a ranked player: the card kind's portrait and frame; without its card row the
// layout's own images stay.
void drawHead(fw::ui::Widget* root, int64_t cardId, int64_t cardLv) {
    if (const db::Row* row = db::cardDef().row(cardId)) {
        if (auto* head = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(root, "ImageHead")))
            head->loadTexture(Common::getSmallIconPathById(row->intOr("icon")));
        if (auto* border = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(root, "ImageBorder")))
            border->loadTexture(Common::getSmallIconBorderByQuality(row->intOr("quality")));
    }
    if (auto* lv = textIn(root, "BitmapLabelLv")) {
        lv->setString(std::to_string(cardLv));
        // Anchored at its left edge, the level text grows to the right as it gains digits instead
        // of spreading both ways.
        lv->setAnchorPoint({0, 0.5f});
    }
}
}  // namespace

BattleAmongRankLayer::BattleAmongRankLayer(BattleAmongScene* scene) : BattleAmongBaseLayer(scene, kLayout) {
    setName("RankLayer");
    onPress("ButtonRankMain", [this] { parent->onChildCommand(BattleAmongScene::MAIN); });
    onPress("ButtonRankList", [this] {
        // The rows are rebuilt between the exit and the enter timeline, from the data the model
        // already holds; no new request is sent. Without an exit timeline the rebuild runs at
        // once.
        auto redraw = [this] {
            updateInfo();
            fw::ui::playTimeline(uiWidget, "UIEnter");
        };
        if (!fw::ui::playTimeline(uiWidget, "UIExit", redraw)) redraw();
    });
    // If this layout fails to load, detail_ stays null and showRankDetail returns early, while the
    // list keeps working.
    if (auto panel = app().loadCCSJsonFile(kDetail)) {
        detail_ = panel.get();
        app().setWidgetScale(detail_);
        detail_->setVisible(false);
        detail_->setTouchEnabled(true);
        detail_->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            hideRankDetail();
        });
        // The stars of both teams' slots are prepared once here, since the panel is reused for
        // whichever player is opened.
        for (int team = 0; team < 2; ++team)
            if (auto* p = fw::ui::seekWidget(detail_, team == 0 ? "Panel_TeamVanguard" : "Panel_TeamMiddle"))
                for (int k = 1; k <= kSlots; ++k) BattleAmongTeamSlot::initStars(fw::ui::seekWidget(p, "ImageCardInfo" + std::to_string(k)));
        addChild(panel, 10);
    }
}

void BattleAmongRankLayer::onLayerEnter() {
    listen(battleAmongManager::EVENT::UPDATE_RANKLIST, [this] { updateInfo(); });
    listen(battleAmongManager::EVENT::UPDATE_RANKONE, [this] { showRankDetail(); });
    // Sent on each entry and after the subscriptions, so the list is requested anew whenever the
    // screen comes up.
    if (auto* m = manager()) m->sendWarReq(battleAmongManager::CLT_WHEEL_WAR_MSG_TYPE::WHEEL_WAR_RANK);
}

void BattleAmongRankLayer::updateInfo() {
    auto* list = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    auto* m = manager();
    if (!list || !m) return;
    list->removeAllItems();
    for (const auto& e : m->getRankInfo()) {
        auto item = app().loadCCSJsonFile(kItem);
        if (!item) continue;
        auto* button = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(item.get(), "ButtonItem"));
        auto* rank = textIn(item.get(), "BitmapLabelRank");
        // Ranks 1 to 3 have their own background and hide the number: rank 3 loads bg_Rank3.png.
        // Rank 4 keeps the layout's background and shows the text 4.
        if (e.RankId >= 1 && e.RankId < 4) {
            const std::string bg = "Json/BattleAmongScene/bg_Rank" + std::to_string(e.RankId) + ".png";
            if (button) button->loadTextures(bg, bg);
            if (rank) rank->setVisible(false);
        } else if (rank) {
            rank->setString(std::to_string(e.RankId));
        }
        drawHead(item.get(), e.Cardid, e.Cardlvl);
        // A player without a clan gets a fixed message text, so the label does not stay blank.
        for (auto [name, value] : {std::pair{"LabelClan", e.Clan_Name.empty() ? msgText("BATTLEAMONG_RECORD_MESSAGE", "BATTLEAMONG_CLAN_NAME_0") : e.Clan_Name},
                                   {"LabelPlayName", e.RoleName}})
            if (auto* t = textIn(item.get(), name)) {
                t->setFontName(TTF_FILE::FZY4);
                t->enableOutline(kOutline, 2);
                t->setString(value);
            }
        if (button) {
            // The ids are copied because e refers to an entry of the model's list, which may
            // change while this row is still on screen.
            const int64_t uin = e.Uin, world = e.WorldID;
            button->addClickEventListener([this, uin, world](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // The model is looked up again at the time of the click instead of keeping the
                // pointer from when the row was built.
                if (auto* mm = manager()) mm->sendOneInfoReq(uin, world);
            });
        }
        list->pushBackCustomItem(item.get());
    }
}

void BattleAmongRankLayer::drawTeam(fw::ui::Widget* panel, const battleAmongManager::CardList& team) {
    if (!panel) return;
    panel->setVisible(true);
    size_t shown = 0;
    // Null entries are skipped and the cards close up: cards at positions 1, 3 and 5 fill slots 1,
    // 2 and 3, and slots 4 to 6 are hidden below.
    for (const auto& c : team) {
        if (!c) continue;
        // A seventh card ends the loop with shown at 7, so the hiding loop would start at 8 and
        // leaves the six filled slots visible.
        if (++shown > kSlots) break;
        auto* slot = fw::ui::seekWidget(panel, "ImageCardInfo" + std::to_string(shown));
        if (!slot) continue;
        // An earlier player with a smaller team may have left this slot hidden.
        slot->setVisible(true);
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(slot)) img->loadTexture(Common::getSmallIconPathById(c->getIconId()));
        BattleAmongTeamSlot::draw(slot, c.get(), "");
    }
    for (size_t k = shown + 1; k <= kSlots; ++k)
        if (auto* slot = fw::ui::seekWidget(panel, "ImageCardInfo" + std::to_string(k))) slot->setVisible(false);
}

void BattleAmongRankLayer::showRankDetail() {
    auto* m = manager();
    // This return comes before touch is turned off, so a missing panel cannot leave the list
    // blocked.
    if (!m || !detail_) return;
    const auto& one = m->getRankOneInfo();
    const auto& list = m->getRankInfo();
    // The head of the entry of that rank; with none, the first entry's. With an empty list the
    // layout's head stays.
    const battleAmongManager::RankEntry* entry = nullptr;
    for (const auto& e : list)
        if (e.RankId == one.RankId) {
            entry = &e;
            break;
        }
    if (!entry && !list.empty()) entry = &list.front();
    if (entry) drawHead(detail_, entry->Cardid, entry->Cardlvl);
    for (auto [name, value] : {std::pair{"LabelSvr", app().getWorldName(one.WorldID)}, {"LabelRank", std::to_string(one.RankId)}})
        if (auto* t = textIn(detail_, name)) {
            t->setFontName(TTF_FILE::FZY4);
            t->setTextColor(kYellow);
            t->enableOutline(kYellowOutline, 2);
            t->setString(value);
        }
    if (auto* t = textIn(detail_, "LabelName")) {
        t->setFontName(TTF_FILE::FZY4);
        t->enableOutline(kOutline, 2);
        t->setString(one.RoleName);
    }
    drawTeam(fw::ui::seekWidget(detail_, "Panel_TeamVanguard"), one.team_cards_1);
    drawTeam(fw::ui::seekWidget(detail_, "Panel_TeamMiddle"), one.team_cards_2);
    int64_t total = 0;
    // The sum runs over the full card lists, not over the drawn slots, so a card beyond the sixth
    // would still count. Levels 50 and 40 in one team and 30 in the other show 120.
    for (const auto* team : {&one.team_cards_1, &one.team_cards_2})
        for (const auto& c : *team)
            if (c) total += c->getLv();
    if (auto* t = textIn(detail_, "LabelLv")) {
        t->setFontName(TTF_FILE::FZY4);
        t->setTextColor(kYellow);
        t->enableOutline(kYellowOutline, 2);
        t->setString(std::to_string(total));
    }
    uiWidget->setTouchEnabled(false);
    detail_->setVisible(true);
}

void BattleAmongRankLayer::hideRankDetail() {
    if (detail_) detail_->setVisible(false);
    uiWidget->setTouchEnabled(true);
}
