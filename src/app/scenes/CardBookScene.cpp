/*
 * Shows the card book as pages of slots, each slot drawn from the player's book entry and the card
 * table. The constructor loads the layout hidden and requests the book data; entry subscribes to
 * book updates and, after a short delay, reveals the layout with its opening animation. When that
 * ends, and again on each update, all pages are rebuilt from the card manager's current state, so
 * slots keep no state between rebuilds. A tap on an obtained card opens its detail layer, while a
 * drag is left to the page view.
 */
#include "app/scenes/CardBookScene.h"

#include <cmath>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

constexpr const char* kStrip = "Json/TaskScene/map_nine.png";
constexpr const char* kBackground = "Json/MainFrame/zmainBg.png";
constexpr const char* kArmatureFile = "effect/shenka/shenka.ExportJson";
constexpr double kShowDelay = 0.3;
constexpr double kTouchLock = 0.1;
constexpr float kGradeBelowTop = 20, kCareerBelowTop = 60;

struct QualityStyle {
    const char* background;
    const char* frame;
};
// Qualities outside 1 to 7 are clamped, so 0 takes the first style and 9 the seventh. Entries 5
// and 6 are the same; createSp sets quality 6 apart with an animation.
const QualityStyle& styleOf(int64_t quality) {
    static const QualityStyle styles[] = {
        {"Json/cardTemplate/typeBorder/map_greenbg2.png", "Json/cardTemplate/typeBorder/map_cardframe_green2.png"},
        {"Json/cardTemplate/typeBorder/map_bluebg2.png", "Json/cardTemplate/typeBorder/map_cardframe_blue2.png"},
        {"Json/cardTemplate/typeBorder/map_purplebg2.png", "Json/cardTemplate/typeBorder/map_cardframe_purple2.png"},
        {"Json/cardTemplate/typeBorder/map_yellowbg2.png", "Json/cardTemplate/typeBorder/map_cardframe_yellow2.png"},
        {"Json/cardTemplate/typeBorder/map_redbg2.png", "Json/cardTemplate/typeBorder/map_cardframe_red2.png"},
        {"Json/cardTemplate/typeBorder/map_redbg2.png", "Json/cardTemplate/typeBorder/map_cardframe_red2.png"},
        {"Json/cardTemplate/typeBorder/god.png", "Json/cardTemplate/typeBorder/map_cardframe_red2.png"},
    };
    return styles[std::clamp<int64_t>(quality, 1, 7) - 1];
}

cardManager* bag() {
    const auto& player = currentMainPlayer();
    return player ? player->getCardManager() : nullptr;
}

eng::Ptr<fw::ui::ImageView> picture(const std::string& path, float x, float y) {
    auto v = fw::ui::ImageView::create(path);
    v->setPosition(x, y);
    return v;
}

}  // namespace

cardBookScene::cardBookScene() {
    setName("cardBookScene");
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that fails to load, so later code can use uiWidget
    // without a test. The widgets looked up in it may be null and are tested.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    // Stays hidden until showLayout, which onEnter starts after its delay.
    uiWidget->setVisible(false);
    addChild(root, 1);
    app().setWidgetScale(uiWidget);
    pageView_ = dynamic_cast<fw::ui::PageView*>(app().findWidget(uiWidget, "PageView", kLayout));
    closeBtn = app().findWidget(uiWidget, "Button_Close", kLayout);
    if (closeBtn)
        closeBtn->addClickEventListener([](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            app().enterMainLayer();
        });
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainLayer();
    });
    // Called before onEnter has subscribed to updates. Nothing depends on catching that first
    // event, as showLayout draws from whatever the manager holds by then.
    if (auto* cards = bag()) cards->onBookInfoReq();
    if (auto* line = app().findWidget(uiWidget, "Image_Line", kLayout)) {
        auto strip = fw::ui::ImageView::create(kStrip);
        strip->setScale9Enabled(true);
        strip->setCapInsets({14, 14, 14, 14});
        // Turned off so that the strip takes the size set next instead of its picture's own; the
        // 14 px corners then stay unstretched.
        strip->ignoreContentAdaptWithSize(false);
        strip->setContentSize({uiWidget->getContentSize().width, 888});
        // Anchored at its top left corner, so the 888 px strip hangs down from y = 27 of the line.
        strip->setAnchorPoint({0, 1});
        strip->setPosition(0, 27);
        line->addChild(strip, -1);
    }
    // Has to be loaded before createSp makes a "shenka" armature; onExit removes it again.
    eng::armatureDataManager().addArmatureFileInfo(kArmatureFile);
    const auto win = eng::director().getWinSize();
    auto bg = eng::Sprite::create(kBackground);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, -2);
}

cardBookScene::~cardBookScene() = default;

// Turns a book index counted from 1 into a place on its page: p restarts at 1 on each page, with
// six columns 105 apart and rows 294 apart, going down. p = 1 gives (11, 589); p = 8, the second
// slot of the second row, gives (116, 295).
eng::Vec2 cardBookScene::slotPosition(int bookIndex) {
    const int p = (bookIndex - 1) % kPerPage + 1;
    return {59.0f + static_cast<float>((p - 1) % 6) * 105 - 48, 732.0f - static_cast<float>((p - 1) / 6) * 294 - 143};
}

void cardBookScene::onEnter() {
    eng::Scene::onEnter();
    if (auto* cards = bag())
        bookListener_ = cards->addEventListener(EVENT_CODE::UPDATECARDBOOK, [this](const fw::EventRecord&) { onRecastPanelInfo(); });
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
    // Kept out of sight until the opening animation is over; the done callback in showLayout
    // brings it back.
    if (closeBtn) closeBtn->setVisible(false);
    runAction(eng::sequence(eng::delayTime(kShowDelay), eng::callFunc([this] { showLayout(); })));
}

void cardBookScene::showLayout() {
    uiWidget->setVisible(true);
    auto done = [this] {
        if (closeBtn) closeBtn->setVisible(true);
        onRecastPanelInfo();
        const auto& player = currentMainPlayer();
        auto* levels = player ? player->getLevelManager() : nullptr;
        auto* guide = currentGuideManager();
        // Comes after the rebuild, so the pages are already in place when the guide starts on this
        // scene.
        if (guide && guide->episode == 21 && levels && levels->isSecPass(13)) guide->slidingGuide(this);
    };
    // When the timeline cannot be played, done is called directly; without that the close button
    // would stay hidden and the book empty.
    if (!fw::ui::playTimeline(uiWidget, "UIAniIn", done)) done();
}

void cardBookScene::onExit() {
    // Ends the updates first, so no rebuild can be set off by an event once the scene is leaving.
    bookListener_.reset();
    eng::armatureDataManager().removeArmatureFileInfo(kArmatureFile);
    eng::Scene::onExit();
}

void cardBookScene::onRecastPanelInfo() {
    if (!pageView_) return;
    // A fifth of the page view's width: 128 for a view 640 wide.
    pageView_->setCustomScrollThreshold(pageView_->getContentSize().width / 5);
    auto tpl = app().loadCCSJsonFile(kTemplate);
    // The template is loaded before the old pages are removed, so a failed load leaves the book as
    // it was.
    if (!tpl) return;
    pageView_->removeAllPages();
    auto* cards = bag();
    fw::ui::Widget* panel = nullptr;
    for (int i = 1; i <= kPositions; ++i) {
        // True for the first index of each page, including i = 1, so panel is set before any slot
        // is added to it.
        if ((i - 1) % kPerPage == 0) {
            auto page = tpl->clone();
            pageView_->addPage(page.get());
            panel = fw::ui::seekWidget(page.get(), "Panel_0");
            if (!panel) panel = page.get();
        }
        const CardBookEntry* entry = cards ? cards->getCardBookInfo(i) : nullptr;
        // No entry gives CLOSE, an entry marked isOpen gives CARD, and an entry without the mark
        // gives OPEN, which createSp draws in grey and without touches. Mind that OPEN is
        // therefore the kind whose isOpen is false.
        const SlotKind kind = !entry ? CLOSE : entry->isOpen ? CARD : OPEN;
        const eng::Vec2 at = slotPosition(i);
        panel->addChild(createSp(kind, at.x, at.y, i, entry ? entry->id : 0));
    }
}

// Builds one slot as a tree: the portrait sits in the slot and carries background, frame and name,
// and the frame carries the badges. Positions are thus relative to the portrait's size or the
// frame's, not to the slot.
eng::Ptr<eng::Node> cardBookScene::createSp(SlotKind kind, float x, float y, int bookIndex, int64_t cardId) {
    auto slot = eng::make<eng::Node>();
    slot->setName("slot" + std::to_string(bookIndex));
    slot->setContentSize({kSlotWidth, kSlotHeight});
    slot->setPosition(x, y);
    const db::Row* def = kind == CLOSE ? nullptr : db::cardDef().row(cardId);
    // Catches more than CLOSE: an id with no row in the card table also ends as the empty picture.
    if (!def) {
        slot->addChild(picture(kEmpty, kSlotWidth / 2, kSlotHeight / 2));
        return slot;
    }
    const bool grey = kind == OPEN;
    const int64_t quality = def->intOr("quality");
    const auto& style = styleOf(quality);
    auto portrait = picture(Common::getPkIconById(def->intOr("icon")), kSlotWidth / 2, kSlotHeight / 2);
    portrait->setName("portrait");
    const auto ps = portrait->getContentSize();
    auto frame = picture(style.frame, ps.width / 2 - 4, ps.height / 2 - 3);
    frame->setName("frame");
    auto back = picture(style.background, ps.width / 2, ps.height / 2 - 3);
    back->setName("background");
    const std::string namePath = "Json/cardTemplate/cardName/" + std::to_string(def->intOr("groupid")) + ".png";
    eng::Ptr<fw::ui::Widget> name;
    // Not every group id need have a name picture, so the file is looked for first.
    if (plat::FileUtils::instance().isFileExist(namePath)) {
        name = picture(namePath, ps.width - 5, ps.height / 2 - 60);
    } else {  // no name picture: the name in text, upright at the same place
        auto label = fw::ui::Text::create(std::string(def->strOr("name")), TTF_FILE::FZDH, 20);
        label->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
        label->setPosition(ps.width / 2, 24);
        name = label;
    }
    name->setName("name");
    const auto fs = frame->getContentSize();
    // The badges were placed as centre + 123 and + 83 on a frame as tall as the 286 px slot box,
    // i.e. 20 and 60 px under its top: measured from the top they stay on the corner of a
    // frame of any height.
    auto grade = picture("Json/EditCard/cardUI/grade/grade_" + std::to_string(def->intOr("grade")) + ".png",
                         fs.width / 2 - 38, fs.height - kGradeBelowTop);
    grade->setScale(0.8f);
    grade->setName("grade");
    auto career = picture("Json/cardTemplate/career/career_" + std::to_string(def->intOr("career")) + ".png",
                          fs.width / 2 - 39, fs.height - kCareerBelowTop);
    career->setName("career");
    frame->addChild(grade);
    frame->addChild(career);
    // Behind the portrait at -1, with the frame at 1 and the name at 2 on top of it.
    portrait->addChild(back, -1);
    portrait->addChild(frame, 1);
    portrait->addChild(name, 2);
    slot->addChild(portrait);
    if (grey) {
        // Each of the four nodes is greyed by its own call. The early return below skips the tag
        // and the touch setup, so a grey slot does not answer taps.
        for (eng::Node* n : {static_cast<eng::Node*>(portrait.get()), static_cast<eng::Node*>(frame.get()),
                             static_cast<eng::Node*>(back.get()), static_cast<eng::Node*>(name.get())})
            grayFilter::setNodeGray(n);
        return slot;
    }
    if (quality == 6) {
        frame->setOpacity(0);
        // Keeps the frame's zero opacity from passing to its children: the badges and the
        // animation stay visible while the frame picture itself disappears.
        frame->setCascadeOpacityEnabled(false);
        auto shine = eng::Armature::create("shenka");
        shine->setPosition(fs.width / 2 - 1, fs.height / 2 + 2);
        shine->getAnimation().play("Animation1");
        frame->addChild(shine);
    }
    // The tag carries the card id to the tap handler in slotTouches; the cast means ids must fit
    // an int.
    slot->setTag(static_cast<int>(cardId));
    slotTouches(slot.get());
    return slot;
}

// Tells a tap from a swipe. The three callbacks share one Press through a shared_ptr, which lives
// as long as they do.
void cardBookScene::slotTouches(eng::Node* slot) {
    struct Press {
        eng::Vec2 start;
        bool moved = false, opened = false;
    };
    auto press = std::make_shared<Press>();
    slot->setTouchEnabled(true);
    // Touches are let through, so the page view can still be dragged by a finger that lands on a
    // card.
    slot->setSwallowTouches(false);
    slot->setTouchCallbacks({
        .began =
            [slot, press](eng::Touch& t) {
                *press = {t.location, false, false};
                return slot->hitTest(t.location);
            },
        .moved =
            [press](eng::Touch& t) {
                // Passing the limit on either axis marks the press as moved for good; bringing the
                // finger back does not make it a tap again.
                if (std::fabs(t.location.x - press->start.x) > kSwipeX || std::fabs(t.location.y - press->start.y) > kSwipeY)
                    press->moved = true;
            },
        .ended =
            [this, slot, press](eng::Touch& t) {
                if (press->moved) {
                    press->moved = false;
                    return;
                }
                // A press opens at most one detail layer, and not if the finger was lifted outside
                // the slot. The next touch down resets the mark.
                if (press->opened || !slot->hitTest(t.location)) return;
                press->opened = true;
                showDetailAttr(slot->getTag());
                // Ignores touches on this slot for 0.1 s, so a quick second tap does not open the
                // same card twice.
                slot->setTouchEnabled(false);
                slot->runAction(eng::sequence(eng::delayTime(kTouchLock), eng::callFunc([slot] { slot->setTouchEnabled(true); })));
            },
    });
}

// Each call adds a new detail layer to the scene itself, not to the page, so a rebuild of the
// pages does not remove it.
void cardBookScene::showDetailAttr(int64_t cardId) { addChild(cardBaseDetailLayer::create(cardId), kDetailZ); }

// The factory makes a new scene per request and ignores the scene arguments.
void installCardSubsystem() {
    screens::registerScene("CardBookScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return cardBookScene::create(); });
}
