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
const char* kColours[] = {"green", "blue", "purple", "yellow", "red"};
constexpr eng::Color3B kBrown{TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b};

eng::Ptr<fw::ui::ImageView> image(eng::Node* parent, const std::string& path, float x, float y, int z = 0) {
    auto img = fw::ui::ImageView::create(path);
    img->setPosition(x, y);
    parent->addChild(img, z);
    return img;
}
}  // namespace

json LegionCardLayer::tileRecord(const json& entry) {
    const json& card = plat::jsonObject(entry, "Card");
    json r = json::object();
    if (const auto* row = db::cardDef().row(plat::jsonInt(card, "Id")))
        row->forEachField([&](auto name, const auto& value) {
            if (auto i = row->getInt(name)) r[std::string(name.str())] = *i;
            else if (auto s = row->getString(name)) r[std::string(name.str())] = std::string(*s);
            (void)value;
        });
    r["ID"] = plat::jsonInt(card, "Id");
    for (const char* k : {"WID", "MaxHp", "Hp", "Lvl"}) r[k] = plat::jsonInt(card, k);
    r["Idx"] = plat::jsonInt(entry, "Idx");
    return r;
}

void LegionCardLayer::set(eng::Node* part, bool on) {
    if (part && part->isVisible() != on) part->setVisible(on);
}

LegionCardLayer::LegionCardLayer(const json& record) : record_(record) {
    setName("LegionCardLayer");
    setContentSize({kWidth, kHeight});
    const float cx = kWidth / 2, cy = kHeight / 2;
    const int64_t quality = std::clamp<int64_t>(plat::jsonInt(record, "quality"), 1, 5);
    const std::string colour = kColours[quality - 1];
    const std::string folder = "Json/cardTemplate/typeBorder/";
    image(this, folder + "map_" + colour + "bg.png", cx, cy);
    auto portrait = image(this, Common::getIconPathById(plat::jsonInt(record, "icon")), cx, cy + 20, 1);
    image(this, folder + "map_cardframe_" + colour + ".png", cx, cy, 2);
    image(this, cardart::gradeIconPath(plat::jsonInt(record, "grade")), 18, kHeight - 18, 3)->setScale(0.7f);
    image(this, cardart::careerIconPath(plat::jsonInt(record, "career")), kWidth - 18, kHeight - 18, 3);
    auto plate = image(this, "Json/EditCard/ui/map_dengjidiban.png", 26, 78, 3);
    image(plate.get(), "Json/EditCard/ui/map_lvword.png", 12, 12, 1);
    auto lv = fw::ui::TextBMFont::create(std::to_string(plat::jsonInt(record, "Lvl")), "num/lvNum2.fnt");
    lv->setPosition(34, 12);
    plate->addChild(lv, 1);
    auto info = image(this, "Json/GameBaseLayer/CardSelUI/map_smallinf.png", cx, 34, 3);
    const float iw = info->getContentSize().width > 0 ? info->getContentSize().width : kWidth;
    auto name = eng::Label::create(plat::jsonText(record, "name"), TTF_FILE::FZDH, 25);
    name->setTextColor(kBrown);
    name->setAnchorPoint({0.5f, 0.5f});
    name->setPosition(iw / 2, 44);
    info->addChild(name, 1);
    const int64_t hp = plat::jsonInt(record, "Hp"), max = plat::jsonInt(record, "MaxHp");
    auto hpText = eng::Label::create(std::to_string(hp) + "/" + std::to_string(max), TTF_FILE::FZY4, 18);
    hpText->setTextColor(kBrown);
    hpText->setAnchorPoint({1, 0.5f});
    hpText->setPosition(iw - 6, 24);
    hpText_ = hpText.get();
    info->addChild(hpText, 1);
    auto bar = fw::ui::LoadingBar::create(kBar, warui::hpPercent(hp, max));
    bar->setPosition(iw / 2, 8);
    bar_ = bar.get();
    info->addChild(bar, 1);
    const int64_t star = plat::jsonInt(record, "star");
    if (star >= 1 && star <= 5) {
        stars_ = static_cast<int>(star);
        const float x0 = cx - (static_cast<float>(star) - 1) * cardart::kStarWidth / 2;
        for (int i = 0; i < stars_; ++i) {
            auto s = cardart::starPair();
            s->setPosition(x0 + static_cast<float>(i) * cardart::kStarWidth, 62);
            addChild(s, 4);
        }
    }
    detail_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_detail.png", cx, cy, 5).get();
    detail_->setVisible(false);
    sameKind_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_samekind.png", cx, cy, 6).get();
    onTeam_ = image(this, "Json/GameBaseLayer/CardSelUI/shade_geton.png", cx, cy, 6).get();
    lock_ = image(this, "Json/GameBaseLayer/CardSelUI/map_lock.png", cx, cy, 6).get();
    for (auto* part : {sameKind_, onTeam_, lock_}) part->setVisible(false);
    auto mask = image(this, "Json/EditCard/cardUI/cardMaskblack.png", cx, cy, 7);
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({kWidth, kHeight});
    mask->setVisible(false);
    mask_ = mask.get();
    auto touch = eng::make<eng::Node>();
    touch->setName("touch");
    touch->setContentSize({kWidth, kHeight});
    touch_ = touch.get();
    addChild(touch, 10);
}
