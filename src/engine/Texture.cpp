/*
 * Loads images into RGBA textures and keeps them by path. A texture's pixels may sit in memory, be
 * fetched back from its native copy, or be decoded again from its source; pixels() hides which.
 * The cache decodes a file at once or, on demand, reads only a PNG's header and leaves the rest
 * for first use. A file that cannot be read becomes a placeholder, so callers get a texture either
 * way. When images held by the cache alone pass a byte limit, the least recently requested go
 * first.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace eng {
namespace {
// Shared by all textures, so no two states get the same number. It starts at 1, which keeps 0 free
// for "no native copy".
uint64_t nextRevision = 1;
// Sum over living textures. The destructor takes off what the constructor added, so pixelBytes()
// must give the same figure both times.
size_t liveTextureBytes = 0;
// At four bytes a pixel, a picture of the full 8192 x 8192 takes 256 MiB.
constexpr png_uint_32 kMaxSide = 8192;

// Every decoded image, whatever its format or its file name says, stays within this many pixels a
// side: a small file may describe a huge picture.
bool tooLarge(uint64_t w, uint64_t h) {
    if (w <= kMaxSide && h <= kMaxSide) return false;
    PLOG_WARN("engine") << "image too large: " << w << "x" << h;
    return true;
}

// Low byte first: 0x40 0x01 gives 320. The caller makes sure that at + 1 is within the data.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The picture size a GIF's first image or a BMP's header names, read before SDL_image allocates
// for it; false when the bytes are neither.
bool headerSize(const std::vector<uint8_t>& b, uint64_t& w, uint64_t& h) {
    if (b.size() >= 10 && std::memcmp(b.data(), "GIF8", 4) == 0) {
        w = le16(b, 6), h = le16(b, 8);
        size_t at = 13;
        if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
        // Extension blocks come before the first image descriptor.
        while (at + 1 < b.size() && b[at] == 0x21) {
            // Steps over the introducer and label, then over sub-blocks, each a length byte and
            // that many bytes (length 4 moves on by 5), until a zero length ends the extension.
            at += 2;
            while (at < b.size() && b[at] != 0) at += b[at] + 1u;
            ++at;
        }
        // The first image can be larger than the screen the header names, so the larger of each
        // side counts.
        if (at + 9 < b.size() && b[at] == 0x2C) w = std::max<uint64_t>(w, le16(b, at + 5)), h = std::max<uint64_t>(h, le16(b, at + 7));
        return true;
    }
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        auto i32 = [&](size_t at) { return static_cast<int32_t>(le16(b, at) | static_cast<uint32_t>(le16(b, at + 2)) << 16); };
        // The height is negative in a BMP stored top row first. Widening to 64 bits lets even the
        // lowest 32-bit value be negated without overflow.
        const int64_t bw = i32(18), bh = i32(22);
        w = static_cast<uint64_t>(bw < 0 ? -bw : bw), h = static_cast<uint64_t>(bh < 0 ? -bh : bh);
        return true;
    }
    return false;
}

// The size a PNG's header names, within the bound; false when it does not read.
bool pngSize(const std::vector<uint8_t>& bytes, int& w, int& h) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng's simplified reader wants the struct zeroed and the version set before the first
    // call.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    const bool fits = !tooLarge(img.width, img.height) && img.width > 0 && img.height > 0;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    // Only the header was read; without a finishing call the reader's state has to be freed here.
    png_image_free(&img);
    return fits;
}

bool decodePng(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    if (tooLarge(img.width, img.height)) {
        png_image_free(&img);
        return false;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format. The zero row
    // stride below means rows without padding.
    img.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return false;  // frees img
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return true;
}

// Formats other than PNG go through SDL_image, which is loaded, with its codec libraries, the
// first time one is met rather than with the program.
decltype(&IMG_Load_RW) imageLoader() {
    // Tried once: a failure is remembered as nullptr, and the library is not unloaded, so the
    // function pointer stays valid.
    static const auto load = []() -> decltype(&IMG_Load_RW) {
        void* lib = SDL_LoadObject("libSDL2_image-2.0.so.0");
        return lib ? reinterpret_cast<decltype(&IMG_Load_RW)>(SDL_LoadFunction(lib, "IMG_Load_RW")) : nullptr;
    }();
    return load;
}
constexpr int kPlaceholderSide = 64;
}  // namespace

Texture::Texture(std::string name, int w, int h, std::vector<uint8_t> pixels)
    : name_(std::move(name)), w_(w), h_(h), pixels_(std::move(pixels)), revision_(nextRevision++) {
    // Pixels that do not fit the size are dropped (2 x 2 needs exactly 16 bytes), which makes the
    // texture a placeholder. It keeps a positive size it was given, else takes 64 x 64.
    if (pixels_.size() != static_cast<size_t>(w_) * h_ * 4) pixels_.clear();
    placeholder_ = pixels_.empty();
    if (placeholder_ && (w_ <= 0 || h_ <= 0)) w_ = h_ = kPlaceholderSide;
    liveTextureBytes += pixelBytes();
}

// Takes the size on trust and runs the source on the first pixels() call; the bytes count as live
// from now on.
Texture::Texture(std::string name, int w, int h, std::function<std::vector<uint8_t>()> source)
    : name_(std::move(name)), w_(w), h_(h), source_(std::move(source)), placeholder_(false), revision_(nextRevision++) {
    liveTextureBytes += pixelBytes();
}

size_t Texture::liveBytes() { return liveTextureBytes; }

const std::vector<uint8_t>& Texture::pixels() const {
    if (!pixels_.empty()) return pixels_;
    // The native copy comes before the source because it may have been drawn on since the file was
    // read.
    if (readBack_) {
        pixels_ = readBack_();
    } else if (source_) {
        pixels_ = source_();
        // Filling up with zeros also keeps the buffer as large as the indexing in pixel() expects.
        pixels_.resize(pixelBytes());  // a source that failed leaves the picture clear
    }
    return pixels_;
}

bool Texture::releasePixels() {
    // Without a source the pixels could not be had again, so they stay and the caller is told.
    if (!source_) return false;
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    readBack_ = nullptr;
    native_.reset();
    nativeRevision_ = 0;
    // With nativeRevision_ at 0, a fresh number marks any earlier upload as out of date.
    revision_ = nextRevision++;
    return true;
}

void Texture::setNative(std::shared_ptr<void> native, uint64_t revision, std::function<std::vector<uint8_t>()> readBack) {
    // Must run before native_ and readBack_ are replaced, while the old read-back still works.
    if (!readBack) pixels();  // the copy being replaced may be the only one
    native_ = std::move(native);
    nativeRevision_ = revision;
    readBack_ = std::move(readBack);
    if (readBack_ && !placeholder_) std::vector<uint8_t>().swap(pixels_);
}

void Texture::keepPixels() {
    // Fetch first, then forget the read-back: from here on the copy in memory is the one that
    // counts.
    pixels();
    readBack_ = nullptr;
}

Texture::~Texture() { liveTextureBytes -= pixelBytes(); }

Color4B Texture::pixel(int x, int y) const {
    // Outside the picture, and for a placeholder, the answer is clear black. Any other call may
    // trigger a read-back or a decode.
    if (placeholder_ || x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels()[(static_cast<size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Texture& Texture::greyCopy() {
    if (grey_) return *grey_;
    const bool held = holdsPixels();
    std::vector<uint8_t> g = pixels();
    // Pixels fetched just for this copy are let go again, provided the native copy can still
    // supply them.
    if (!held && readBack_) std::vector<uint8_t>().swap(pixels_);
    for (size_t i = 0; i + 3 < g.size(); i += 4) {
        // Gives 1.2 times the mean of the three channels, capped: 100, 100, 100 becomes 120 and
        // white's 306 becomes 255. Alpha is left alone.
        const int v = std::min(255, (g[i] + g[i + 1] + g[i + 2]) * 2 / 5);
        g[i] = g[i + 1] = g[i + 2] = static_cast<uint8_t>(v);
    }
    grey_ = make<Texture>(name_ + "#grey", w_, h_, std::move(g));
    return *grey_;
}

TextureCache& textureCache() {
    static TextureCache c;
    return c;
}

bool TextureCache::decode(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return decodePng(bytes, w, h, rgba);
    const auto load = imageLoader();
    if (!load) {
        PLOG_WARN("engine") << "SDL_image cannot be loaded: " << SDL_GetError();
        return false;
    }
    // GIF and BMP sizes are checked before decoding; other formats are caught by the check on the
    // finished surface.
    if (uint64_t hw = 0, hh = 0; headerSize(bytes, hw, hh) && tooLarge(hw, hh)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    // The 1 hands rw over: the loader closes it, whether or not it succeeds.
    SDL_Surface* s = load(rw, 1);
    if (!s) return false;
    if (tooLarge(static_cast<uint64_t>(s->w), static_cast<uint64_t>(s->h))) {
        SDL_FreeSurface(s);
        return false;
    }
    // RGBA32 means the bytes lie in memory as r, g, b, a whatever the machine's byte order.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(c);
    // Copied row by row because a surface's pitch may be wider than w * 4.
    for (int y = 0; y < h; ++y)
        std::copy_n(static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch, w * 4,
                    rgba.data() + static_cast<size_t>(y) * w * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

// A failed load is cached as well, so asking again returns the same placeholder without touching
// the file until the entry is removed.
Ptr<Texture> TextureCache::addImage(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        it->second.used = ++clock_;
        return it->second.tex;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    auto bytes = path.empty() ? std::nullopt : plat::FileUtils::instance().getDataFromFile(path);
    // Read again should the pixels go (releasePixels): an image is a file's until redrawn.
    auto fromFile = [path](int width, int height) {
        return [path, width, height] {
            std::vector<uint8_t> px;
            int fw = 0, fh = 0;
            const auto file = plat::FileUtils::instance().getDataFromFile(path);
            // The texture's size is fixed, so a file that has changed its dimensions is refused
            // like an unreadable one.
            if (!file || !decode(*file, fw, fh, px) || fw != width || fh != height) {
                PLOG_WARN("engine") << "image unreadable: " << path;
                px.clear();
            }
            return px;
        };
    };
    Ptr<Texture> tex;
    if (!bytes) {
        PLOG_WARN("engine") << "image missing: " << path;
    } else if (decodeOnDemand_ && pngSize(*bytes, w, h)) {
        tex = make<Texture>(path, w, h, fromFile(w, h));
    } else if (!decode(*bytes, w, h, rgba)) {
        PLOG_WARN("engine") << "image unreadable: " << path;
        w = h = 0;
    } else {
        tex = make<Texture>(path, w, h, std::move(rgba));
        tex->setSource(fromFile(w, h));
    }
    if (!tex) tex = make<Texture>(path, w, h, std::move(rgba));
    tex->setPixelFormat(pixelFormatFor(path));
    textures_[path] = {tex, ++clock_};
    trimUnused(*tex);
    return tex;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.tex.get();
}

namespace {
// One reference is the cache's own; nobody else holds the texture.
bool unused(const Ptr<Texture>& t) { return t->referenceCount() == 1; }
size_t pixelBytes(const Texture& t) { return t.pixelBytes(); }
}  // namespace

size_t TextureCache::unusedBytes() const {
    size_t n = 0;
    for (const auto& [key, e] : textures_)
        if (unused(e.tex)) n += pixelBytes(*e.tex);
    return n;
}

size_t TextureCache::bytes() const {
    size_t n = 0;
    for (const auto& [key, e] : textures_) n += pixelBytes(*e.tex);
    return n;
}

// The new image counts as unused already: most are let go at the end of a screen anyway.
void TextureCache::trimUnused(const Texture& fresh) {
    // The caller still holds the new texture, so unusedBytes() misses it and it is added by hand.
    // With a limit of 10 MB, idle images of 4 and 4 and a new one of 5 make 13; dropping the
    // oldest leaves 9.
    size_t bytes = unusedBytes() + pixelBytes(fresh);
    if (bytes <= unusedLimit_) return;
    std::vector<std::pair<uint64_t, const std::string*>> idle;
    for (const auto& [key, e] : textures_)
        if (unused(e.tex)) idle.emplace_back(e.used, &key);
    std::sort(idle.begin(), idle.end());
    // The keys are copied so that erase is not handed a string that dies with its own entry.
    std::vector<std::string> drop;
    for (const auto& [used, key] : idle) {
        if (bytes <= unusedLimit_) break;
        bytes -= pixelBytes(*textures_.at(*key).tex);
        drop.push_back(*key);
    }
    for (const auto& key : drop) textures_.erase(key);
}

PixelFormat TextureCache::pixelFormatFor(const std::string& path) const {
    auto it = formats_.find(path);
    return it == formats_.end() ? PixelFormat::RGBA8888 : it->second;
}

Ptr<Texture> makeRoundedBoxTexture(const std::string& name, int w, int h, int radius, Color4B fill, Color4B border,
                                   int bw) {
    w = std::clamp(w, 1, 4096), h = std::clamp(h, 1, 4096);
    // At most half the shorter side, or the clamps below would get a lower bound above the upper
    // one.
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded outline (negative inside), sampled at the pixel centre.
            const float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(w - radius));
            const float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(h - radius));
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float dist = std::sqrt(dx * dx + dy * dy) - radius;
            // With radius 0, dist is 0 at every pixel and would give half cover throughout, so the
            // distance to the nearest straight side is used.
            const float edge = radius > 0 ? dist : std::max(std::max(-(x + 0.5f), x + 0.5f - w), std::max(-(y + 0.5f), y + 0.5f - h));
            const float cover = std::clamp(0.5f - edge, 0.0f, 1.0f);
            // With a border of 2, the outermost pixel (edge -0.5) gets 0 and shows the border; the
            // third one in (edge -2.5) gets 1 and shows the fill.
            const float inner = std::clamp(0.5f - (edge + bw), 0.0f, 1.0f);  // 1 inside the border
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) {
                const uint8_t f = (&fill.r)[k], b = (&border.r)[k];
                // Only alpha is scaled by cover; the colour is not premultiplied. Indexing from r
                // relies on the four channels lying next to each other in Color4B.
                p[k] = static_cast<uint8_t>(std::lround(k == 3 ? (b + (f - b) * inner) * cover : b + (f - b) * inner));
            }
        }
    }
    return make<Texture>(name, w, h, std::move(px));
}

// Textures without a source are passed over, as releasePixels refuses them.
void TextureCache::releaseUndrawnPixels() {
    for (auto& [key, e] : textures_)
        if (e.tex->holdsPixels() && e.tex->drawnFrame() == 0) e.tex->releasePixels();
}

// A sprite frame holds its texture, so unused frames have to leave the frame cache first for their
// sheets to go here.
void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return unused(kv.second.tex); });
}

}  // namespace eng
