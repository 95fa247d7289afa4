/*
 * Builds the parts two card pages have in common and runs their tab row. A derived constructor
 * calls buildFrame first, since the later setters find their widgets through the root it stores,
 * and a widget missing from the layout is skipped. Touches on a tab go to onTabTouched and turns
 * of the page view to onPageTurned; both keep curPage and the ticks in step, while pageShow says
 * whether the panel is open. Pictures, texts and the radar chart are filled from table rows.
 */
#include "app/layer/CardDetailFrame.h"

#include <cmath>
#include <numbers>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/db/Row.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

// Seconds between a tab touch that opens the panel and the panel's appearance.
constexpr double kShowPanelDelay = 0.3;

// Five triangles from the origin, each closing on the next vertex, rasterised once into a
// picture of their bounds (every renderer draws a picture the same way).
class RadarChart : public eng::Node {
public:
    explicit RadarChart(std::vector<eng::Vec2> vertices) : vertices_(std::move(vertices)) {
        setName("radar");
        // The bounds start at the origin, not at the first vertex, because every triangle has a
        // corner there and the picture must cover it.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const auto& v : vertices_) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        // The extra pixel leaves room for a partly covered edge: x from -10.5 to 20 spans 30.5,
        // rounds up to 31 and gives a width of 32.
        const int w = static_cast<int>(std::ceil(x1 - x0)) + 1, h = static_cast<int>(std::ceil(y1 - y0)) + 1;
        origin_ = {x0, y0};
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        auto cross = [](eng::Vec2 a, eng::Vec2 b, eng::Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // The test point is the pixel's centre. Row 0 is the top of the picture, so y
                // starts at y1 and falls as the row grows.
                const eng::Vec2 p{x0 + static_cast<float>(col) + 0.5f, y1 - static_cast<float>(row) - 0.5f};
                bool inside = false;
                for (size_t k = 0; k < vertices_.size() && !inside; ++k) {
                    // The index wraps, so the last vertex pairs with the first and the fifth
                    // triangle closes the shape.
                    const eng::Vec2 a = vertices_[k], b = vertices_[(k + 1) % vertices_.size()];
                    const float c0 = cross({0, 0}, a, p), c1 = cross(a, b, p), c2 = cross(b, {0, 0}, p);
                    inside = (c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0);
                }
                if (!inside) continue;
                uint8_t* d = &px[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4];
                d[0] = 242, d[1] = 207, d[2] = 26, d[3] = 204;
            }
        texture_ = eng::make<eng::Texture>("radar", w, h, std::move(px));
        setContentSize({static_cast<float>(w), static_cast<float>(h)});
    }
    void draw(eng::Renderer& r, const eng::DrawState& s) override {
        if (!texture_ || vertices_.empty()) return;
        const auto size = texture_->size();
        // The picture is placed at its lower bounds, which puts the chart's centre at the node's
        // own origin whatever the shape's extent.
        eng::drawImageRect(r, s, *texture_, {0, 0, size.width, size.height}, {origin_.x, origin_.y, size.width, size.height}, false);
    }
    bool drawsInsideBox() const override { return false; }  // drawn from its own origin
    const std::vector<eng::Vec2>& vertices() const { return vertices_; }

private:
    std::vector<eng::Vec2> vertices_;
    eng::Vec2 origin_;
    eng::Ptr<eng::Texture> texture_;
};

fw::ui::ImageView* imageOf(fw::ui::Widget* w) { return dynamic_cast<fw::ui::ImageView*>(w); }

}  // namespace

// The sign is split off first, so flooring cuts towards zero: -155 in hundredths gives "-1%"
// floored and "-1.55%" exact. A divisor of zero or less gives "0%" instead of a division by zero.
std::string percentText(int64_t value, int64_t divisor, bool floored) {
    if (divisor <= 0) return "0%";
    const bool negative = value < 0;
    const int64_t magnitude = negative ? -value : value;
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / divisor);
    int64_t rest = magnitude % divisor;
    if (!floored && rest != 0) {
        std::string digits;
        // Long division, one digit for each factor of ten in the divisor, which therefore has to
        // be a power of ten. For 1550 over 100 the rest is 50 and the digits are "50"; the
        // trailing zero is cut below, leaving "15.5%".
        for (int64_t d = divisor; d > 1; d /= 10) {
            rest *= 10;
            digits += static_cast<char>('0' + rest / divisor);
            rest %= divisor;
        }
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    return out + "%";
}

fw::ui::Widget* cardDetailFrame::widget(const std::string& name) const {
    return root_ ? fw::ui::seekWidget(root_, name) : nullptr;
}

void cardDetailFrame::setLabel(const std::string& name, const std::string& text) {
    // A name that is missing or is no text widget is passed over, so a list longer than the
    // layout's labels does no harm.
    if (auto* t = dynamic_cast<fw::ui::Text*>(widget(name))) {
        t->setFontName(TTF_FILE::FZY4);
        t->setString(text);
    }
}

void cardDetailFrame::setAttrLabels(const db::Row& kind, const db::Row& detail, const std::vector<std::string>& rest) {
    const int64_t grade = kind.intOr("grade");
    // These five take Label_1 to Label_5, so the first entry of `rest` lands in Label_6. A grade
    // outside 1 to 6 has no name and leaves Label_1 empty.
    std::vector<std::string> values = {
        grade >= 1 && grade <= 6 ? msgText("MESSAGE_HEROTYPE", static_cast<int>(grade)) : std::string(),
        std::string(detail.strOr("career")), std::to_string(kind.intOr("phy")), std::to_string(kind.intOr("sp")),
        std::to_string(kind.intOr("des"))};
    values.insert(values.end(), rest.begin(), rest.end());
    for (size_t n = 0; n < values.size(); ++n) setLabel("Label_" + std::to_string(n + 1), values[n]);
}

void cardDetailFrame::buildFrame(const char* layout, int tabs, bool tabSound) {
    auto root = app().loadCCSJsonFile(layout);
    // An empty widget takes the place of a layout that fails to load: root_ is then still set, and
    // the setters after it simply find nothing to fill.
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    addChild(root, 1);
    app().setWidgetScale(root_);
    pageView_ = dynamic_cast<fw::ui::PageView*>(app().findWidget(root_, "PageView", layout));
    if (pageView_) {
        // A drag has to cover a fifth of the page's width to turn it, for example 100 units on a
        // page 500 wide.
        pageView_->setCustomScrollThreshold(pageView_->getContentSize().width / 5);
        pageView_->addEventListener([this](fw::ui::PageView*, fw::ui::PageView::EventType) { onPageTurned(); });
    }
    for (int n = 1; n <= tabs; ++n) {
        auto* tab = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root_, "Btn_" + std::to_string(n), layout));
        // A missing tab is stored as null, not left out, because tab n is looked up at index n - 1
        // everywhere else.
        tabs_.push_back(tab);
        if (!tab) continue;
        tab->setTag(n);
        // The tab's own tick is the page's business: touches only report the press.
        tab->addEventListener([tab](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {});
        tab->addTouchEventListener([this, tab, n, tabSound](fw::ui::Widget*, fw::ui::TouchEventType type) {
            if (type == fw::ui::TouchEventType::Began) {
                tab->setScale(1.05f);
                return;
            }
            // Reached by every event but Began, moves included, so the tab shrinks back as soon as
            // the finger moves and not only on release.
            tab->setScale(1);
            if (type != fw::ui::TouchEventType::Ended) return;
            if (tabSound) app().playSound(SOUNDS_FX::NORMALBTN);
            onTabTouched(n);
        });
    }
    if (auto* portrait = widget("cardImg"))
        portrait->addClickEventListener([this](fw::ui::Widget*) {
            // The portrait does not open or close the panel; it only sets the tick back to what
            // pageShow says. Until a page turn has been recorded, curSelCheckBtn is null and the
            // first tab is used.
            isPageEventEnabled = true;
            auto* box = curSelCheckBtn ? curSelCheckBtn : (tabs_.empty() ? nullptr : tabs_[0]);
            if (box) box->setSelected(pageShow);
        });
}

void cardDetailFrame::setPanelShown(bool on) {
    // The flag and the view change together here. The one deliberate gap is the delayed opening in
    // onTabTouched, where the flag is already true while the panel is still hidden.
    pageShow = on;
    if (pageView_) pageView_->setVisible(on);
}

void cardDetailFrame::onTabTouched(int n) {
    // curPage starts at 0, which matches no tab, so the first touch always opens. Touching tab 1
    // scrolls to page 0 and opens the panel; touching it again hides the panel; touching tab 2
    // then opens it on page 1.
    isPageEventEnabled = true;
    if (n == curPage) {
        setPanelShown(!pageShow);
    } else {
        if (pageView_) pageView_->scrollToPage(static_cast<size_t>(n - 1));
        if (!pageShow) {
            pageShow = true;
            runAction(eng::sequence(eng::delayTime(kShowPanelDelay), eng::callFunc([this] {
                                        // pageShow is read again because a second touch on the
                                        // same tab within the delay hides the panel, and this late
                                        // step must not bring it back.
                                        if (pageView_ && pageShow) pageView_->setVisible(true);
                                    })));
        }
        curPage = n;
    }
    // The tick follows the panel: the pressed tab shows whether its page is open.
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]) tabs_[i]->setSelected(pageShow && static_cast<int>(i) + 1 == curPage);
}

void cardDetailFrame::onPageTurned() {
    // Page events count only after a tab, the portrait or showAttrPage has set the flag. Before
    // that a turn of the view leaves the ticks alone, as the panel is still closed.
    if (!isPageEventEnabled || !pageView_) return;
    const int n = static_cast<int>(pageView_->getCurrentPageIndex()) + 1;
    if (n < 1 || n > static_cast<int>(tabs_.size())) return;
    curPage = n;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]) tabs_[i]->setSelected(static_cast<int>(i) + 1 == n);
    curSelCheckBtn = tabs_[static_cast<size_t>(n - 1)];
}

void cardDetailFrame::showAttrPage(size_t index) {
    pageShow = true;
    isPageEventEnabled = true;
    if (!pageView_) return;
    pageView_->setVisible(true);
    // The scroll runs a moment later, after the panel has been made visible. curPage and the ticks
    // are not touched here; they follow when the view reports the turn to onPageTurned.
    runAction(eng::sequence(eng::delayTime(0.01), eng::callFunc([this, index] {
                                if (pageView_) pageView_->scrollToPage(index);
                            })));
}

void cardDetailFrame::resetPages() {
    // The zero time makes this a jump instead of a visible scroll. curPage and the ticks keep
    // their values.
    if (pageView_) pageView_->scrollToPage(0, 0);
    setPanelShown(false);
}

void cardDetailFrame::showPortrait(bool alternate) {
    if (auto* img = imageOf(widget("cardImg"))) img->loadTexture(Common::getHugeIconPathById(iconId_, alternate));
}

void cardDetailFrame::setKindPictures(int64_t kindId, const db::Row& kind) {
    // Must be set before showPortrait below, which builds its path from iconId_; the loupe reads
    // it again at each press.
    iconId_ = kind.intOr("icon");
    if (auto* bg = imageOf(widget("qualityBg")))
        bg->loadTexture("photo/newAssets/quality/" + std::to_string(kind.intOr("quality")) + ".png");
    showPortrait(false);
    if (auto* name = imageOf(widget("name"))) {
        const std::string path = "photo/newAssets/cardname/" + std::to_string(kind.intOr("groupid")) + ".png";
        if (plat::FileUtils::instance().isFileExist(path)) {
            name->loadTexture(path);
        } else {  // no name picture: the name in text
            // The picture widget is hidden, not removed, as its position, parent and z order place
            // the text.
            name->setVisible(false);
            auto label = fw::ui::Text::create(std::string(kind.strOr("name")), TTF_FILE::FZDH, 34);
            label->setName("nameText");
            label->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
            label->setPosition(name->getPosition());
            name->getParent()->addChild(label, name->getLocalZOrder());
        }
    }
    if (auto* grade = imageOf(widget("GradePic"))) grade->loadTexture(cardart::gradeIconPath(kind.intOr("grade")));
    if (auto* career = imageOf(widget("CareerPic"))) career->loadTexture(cardart::careerDetailPath(kind.intOr("career")));
    if (auto* loupe = widget("loupeBtn"))
        loupe->addClickEventListener([this](fw::ui::Widget*) {
            onLoupe();
            isPoyi = !isPoyi;
            showPortrait(isPoyi);
        });
    const int64_t stars = kind.intOr("star");
    // A star count outside 1 to 5 leaves all slots as the layout has them. With 3 stars, Star1 to
    // Star3 show and Star4 and Star5 are hidden.
    if (stars < 1 || stars > kStarSlots) return;
    for (int k = 1; k <= kStarSlots; ++k) {
        auto* slot = widget("Star" + std::to_string(k));
        if (!slot) continue;
        slot->setVisible(k <= stars);
        // The child's name marks a slot that already sparkles, so a repeated call does not stack a
        // second animation on it.
        if (k > stars || slot->getChildByName("sparkle")) continue;
        auto sparkle = cardart::animatedStar();
        sparkle->setName("sparkle");
        sparkle->setScale(2);
        const auto size = slot->getContentSize();
        sparkle->setPosition(size.width / 2, size.height / 2);
        slot->addChild(sparkle);
    }
    (void)kindId;
}

void cardDetailFrame::setRadar(const db::Row& detail, float lastAngle) {
    auto* holder = widget("polygon");
    if (!holder) return;
    // Angles are in degrees, counter-clockwise from the x axis, and listed in rising order because
    // neighbours in this list become the outer corners of one triangle. The last angle differs
    // slightly between the two pages.
    const std::pair<const char*, float> axes[] = {
        {"plot", 14.5f}, {"actExpend", 90}, {"scout", 166}, {"blade", 237}, {"raider", lastAngle}};
    std::vector<eng::Vec2> vertices;
    for (const auto& [field, degrees] : axes) {
        // The value times 1.2 is the distance from the centre: 100 at 90 degrees becomes the
        // vertex (0, 120).
        const double v = static_cast<double>(detail.intOr(field)) * 1.2;
        const double a = degrees * std::numbers::pi / 180;
        vertices.push_back({static_cast<float>(v * std::cos(a)), static_cast<float>(v * std::sin(a))});
    }
    // The old chart goes first, so a second call replaces the picture instead of drawing over it.
    holder->removeAllChildren();
    holder->addChild(eng::make<RadarChart>(std::move(vertices)));
}

void cardDetailFrame::setTexts(const db::Row& detail, const char* prefix, const char* field, bool brown) {
    for (int k = 1; k <= 3; ++k) {
        auto* label = dynamic_cast<fw::ui::Text*>(widget(prefix + std::to_string(k)));
        if (!label) continue;
        label->setString("");
        // The layout's label serves only as an anchor: its own text is emptied and earlier boxes
        // are removed, so that calling this again leaves one box in each label.
        label->removeAllChildren();
        auto box = fw::ui::Text::create(std::string(detail.strOr(field + std::to_string(k))), TTF_FILE::FZY4, 22);
        box->setName("textBox");
        box->ignoreContentAdaptWithSize(false);
        box->setTextAreaSize({470, 80});
        box->setContentSize({470, 80});
        box->setTextHorizontalAlignment(eng::HAlign::Left);
        box->setTextVerticalAlignment(eng::VAlign::Top);
        box->setAnchorPoint({0, 1});
        box->setPosition(0, 30);
        if (brown) box->setTextColor({134, 57, 19});
        label->addChild(box);
    }
}

void cardDetailFrame::wireComment(int64_t kindId) {
    auto* button = widget("commentBtn");
    if (!button) return;
    button->setVisible(GAME_CONFIG()["COMMENT"]);
    button->addClickEventListener([this, kindId](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        // The panel is built at the first press and reused afterwards. The child list owns it and
        // commentLayer_ only points to it, so it has to stay a child as long as the page lives.
        if (!commentLayer_) {
            auto panel = eng::make<commentLayer>(1, kindId);
            commentLayer_ = panel.get();
            addChild(panel, kCommentZ);
        }
        commentLayer_->showCommentLayer();
    });
}

void cardDetailFrame::addBarrage(int64_t kindId) {
    if (GAME_CONFIG()["BARRAGE"]) addChild(eng::make<barrageLayer>(1, kindId), kBarrageZ);
}
