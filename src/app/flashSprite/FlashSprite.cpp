/*
 * Builds frame-animation sprites from constant tables: one shared constructor registers a sheet's
 * frames, shows the first of them and starts the endless loop, so the sprite classes differ only
 * in their kSheet.
 */
#include "app/flashSprite/FlashSprite.h"

#include "config.h"
#include "engine/Actions.h"
#include "engine/SpriteFrame.h"
#include "message.h"

const FlashSheet diamond::kSheet{GAME_DIA_DATA_FILENAME, GAME_DIA_IMAGE_FILENAME, "effect_gem1_%03d.png", 0, 1, 68, 3, 0.7f, 0};
const FlashSheet gold::kSheet{GAME_MONEY_DATA_FILENAME, GAME_MONEY_IMAGE_FILENAME, "effect_coin_%03d.png", 0, 0, 67, 3, 0.7f, 0};
const FlashSheet shuijing::kSheet{GAME_SHUIJING_DATA_FILENAME, GAME_SHUIJING_IMAGE_FILENAME, "effect_shining%04d.png", 0, 1, 46, 3, 1, 0};
const FlashSheet spark::kSheet{GAME_SPARK_DATA_FILENAME, GAME_SPARK_IMAGE_FILENAME, "effect_coin_without_coin_%03d.png", 0, 0, 67, 1, 5, 0};
// Stands on frame 14 for one second, then loops frames 1 to 14 in one second a pass.
const FlashSheet star::kSheet{GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME, "star%d.png", 14, 1, 14, 1, 1, 1};

FlashSprite::FlashSprite(const FlashSheet& sheet) {
    eng::spriteFrameCache().addSpriteFramesWithFile(sheet.plist, sheet.image);
    setSpriteFrame(formatText(sheet.framePattern, {sheet.firstFrame}));
    std::vector<std::string> names;
    for (int i = sheet.loopFrom; i <= sheet.loopTo; ++i) names.push_back(formatText(sheet.framePattern, {i}));
    // loopSeconds covers a whole pass: 3 seconds over 68 frames is about 0.044 s each. loopFrom
    // must not exceed loopTo, or this divides by zero.
    const double perFrame = sheet.loopSeconds / static_cast<double>(names.size());
    auto animation = eng::Animation::fromFrameNames(names, perFrame);
    setScale(sheet.scale);
    if (animation->frames().empty()) return;  // a missing sheet: the placeholder stands still
    auto loop = eng::repeatForever(eng::animate(animation));
    runAction(sheet.startDelay > 0 ? eng::sequence(eng::delayTime(sheet.startDelay), std::move(loop)) : std::move(loop));
}
