/*
 * Turns a layout file into a live widget tree and plays the timelines stored with it. load reads
 * the bytes, gets the parsed document through a cache and hands it to buildLayout, where build
 * creates and fills the widgets recursively. buildLayout then attaches the timelines to the root
 * and records that root under its path, which is how playLayoutAction finds it. Playback is a
 * tagged action on the root, so starting and stopping agree through the tag derived from the
 * timeline's name. The recorded roots are raw pointers, so forgetLayoutRoot must run before a root
 * is freed.
 */
#include "framework/ui/LayoutLoader.h"

#include <cmath>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/Actions.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/ParsedFileCache.h"

namespace fw::ui {

namespace {

// Maps a layout path to the root last built for it. The pointers own nothing: an entry neither
// keeps its tree alive nor notices when the tree goes.
std::unordered_map<std::string, Widget*>& latestRoots() {
    static std::unordered_map<std::string, Widget*> roots;
    return roots;
}

eng::Color3B rgb(const LColor& c) { return {c.r, c.g, c.b}; }
eng::Color4B rgba(const LColor& c) { return {c.r, c.g, c.b, c.a}; }
eng::HAlign hAlign(HAlign a) { return a == HAlign::Left ? eng::HAlign::Left : a == HAlign::Center ? eng::HAlign::Center : eng::HAlign::Right; }
eng::VAlign vAlign(VAlign a) { return a == VAlign::Top ? eng::VAlign::Top : a == VAlign::Center ? eng::VAlign::Center : eng::VAlign::Bottom; }

// A slot the layout does not mention gives an empty path, so the callers pass it on without
// testing for it first.
std::string image(const LayoutNode& n, const char* slot) {
    const auto it = n.images.find(slot);
    return it == n.images.end() ? std::string() : it->second;
}

// Any type name not matched here, misspelled ones included, becomes a plain widget rather than an
// error, so its children still get built.
eng::Ptr<Widget> makeWidget(const std::string& type) {
    if (type == "Panel") return Layout::create();
    if (type == "Button") return eng::make<Button>();
    if (type == "CheckBox") return eng::make<CheckBox>();
    if (type == "ImageView") return eng::make<ImageView>();
    if (type == "Text") return eng::make<Text>();
    if (type == "TextBMFont") return eng::make<TextBMFont>();
    if (type == "LoadingBar") return eng::make<LoadingBar>();
    if (type == "Slider") return eng::make<Slider>();
    if (type == "TextField") return eng::make<TextField>();
    if (type == "ScrollView") return ScrollView::create();
    if (type == "ListView") return ListView::create();
    if (type == "PageView") return PageView::create();
    auto w = Widget::create();  // "Node"
    // Set here as the default for plain nodes; an anchor given in the layout replaces it later in
    // build.
    w->setAnchorPoint({0, 0});
    return w;
}

void applyPanel(const LayoutNode& n, Layout& l) {
    if (n.bgColor) l.setBackGroundColor(rgb(*n.bgColor));
    l.setBackGroundColorOpacity(n.bgOpacity);
    l.setBackGroundImage(image(n, "background"));
    if (n.capInsets) {
        l.setBackGroundImageScale9Enabled(true);
        l.setBackGroundImageCapInsets(*n.capInsets);
    }
    if (n.clip) l.setClippingEnabled(true);
}

// An empty or unknown direction leaves the view as its constructor set it. A PageView relies on
// this: it makes itself horizontal and stays so unless the layout says otherwise.
void applyScroll(const LayoutNode& n, ScrollView& v) {
    if (n.direction == "horizontal") v.setDirection(ScrollView::Direction::Horizontal);
    else if (n.direction == "both") v.setDirection(ScrollView::Direction::Both);
    else if (n.direction == "vertical") v.setDirection(ScrollView::Direction::Vertical);
    v.setBounceEnabled(n.bounce);
    if (n.innerSize) v.setInnerContainerSize({n.innerSize->x, n.innerSize->y});
}

void applyText(const LayoutNode& n, Text& t) {
    if (!n.fontFile.empty()) t.setFontName(n.fontFile);
    if (n.fontSize) t.setFontSize(*n.fontSize);
    if (n.textColor) t.setTextColor(rgb(*n.textColor));
    // The outline width is rounded to the nearest whole number, halves away from zero, so 1.5
    // becomes 2 and 0.4 becomes 0.
    if (n.outline) t.enableOutline(rgba(n.outline->color), static_cast<int>(std::lround(n.outline->width)));
    if (n.shadow) t.enableShadow(rgba(n.shadow->color), {n.shadow->offset.x, n.shadow->offset.y});
    t.setTextHorizontalAlignment(hAlign(n.hAlign));
    t.setTextVerticalAlignment(vAlign(n.vAlign));
    // The one place where a text gets its size from the layout, since build leaves texts out when
    // it sets content sizes. With autoSize on, a size in the layout is ignored.
    if (!n.autoSize && n.size) t.setTextAreaSize({n.size->x, n.size->y});
    t.setString(n.text);
}

// Type-specific properties; common geometry is applied after, so that an explicit size wins.
void applySpecial(const LayoutNode& n, Widget& w) {
    // The branches are tried in order and the first matching cast wins, so a type derived from
    // another one listed here would have to be tested before its base.
    if (auto* b = dynamic_cast<Button*>(&w)) {
        b->loadTextures(image(n, "normal"), image(n, "pressed"), image(n, "disabled"));
        if (n.capInsets) {
            b->setScale9Enabled(true);
            b->setCapInsets(*n.capInsets);
        }
        b->setTitleText(n.text);
        if (!n.fontFile.empty()) b->setTitleFontName(n.fontFile);
        if (n.fontSize) b->setTitleFontSize(*n.fontSize);
        if (n.textColor) b->setTitleColor(rgb(*n.textColor));
        b->setPressedActionEnabled(n.pressZoom);
    } else if (auto* c = dynamic_cast<CheckBox*>(&w)) {
        c->loadTextureBackGround(image(n, "background"));
        c->loadTextureFrontCross(image(n, "cross"));
        c->loadTextureBackGroundDisabled(image(n, "disabled"));
        c->setSelected(n.selected);
    } else if (auto* iv = dynamic_cast<ImageView*>(&w)) {
        iv->loadTexture(image(n, "image"));
        if (n.capInsets) {
            iv->setScale9Enabled(true);
            iv->setCapInsets(*n.capInsets);
        }
    } else if (auto* t = dynamic_cast<Text*>(&w)) {
        applyText(n, *t);
    } else if (auto* bar = dynamic_cast<LoadingBar*>(&w)) {
        bar->loadTexture(image(n, "bar"));
        if (n.capInsets) {
            bar->setScale9Enabled(true);
            bar->setCapInsets(*n.capInsets);
        }
        bar->setPercent(n.percent);
        // Only "right" fills from the right; an empty or any other direction falls back to the
        // left.
        bar->setDirection(n.direction == "right" ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
    } else if (auto* s = dynamic_cast<Slider*>(&w)) {
        s->loadBarTexture(image(n, "track"));
        s->loadProgressBarTexture(image(n, "progress"));
        s->loadSlidBallTextureNormal(image(n, "thumb"));
        s->setPercent(n.percent);
    } else if (auto* f = dynamic_cast<TextField*>(&w)) {
        if (!n.fontFile.empty()) f->setFontName(n.fontFile);
        if (n.fontSize) f->setFontSize(*n.fontSize);
        if (n.textColor) f->setTextColor(rgb(*n.textColor));
        f->setPlaceHolder(n.placeholder);
        // Zero or less means no limit is applied. The limit and the password mode are set before
        // the text, so both are in force when setString runs.
        if (n.maxLength > 0) {
            f->setMaxLengthEnabled(true);
            f->setMaxLength(n.maxLength);
        }
        f->setPasswordEnabled(n.password);
        f->setString(n.text);
    }
    // Separate from the chain above, so a widget that is a Layout gets its background and clipping
    // whichever branch it took, or if it took none.
    if (auto* l = dynamic_cast<Layout*>(&w)) applyPanel(n, *l);
}

// Configures the widget completely before its children are built and attached, depth first. The
// recursion goes as deep as the layout is nested.
eng::Ptr<Widget> build(const LayoutNode& n) {
    eng::Ptr<Widget> w = makeWidget(n.type);
    w->setName(n.name);
    w->setTag(n.tag);
    if (n.anchor) w->setAnchorPoint({n.anchor->x, n.anchor->y});
    // Scroll containers need their size before their inner area.
    if (n.size && dynamic_cast<ScrollView*>(w.get())) w->setContentSize({n.size->x, n.size->y});
    applySpecial(n, *w);
    if (auto* v = dynamic_cast<ScrollView*>(w.get())) applyScroll(n, *v);
    // Comes after applySpecial because loading art can change the size: LoadingBar::loadTexture,
    // for one, sets the natural size from its image. Texts are skipped because applyText has
    // already used the size as their text area.
    if (n.size && !dynamic_cast<Text*>(w.get())) w->setContentSize({n.size->x, n.size->y});
    w->setPosition(n.position.x, n.position.y);
    w->setScale(n.scale.x, n.scale.y);
    w->setRotation(n.rotation);
    w->setOpacity(n.opacity);
    w->setColor(rgb(n.color));
    w->setVisible(n.visible);
    // An absent value keeps the default of the widget's type, which a plain bool could not
    // express.
    if (n.touchEnabled) w->setTouchEnabled(*n.touchEnabled);
    if (!n.enabled) w->setEnabled(false);

    for (const LayoutNode& c : n.children) {
        // This pointer keeps the new child alive until the container below has taken it.
        eng::Ptr<Widget> child = build(c);
        // ListView and PageView are scroll views too, so they must be tested before ScrollView.
        // Otherwise their children would land in the inner container without being recorded as
        // items or pages, and would not be laid out. The child's z is passed on only in the last
        // two branches.
        if (auto* list = dynamic_cast<ListView*>(w.get())) {
            list->pushBackCustomItem(child.get());
        } else if (auto* pages = dynamic_cast<PageView*>(w.get())) {
            pages->addPage(child.get());
        } else if (auto* scroll = dynamic_cast<ScrollView*>(w.get())) {
            scroll->getInnerContainer()->addChild(child.get(), c.z);
        } else {
            w->addChild(child.get(), c.z);
        }
    }
    // Done once the items are in, because each insertion resizes the inner container and would
    // undo an earlier jump. Setting the margin lays the items out again, so it precedes the jump.
    if (auto* list = dynamic_cast<ListView*>(w.get())) {
        list->setItemsMargin(n.itemMargin);
        list->jumpToTop();
    }
    return w;
}

// Plays one timeline: every track's value at the elapsed time, on targets held alive meanwhile.
class TimelineAction : public eng::Action {
public:
    // The timeline and the tracks in targets both live inside owner, so all three must come from
    // the same LayoutTimelines. Sharing ownership here lets the action outlast the root's own
    // reference.
    TimelineAction(std::shared_ptr<const LayoutTimelines> owner, const Timeline& tl,
                   std::vector<std::pair<eng::Ptr<eng::Node>, const Track*>> targets)
        : eng::Action(tl.duration), owner_(std::move(owner)), timeline_(tl), targets_(std::move(targets)) {}

    void update(double t) override {
        // t is the fraction played, so it is scaled back to the timeline's own time: t = 0.25 of a
        // duration of 2 samples the tracks at 0.5.
        const float at = static_cast<float>(t * timeline_.duration);
        for (auto& [node, track] : targets_) {
            const auto v = sampleTrack(*track, at);
            switch (track->property) {
                case TrackProperty::Position: node->setPosition(v[0], v[1]); break;
                case TrackProperty::Scale: node->setScale(v[0], v[1]); break;
                case TrackProperty::Rotation: node->setRotation(v[0]); break;
                case TrackProperty::Opacity:
                    // Clamped before the narrowing cast, which would otherwise wrap: a sampled 260
                    // would become 4, nearly transparent, instead of 255.
                    node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v[0], 0.0f, 255.0f))));
                    break;
                // Visibility is sampled as a number like the other properties, and switches at one
                // half: 0.49 hides the node and 0.5 shows it.
                case TrackProperty::Visible: node->setVisible(v[0] >= 0.5f); break;
                case TrackProperty::Color:
                    node->setColor({static_cast<uint8_t>(std::lround(v[0])), static_cast<uint8_t>(std::lround(v[1])),
                                    static_cast<uint8_t>(std::lround(v[2]))});
                    break;
            }
        }
    }

private:
    std::shared_ptr<const LayoutTimelines> owner_;  // keeps timeline_ alive
    const Timeline& timeline_;
    // The nodes are owned, so one removed from the tree during playback can still be written to;
    // the tracks are borrowed from owner_.
    std::vector<std::pair<eng::Ptr<eng::Node>, const Track*>> targets_;
};

// The same name gives the same tag within a run of the program, which lets a later play or stop
// find the action. The hash is cut to its low 28 bits under a fixed top digit, so tags stay
// between 0x50000000 and 0x5FFFFFFF and are positive: a hash ending in 12345678 (hex) gives
// 0x52345678.
int timelineTag(const std::string& name) {
    return 0x50000000 | static_cast<int>(std::hash<std::string>{}(name) & 0x0FFFFFFF);
}

// The order matters: load uses the value as an index into kForm, so a new form needs a letter at
// the same position there.
enum class Form { Either, Json, Cbor };

// A screen opens its layout each time it is shown: the parse is kept (see ParsedFileCache) and
// each opening builds a new tree from it. The bound holds every shipped layout several times over.
plat::ParsedFileCache<LayoutDocument>& parsedLayouts() {
    static plat::ParsedFileCache<LayoutDocument> cache(8u << 20);
    return cache;
}

// The file is read on each call, even when its parse is cached, because the cache needs the
// current bytes to tell whether the file has changed.
eng::Ptr<Widget> load(const std::string& path, Form form) {
    const auto bytes = plat::FileUtils::instance().getStringFromFile(path);
    if (!bytes) {
        PLOG_ERROR("layout") << path << ": layout file not found";
        return nullptr;
    }
    static constexpr char kForm[] = {'*', 'j', 'c'};
    // The form's letter goes in front of the path, so one file opened both ways has two entries:
    // "*a.json" for either form and "ja.json" for JSON. Without it, a parse accepted under one
    // form could answer for another. The lambda does the parsing when the cache has nothing to
    // offer.
    const auto doc = parsedLayouts().get(kForm[static_cast<int>(form)] + path, *bytes, [&](std::string_view b) {
        switch (form) {
            case Form::Json: return parseLayoutJson(b, path);
            case Form::Cbor: return parseLayoutCbor({reinterpret_cast<const uint8_t*>(b.data()), b.size()}, path);
            case Form::Either: break;
        }
        return parseLayout(b, path);
    });
    // A document that failed to parse arrives as null and ends here, leaving the root recorded for
    // the path as it was.
    return doc ? buildLayout(*doc, path) : nullptr;
}

}  // namespace

eng::Ptr<Widget> buildLayout(const LayoutDocument& doc, const std::string& path) {
    eng::Ptr<Widget> root = build(doc.root);
    auto tl = std::make_shared<LayoutTimelines>();
    tl->path = path;
    // Copied out of the document, so the tree does not depend on how long the document or its
    // cache entry lives.
    tl->timelines = doc.timelines;
    root->setLayoutTimelines(std::move(tl));
    // A later build for the same path takes over the entry. The earlier tree stays usable through
    // its own root pointer, but playLayoutAction no longer reaches it.
    latestRoots()[path] = root.get();
    return root;
}

eng::Ptr<Widget> loadLayout(const std::string& path) { return load(path, Form::Either); }
eng::Ptr<Widget> loadLayoutJson(const std::string& path) { return load(path, Form::Json); }
eng::Ptr<Widget> loadLayoutBinary(const std::string& path) { return load(path, Form::Cbor); }

bool playTimeline(Widget* root, const std::string& name, std::function<void()> done) {
    if (!root) return false;
    const auto& owner = root->layoutTimelines();
    // Without an owner there is no map to search, so a default iterator stands in; the next test
    // checks owner first and never compares it.
    const auto it = owner ? owner->timelines.find(name) : decltype(owner->timelines.end()){};
    if (!owner || it == owner->timelines.end()) {
        PLOG_WARN("layout") << (owner ? owner->path : root->getName()) << ": no timeline \"" << name << "\"";
        return false;
    }
    std::vector<std::pair<eng::Ptr<eng::Node>, const Track*>> targets;
    for (const Track& track : it->second.tracks) {
        // A track with no target name animates the root itself. An unknown name costs only that
        // track: the others still play and the call still returns true.
        eng::Node* target = track.target.empty() ? root : seekWidget(root, track.target);
        if (!target) {
            PLOG_WARN("layout") << owner->path << ": timeline \"" << name << "\" names no widget \"" << track.target
                                << "\"";
            continue;
        }
        targets.emplace_back(target, &track);
    }
    const int tag = timelineTag(name);
    // Removes an earlier run before the new one starts, so the two do not write to the same
    // widgets and the old done callback is dropped with its action.
    root->stopActionByTag(tag);
    eng::ActionPtr play = eng::make<TimelineAction>(owner, it->second, std::move(targets));
    // The callback is a second step after the timeline, so it runs only if the timeline gets to
    // its end. The tag goes on whichever action is really run, the sequence or the bare timeline,
    // since that is the one stopActionByTag must find.
    eng::ActionPtr seq = done ? eng::sequence(play, eng::callFunc(std::move(done))) : play;
    seq->setTag(tag);
    root->runAction(seq);
    return true;
}

void stopTimeline(Widget* root, const std::string& name) {
    if (root) root->stopActionByTag(timelineTag(name));
}

bool playLayoutAction(const std::string& path, const std::string& name, std::function<void()> done) {
    const auto it = latestRoots().find(path);
    if (it == latestRoots().end()) {
        PLOG_WARN("layout") << path << ": no loaded layout to play \"" << name << "\" on";
        return false;
    }
    return playTimeline(it->second, name, std::move(done));
}

namespace detail {
// The map is keyed by path, so finding a root means scanning it. erase returns the next iterator,
// which keeps the loop valid after a removal; a root that was not recorded changes nothing.
void forgetLayoutRoot(Widget* root) {
    auto& roots = latestRoots();
    for (auto it = roots.begin(); it != roots.end();)
        it = it->second == root ? roots.erase(it) : std::next(it);
}
}  // namespace detail

}  // namespace fw::ui
