#pragma once
// Card art shared by the tile and by the editor layouts that show a card: the quality table, the
// HP bar by state, animated stars, grade and career marks, and the four functions that dress a
// card layout found by widget names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Ref.h"

namespace eng {
class Node;
}

namespace cardart {

struct QualityArt {
    const char* colour;
    const char* background;
    const char* frame;
};
// 5 and above are red; below 1 reads as green.
const QualityArt& qualityArt(int64_t quality);

// floor(hp / maxHp × 100) within 0..100; 0 without a maximum.
int hpPercent(int64_t hp, int64_t maxHp);
// "qingshang" takes the second texture, "zhongshang" the third, every other state the first.
const std::string& hpTextureFor(std::string_view state, const std::array<std::string, 3>& textures);

std::string gradeIconPath(int64_t grade);
std::string careerIconPath(int64_t career);    // the tile's badge
std::string careerDetailPath(int64_t career);  // the detail pages' and the reveal's picture
// The portrait of a card kind: its icon in the tables, the fallback for a kind they lack.
std::string portraitPath(int64_t kindId, bool broken);
inline constexpr const char* kFallbackPortrait = "Json/GameBaseLayer/CardSelUI/portrait_default.png";

// Loads the star sheet; a star that plays its 14 frames once a second, forever.
eng::Ptr<eng::Node> animatedStar();
// A still star with an animated one over it.
eng::Ptr<eng::Node> starPair();
inline constexpr float kStarWidth = 18;

// Whole hours, minutes within the hour and seconds within the minute as "%02d:%02d:%02d".
std::string clockText(double seconds);

}  // namespace cardart

void initCardAttrUI(eng::Node* widget, int64_t quality);
void setCardHp(eng::Node* widget, int64_t hp, int64_t maxHp, std::string_view state);
void initCardStar(eng::Node* widget, int64_t star, int count);
void initCardType(eng::Node* widget, int64_t grade, int64_t career);
