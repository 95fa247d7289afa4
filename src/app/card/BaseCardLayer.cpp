/*
 * Turns a card's numbers (quality, HP, state, grade, career, kind, stars) into picture paths,
 * percentages, clock text and star nodes. The cardart functions do the choosing; the four free
 * functions at the end find widgets by name in a finished layout and apply the result, skipping a
 * widget that isn't found, so one call fits layouts that have only some of the parts. The star
 * functions share the engine's sprite frame cache, and the star sheet has to be in it before a
 * frame is asked for by name.
 */
#include "app/card/BaseCardLayer.h"

#include <cmath>
#include <cstdio>

#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/flashSprite/FlashSprite.h"
#include "config.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace cardart {

namespace {
// The order is the meaning: quality 1 is the first row and 5 the last, and qualityArt indexes by
// quality - 1. Moving a row recolours the cards of that quality.
constexpr QualityArt kQualities[] = {
    {"green", "Json/cardTemplate/typeBorder/map_greenbg.png", "Json/cardTemplate/typeBorder/map_cardframe_green.png"},
    {"blue", "Json/cardTemplate/typeBorder/map_bluebg.png", "Json/cardTemplate/typeBorder/map_cardframe_blue.png"},
    {"purple", "Json/cardTemplate/typeBorder/map_purplebg.png",
     "Json/cardTemplate/typeBorder/map_cardframe_purple.png"},
    {"gold", "Json/cardTemplate/typeBorder/map_yellowbg.png", "Json/cardTemplate/typeBorder/map_cardframe_yellow.png"},
    {"red", "Json/cardTemplate/typeBorder/map_redbg.png", "Json/cardTemplate/typeBorder/map_cardframe_red.png"},
};
const FlashSheet kStarSheet{GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME, "star%d.png", 1, 1, 14, 1, 1, 0};
}  // namespace

const QualityArt& qualityArt(int64_t quality) {
    // Both ends are clamped before the index is formed, so 0 gives green, 3 gives kQualities[2]
    // (purple) and 9 gives red. The reference points into a static table and may be kept.
    if (quality < 1) return kQualities[0];
    if (quality > 5) return kQualities[4];
    return kQualities[quality - 1];
}

int hpPercent(int64_t hp, int64_t maxHp) {
    // The early returns keep out a division by zero and results outside 0..100. In between the
    // fraction is cut, not rounded: 199 of 200 gives 99, and 1 of 300 gives 0, an empty bar for a
    // card that still has HP.
    if (maxHp <= 0 || hp <= 0) return 0;
    if (hp >= maxHp) return 100;
    return static_cast<int>(std::floor(static_cast<double>(hp) / static_cast<double>(maxHp) * 100));
}

// The result refers into `textures`, so an array built in the call must be used within the same
// expression, as cardLayer::createHpBar does.
const std::string& hpTextureFor(std::string_view state, const std::array<std::string, 3>& textures) {
    if (state == "qingshang") return textures[1];
    if (state == "zhongshang") return textures[2];
    return textures[0];
}

std::string gradeIconPath(int64_t grade) { return "Json/EditCard/cardUI/grade/grade_" + std::to_string(grade) + ".png"; }
std::string careerIconPath(int64_t career) {
    return "Json/EditCard/cardUI/career/carrer_h" + std::to_string(career) + ".png";
}
std::string careerDetailPath(int64_t career) {
    return "Json/EditCard/cardUI/career/carrer_" + std::to_string(career) + ".png";
}

std::string portraitPath(int64_t kindId, bool broken) {
    const db::Row* row = db::cardDef().row(kindId);
    if (!row) {
        PLOG_WARN("card") << "no card kind " << kindId << ": fallback portrait";
        return kFallbackPortrait;
    }
    const std::string path = Common::getIconPathById(row->intOr("icon"), broken);
    // A second way to the fallback: the kind is known, but its icon file isn't found on the search
    // paths.
    return plat::FileUtils::instance().fullPathForFilename(path).empty() ? kFallbackPortrait : path;
}

eng::Ptr<eng::Node> animatedStar() { return eng::make<FlashSprite>(kStarSheet); }

eng::Ptr<eng::Node> starPair() {
    // The still star is created by frame name, so the sheet must be loaded first.
    eng::spriteFrameCache().addSpriteFramesWithFile(GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME);
    auto still = eng::Sprite::createWithSpriteFrameName("star1.png");
    auto moving = animatedStar();
    const auto size = still->getContentSize();
    moving->setPosition(size.width / 2, size.height / 2);
    still->addChild(moving.get(), 1);
    return still;
}

std::string clockText(double seconds) {
    // Negative time shows as zero and fractions are dropped: 3725.9 becomes 3725, shown as
    // 01:02:05. Hours don't wrap into days, so 100 hours print as 100:00:00.
    const auto s = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

}  // namespace cardart

void initCardAttrUI(eng::Node* widget, int64_t quality) {
    const auto& art = cardart::qualityArt(quality);
    if (auto* frame = fw::ui::seekWidget<fw::ui::ImageView>(widget, "CardBorder")) frame->loadTexture(art.frame);
    if (auto* bg = fw::ui::seekWidget<fw::ui::ImageView>(widget, "RoleBg")) bg->loadTexture(art.background);
}

void setCardHp(eng::Node* widget, int64_t hp, int64_t maxHp, std::string_view state) {
    if (auto* bar = fw::ui::seekWidget<fw::ui::LoadingBar>(widget, "HpBar")) {
        // Only these two states load a texture; for any other the bar keeps the one it has. The
        // text below shows the numbers as given, so 120 of 100 reads "120/100" over a full bar.
        if (state == "qingshang") bar->loadTexture("Json/EditCard/ui/map_guanka_yellowblood.png");
        if (state == "zhongshang") bar->loadTexture("Json/EditCard/ui/map_guanka_redblood.png");
        bar->setPercent(static_cast<float>(cardart::hpPercent(hp, maxHp)));
    }
    if (auto* text = fw::ui::seekWidget<fw::ui::Text>(widget, "HpFont")) {
        text->setFontName(TTF_FILE::FZY4);
        text->setString(std::to_string(hp) + "/" + std::to_string(maxHp));
    }
}

void initCardStar(eng::Node* widget, int64_t star, int count) {
    eng::spriteFrameCache().addSpriteFramesWithFile(GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME);
    if (star < 1 || star > 5) return;
    for (int i = 1; i <= count; ++i) {
        auto* slot = fw::ui::seekWidget(widget, "Star" + std::to_string(i));
        if (!slot) continue;
        if (i > star) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        auto s = cardart::animatedStar();
        const auto size = slot->getContentSize();
        s->setPosition(size.width / 2, size.height / 2);
        slot->addChild(s.get());
    }
}

void initCardType(eng::Node* widget, int64_t grade, int64_t career) {
    if (auto* g = fw::ui::seekWidget<fw::ui::ImageView>(widget, "GradePic")) g->loadTexture(cardart::gradeIconPath(grade));
    if (auto* c = fw::ui::seekWidget<fw::ui::ImageView>(widget, "CareerPic"))
        c->loadTexture(cardart::careerIconPath(career));
}
