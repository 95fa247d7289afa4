/*
 * Turns property-list frame lists into named frames that sprites and animations look up. A list is
 * read, parsed and checked once per content, then each entry becomes a frame sharing the sheet's
 * texture. The cache keeps frames by name and, beside them, the names each list brought, so that a
 * whole list can be dropped again. Frames are reference counted: removing one from the cache
 * leaves it alive for whoever still holds it.
 */
#include "engine/SpriteFrame.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/Plist.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/ParsedFileCache.h"

namespace eng {
namespace {

// "{x,y}" or "{{x,y},{w,h}}" -> numbers in order.
std::vector<float> numbersIn(const std::string& s) {
    // Braces, commas and spaces are skipped, so "{{2,3},{40,50}}" gives 2, 3, 40, 50. Nesting is
    // not checked; callers test the count instead.
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone '-' or '.' converts to nothing and would loop forever; the scan ends with the
            // numbers found so far.
            if (end == p) break;
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Keeps the slash so a file name can be appended: "ui/a.plist" gives "ui/", a bare name gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

// An original size without a positive width counts as not given; the frame is then treated as
// untrimmed.
SpriteFrame::SpriteFrame(std::string name, Ptr<Texture> tex, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : name_(std::move(name)), texture_(std::move(tex)), rect_(rect), rotated_(rotated), offset_(offset),
      original_(originalSize.width > 0 ? originalSize : rect.size) {}

Ptr<SpriteFrame> SpriteFrame::ofTexture(Ptr<Texture> tex) {
    if (!tex) return nullptr;
    Rect r(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    // Copied before tex is moved from, as the order in which call arguments are evaluated is not
    // fixed.
    std::string name = tex->name();
    return make<SpriteFrame>(std::move(name), std::move(tex), r);
}

SpriteFrameCache& spriteFrameCache() {
    static SpriteFrameCache c;
    return c;
}

namespace {

// What a frame list says, checked: its frames in the list's order and the image it names.
struct FrameList {
    struct Frame {
        std::string name;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size source;
    };
    std::string namedImage;
    std::vector<Frame> frames;
};

// Only a list without a "frames" object fails as a whole; a bad entry is skipped and the others
// stay.
std::optional<FrameList> readFrameList(std::string_view text) {
    auto doc = parsePlist(text);
    if (!doc || !doc->is_object() || !doc->contains("frames") || !(*doc)["frames"].is_object()) return std::nullopt;
    FrameList list;
    if (const auto meta = doc->find("metadata"); meta != doc->end() && meta->is_object()) {
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const auto named = meta->find(key);
            if (named != meta->end() && named->is_string() && !named->get_ref<const std::string&>().empty()) {
                list.namedImage = named->get<std::string>();
                break;
            }
        }
    }
    for (auto& [name, f] : (*doc)["frames"].items()) {
        if (!f.is_object()) continue;
        // An absent key or a value of the wrong type reads as "" here and as 0 in num, so the json
        // getters never meet a type they would throw on.
        auto str = [&f = f](const char* k) { return f.contains(k) && f[k].is_string() ? f[k].get<std::string>() : ""; };
        auto num = [&f = f](const char* k) { return f.contains(k) && f[k].is_number() ? f[k].get<float>() : 0.0f; };
        FrameList::Frame frame{name, {}, false, {}, {}};
        // Two sets of key names are understood, "frame" being tried before "textureRect". Anything
        // but four numbers falls through to the separate x, y, width and height keys.
        if (auto r = numbersIn(str("frame").empty() ? str("textureRect") : str("frame")); r.size() == 4) {
            frame.rect = Rect(r[0], r[1], r[2], r[3]);
            frame.rotated = (f.contains("rotated") && f["rotated"].is_boolean() && f["rotated"].get<bool>()) ||
                            (f.contains("textureRotated") && f["textureRotated"].is_boolean() && f["textureRotated"].get<bool>());
            if (auto o = numbersIn(str("offset").empty() ? str("spriteOffset") : str("offset")); o.size() == 2)
                frame.offset = Vec2(o[0], o[1]);
            if (auto sz = numbersIn(str("sourceSize").empty() ? str("spriteSourceSize") : str("sourceSize")); sz.size() == 2)
                frame.source = Size(sz[0], sz[1]);
        } else if (f.contains("width")) {  // the oldest format
            frame.rect = Rect(num("x"), num("y"), num("width"), num("height"));
            frame.offset = Vec2(num("offsetX"), num("offsetY"));
            frame.source = Size(num("originalWidth"), num("originalHeight"));
        } else {
            continue;
        }
        if (frame.rect.size.width < 0 || frame.rect.size.height < 0) continue;
        list.frames.push_back(std::move(frame));
    }
    return list;
}

// Sheets are added by every sprite that shows one (a card's stars, a coin): the checked list is
// kept while the file's bytes stay the same.
plat::ParsedFileCache<FrameList>& frameLists() {
    static plat::ParsedFileCache<FrameList> cache(2u << 20);
    return cache;
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& image) {
    auto text = plat::FileUtils::instance().getStringFromFile(plist);
    if (!text) {
        PLOG_WARN("engine") << "frame list missing: " << plist;
        return false;
    }
    // readFrameList runs only when the cache has no list for these bytes; a null result means it
    // refused them.
    const auto list = frameLists().get(plist, *text, readFrameList);
    if (!list) {
        PLOG_WARN("engine") << "frame list malformed: " << plist;
        return false;
    }
    std::string img = image;
    // The list's own image name counts only when the caller gave none, and is taken relative to
    // the list: "ui/cards.plist" naming "cards.png" loads "ui/cards.png". If img stays empty,
    // addImage returns a placeholder and the frames are still added.
    if (img.empty() && !list->namedImage.empty() && plat::FileUtils::isSafeRelativePath(list->namedImage))
        img = folderOf(plist) + list->namedImage;
    Ptr<Texture> tex = textureCache().addImage(img);
    auto& names = byFile_[plist];
    for (const auto& f : list->frames) {
        frames_[f.name] = make<SpriteFrame>(f.name, tex, f.rect, f.rotated, f.offset, f.source);
        // Loading a list again replaces its frames but must not record their names twice.
        if (std::find(names.begin(), names.end(), f.name) == names.end()) names.push_back(f.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(Ptr<SpriteFrame> frame) {
    if (frame) frames_[frame->name()] = std::move(frame);
}

// The pointer is borrowed: a caller that keeps the frame beyond its removal from the cache has to
// hold a Ptr.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = byFile_.find(plist);
    if (it == byFile_.end()) return;
    for (auto& n : it->second) frames_.erase(n);
    byFile_.erase(it);
}

// The names stay in byFile_, which does no harm: erasing an absent name later does nothing.
void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture* tex) {
    std::erase_if(frames_, [tex](const auto& kv) { return kv.second->texture() == tex; });
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the map's own reference, so no sprite or animation holds the frame through a
    // Ptr.
    std::erase_if(frames_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

// A skipped name shortens the animation: 3 frames found of 4 at 0.1 s last 0.3 s a loop.
Ptr<Animation> Animation::fromFrameNames(const std::vector<std::string>& names, double delay, int loops) {
    std::vector<Ptr<SpriteFrame>> frames;
    for (auto& n : names) {
        if (SpriteFrame* f = spriteFrameCache().getSpriteFrameByName(n))
            frames.emplace_back(f);
        else
            PLOG_WARN("engine") << "animation frame missing: " << n;
    }
    return make<Animation>(std::move(frames), delay, loops);
}

}  // namespace eng
