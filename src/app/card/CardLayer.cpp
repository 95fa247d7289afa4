/*
 * Builds a card tile once from the card it is given, then changes it on request. The constructor
 * creates the parts, with the overlays hidden, and keeps plain pointers to those that later calls
 * switch or move. From then on just the instance id and the source remain: operations that need
 * card data call cardInfo() again and must cope with getting none. showStrenInfo and
 * showCureCostInfo rebuild part of the tile, take effect once and have no call that undoes them;
 * the cure view also removes the info strip, so the pointers into it become null.
 */
#include "app/card/CardLayer.h"

#include "app/AppConfig.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Log.h"

namespace {

constexpr float kArtY = 161;  // centre of the frame, above the info strip
constexpr float kPlateTop = 56;  // the frame's foot: the info strip and the cure panel hang below it
constexpr float kStripFoot = 4;  // the strip's border under the HP bar
constexpr const char* kShadeDetail = "Json/GameBaseLayer/CardSelUI/shade_detail.png";

eng::Color4B brown() { return {TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, TTF_COLOR::BROWN.a}; }

eng::Ptr<fw::ui::Text> text(const std::string& s, const char* font, float size) {
    auto t = fw::ui::Text::create(s, font, size);
    t->enableOutline(brown(), 2);
    return t;
}

std::string hpString(const playerCard& c) { return std::to_string(c.getHp()) + "/" + std::to_string(c.getMaxHp()); }

}  // namespace

cardLayer::CardSource cardLayer::bagSource() {
    // The player is looked up at each call instead of being captured, so a tile that keeps this
    // source follows a change of the current player. No player, no bag and no such card all end as
    // null.
    return [](int64_t wid) -> std::shared_ptr<playerCard> {
        const auto& player = currentMainPlayer();
        auto* bag = player ? player->getCardManager() : nullptr;
        return bag ? bag->getCardByWid(wid) : nullptr;
    };
}

eng::Ptr<cardLayer> cardLayer::create(const playerCard& card, CardSource source) {
    return eng::make<cardLayer>(card, std::move(source));
}

std::shared_ptr<playerCard> cardLayer::cardInfo() const {
    // An empty source counts as a missing card. Each miss is logged, including those that come
    // through createHpBar.
    auto card = source_ ? source_(wid_) : nullptr;
    if (!card) PLOG_WARN("card") << "card " << wid_ << " is no longer in the bag";
    return card;
}

// Adds the picture to the tile and returns a plain pointer to it. The tile's child list keeps the
// node alive, so the pointer is good only while the picture stays attached.
fw::ui::ImageView* cardLayer::image(const std::string& path, float x, float y, int z) {
    auto v = fw::ui::ImageView::create(path);
    v->setPosition(x, y);
    addChild(v.get(), z);
    return v.get();
}

// wid_ and source_ must be set before the body runs, because createHpBar already goes through
// cardInfo() here. `card` itself is read only during construction.
cardLayer::cardLayer(const playerCard& card, CardSource source) : wid_(card.getWid()), source_(std::move(source)) {
    setContentSize({kWidth, kHeight});
    const float cx = kWidth / 2;
    const auto& art = cardart::qualityArt(card.getQuality());

    // The same background as the card's own, 40 higher and hidden until someone switches it on
    // through guidePic().
    guidePic_ = image(art.background, cx, kArtY + 40, 0);
    guidePic_->setVisible(false);
    cardBg_ = image(art.background, cx, kArtY, 0);
    roleIcon_ = image(cardart::portraitPath(card.getId(), card.isPoYi()), cx, kArtY + 6, 2);

    infoBg_ = image("Json/GameBaseLayer/CardSelUI/map_smallinf.png", cx, 0, 2);
    const auto strip = infoBg_->getContentSize();
    // The strip is created at height 0 and moved once its picture's size is known, so that its top
    // edge meets kPlateTop whatever the picture's height.
    infoBg_->setPosition(cx, kPlateTop - strip.height / 2);
    // Three rows from the top of the strip down: the name, the HP text, and the bar at the foot,
    // each on its own height so that none covers another.
    auto name = text(std::string(card.getName()), TTF_FILE::FZDH, 25);
    name->setAnchorPoint({0.5f, 1});
    name->setPosition(strip.width / 2, strip.height);
    infoBg_->addChild(name.get());
    name_ = name.get();
    // The bar is filled from the card the source returns, while the texts around it come from
    // `card`. If the source has none yet, the bar gets the first texture and no percentage is set.
    auto bar = createHpBar(kBarTextures[0], kBarTextures[1], kBarTextures[2]);
    const float barHeight = bar->getContentSize().height;
    bar->setPosition(strip.width / 2, kStripFoot + barHeight / 2);
    infoBg_->addChild(bar.get());
    hpBar_ = bar.get();
    auto hp = text(hpString(card), TTF_FILE::FZY4, 19);
    hp->setTextColor({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b});
    // text() outlines every label in brown; this one is brown itself, so the outline is taken off.
    hp->disableEffect();
    hp->setAnchorPoint({1, 0});
    // Anchored by its lower right corner on the top edge of the bar: with a bar 10 high, the bar
    // fills 4 to 14 and the text starts at 14.
    hp->setPosition(strip.width - 6, kStripFoot + barHeight);
    infoBg_->addChild(hp.get(), 1);
    hpText_ = hp.get();

    cardBorder_ = image(art.frame, cx, kArtY, 3);
    const auto frame = cardBorder_->getContentSize();
    // Grade and career are children of the border, so their positions count from the border's
    // corner: 16 to the left and right of its middle, 18 below its top.
    auto grade = fw::ui::ImageView::create(cardart::gradeIconPath(card.getGrade()));
    grade->setScale(0.7f);
    grade->setPosition(frame.width / 2 - 16, frame.height - 18);
    cardBorder_->addChild(grade.get());
    gradeIcon_ = grade.get();
    auto career = fw::ui::ImageView::create(cardart::careerIconPath(card.getCareer()));
    career->setPosition(frame.width / 2 + 16, frame.height - 18);
    cardBorder_->addChild(career.get());
    careerIcon_ = career.get();

    lvBg_ = image("Json/EditCard/ui/map_dengjidiban.png", cx, 74, 3);
    const auto plate = lvBg_->getContentSize();
    auto word = fw::ui::ImageView::create("Json/EditCard/ui/map_lvword.png");
    word->setPosition(plate.width / 2 - 16, plate.height / 2);
    lvBg_->addChild(word.get());
    auto lv = fw::ui::TextBMFont::create(std::to_string(card.getLv()), "num/lvNum2.fnt");
    lv->setPosition(plate.width / 2 + 14, plate.height / 2);
    lvBg_->addChild(lv.get());

    buildStars(card.getStar());

    // Depth decides what covers what: the shades at 7 lie over the frame (3), the team badge (4)
    // and the stars (5), the stat panel, lock and black mask at 8 lie over the shades, and the
    // touch node at 9 is on top.
    sameKind_ = image("Json/GameBaseLayer/CardSelUI/shade_samekind.png", cx, kArtY, 7);
    sameKind_->setVisible(false);
    onTeam_ = image("Json/GameBaseLayer/CardSelUI/shade_geton.png", cx, kArtY, 7);
    onTeam_->setVisible(false);

    detailPanel_ = image(kShadeDetail, cx, kArtY, 8);
    detailPanel_->setVisible(false);
    const auto panel = detailPanel_->getContentSize();
    for (int i = 0; i < 3; ++i) {
        auto n = fw::ui::TextBMFont::create("0", "num/attrNum2.fnt");
        // The rows are 34 apart around the panel's middle: +34, 0 and -34, so index 0 is the top
        // one. showPanel relies on this order.
        n->setPosition(panel.width / 2 + 12, panel.height / 2 + 34 - 34.0f * static_cast<float>(i));
        detailPanel_->addChild(n.get());
        detailLabels_[static_cast<size_t>(i)] = n.get();
    }
    lock_ = image("Json/GameBaseLayer/CardSelUI/map_lock.png", kWidth - 16, kArtY + 40, 8);
    lock_->setVisible(false);
    auto mask = fw::ui::ImageView::create("Json/EditCard/cardUI/cardMaskblack.png");
    mask->setScale9Enabled(true);
    // Without this the picture would go back to its own size and the next line would not stretch
    // it over the tile.
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({kWidth, kHeight});
    mask->setPosition(cx, kHeight / 2);
    addChild(mask.get(), 8);
    mask->setVisible(false);
    mask_ = mask.get();

    auto touch = eng::make<eng::Node>();
    touch->setContentSize({kWidth, kHeight});
    addChild(touch.get(), 9);
    touch_ = touch.get();
}

void cardLayer::buildStars(int64_t star) {
    auto row = eng::make<eng::Node>();
    row->setPosition(10, 98);
    addChild(row.get(), 5);
    // Stored before the range check, so starRow() gives a node even for a card without stars.
    // Three stars stand at 0, 18 and 36 within the row.
    stars_ = row.get();
    if (star < 1 || star > 5) return;
    for (int64_t i = 0; i < star; ++i) {
        auto s = cardart::starPair();
        s->setPosition(cardart::kStarWidth * static_cast<float>(i), 0);
        row->addChild(s.get());
    }
}

// Makes a loose bar: the caller places it and adds it to a parent. The arguments only say which
// picture goes with which state; state and HP come from the card as it is now, so 30 of 120 fills
// a quarter.
eng::Ptr<fw::ui::LoadingBar> cardLayer::createHpBar(const std::string& first, const std::string& second,
                                                    const std::string& third) const {
    auto bar = fw::ui::LoadingBar::create();
    auto card = cardInfo();
    if (!card) {
        bar->loadTexture(first);
        return bar;
    }
    bar->loadTexture(cardart::hpTextureFor(card->getState(), {first, second, third}));
    bar->setPercent(static_cast<float>(cardart::hpPercent(card->getHp(), card->getMaxHp())));
    return bar;
}

void cardLayer::showTeamIndexIcon() {
    auto card = cardInfo();
    // teamBadge_ doubles as the "already done" mark, so the first badge stays and later calls add
    // no second one. A team index outside 1..4 gets no badge, and a later call may still add one.
    if (!card || teamBadge_) return;
    const int64_t team = card->getTeamIndex();
    if (team < 1 || team > 4) return;
    teamBadge_ = image("Json/GameBaseLayer/CardSelUI/map_team0" + std::to_string(team) + ".png", kWidth - 16,
                       kHeight - 18, 4);
}

void cardLayer::showTeamAlreadyExistIcon() { sameKind_->setVisible(true); }
// Despite its name this is the counterpart of showTeamAlreadyExistIcon: it hides the same-kind
// shade. The on-team shade has its own pair below.
void cardLayer::hideTeamAlreadyOnTeamIcon() { sameKind_->setVisible(false); }
void cardLayer::showAlreadyOnTeamIcon() { onTeam_->setVisible(true); }
void cardLayer::hideAlreadyOnTeamIcon() { onTeam_->setVisible(false); }
void cardLayer::showLockIcon() { lock_->setVisible(true); }
void cardLayer::hideLockIcon() { lock_->setVisible(false); }
void cardLayer::hideDetailView() { detailPanel_->setVisible(false); }

// The stat view and the experience view share this one panel, so whichever is shown last replaces
// the other's numbers, and hideDetailView ends both.
void cardLayer::showPanel(int64_t a, int64_t b, int64_t c) {
    detailLabels_[0]->setString(std::to_string(a));
    detailLabels_[1]->setString(std::to_string(b));
    detailLabels_[2]->setString(std::to_string(c));
    detailPanel_->setVisible(true);
}

void cardLayer::showCardDetailView() {
    if (auto card = cardInfo()) return showPanel(card->getWuli(), card->getZhili(), card->getFangyu());
    // With the card gone, the panel is hidden so that its old numbers don't stay on screen.
    hideDetailView();
}

void cardLayer::showGetExpDetailView() {
    if (auto card = cardInfo()) return showPanel(card->getAddWuliExp(), card->getAddZhiliExp(), card->getAddFnagyuExp());
    hideDetailView();
}

void cardLayer::showStrenInfo() {
    auto card = cardInfo();
    if (!card) return hideDetailView();
    // Every column gets either a number or a max picture, so the first column alone tells whether
    // the strip exists. The guard must come before the plate is moved, since each run would lift
    // it again.
    if (stren_[0].number || stren_[0].max) return;  // already shown
    // Makes room for the strip, which takes the level plate's old place at height 74. A plate 20
    // high rises by 64, to 138.
    const float up = lvBg_->getContentSize().height / 2 + 54;
    lvBg_->setPosition(lvBg_->getPosition().x, lvBg_->getPosition().y + up);

    auto* strip = image("Json/EditCard/strenUi/shuxingneirong.png", kWidth / 2, 74, 6);
    strip->setScale(1.28f);
    const auto size = strip->getContentSize();
    const db::Row& row = card->getCardInfo();
    const int64_t levels[] = {card->getWuliLv(), card->getZhiliLv(), card->getFangyuLv()};
    const char* limits[] = {"wuliLvLimit", "zhiliLvLimit", "fangyuLvLimit"};
    for (size_t i = 0; i < 3; ++i) {
        // The middle of each third: on a strip 96 wide, 16, 48 and 80.
        const float x = size.width * (static_cast<float>(i) * 2 + 1) / 6;
        auto& col = stren_[i];
        // At the limit or beyond, the column shows the max picture alone, and its `plus` and
        // `number` stay null; users of strenColumns() must check.
        if (levels[i] >= row.intOr(limits[i])) {
            auto max = fw::ui::ImageView::create("Json/EditCard/strenUi/maxword.png");
            // Children are scaled along with the strip, so sizes are divided by 1.28 to come out
            // as meant: the number's font of 20 / 1.28 = 15.625 shows as 20.
            max->setScale(1 / 1.28f);
            max->setPosition(x, size.height / 2);
            strip->addChild(max.get());
            col.max = max.get();
            continue;
        }
        auto plus = fw::ui::Text::create("+", TTF_FILE::FZY4, 12);
        plus->setPosition(x, size.height / 2 + 8);
        strip->addChild(plus.get());
        col.plus = plus.get();
        auto number = fw::ui::Text::create(std::to_string(levels[i]), TTF_FILE::FZY4, 20 / 1.28f);
        number->setPosition(x, size.height / 2 - 4);
        strip->addChild(number.get());
        col.number = number.get();
    }
}

void cardLayer::showCureCostInfo() {
    auto card = cardInfo();
    // The panel pointer is the once-only guard; a second run would reach infoBg_ when it is
    // already null and lift the tile again.
    if (!card || cure_.panel) return;
    const int64_t gold = card->getCureCostGold();
    // The time shown is never below 8 seconds, even if the card's own figure is smaller.
    const double seconds = std::max(8.0, card->getCureCostSec());
    infoBg_->removeFromParent();
    // The name, HP text and bar are children of the strip and go with it, so their pointers are
    // cleared as well. From here on nameLabel(), hpLabel(), hpBar() and infoBg() return null.
    infoBg_ = nullptr;
    name_ = hpText_ = nullptr;
    hpBar_ = nullptr;
    // Lifts the whole tile by 40 from where it stands now, so a list should place the tile before
    // this call; a later setPosition would lose the lift.
    setPosition(getPosition().x, getPosition().y + 40);

    // Below the portrait, four rows from the top (name, gold, time, HP) and the bar at the foot.
    cure_.panel = image("Json/GameBaseLayer/cardUI/map_curecard.png", kWidth / 2, 0, 6);
    const auto size = cure_.panel->getContentSize();
    cure_.panel->setPosition(kWidth / 2, kPlateTop - size.height / 2);
    float top = size.height;
    // Hangs each text by its top edge at `top`, then lowers `top` by the text's height, so the
    // order of the calls is the order on screen. In a panel 90 high, a name 16 high sits at 90 and
    // the gold at 74. `anchorX` 0.5 centres on x and 1 ends the text there.
    auto row = [&](eng::Ptr<fw::ui::Text> t, float x, float anchorX) {
        t->setAnchorPoint({anchorX, 1});
        t->setPosition(x, top);
        top -= t->getContentSize().height;
        cure_.panel->addChild(t.get(), 1);
        return t.get();
    };
    cure_.name = row(text(std::string(card->getName()), TTF_FILE::FZDH, 16), size.width / 2, 0.5f);
    cure_.gold = row(text(std::to_string(gold), TTF_FILE::FZY4, 23), size.width / 2, 0.5f);
    cure_.time = row(text(cardart::clockText(seconds), TTF_FILE::FZY4, 16), size.width - 6, 1);
    cure_.hp = row(text(hpString(*card), TTF_FILE::FZDH, 13), size.width / 2, 0.5f);
    // Their sizes are the cure tile's own (smaller than the screen's readable floor): named for
    // the checks that let them be.
    cure_.name->setName("cureName");
    cure_.time->setName("cureTime");
    cure_.hp->setName("cureHp");
    auto bar = createHpBar(kBarTextures[0], kBarTextures[1], kBarTextures[2]);
    bar->setPosition(size.width / 2, kStripFoot + bar->getContentSize().height / 2);
    cure_.panel->addChild(bar.get());
    cure_.bar = bar.get();
}
