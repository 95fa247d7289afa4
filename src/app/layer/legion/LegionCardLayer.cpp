/*
 * Turns a pool entry into a flat tile record and builds the tile's picture from it. tileRecord
 * merges the kind's table row with the card's live values, and the constructor reads that record
 * once to lay out images, texts and the HP bar. The overlays are built there too, all hidden, and
 * are switched later through set. The raw pointers kept in the fields point at children, so they
 * last as long as the tile does.
 */
#include "app/layer/legion/LegionCardLayer.h"

#include <algorithm>

#include "app/AppConfig.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Label.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"

namespace {
using json = nlohmann::json;
// Ordered by quality, so quality 1 takes the first entry and quality 5 the last.
const char* kColours[] = {"green", "blue", "purple", "yellow", "red"};
constexpr eng::Color3B kBrown{TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b};
// The bag tile's geometry: the frame above the info plate, the level plate and the stars inside the
// frame's foot, apart from each other and from the plate.
constexpr float kArtY = 161;    // centre of the frame
constexpr float kPlateTop = 56;  // the frame's foot: the info plate hangs below it
constexpr float kLevelY = 74, kStarsY = 98;
constexpr float kStripFoot = 4;  // the plate's border under the HP bar

// The parent keeps its own reference, so callers may drop the returned pointer or store just the
// raw one.
eng::Ptr<fw::ui::ImageView> image(eng::Node* parent, const std::string& path, float x, float y, int z = 0) {
    auto img = fw::ui::ImageView::create(path);
    img->setPosition(x, y);
    parent->addChild(img, z);
    return img;
}
}  // namespace

// Without a row for the card's Id the record holds just the live values written below.
json LegionCardLayer::tileRecord(const json& entry) {
    const json& card = plat::jsonObject(entry, "Card");
    json r = json::object();
    if (const auto* row = db::cardDef().row(plat::jsonInt(card, "Id")))
        row->forEachField([&](auto name, const auto& value) {
            // Each column is tried as an integer first, then as a string; a column that is neither
            // is left out of the record.
            if (auto i = row->getInt(name)) r[std::string(name.str())] = *i;
            else if (auto s = row->getString(name)) r[std::string(name.str())] = std::string(*s);
            (void)value;
        });
    // Written after the row's columns, so the card's own values win over a column of the same
    // name.
    r["ID"] = plat::jsonInt(card, "Id");
    for (const char* k : {"WID", "MaxHp", "Hp", "Lvl"}) r[k] = plat::jsonInt(card, k);
    r["Idx"] = plat::jsonInt(entry, "Idx");
    return r;
}

// Accepts null and skips the call when the part already has the wanted visibility.
void LegionCardLayer::set(eng::Node* part, bool on) {
    if (part && part->isVisible() != on) part->setVisible(on);
}

// The z order carries the look: background 0, portrait 1, frame 2, icons and plates 3, stars 4,
// overlays 5 and 6, mask 7, touch node 10.
LegionCardLayer::LegionCardLayer(const json& record) : record_(record) {
    setName("LegionCardLayer");
    setContentSize({kWidth, kHeight});
    const float cx = kWidth / 2;
    // The clamp keeps the index inside kColours: quality 0 is drawn green and quality 9 red.
    const int64_t quality = std::clamp<int64_t>(plat::jsonInt(record, "quality"), 1, 5);
    const std::string colour = kColours[quality - 1];
    const std::string folder = "Json/cardTemplate/typeBorder/";
    image(this, folder + "map_" + colour + "bg.png", cx, kArtY);
    auto portrait = image(this, Common::getIconPathById(plat::jsonInt(record, "icon")), cx, kArtY + 6, 1);
    image(this, folder + "map_cardframe_" + colour + ".png", cx, kArtY, 2);
    image(this, cardart::gradeIconPath(plat::jsonInt(record, "grade")), 18, kHeight - 18, 3)->setScale(0.7f);
    image(this, cardart::careerIconPath(plat::jsonInt(record, "career")), kWidth - 18, kHeight - 18, 3);
    auto plate = image(this, "Json/EditCard/ui/map_dengjidiban.png", cx, kLevelY, 3);
    const auto ps = plate->getContentSize();
    image(plate.get(), "Json/EditCard/ui/map_lvword.png", ps.width / 2 - 16, ps.height / 2, 1);
    auto lv = fw::ui::TextBMFont::create(std::to_string(plat::jsonInt(record, "Lvl")), "num/lvNum2.fnt");
    lv->setPosition(ps.width / 2 + 14, ps.height / 2);
    plate->addChild(lv, 1);
    auto info = image(this, "Json/GameBaseLayer/CardSelUI/map_smallinf.png", cx, 0, 3);
    // Set after creation because the height comes from the image: a plate 40 high gets its centre
    // at 56 - 20 = 36.
    info->setPosition(cx, kPlateTop - info->getContentSize().height / 2);
    // A plate without a width falls back to the tile's, so the texts and the bar still get a
    // sensible centre.
    const float iw = info->getContentSize().width > 0 ? info->getContentSize().width : kWidth;
    // Three rows from the top of the plate down, each on its own height: the name, the HP text
    // and the bar at the foot.
    auto name = eng::Label::create(plat::jsonText(record, "name"), TTF_FILE::FZDH, 25);
    name->setTextColor(kBrown);
    name->setAnchorPoint({0.5f, 1});
    name->setPosition(iw / 2, info->getContentSize().height);
    info->addChild(name, 1);
    const int64_t hp = plat::jsonInt(record, "Hp"), max = plat::jsonInt(record, "MaxHp");
    auto bar = fw::ui::LoadingBar::create(kBar, warui::hpPercent(hp, max));
    const float barHeight = bar->getContentSize().height;
    bar->setPosition(iw / 2, kStripFoot + barHeight / 2);
    bar_ = bar.get();
    info->addChild(bar, 1);
    auto hpText = eng::Label::create(std::to_string(hp) + "/" + std::to_string(max), TTF_FILE::FZY4, 18);
    hpText->setName("tileHp");  // its size is the tile's own, under the screen's readable floor
    hpText->setTextColor(kBrown);
    // Anchored at its bottom right corner: the text ends 6 before the plate's edge and stands on
    // the bar's top, growing leftwards with longer numbers.
    hpText->setAnchorPoint({1, 0});
    hpText->setPosition(iw - 6, kStripFoot + barHeight);
    hpText_ = hpText.get();
    info->addChild(hpText, 1);
    const int64_t star = plat::jsonInt(record, "star");
    // A star value outside 1 to 5 draws none and leaves starCount at 0.
    if (star >= 1 && star <= 5) {
        stars_ = static_cast<int>(star);
        // Centres the row on cx: with 3 stars the first sits one star width to the left, the
        // second on cx and the third one width to the right.
        const float x0 = cx - (static_cast<float>(star) - 1) * cardart::kStarWidth / 2;
        for (int i = 0; i < stars_; ++i) {
            auto s = cardart::starPair();
            s->setPosition(x0 + static_cast<float>(i) * cardart::kStarWidth, kStarsY);
            addChild(s, 4);
        }
    }
    detail_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_detail.png", cx, kArtY, 5).get();
    detail_->setVisible(false);
    sameKind_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_samekind.png", cx, kArtY, 6).get();
    onTeam_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_geton.png", cx, kArtY, 6).get();
    lock_ = image(this, "Json/GameBaseLayer/CardSelUI/map_lock.png", cx, kArtY, 6).get();
    for (auto* part : {sameKind_, onTeam_, lock_}) part->setVisible(false);
    auto mask = image(this, "Json/EditCard/cardUI/cardMaskblack.png", cx, kHeight / 2, 7);
    // Adaptation to the texture goes off first, so that the size set next holds and the mask
    // covers the whole tile.
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({kWidth, kHeight});
    mask->setVisible(false);
    mask_ = mask.get();
    // An empty node over the full tile, above even the mask, so whoever takes getTouchLayer has
    // one area for the entire tile.
    auto touch = eng::make<eng::Node>();
    touch->setName("touch");
    touch->setContentSize({kWidth, kHeight});
    touch_ = touch.get();
    addChild(touch, 10);
}
