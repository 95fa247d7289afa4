// The tour's screens, played in-process from its own scripts: every text a shot shows stands at
// least the readable floor high (16 design pixels: 12 in the 480 × 720 window), but for the few
// whose size the screen's description sets, each named here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "TourRun.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "framework/ui/TextFloor.h"

namespace {

// Texts kept under the floor: by the end of the text's path, or by shot and text.
struct Allowed {
    const char* node;  // the path's last nodes; "": any
    const char* shot;  // "": any
    const char* text;  // "": any
    const char* why;
};
constexpr Allowed kKept[] = {
    {"numLabel", "", "", "a reward icon's count: size 20 on an icon drawn small (0.8) on a fitted screen"},
    {"nameLabel", "", "", "a card reward icon's name: the icon label's size 22, drawn small on a fitted screen"},
    {"cureName", "", "", "the cure tile's name: size 16"},
    {"cureTime", "", "", "the cure tile's time: size 16"},
    {"cureHp", "", "", "the cure tile's hit points: size 13"},
    {"tileHp", "", "", "the war-card tile's hit points: size 18 on a fitted screen"},
    {"attrLine", "", "", "the weapon's node list: size 18 on a fitted screen"},
    {"explainPanel/content_1", "", "", "the card-score shop's explanation: size 18 on a scaled panel"},
    {"explainPanel/content_2", "", "", "the card-score shop's explanation: size 18 on a scaled panel"},
    {"explainPanel/content_3", "", "", "the card-score shop's explanation: size 18 on a scaled panel"},
    {"", "reg-seven-claimed", "领取成功", "the toast, shot while it scales in"},
    // Not a set size: six characters shrink to the drop row's step, which has no room for a second
    // line under it.
    {"DropItem/name", "", "高级训练卷轴", "a drop's long name fitted to its tile"},
    // Nor these: three values side by side on a tile 98 wide run together at the floor's size.
    {"Panel_Card/Label_Wuli", "", "", "the growth tile's force"},
    {"Panel_Card/Label_Zhili", "", "", "the growth tile's intellect"},
    {"Panel_Card/Label_Fangyu", "", "", "the growth tile's defence"},
};

bool kept(const std::string& shot, const fw::ui::SmallText& t) {
    return std::any_of(std::begin(kKept), std::end(kKept), [&](const Allowed& a) {
        const std::string end = std::string("/") + a.node;
        const bool atNode = !*a.node || t.path.ends_with(end);
        return atNode && (!*a.shot || shot == a.shot) && (!*a.text || t.text == a.text);
    });
}

TEST(TextFloorTest, NoShotOfTheTourShowsATextUnderTheFloor) {
    e2e::TourRun run;
    std::set<std::string> small;  // the login's shots come again in the dated runs
    size_t shots = 0;
    run.onShot = [&](const std::string& path) {
        ++shots;
        const std::string shot = std::filesystem::path(path).stem().string();
        for (const auto& t : fw::ui::textsBelowFloor(*eng::director().getRunningScene()))
            if (!kept(shot, t)) small.insert(shot + ": " + t.path + " '" + t.text + "' " + std::to_string(t.height));
    };
    const auto& groups = e2e::tourGroups();
    ASSERT_FALSE(groups.empty());
    size_t listed = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].shots.size(); ++i, ++listed) {
            std::string why;
            EXPECT_TRUE(run.reach(g, i, &why)) << groups[g].name << "/" << groups[g].shots[i] << ": " << why;
        }
    EXPECT_GE(shots, listed);
    std::string all;
    for (const auto& s : small) all += "\n  " + s;
    EXPECT_TRUE(small.empty()) << small.size() << " texts under " << fw::ui::kTextFloor << " design pixels:" << all;
}

}  // namespace
