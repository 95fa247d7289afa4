// The growth hub and its tabs on the home scene: lazy kept tabs and a bad tag; the strengthen
// tab's preview, slots, guard and mask on the manual clock, the request and the consuming answer;
// the material picker's list rule, numbering, limit and confirm; training checks and requests.
#include "GrowthTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/card/CardLayer.h"
#include "app/data/cardDeps.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/stren/AssistFightLayer.h"
#include "app/layer/stren/EvolveSelLayer.h"
#include "app/layer/stren/StrenCardLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/layer/stren/StuntCardSelLayer.h"
#include "app/layer/stren/TrainLayer.h"
#include "app/layer/stren/WeaponPickers.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "support/Schema.h"

using nlohmann::json;

namespace {

json card(int64_t kind, int64_t wid, json extra = json::object()) {
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", 10}, {"MaxHp", 100}, {"Hp", 100}, {"Wuli", 50}};
    c.update(extra);
    return c;
}

struct Growth : growthtest::GrowthHome {
    // Target WID 1 (kind 1, force level 0, experience 10) and free kind-1 materials 2…n+1.
    void bagWith(int materials, json extra = json::array(), json teams = json::array()) {
        json cards = json::array();
        cards.push_back(card(1, 1, {{"Stren", {{"WuliLvl", 0}, {"WuliExp", 10}}}}));
        for (int i = 0; i < materials; ++i) cards.push_back(card(1, 2 + i));
        for (const auto& e : extra) cards.push_back(e);
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}, {"Team", {{"Teams", teams}}}});
    }
    strenLayer* hub() {
        home()->showStrenLayer();
        wait(1);
        return dynamic_cast<strenLayer*>(home()->outLayer());
    }
    strenCardLayer* tab() { return hub()->strenCardLayer; }
    std::string text(eng::Node* root, const char* name) {
        auto* t = fw::ui::seekWidget<fw::ui::Text>(root, name);
        return t ? t->getString() : "<none>";
    }
    // Widget `name` of the tab's own row of a track ("Wuli", "Zhili", "Fangyu"), not the target
    // card view's label of the same name.
    std::string rowText(strenCardLayer* t, const char* track, const std::string& name) {
        return text(fw::ui::seekWidget(t, std::string("Row_") + track), name.c_str());
    }
    int sentOf(int id) const {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [id](const auto& s) { return s.first == id; }));
    }
    cardManager* bag() { return player->getCardManager(); }
    // Steps of 0.1 s on the manual clock.
    void wait(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
};

}  // namespace

TEST_F(Growth, HubMakesTabsOnFirstUseAndKeepsThem) {
    auto* h = hub();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(app().getLayerManager().getLayerState(), layerManager::STATE::STREN);
    EXPECT_EQ(h->getZOrder(), 10);
    ASSERT_NE(h->strenCardLayer, nullptr);
    for (int t = 2; t <= 6; ++t) EXPECT_EQ(h->content(t), nullptr) << t;
    EXPECT_TRUE(h->strenCheckBtn->isSelected());
    EXPECT_FALSE(h->trainCheckBtn->isSelected());

    struct Step {
        int tag;
        int shown;  // the visible panel afterwards
    } steps[] = {{4, 4}, {1, 1}, {4, 4}, {0, 4}, {7, 4}, {3, 3}, {3, 3}};
    StrenTab* firstTrain = nullptr;
    for (const auto& s : steps) {
        auto* box = s.tag >= 1 && s.tag <= 6 ? h->checkButtons[static_cast<size_t>(s.tag - 1)] : h->strenWeaponBtn;
        h->editTypeCheckBoxSelected(box, s.tag);
        for (int t = 1; t <= 6; ++t) EXPECT_EQ(h->panel(t)->isVisible(), t == s.shown) << s.tag << " " << t;
        for (auto* b : h->checkButtons) EXPECT_EQ(b->isSelected(), b == box) << s.tag;
        if (s.tag == 4 && !firstTrain) firstTrain = h->content(4);
        if (s.tag == 4) {
            EXPECT_EQ(h->content(4), firstTrain);  // one training content only
        }
    }
    EXPECT_EQ(static_cast<StrenTab*>(h->trainLayer), firstTrain);
    EXPECT_EQ(h->content(2), nullptr);
    // Asking again for the hub keeps it and its shown tab.
    home()->showStrenLayer();
    wait(1);
    EXPECT_EQ(home()->outLayer(), h);
    EXPECT_TRUE(h->panel(3)->isVisible());
}

TEST_F(Growth, StrengthenPreviewAndSlots) {
    bagWith(12);
    auto* t = tab();
    t->targetSelCallBack(1);
    EXPECT_EQ(t->curSelCardWid, 1);
    EXPECT_EQ(text(t, "Label_WuliAdd"), "+0");
    // The tab's own value labels and the target card view's both show the card's values.
    EXPECT_EQ(rowText(t, "Wuli", "Label_Wuli"), "50");
    EXPECT_EQ(rowText(t, "Zhili", "Label_Zhili"), "0");
    ASSERT_NE(t->strenCard, nullptr);
    EXPECT_EQ(text(t->strenCard, "Label_Wuli"), "50");

    t->addStuffCallBack({2});
    EXPECT_EQ(text(t, "WuliLv"), "0");
    EXPECT_EQ(text(t, "Label_WuliAdd"), "+0");
    t->addStuffCallBack({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});  // 60 force experience
    EXPECT_EQ(text(t, "WuliLv"), "2");
    EXPECT_EQ(text(t, "Label_WuliAdd"), "+2");
    ASSERT_EQ(t->stuffCardLayers.size(), 12u);

    // Removing the third moves the later tiles up and drops the preview.
    t->addStuffCallBack({2, 3, 4, 5, 6});
    t->removeStuff(4);
    EXPECT_EQ(t->stuffWids, (std::vector<int64_t>{2, 3, 5, 6}));
    for (size_t i = 0; i < t->stuffCardLayers.size(); ++i) {
        EXPECT_EQ(t->stuffCardLayers[i]->getTag(), t->stuffWids[i]);
        EXPECT_EQ(t->stuffCardLayers[i]->getParent()->getName(), "CardSlot_" + std::to_string(i + 1));
    }
    auto* addPanel = fw::ui::seekWidget(t, "AddResPanel");
    EXPECT_EQ(addPanel->getPosition(), fw::ui::seekWidget(t, "CardSlot_5")->getPosition());
    // A material that left the bag is dropped before the preview.
    bag()->removeCard(5);
    t->updateStrenCardInfo();
    EXPECT_EQ(t->stuffWids, (std::vector<int64_t>{2, 3, 6}));
    // A new target empties the list.
    t->targetSelCallBack(2);
    EXPECT_TRUE(t->stuffWids.empty());
}

TEST_F(Growth, TwentyMaterialsHideTheAddPanel) {
    bagWith(22);
    auto* t = tab();
    t->targetSelCallBack(1);
    std::vector<int64_t> all;
    for (int64_t w = 2; w <= 23; ++w) all.push_back(w);
    t->addStuffCallBack(all);
    EXPECT_EQ(t->stuffWids.size(), 20u);
    auto* addPanel = fw::ui::seekWidget(t, "AddResPanel");
    EXPECT_FALSE(addPanel->isVisible());
    t->removeStuff(2);
    EXPECT_TRUE(addPanel->isVisible());
    EXPECT_EQ(addPanel->getPosition(), fw::ui::seekWidget(t, "CardSlot_20")->getPosition());
}

TEST_F(Growth, StartGuardMaskAndTheConsumingAnswer) {
    bagWith(8);
    auto* t = tab();
    t->strenCardResponse();  // no target: nothing, no mask
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_STREN_REQ), 0);
    ASSERT_NE(t->guideMask, nullptr);
    EXPECT_EQ(t->guideMask->getLocalZOrder(), -1);

    t->targetSelCallBack(1);
    t->addStuffCallBack({2, 3, 4, 5, 6, 7, 8, 9});
    t->strenCardResponse();
    ASSERT_EQ(sentOf(MSG_TYPE::CARD_STREN_REQ), 1);
    const json& req = sent.back().second;
    EXPECT_EQ(req["StrenCard"]["CardWID"], 1);
    EXPECT_EQ(req["StuffCards"].size(), 8u);
    EXPECT_EQ(req["StuffCards"][2]["CardWID"], 4);
    EXPECT_FALSE(t->isStrenAable);
    EXPECT_EQ(t->guideMask->getLocalZOrder(), 200);
    t->strenCardResponse();  // guard closed: nothing more is sent
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_STREN_REQ), 1);

    // A slow answer: the 3 s guard timer ran out, yet the success closes the guard again until
    // the effect has landed.
    wait(3.1);
    EXPECT_TRUE(t->isStrenAable);
    answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", card(1, 1, {{"Wuli", 60}, {"Stren", {{"WuliLvl", 2}, {"WuliExp", 5}}}})}});
    json stuff = json::array();
    for (int64_t w = 2; w <= 9; ++w) stuff.push_back({{"CardID", 1}, {"CardWID", w}});
    answer(MSG_TYPE::CARD_STREN_RES, {{"Succ", 0}, {"StuffCards", stuff}});
    EXPECT_FALSE(t->isStrenAable);
    for (int64_t w = 2; w <= 9; ++w) EXPECT_EQ(bag()->getCardByWid(w), nullptr) << w;
    wait(0.3);
    EXPECT_EQ(t->guideMask->getLocalZOrder(), -1);
    EXPECT_EQ(t->flying, 5);  // five pieces fly for eight tiles
    t->removeStuff(2);        // the guard refuses changes during the effect
    EXPECT_EQ(t->stuffWids.size(), 8u);
    // The first piece: its inner copy turns in flight, and it flies on a curve, not a line.
    eng::Ptr<eng::Node> piece(t->getChildByName("StrenPiece"));
    ASSERT_NE(piece, nullptr);
    auto* inner = dynamic_cast<eng::Armature*>(piece->getChildByName("StrenPieceInner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getAnimation().getCurrentMovementID(), "qianghuaxiaoshi");
    std::vector<eng::Vec2> path;
    for (int i = 0; i < 25 && piece->getParent(); ++i) {
        path.push_back(piece->getPosition());
        if (i == 12) {
            EXPECT_EQ(inner->getAnimation().getCurrentMovementID(), "qianghuaxuanzhuan");
        }
        wait(0.1);
    }
    EXPECT_EQ(piece->getParent(), nullptr);  // landed and gone
    ASSERT_GE(path.size(), 3u);
    auto* dest = fw::ui::seekWidget(t, "EffectDest");
    ASSERT_NE(dest, nullptr);
    const eng::Vec2 a = path.front(), b = t->convertToNodeSpace(dest->convertToWorldSpace({0, 0}));
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    float off = 0;
    for (const auto& p : path) off = std::max(off, std::abs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / len);
    EXPECT_GT(off, 20.0f);
    wait(0.6);
    EXPECT_EQ(t->flying, 0);
    EXPECT_TRUE(t->stuffWids.empty());
    EXPECT_TRUE(t->stuffCardLayers.empty());
    EXPECT_TRUE(t->isStrenAable);
    EXPECT_EQ(rowText(t, "Wuli", "Label_Wuli"), "60");
    EXPECT_EQ(rowText(t, "Wuli", "WuliLv"), "2");
    EXPECT_EQ(text(t->strenCard, "Label_Wuli"), "60");  // the target view's values, set on purpose
}

TEST_F(Growth, FailureAnswerKeepsTheListAndTheMaskTimesOut) {
    bagWith(3);
    auto* t = tab();
    t->targetSelCallBack(1);
    t->addStuffCallBack({2, 3});
    t->strenCardResponse();
    answer(MSG_TYPE::CARD_STREN_RES, {{"Succ", 13}});
    answerDecoded(MSG_TYPE::CARD_STREN_RES, json::object());  // a record without a code (none on the wire): no success either
    EXPECT_EQ(t->stuffWids.size(), 2u);
    EXPECT_NE(bag()->getCardByWid(2), nullptr);
    wait(3.1);
    EXPECT_TRUE(t->isStrenAable);
    EXPECT_EQ(t->guideMask->getLocalZOrder(), 200);
    wait(4);
    EXPECT_EQ(t->guideMask->getLocalZOrder(), -1);
    // Leaving the hub takes the mask off the scene.
    eng::Node* mask = t->guideMask;
    EXPECT_EQ(mask->getParent(), running());
    home()->showMainLayer();
    wait(2);
    EXPECT_EQ(running()->getChildByName("StrenInputMask"), nullptr);
}

TEST_F(Growth, MaterialPickerListsFreeCardsAndNumbersPicks) {
    bagWith(8, {card(1, 20, {{"IsGuard", 1}}), card(1, 21, {{"Guards", {{{"WID", 20}}}}}),
                card(1, 22), card(1, 23, {{"Lock", 1}})},
            {{{"TeamCards", {{{"WID", 9}}}}}});
    pvp = {22};
    auto* t = tab();
    t->targetSelCallBack(1);
    std::vector<std::vector<int64_t>> handed;
    auto picker = cardStuffSelLayer::create(1, [&](const std::vector<int64_t>& w) { handed.push_back(w); }, {3, 2});
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    loop.step(0.1);
    std::set<int64_t> listed;
    for (const auto& row : picker->cardWids) listed.insert(row.begin(), row.end());
    EXPECT_EQ(listed, (std::set<int64_t>{2, 3, 4, 5, 6, 7, 8, 23}));  // locked cards are listed
    EXPECT_EQ(picker->stuffSeqIds, (std::map<int64_t, int>{{3, 1}, {2, 2}}));

    for (int64_t w : {4, 5, 6}) picker->stuffSelResponse(w);
    picker->stuffSelResponse(2);  // unpick the second: later picks move up
    EXPECT_EQ(picker->stuffWids, (std::vector<int64_t>{3, 4, 5, 6}));
    EXPECT_EQ(picker->stuffSeqIds[6], 4);
    picker->stuffSelResponse(23);  // locked: no pick
    EXPECT_FALSE(picker->isCardSel(23));
    picker->stuffSelResponse(7);
    EXPECT_EQ(picker->stuffSeqIds[7], 5);
    // Filter of grade, then all: picks survive.
    picker->filterCardByType(1);
    picker->filterCardByType(12);
    EXPECT_EQ(picker->stuffWids.size(), 5u);
    // A pick that joined a team meanwhile is not handed back.
    bag()->getCardByWid(4)->setTeamIndex(2);
    picker->confirm();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<int64_t>{3, 5, 6, 7}));
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
}

TEST_F(Growth, MaterialPickerLimitAndEmptyConfirm) {
    bagWith(22);
    std::vector<int64_t> handed{99};
    auto picker = cardStuffSelLayer::create(1, [&](const std::vector<int64_t>& w) { handed = w; }, {});
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    for (int64_t w = 2; w <= 23; ++w) picker->stuffSelResponse(w);
    EXPECT_EQ(picker->stuffWids.size(), 20u);
    EXPECT_FALSE(picker->isCardSel(22));
    picker->stuffSelResponse(2);
    picker->stuffSelResponse(22);
    EXPECT_EQ(picker->stuffSeqIds[22], 20);
    for (int64_t w = 3; w <= 22; ++w) picker->stuffSelResponse(w);
    EXPECT_TRUE(picker->stuffWids.empty());
    picker->confirm();
    EXPECT_TRUE(handed.empty());
    // An empty list clears the tab's materials; a start press then sends nothing.
    auto* t = tab();
    t->targetSelCallBack(1);
    t->addStuffCallBack({2, 3});
    t->addStuffCallBack(handed);
    t->strenCardResponse();
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_STREN_REQ), 0);
}

TEST_F(Growth, TrainingChecksInOrderAndSends) {
    bagWith(1, {card(1, 30, {{"Lvl", 20}})});
    auto* h = hub();
    h->editTypeCheckBoxSelected(h->trainCheckBtn, 4);
    auto* t = h->trainLayer;
    ASSERT_NE(t, nullptr);
    struct Case {
        int64_t wid, gold, reel, reelGao;
        int type;
        const char* toast;  // nullptr: sent
    } cases[] = {
        {0, 9999, 1, 1, 1, "请先选择卡牌"},
        {30, 499, 1, 1, 1, "金币不足"},
        {30, 500, 0, 1, 1, "普通训练卷轴不足"},
        {30, 1500, 5, 0, 2, "高级训练卷轴不足"},
        {30, 500, 1, 0, 1, nullptr},
        {30, 1500, 0, 1, 2, nullptr},
    };
    for (const auto& c : cases) {
        roleValues().gold = c.gold;
        roleValues().xlReel = c.reel;
        roleValues().xlReelGao = c.reelGao;
        roleValues().vip = 0;
        t->curCardWid = 0;
        if (c.wid) t->onCardSelCallBack(c.wid);
        t->selTrainType(c.type);
        sent.clear();
        home()->msgBox->showText("");
        t->trainCard();
        if (c.toast) {
            EXPECT_EQ(sentOf(MSG_TYPE::CARD_XL_REQ), 0) << c.toast;
            EXPECT_EQ(home()->msgBox->text(), c.toast);
        } else {
            ASSERT_EQ(sentOf(MSG_TYPE::CARD_XL_REQ), 1);
            EXPECT_EQ(sent.back().second["Gaoji"], c.type == 2 ? 1 : 0);
            EXPECT_EQ(sent.back().second["CardWID"], 30);
        }
    }
    EXPECT_EQ(text(t, "goldNum"), "1500");
    // Through the codec: the gain must be a field a server can send.
    answer(MSG_TYPE::CARD_XL_RES, support::asServerSends(MSG_TYPE::CARD_XL_RES, {{"Succ", 0}, {"Exp", 300}}));
    EXPECT_EQ(text(t, "expAdd"), "EXP +300");
    // Leaving for another tab and back keeps the card and mode.
    h->editTypeCheckBoxSelected(h->strenCheckBtn, 1);
    h->editTypeCheckBoxSelected(h->trainCheckBtn, 4);
    EXPECT_EQ(h->trainLayer->curCardWid, 30);
    EXPECT_EQ(h->trainLayer->trainType, 2);
}

TEST_F(Growth, FlyUpPickerOffersFreeCardsOfTheCostKindButNeverTheTarget) {
    // Kind 331 flies up by eating one card of its own kind.
    bagWith(0, {card(331, 40), card(331, 41), card(331, 42), card(331, 43, {{"IsGuard", 1}}), card(331, 44)},
            {{{"TeamCards", {{{"WID", 42}}}}}});
    std::vector<int64_t> handed{99};
    auto picker = FlyUpLayer::create(40, [&](const std::vector<int64_t>& w) { handed = w; }, {40});
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    std::set<int64_t> listed;
    for (const auto& row : picker->cardWids) listed.insert(row.begin(), row.end());
    EXPECT_EQ(listed, (std::set<int64_t>{41, 44}));
    EXPECT_TRUE(picker->stuffWids.empty());  // the target never starts as a pick
    picker->stuffSelResponse(41);
    picker->stuffSelResponse(44);  // the limit is one
    EXPECT_EQ(picker->stuffWids, (std::vector<int64_t>{41}));
    picker->confirm();
    EXPECT_EQ(handed, (std::vector<int64_t>{41}));

    // A kind that names no cost card lists nothing and hands back nothing.
    auto none = FlyUpLayer::create(1, [&](const std::vector<int64_t>& w) { handed = w; }, {});
    running()->addChild(none, 30, ContentLayer::SEL_LAYER_TAG);
    EXPECT_TRUE(none->cardWids.empty());
    none->stuffSelResponse(41);
    none->confirm();
    EXPECT_TRUE(handed.empty());
}

// A sort and a grade or career filter drop the picks, the filter of all cards keeps them; the detail
// switch shows the card's values; the pick mark covers the tile; back sounds.
TEST_F(Growth, FlyUpPickerFiltersSortsDetailAndBack) {
    bagWith(0, {card(331, 40), card(331, 41), card(331, 44)});
    bool handedBack = false;
    auto picker = FlyUpLayer::create(40, [&](const std::vector<int64_t>&) { handedBack = true; }, {});
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    auto tileOf = [&](int64_t wid) -> cardLayer* {
        for (const auto& row : picker->cardLayers)
            for (const auto& t : row)
                if (t && t->getWid() == wid) return t.get();
        return nullptr;
    };
    auto mark = [&](int64_t wid) {
        auto* t = tileOf(wid);
        return t ? t->getChildByName("selMask") : nullptr;
    };
    picker->reloadData();
    ASSERT_NE(mark(41), nullptr);
    EXPECT_EQ(mark(41)->getContentSize().height, 325);

    picker->stuffSelResponse(41);
    picker->filterCardByType(12);  // all cards: the pick stays, marked again
    EXPECT_EQ(picker->stuffWids, (std::vector<int64_t>{41}));
    ASSERT_NE(mark(41), nullptr);
    EXPECT_TRUE(mark(41)->isVisible());
    struct Case {
        const char* what;
        std::function<void()> act;
    } drops[] = {
        {"grade", [&] { picker->filterCardByType(1); }},
        {"career", [&] { picker->filterCardByType(8); }},
        {"sort", [&] {
             auto* b = dynamic_cast<fw::ui::Widget*>(fw::ui::seekWidget(picker->rankTypeSelLayer, "RankBtn3"));
             ASSERT_NE(b, nullptr);
             picker->rankTypeSelLayer->setVisible(true);
             tap(b);
             EXPECT_FALSE(picker->rankTypeSelLayer->isVisible());
         }},
    };
    for (const auto& c : drops) {
        picker->filterCardByType(12);
        if (!picker->isCardSel(41)) picker->stuffSelResponse(41);
        ASSERT_EQ(picker->stuffWids.size(), 1u) << c.what;
        c.act();
        EXPECT_TRUE(picker->stuffWids.empty()) << c.what;
        picker->filterCardByType(12);
        if (auto* m = mark(41)) {
            EXPECT_FALSE(m->isVisible()) << c.what;
        }
    }

    // The detail switch shows force, intellect and defence, not a material's experience.
    picker->bShowDetail = true;
    picker->reloadData();
    ASSERT_NE(tileOf(44), nullptr);
    EXPECT_TRUE(tileOf(44)->detailPanel()->isVisible());
    EXPECT_EQ(tileOf(44)->detailLabels()[0]->getString(), "50");

    audio->clear();
    tap(fw::ui::seekWidget(picker.get(), "BackBtn"));
    EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{SOUNDS_FX::RETURNBTN});
    EXPECT_EQ(picker->getParent(), nullptr);
    EXPECT_FALSE(handedBack);
}

TEST_F(Growth, TargetGuideHandsBackTheLeaderActuallyInTeamOne) {
    auto& guide = createGuideManager();
    guide.episode = 16;
    for (bool withLeader : {true, false}) {
        bagWith(3, json::array(), withLeader ? json{{{"TeamCards", {{{"WID", 3}}}}}} : json::array());
        guide.startStep = 0;
        guide.widgets.clear();
        int64_t chosen = 0;
        auto picker = cardStrenSelLayer::create([&](int64_t w) { chosen = w; });
        running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
        wait(0.2);
        if (!withLeader) {
            EXPECT_EQ(guide.startStep, 0);
            picker->removeFromParent();
            continue;
        }
        ASSERT_EQ(guide.startStep, 28);
        ASSERT_EQ(guide.widgets.size(), 2u);
        guide.widgets[0].callback();
        EXPECT_EQ(chosen, 3);
        EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    }
}

TEST_F(Growth, BreakThroughConfirmsThePriceAndSendsTheEatenCard) {
    // Kind 1 eats a free kind-1 card of level 1 or more for 2500 gold.
    bagWith(0, {card(1, 50, {{"Lvl", 3}}), card(1, 51, {{"Lvl", 7}}), card(1, 52, {{"Lvl", 1}, {"Lock", 1}})});
    auto* h = hub();
    h->editTypeCheckBoxSelected(h->assistCheckBtn, 3);
    auto* t = h->assistFightLayer;
    ASSERT_NE(t, nullptr);
    roleValues().gold = 2500;
    t->onCardSel(1);
    t->activate();
    ASSERT_TRUE(home()->confirmBox->isShown());
    EXPECT_EQ(home()->confirmBox->text(), "是否花费2500金币进行突破？");  // the text table's VERIFY
    EXPECT_EQ(t->useCardWid, 50);  // the lowest level; the locked card is never offered
    wait(1);
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(sentOf(MSG_TYPE::CARD_ACTIVE_REQ), 1);
    EXPECT_EQ(sent.back().second["UseCardWID"], 50);
    EXPECT_EQ(sent.back().second["Idx"], 0);
    answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", card(1, 1, {{"Flag", 1}})}});
    answer(MSG_TYPE::CARD_ACTIVE_RES, {{"Succ", 0}});
    EXPECT_EQ(t->flags, 1);
    EXPECT_EQ(home()->msgBox->text(), "激活成功！");

    roleValues().gold = 2499;
    t->activate();
    EXPECT_EQ(home()->msgBox->text(), "金币不足");

    // A slot's tap selects it and shows its texts until the next touch ends.
    tap("skill_2");
    EXPECT_EQ(t->slot, 2);
    ASSERT_NE(running()->getChildByName("AssistInfoLayer"), nullptr);
    loop.tap({320, 480});
    wait(0.2);
    EXPECT_EQ(running()->getChildByName("AssistInfoLayer"), nullptr);
}

TEST_F(Growth, MaterialAndAssistGuideStepsPointAtTheirTabsAndTheToolbar) {
    auto& guide = createGuideManager();
    bagWith(3, {card(11, 40)});
    auto* h = hub();

    // Episode 16: pick the guide card, confirm, start strengthening, go home.
    guide.episode = 16;
    auto* t = h->strenCardLayer;
    t->targetSelCallBack(1);
    t->addResCardResponse(nullptr);
    wait(0.2);
    auto* stuff = dynamic_cast<cardStuffSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(stuff, nullptr);
    ASSERT_EQ(guide.startStep, 30);
    ASSERT_EQ(guide.widgets.size(), 4u);
    EXPECT_EQ(guide.widgets[1].widget.get(), static_cast<eng::Node*>(stuff->confirmBtn));
    EXPECT_EQ(guide.widgets[2].widget.get(), t->stenCardBtn);
    EXPECT_EQ(guide.widgets[3].widget.get(), home()->uiToolBar->tab(1));
    auto steps = guide.widgets;
    steps[0].callback();
    steps[1].callback();
    EXPECT_EQ(t->stuffWids, (std::vector<int64_t>{2}));  // the first card not of kind 11
    sent.clear();
    steps[2].callback();
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_STREN_REQ), 1);

    // Episode 17: choose the kind-11 card, train twice, go home.
    roleValues().gold = 9999;
    roleValues().xlReel = 5;
    guide.episode = 17;
    h->editTypeCheckBoxSelected(h->trainCheckBtn, 4);
    guide.startStep = 0;  // the tab's own step at its change button is not followed here
    guide.widgets.clear();
    int64_t chosen = 0;
    auto assist = assistCardSelLayer::create([&](const cardSelChoice& c) {
        chosen = c.pkgWid;
        h->trainLayer->onCardSelCallBack(c.pkgWid);
    });
    running()->addChild(assist, 10, ContentLayer::SEL_LAYER_TAG);
    wait(0.2);
    ASSERT_EQ(guide.startStep, 37);
    ASSERT_EQ(guide.widgets.size(), 4u);
    EXPECT_EQ(guide.widgets[1].widget.get(), h->trainLayer->trainBtn);
    EXPECT_EQ(guide.widgets[2].widget.get(), h->trainLayer->trainBtn);
    EXPECT_EQ(guide.widgets[3].widget.get(), home()->uiToolBar->tab(1));
    steps = guide.widgets;
    steps[0].callback();
    EXPECT_EQ(chosen, 40);
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    sent.clear();
    steps[1].callback();
    steps[2].callback();
    EXPECT_EQ(sentOf(MSG_TYPE::CARD_XL_REQ), 2);
}

namespace {
// The teams list of a role answer with team 1 alone.
json teamOne(std::initializer_list<int64_t> wids) {
    json cards = json::array();
    for (int64_t w : wids) cards.push_back({{"WID", w}});
    return json::array({json{{"TeamCards", cards}}});
}
int detailPages(eng::Node* scene) {
    int n = 0;
    for (const auto& c : scene->getChildren())
        if (dynamic_cast<cardDetailLayer*>(c.get())) ++n;
    return n;
}
}  // namespace

TEST_F(Growth, TargetPickerShowsTheTeamsAsPagesAndTheWholeBagOnTheFifth) {
    bagWith(3, {card(1, 60, {{"Lvl", 30}}), card(1, 61, {{"Lvl", 5}}), card(1, 62, {{"Lvl", 20}})},
            teamOne({1, 60}));
    int64_t chosen = 0;
    auto picker = cardStrenSelLayer::create([&](int64_t w) { chosen = w; });
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    wait(0.2);
    ASSERT_NE(picker->pageView(), nullptr);
    EXPECT_EQ(picker->pageView()->getPages().size(), 5u);
    EXPECT_EQ(text(picker.get(), "Label_TotalLv"), "40");
    EXPECT_FALSE(picker->downPanel()->isVisible());
    EXPECT_EQ(picker->tableView, nullptr);
    for (int s = 1; s <= 6; ++s) {
        auto* frame = fw::ui::seekWidget(picker->pageView()->getPage(0), "Image_Slot" + std::to_string(s));
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(fw::ui::seekWidget(frame, "Button_AddCard")->isVisible()) << s;
        EXPECT_EQ(frame->getOpacity(), s <= 2 ? 0 : 255) << s;
        EXPECT_EQ(picker->slotCard(1, s) != nullptr, s <= 2) << s;
    }

    // The fifth page: the bag sorted in place by quality, star, then level up; team 5's totals.
    tap(fw::ui::seekWidget(picker.get(), "Page_5"));
    wait(0.5);
    ASSERT_NE(picker->tableView, nullptr);
    EXPECT_TRUE(picker->tableView->isVisible());
    EXPECT_TRUE(picker->downPanel()->isVisible());
    const cardSelLayer::Rows sorted{{61, 1, 2, 3, 4, 62}, {60}};
    EXPECT_EQ(picker->cardWids, sorted);
    std::vector<int64_t> order;
    for (const auto& c : bag()->getPlayerCardList()) order.push_back(c->getWid());
    EXPECT_EQ(order, (std::vector<int64_t>{61, 1, 2, 3, 4, 62, 60}));
    EXPECT_EQ(text(picker.get(), "Label_TotalLv"), "0");
    EXPECT_EQ(text(picker.get(), "Label_TotalExe"), "3");
    EXPECT_FALSE(fw::ui::seekWidget(picker.get(), "TotalsBg")->isVisible());  // no team's box over the list

    // Away and back: the same list, not sorted again.
    auto* list = picker->tableView;
    bag()->sortByCardLvDown();
    tap(fw::ui::seekWidget(picker.get(), "Page_1"));
    wait(0.5);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(picker->downPanel()->isVisible());
    EXPECT_TRUE(fw::ui::seekWidget(picker.get(), "TotalsBg")->isVisible());
    tap(fw::ui::seekWidget(picker.get(), "Page_5"));
    wait(0.5);
    EXPECT_EQ(picker->tableView, list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(picker->cardWids, sorted);
    EXPECT_EQ(bag()->getPlayerCardList().front()->getWid(), 60);

    // Back on team 1: a tap on the leader chooses it.
    tap(fw::ui::seekWidget(picker.get(), "Page_1"));
    wait(0.5);
    tap(picker->slotCard(1, 1)->getChildByName("TouchArea"));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
}

TEST_F(Growth, TargetPickerSlotsOpenDetailsOnALongPressAndIgnoreADrift) {
    bagWith(1, json::array(), teamOne({1, 2}));
    int64_t chosen = 0;
    auto picker = cardStrenSelLayer::create([&](int64_t w) { chosen = w; });
    running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
    wait(0.2);
    auto* area = picker->slotCard(1, 2)->getChildByName("TouchArea");
    ASSERT_NE(area, nullptr);
    const auto s = area->getContentSize();
    const auto p = area->convertToWorldSpace({s.width / 2, s.height / 2});

    // Held for two seconds: the detail page once, and the release chooses nothing.
    loop.touchDown(p);
    loop.step(2.1);
    loop.touchMove({p.x + 5, p.y});
    loop.touchMove({p.x + 6, p.y});
    loop.touchUp({p.x + 6, p.y});
    loop.step(0.1);
    EXPECT_EQ(detailPages(running()), 1);
    EXPECT_EQ(chosen, 0);
    for (const auto& c : running()->getChildren())
        if (dynamic_cast<cardDetailLayer*>(c.get())) c->removeFromParent();

    // A press that drifts 50 px chooses nothing and opens nothing.
    loop.touchDown(p);
    loop.touchMove({p.x, p.y - 50});
    loop.touchUp({p.x, p.y - 50});
    loop.step(0.1);
    EXPECT_EQ(detailPages(running()), 0);
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), picker.get());
}

// The five single-card pickers: a press of any length on a tile chooses its card; none opens the
// detail page.
TEST_F(Growth, SingleCardPickersChooseOnAPressOfAnyLength) {
    using Make = std::function<eng::Ptr<cardSelLayer>(cardSelLayer::Callback)>;
    const std::pair<const char*, Make> pickers[] = {
        {"assist", [](cardSelLayer::Callback cb) -> eng::Ptr<cardSelLayer> { return assistCardSelLayer::create(std::move(cb)); }},
        {"evolve", [](cardSelLayer::Callback cb) -> eng::Ptr<cardSelLayer> { return evolveSelLayer::create(std::move(cb)); }},
        {"stunt", [](cardSelLayer::Callback cb) -> eng::Ptr<cardSelLayer> { return stuntCardSelLayer::create(std::move(cb)); }},
        {"weapon", [](cardSelLayer::Callback cb) -> eng::Ptr<cardSelLayer> { return weaponCardSelLayer::create(0, std::move(cb)); }},
        {"escort", [](cardSelLayer::Callback cb) -> eng::Ptr<cardSelLayer> { return EscortCardSelLayer::create(1, std::move(cb)); }},
    };
    for (double held : {0.1, 2.5}) {
        for (const auto& [name, make] : pickers) {
            SCOPED_TRACE(std::string(name) + " held " + std::to_string(held));
            bagWith(1, {card(331, 40), card(301, 41)});
            int64_t chosen = 0;
            auto picker = make([&](const cardSelChoice& c) { chosen = c.pkgWid; });
            running()->addChild(picker, 30, ContentLayer::SEL_LAYER_TAG);
            wait(0.2);
            cardLayer* tile = nullptr;
            for (const auto& row : picker->cardLayers)
                for (const auto& t : row)
                    if (!tile && t) tile = t.get();
            ASSERT_NE(tile, nullptr);
            const int64_t wid = tile->getWid();
            auto* area = tile->getTouchLayer();
            const auto s = area->getContentSize();
            const auto p = area->convertToWorldSpace({s.width / 2, s.height / 2});
            loop.touchDown(p);
            loop.step(held);
            loop.touchMove({p.x + 3, p.y});
            loop.step(0.1);
            loop.touchUp({p.x + 3, p.y});
            loop.step(0.1);
            EXPECT_EQ(chosen, wid);
            EXPECT_EQ(detailPages(running()), 0);
            EXPECT_EQ(picker->getParent(), nullptr);
            if (picker->getParent()) picker->removeFromParent();
        }
    }
}

TEST_F(Growth, OutsideCallersReachTheTrainingTab) {
    // The task screen's go-to: the hub comes up on strengthen, the training tab a second later.
    home()->showStrenLayer();
    loop.step(0.1);
    auto* h = dynamic_cast<strenLayer*>(home()->outLayer());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->panel(strenLayer::STREN)->isVisible());
    h->runAction(eng::sequence(eng::delayTime(1), eng::callFunc([h] { h->editTypeCheckBoxSelected(h->trainCheckBtn, 4); })));
    wait(0.8);
    EXPECT_TRUE(h->panel(strenLayer::STREN)->isVisible());
    wait(0.3);
    EXPECT_TRUE(h->panel(strenLayer::TRAIN)->isVisible());
    EXPECT_FALSE(h->panel(strenLayer::STREN)->isVisible());
    EXPECT_TRUE(h->trainCheckBtn->isSelected());
    EXPECT_FALSE(h->strenCheckBtn->isSelected());

    // Episode 17: once the hub's entry has played, the guide points at the training box.
    home()->showMainLayer();
    wait(1);
    auto& guide = createGuideManager();
    guide.episode = 17;
    home()->showStrenLayer();
    loop.step(0.1);
    h = dynamic_cast<strenLayer*>(home()->outLayer());
    ASSERT_NE(h, nullptr);
    wait(2);
    ASSERT_EQ(guide.startStep, strenLayer::kGuideStep);
    ASSERT_EQ(guide.widgets.size(), 1u);
    EXPECT_EQ(guide.widgets[0].widget.get(), static_cast<eng::Node*>(h->trainCheckBtn));
    guide.widgets[0].callback();
    EXPECT_TRUE(h->panel(strenLayer::TRAIN)->isVisible());
    EXPECT_NE(h->trainLayer, nullptr);
}
