#pragma once
// Frames of sprite sheets (a frame list in a property list plus one image), the frame cache,
// and frame animations.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels (origin top-left, unrotated size); `rotated`: stored turned 90°
    // clockwise in the sheet; `offset` of the trimmed rect's centre from the original's centre.
    SpriteFrame(std::string name, Ptr<Texture> tex, Rect rect, bool rotated = false, Vec2 offset = {},
                Size originalSize = {});
    static Ptr<SpriteFrame> ofTexture(Ptr<Texture> tex);

    const std::string& name() const { return name_; }
    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return original_; }

private:
    std::string name_;
    Ptr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size original_;
};

class SpriteFrameCache {
public:
    // Reads the frame list `plist` (frames over the image `image`, or the image the list names);
    // false (logged) when the list is missing or malformed. Known frames are replaced.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& image = "");
    void addSpriteFrame(Ptr<SpriteFrame> frame);
    // nullptr when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(const Texture* tex);
    void removeUnusedSpriteFrames();
    void removeAll() { frames_.clear(); byFile_.clear(); }
    size_t size() const { return frames_.size(); }

private:
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> byFile_;
};

SpriteFrameCache& spriteFrameCache();

class Animation : public Ref {
public:
    Animation(std::vector<Ptr<SpriteFrame>> frames, double delayPerFrame, int loops = 1)
        : frames_(std::move(frames)), delay_(delayPerFrame), loops_(loops) {}
    // Frames by name from the cache; unknown names are skipped (logged).
    static Ptr<Animation> fromFrameNames(const std::vector<std::string>& names, double delayPerFrame,
                                         int loops = 1);
    const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }
    double getDelayPerUnit() const { return delay_; }
    int getLoops() const { return loops_; }
    double getDuration() const { return delay_ * frames_.size() * (loops_ > 0 ? loops_ : 1); }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    std::vector<Ptr<SpriteFrame>> frames_;
    double delay_;
    int loops_;
    bool restore_ = false;
};

}  // namespace eng
