#pragma once
// Skeletal-style animations in our own JSON format (docs/armature-format.md): bones with
// images, named movements of key frames with a duration, a loop flag and frame events.
// Files load at once or in the background (on a later frame of the loop), with a completion
// that always fires, also for a file already loaded; each load counts a reference and each
// unload drops one, the data going with the last.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Sprite.h"

namespace eng {

struct ArmatureKey {
    double t = 0;
    std::optional<float> x, y, scaleX, scaleY, rotation, opacity;
    std::optional<std::string> image;
};

struct ArmatureBone {
    std::string name, parent, image;
    int z = 0;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 255;
};

struct ArmatureMovement {
    std::string name;
    double duration = 0;
    bool loop = false;
    std::map<std::string, std::vector<ArmatureKey>> tracks;  // by bone, keys in time order
    std::vector<std::pair<double, std::string>> events;       // time order
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBone> bones;  // parents before children
    std::map<std::string, ArmatureMovement> movements;
};

class ArmatureDataManager {
public:
    // Parses an armature file's text; nullopt (with the reason) when it breaks the format.
    static std::optional<ArmatureData> parse(const std::string& text, const std::string& defaultName,
                                             std::string* why = nullptr);

    // Loads (or counts another reference to) the file; false when missing or malformed.
    bool addArmatureFileInfo(const std::string& path);
    // The same on a later frame; `done(ok)` fires exactly once, on the loop, in every case.
    void addArmatureFileInfoAsync(const std::string& path, std::function<void(bool ok)> done);
    // Drops one reference; the armature data goes with the last.
    void removeArmatureFileInfo(const std::string& path);
    bool isLoaded(const std::string& path) const { return files_.count(path) != 0; }
    int referenceCount(const std::string& path) const;
    // By armature name (the file's "name", or its file name without folder and extension).
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    void clear() { files_.clear(); }

private:
    struct File {
        std::shared_ptr<const ArmatureData> data;
        int refs = 0;
    };
    std::unordered_map<std::string, File> files_;
};

ArmatureDataManager& armatureDataManager();

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameCallback = std::function<void(Armature*, const std::string& event, const std::string& movement)>;

    // loop: -1 as the movement says, 0 once, 1 looping. False for an unknown movement (logged).
    bool play(const std::string& movement, int loop = -1);
    // Jumps the current movement to `seconds` (clamped to it) and plays on from there; the frame
    // events passed over do not fire. False without a movement.
    bool gotoAndPlay(double seconds);
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const { return current_; }
    double getCurrentTime() const { return time_; }
    void setSpeedScale(float s) { speed_ = s < 0 ? 0 : s; }
    void setMovementEventCallback(MovementCallback cb) { onMovement_ = std::move(cb); }
    void setFrameEventCallback(FrameCallback cb) { onFrame_ = std::move(cb); }
    std::vector<std::string> getMovementNames() const;

private:
    friend class Armature;
    explicit ArmatureAnimation(Armature& a) : owner_(a) {}
    void advance(double dt);
    void apply();

    Armature& owner_;
    const ArmatureMovement* movement_ = nullptr;
    std::string current_;
    double time_ = 0;
    float speed_ = 1;
    bool loop_ = false, playing_ = false, paused_ = false, complete_ = false;
    MovementCallback onMovement_;
    FrameCallback onFrame_;
};

class Armature : public Node {
public:
    // An armature of loaded data; an unknown name gives an empty armature (logged).
    static Ptr<Armature> create(const std::string& name);
    Armature();
    ~Armature() override;

    ArmatureAnimation& getAnimation() { return *anim_; }
    const std::string& getArmatureName() const { return name_; }
    bool hasData() const { return data_ != nullptr; }
    Sprite* getBone(const std::string& name) const;
    void onEnter() override;

private:
    friend class ArmatureAnimation;
    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    std::unordered_map<std::string, Sprite*> bones_;
    std::unique_ptr<ArmatureAnimation> anim_;
    bool scheduled_ = false;
};

}  // namespace eng
