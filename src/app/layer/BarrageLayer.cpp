/*
 * Flies comment lines across the page once. On entering, the layer either plays the scripted lines
 * of the guide section or subscribes to the comment manager and requests the comments of its
 * subject; the answer goes through playBarrage, which makes one label per comment and starts them
 * together. Both ways share start(), which draws each label's look and timing from a generator
 * reseeded per label. A per-frame update hides lines that would cover the comment panel or a
 * guided target.
 */
#include "app/layer/BarrageLayer.h"

#include <algorithm>

#include "app/data/CommentManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/guideOverlay.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "platform/Clock.h"

namespace {

// Null while there is no current player, so callers test the result.
commentManager* manager() {
    auto& p = currentMainPlayer();
    return p ? p->getCommentManager() : nullptr;
}

}  // namespace

const std::vector<const char*>& barrageLayer::guideLines() {
    static const std::vector<const char*> lines{
        "前方高能预警",   "这一关我打了三遍",   "第一次来，请多关照", "卡牌画得真好看",
        "boss要来了吗",   "先把队伍配好再打",   "这关其实不难",       "手心出汗了",
        "弹幕护体",       "有人和我一样紧张吗", "看我一波带走",       "星级拿满了",
        "新手路过",       "这个地图好漂亮",     "稳住，我们能赢",     "今天也要加油",
        "开局就是决战",   "体力快不够了",       "记得升级卡牌",       "路过留名",
        "这音乐好燃",     "冲冲冲",             "胜利就在眼前",
    };
    return lines;
}

// The first entry appears at second 2, stays 3 seconds, and stands 150 below the top edge in red.
const std::vector<barrageLayer::Centred>& barrageLayer::guideCentred() {
    static const std::vector<Centred> lines{
        {2, 3, 150, 255, 0, 0, "小心！敌人来了"},   {3, 3, 200, 255, 0, 0, "全员准备战斗"},
        {4, 3.5, 550, 255, 255, 255, "这就是传说中的强敌"}, {4.5, 3, 600, 255, 0, 0, "坚持住"},
        {5, 3, 500, 255, 0, 0, "快用技能"},          {5.5, 2, 400, 255, 0, 0, "就差一点"},
        {6, 2, 450, 255, 0, 0, "赢了！"},
    };
    return lines;
}

// Reversing puts the fastest-changing digits first, so neighbouring labels and seconds get
// different seeds. With now = 1700000123 and 5 digits, label 1 gives 32100 and label 2, from
// 3400000246, gives 64200. A negative time counts as 0 and an index below 1 as 1; digits must be
// at least 1, because stoull throws on an empty text.
uint64_t barrageLayer::seedFor(int64_t now, int i, size_t digits) {
    std::string text = std::to_string(static_cast<uint64_t>(std::max<int64_t>(now, 0)) * static_cast<uint64_t>(std::max(i, 1)));
    std::reverse(text.begin(), text.end());
    text.resize(std::min(text.size(), digits));
    return std::stoull(text);
}

barrageLayer::barrageLayer(int kind, int64_t id) : kind_(kind), id_(id) { setName("barrageLayer"); }

barrageLayer::~barrageLayer() = default;

void barrageLayer::onEnter() {
    eng::Layer::onEnter();
    // clearing_ stays set after an exit, so entering again does not add a second update.
    if (!clearing_) clearing_ = scheduleUpdate([this](double) { keepClear(); });
    if (kind_ == LEVEL && id_ == kGuideSection) {
        showGuideBarrage();
        return;
    }
    auto* m = manager();
    if (!m) return;
    // Subscribed before the request goes out, so that the answer finds its listener.
    listed_ = m->addEventListener(commentManager::EVENT::ALL_COMMENT, [this](const fw::EventRecord& e) { playBarrage(e); });
    m->getAllCommentReq(kind_, id_);
}

namespace {

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

}  // namespace

// The overlay is looked up as a direct child of the topmost node, hence the climb. The box grows
// by kGuideClearance on each side: a 100 × 40 target gives 124 × 64. None when the overlay is
// absent or hidden, or has no target.
std::optional<eng::Rect> barrageLayer::guideTarget() const {
    const eng::Node* root = this;
    while (root->getParent()) root = root->getParent();
    const auto* overlay = root->getChildByName(guideOverlay::kOverlayName);
    const auto* target = overlay && overlay->isVisible() ? overlay->getChildByName(guideOverlay::kTargetName) : nullptr;
    if (!target) return std::nullopt;
    const auto box = guideOverlay::worldBox(target);
    return eng::Rect{box.minX() - kGuideClearance, box.minY() - kGuideClearance, box.size.width + 2 * kGuideClearance,
                     box.size.height + 2 * kGuideClearance};
}

void barrageLayer::keepClear() {
    // The page's comment panel takes the screen: nothing flies over it while it is open.
    bool panel = false;
    if (const auto* page = getParent())
        for (const auto& c : page->getChildren())
            if (c->isVisible() && dynamic_cast<const commentLayer*>(c.get())) panel = true;
    setVisible(!panel);
    // A line does not cross the guided step's target: it is not drawn while over it.
    const auto target = guideTarget();
    // Opacity is used rather than the visible flag, because centred lines rely on that flag to
    // stay hidden until their time comes.
    for (const auto* lines : {&barrages_, &centred_})
        for (const auto& l : *lines) l->setOpacity(target && overlap(guideOverlay::worldBox(l.get()), *target) ? 0 : 255);
}

void barrageLayer::onExit() {
    // The handler captures this layer, so the subscription ends when the layer leaves the scene.
    listed_.reset();
    eng::Layer::onExit();
}

// Drops an answer that comes after a barrage was shown, while barrages are switched off, for
// another subject, or without the success code. showOnce_ is cleared only at the end, so a dropped
// answer leaves the next one free to play; a successful answer without comments uses it up.
void barrageLayer::playBarrage(const fw::EventRecord& event) {
    auto* m = manager();
    if (!showOnce_ || !m || !m->isShowBarrage() || !commentManager::isFor(event, kind_, id_)) return;
    auto data = event.find("data");
    if (data == event.end() || !data->is_object()) return;
    auto code = data->find("code");
    if (code == data->end() || !code->is_number_integer() || code->get<int64_t>() != commentManager::SUCCESS) return;
    auto info = data->find("info");
    // Comments become plain labels: nothing in a player's text is read as markup.
    for (const auto& c : commentManager::dataWrap(info == data->end() ? nlohmann::json() : *info)) createBarrage(c.message);
    showAllBarrages();
    showOnce_ = false;
}

eng::Label* barrageLayer::createBarrage(const std::string& text) {
    auto label = eng::Label::create(text, kFont, 20);
    // Anchored at its top left corner, so x = win.width in start() puts the whole line just beyond
    // the right edge. The font size given above is provisional; start() draws the final one.
    label->setAnchorPoint({0, 1});
    addChild(label);
    barrages_.push_back(label);
    return label.get();
}

void barrageLayer::showAllBarrages() { start(kComment); }

// The order of the draws is part of the result: with a given seed, moving or adding one changes
// every value drawn after it.
void barrageLayer::start(const Bounds& b) {
    const auto win = eng::director().getWinSize();
    const int64_t now = plat::clock().unixTime();
    for (size_t k = 0; k < barrages_.size(); ++k) {
        auto& label = barrages_[k];
        random_.seed(seedFor(now, static_cast<int>(k + 1), b.seedDigits));
        const auto y = random_.range(b.margin, static_cast<int64_t>(win.height) - b.margin);
        label->setFontSize(static_cast<float>(random_.range(b.sizeLo, b.sizeHi)));
        const auto r = random_.range(1, 255), g = random_.range(1, 255), bl = random_.range(1, 255);
        label->setTextColor({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl)});
        label->setPosition(win.width, static_cast<float>(y));
        const auto wait = random_.range(1, b.waitHi);
        const auto cross = random_.range(b.crossLo, b.crossHi);
        // Measured after the font size is set, since the width depends on it. On a 960 wide screen
        // a 200 wide line moves 1160, from x = 960 to -200, where it is fully out of view.
        const float distance = win.width + label->getContentSize().width;
        label->runAction(eng::sequence(eng::delayTime(static_cast<double>(wait)),
                                       eng::moveBy(static_cast<double>(cross), {-distance, 0}), eng::removeSelf()));
    }
}

void barrageLayer::showGuideBarrage() {
    for (const char* line : guideLines()) createBarrage(line);
    start(kGuide);
    const auto win = eng::director().getWinSize();
    for (const auto& c : guideCentred()) {
        auto label = eng::Label::create(c.text, kFont, 35);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setVisible(false);
        addChild(label);
        centred_.push_back(label);
        auto* l = label.get();
        // The line's action goes with the line, a child of this layer: `this` outlives it.
        label->runAction(eng::sequence(eng::delayTime(c.at), eng::callFunc([this, l, c, win] {
                                           l->setTextColor({c.r, c.g, c.b});
                                           l->setPosition(win.width / 2, win.height - c.below);
                                           l->setVisible(true);
                                           // Checks the new line at once, so it is not drawn over
                                           // a guided target until the next update.
                                           keepClear();
                                       }),
                                       eng::delayTime(c.lasts), eng::removeSelf()));
    }
}
