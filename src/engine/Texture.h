#pragma once
// Images in memory (RGBA, 8 bits a channel, rows top-down) and the cache that shares them by
// file name. A missing or unreadable file gives a placeholder texture, never an error: sprites
// of it draw a visible neutral frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

// 16-bit formats are recorded per file and are advisory: pixels stay 32-bit here.
enum class PixelFormat { RGBA8888, RGB565, RGBA4444 };

class Texture : public Ref {
public:
    // A texture of the given pixels (w*h*4 bytes), or a placeholder when `pixels` is empty.
    Texture(std::string name, int w, int h, std::vector<uint8_t> pixels);
    // A texture of w*h whose pixels `source` gives when they are first asked for.
    Texture(std::string name, int w, int h, std::function<std::vector<uint8_t>()> source);
    ~Texture() override;

    const std::string& name() const { return name_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
    bool isPlaceholder() const { return placeholder_; }
    // Read back from the renderer's copy when the texture let its own go (see setNative), or
    // made again by the source after releasePixels.
    const std::vector<uint8_t>& pixels() const;
    // What the pixels take wherever they are held: w*h*4, 0 for a placeholder.
    size_t pixelBytes() const { return placeholder_ ? 0 : static_cast<size_t>(w_) * h_ * 4; }
    // Whether the texture holds its pixels itself (false once handed to a renderer that keeps them).
    bool holdsPixels() const { return !pixels_.empty(); }
    Color4B pixel(int x, int y) const;
    PixelFormat pixelFormat() const { return format_; }
    void setPixelFormat(PixelFormat f) { format_ = f; }
    // Pixel bytes of every texture alive: images, text, copies made in code.
    static size_t liveBytes();
    // Bumped when the pixels change, so renderers re-upload.
    uint64_t revision() const { return revision_; }

    // The grey look: each pixel becomes min(1, 0.4 * (r + g + b)) in all three channels, alpha
    // kept. Made once and kept with the texture.
    Texture& greyCopy();

    // A renderer's uploaded copy, released with the texture. With `readBack`, which gives the
    // pixels from that copy, the texture frees its own: an image is then held once, not twice.
    void setNative(std::shared_ptr<void> native, uint64_t revision,
                   std::function<std::vector<uint8_t>()> readBack = nullptr);
    // Takes the pixels back from the renderer's copy before the renderer goes.
    void keepPixels();
    // A texture with a source lets its pixels go, wherever they are held, until they are next
    // asked for (a new revision then); false for one without.
    bool releasePixels();
    // What gives the pixels again (w*h*4 bytes) once released: an image file read anew.
    void setSource(std::function<std::vector<uint8_t>()> source) { source_ = std::move(source); }
    bool hasSource() const { return static_cast<bool>(source_); }
    // The last frame a renderer was asked to draw it in (that renderer's count).
    uint64_t drawnFrame() const { return drawnFrame_; }
    void setDrawnFrame(uint64_t frame) { drawnFrame_ = frame; }
    void* native(uint64_t revision) const { return nativeRevision_ == revision ? native_.get() : nullptr; }

private:
    std::string name_;
    int w_, h_;
    mutable std::vector<uint8_t> pixels_;
    std::function<std::vector<uint8_t>()> source_;
    std::function<std::vector<uint8_t>()> readBack_;
    bool placeholder_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    uint64_t revision_;
    Ptr<Texture> grey_;
    std::shared_ptr<void> native_;
    uint64_t nativeRevision_ = 0;
    uint64_t drawnFrame_ = 0;
};

class TextureCache {
public:
    // Bytes of pixels the cache keeps for textures that nothing else holds (the rest is in use and
    // stays whatever its size): past it, a new image drops the ones least recently asked for.
    static constexpr size_t kDefaultUnusedLimit = 24u << 20;

    // The texture of an image file found through the search path; shared while cached.
    Ptr<Texture> addImage(const std::string& path);
    Texture* getTextureForKey(const std::string& path) const;
    // Registers a texture made in code under a name, as if it were a file (default art).
    void addTexture(const std::string& key, Ptr<Texture> tex) { textures_[key] = {std::move(tex), ++clock_}; }
    void setPixelFormat(const std::string& path, PixelFormat f) { formats_[path] = f; }
    PixelFormat pixelFormatFor(const std::string& path) const;
    void removeTexture(const std::string& path) { textures_.erase(path); }
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    // Images that hold their pixels and that no renderer was ever asked to draw (a hidden panel's)
    // let them go until drawn.
    void releaseUndrawnPixels();
    void removeAllTextures() { textures_.clear(); }
    size_t size() const { return textures_.size(); }
    void setUnusedLimit(size_t bytes) { unusedLimit_ = bytes; }
    // For a run whose renderer never reads pixels (the headless one): a PNG is then read for its
    // size alone and decoded when its pixels are first asked for. One whose header reads but whose
    // pixels do not then shows clear (logged) instead of as a placeholder.
    void setDecodeOnDemand(bool on) { decodeOnDemand_ = on; }
    size_t unusedLimit() const { return unusedLimit_; }
    // Pixel bytes of the cached textures nothing but the cache holds, and of all cached ones.
    size_t unusedBytes() const;
    size_t bytes() const;

    // Decodes image bytes to RGBA; false when unreadable.
    static bool decode(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba);

private:
    struct Entry {
        Ptr<Texture> tex;
        uint64_t used = 0;  // the cache's clock when last asked for
    };
    void trimUnused(const Texture& fresh);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, PixelFormat> formats_;
    size_t unusedLimit_ = kDefaultUnusedLimit;
    bool decodeOnDemand_ = false;
    uint64_t clock_ = 0;
};

TextureCache& textureCache();

// A rounded box image for default art: `fill` inside a `border` of `borderWidth` px.
Ptr<Texture> makeRoundedBoxTexture(const std::string& name, int w, int h, int radius, Color4B fill, Color4B border,
                                   int borderWidth);

}  // namespace eng
