/*
 * Turns JSON armature descriptions into shared data counted by reference, builds a tree of sprites
 * from that data, and plays key-framed movements on the sprites. A file has to be loaded before
 * create can find its armature by name. From then on play picks a movement, the per-frame update
 * drives advance, which moves the clock and fires events, and apply writes the pose for the
 * current time into the sprites. The animation's movement pointer refers into the data the
 * armature holds, so it stays valid after the manager drops the file.
 */
#include "engine/Armature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/FileUtils.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace eng {
namespace {
// Slack, in seconds, for comparing times, so a frame that lands a rounding error short of a key,
// an event or the end still counts as having reached it.
constexpr double kEps = 1e-7;

// The folder is cut off before the dot is searched, so a dot in a folder name does no harm:
// "a.b/hero.v2.json" gives "hero.v2".
std::string stemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// A missing key and a value of the wrong type both give nullopt, so a caller's value_or default
// covers both: a "z" written as the string "5" reads as absent.
template <class T>
std::optional<T> opt(const nlohmann::json& j, const char* k) {
    auto it = j.find(k);
    if (it == j.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) return it->get<std::string>();
    } else if constexpr (std::is_integral_v<T>) {
        // A number beyond T in the file stops at T's limits.
        if (it->is_number_unsigned()) return plat::satNarrow<T>(plat::satCast<int64_t>(it->get<double>()));
        if (it->is_number_integer()) return plat::satNarrow<T>(it->get<int64_t>());
        if (it->is_number_float()) return plat::satCast<T>(it->get<double>());
    } else {
        if (it->is_number()) return plat::satCast<T>(it->get<double>());
    }
    return std::nullopt;
}
}  // namespace

// Built on the first call and shared by every caller after it.
ArmatureDataManager& armatureDataManager() {
    static ArmatureDataManager m;
    return m;
}

// Strict about structure but lenient about values: a missing list, name or duration rejects the
// whole file, while an absent or mistyped optional number takes its default.
std::optional<ArmatureData> ArmatureDataManager::parse(const std::string& text, const std::string& defaultName,
                                                       std::string* why) {
    auto fail = [&](const std::string& w) -> std::optional<ArmatureData> {
        if (why) *why = w;
        return std::nullopt;
    };
    // The false turns exceptions off; a syntax error comes back as a discarded value, tested on
    // the next line.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    ArmatureData d;
    d.name = opt<std::string>(j, "name").value_or(defaultName);
    auto bones = j.find("bones");
    if (bones == j.end() || !bones->is_array()) return fail("no bones list");
    for (auto& b : *bones) {
        if (!b.is_object() || !opt<std::string>(b, "name")) return fail("a bone without a name");
        ArmatureBone bone;
        bone.name = *opt<std::string>(b, "name");
        bone.parent = opt<std::string>(b, "parent").value_or("");
        bone.image = opt<std::string>(b, "image").value_or("");
        bone.z = opt<int>(b, "z").value_or(0);
        bone.x = opt<float>(b, "x").value_or(0), bone.y = opt<float>(b, "y").value_or(0);
        bone.scaleX = opt<float>(b, "scaleX").value_or(1), bone.scaleY = opt<float>(b, "scaleY").value_or(1);
        bone.rotation = opt<float>(b, "rotation").value_or(0);
        bone.opacity = opt<float>(b, "opacity").value_or(255);
        // The bone itself is not in the list yet, so this also rules out a bone that is its own
        // parent, and any cycle. create depends on this order to find each parent already built.
        if (!bone.parent.empty() &&
            std::none_of(d.bones.begin(), d.bones.end(), [&](auto& p) { return p.name == bone.parent; }))
            return fail("bone '" + bone.name + "' names a parent listed after it or not at all");
        d.bones.push_back(std::move(bone));
    }
    auto movements = j.find("movements");
    if (movements == j.end() || !movements->is_object()) return fail("no movements");
    for (auto& [name, m] : movements->items()) {
        if (!m.is_object()) return fail("movement '" + name + "' is not an object");
        ArmatureMovement mv;
        mv.name = name;
        // The -1 makes a missing duration fail the check below, while an explicit 0 passes.
        mv.duration = opt<double>(m, "duration").value_or(-1);
        if (!(mv.duration >= 0)) return fail("movement '" + name + "' has no duration");
        auto loop = m.find("loop");
        mv.loop = loop != m.end() && loop->is_boolean() && loop->get<bool>();
        if (auto tracks = m.find("tracks"); tracks != m.end() && tracks->is_object()) {
            for (auto& [bone, keys] : tracks->items()) {
                if (!keys.is_array()) return fail("track '" + bone + "' is not a list");
                auto& out = mv.tracks[bone];
                for (auto& k : keys) {
                    if (!k.is_object()) return fail("a key of '" + bone + "' is not an object");
                    ArmatureKey key;
                    // Times outside the movement move to its nearest end: with a duration of 2, a
                    // key at 5 lands at 2. The duration check above keeps the clamp's bounds in
                    // order.
                    key.t = std::clamp(opt<double>(k, "t").value_or(0), 0.0, mv.duration);
                    key.x = opt<float>(k, "x"), key.y = opt<float>(k, "y");
                    key.scaleX = opt<float>(k, "scaleX"), key.scaleY = opt<float>(k, "scaleY");
                    key.rotation = opt<float>(k, "rotation"), key.opacity = opt<float>(k, "opacity");
                    key.image = opt<std::string>(k, "image");
                    out.push_back(std::move(key));
                }
                // Stable, so keys with equal times keep their file order; apply then takes the
                // later one.
                std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.t < b.t; });
            }
        }
        if (auto events = m.find("events"); events != m.end() && events->is_array()) {
            for (auto& e : *events) {
                if (!e.is_object() || !opt<std::string>(e, "name")) return fail("an event without a name");
                mv.events.emplace_back(std::clamp(opt<double>(e, "t").value_or(0), 0.0, mv.duration),
                                       *opt<std::string>(e, "name"));
            }
            std::stable_sort(mv.events.begin(), mv.events.end(), [](auto& a, auto& b) { return a.first < b.first; });
        }
        d.movements.emplace(name, std::move(mv));
    }
    return d;
}

// Only the first call for a path reads the file; later ones just raise the count. A failed load
// stores nothing, so a later call tries again.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) {
        ++it->second.refs;
        return true;
    }
    auto text = plat::FileUtils::instance().getStringFromFile(path);
    if (!text) {
        PLOG_WARN("engine") << "armature file missing: " << path;
        return false;
    }
    std::string why;
    auto data = parse(*text, stemOf(path), &why);
    if (!data) {
        PLOG_WARN("engine") << "armature file malformed: " << path << ": " << why;
        return false;
    }
    files_[path] = {std::make_shared<const ArmatureData>(std::move(*data)), 1};
    return true;
}

// The reference is counted when the scheduled call runs, not here, so referenceCount is unchanged
// right after this returns.
void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, std::function<void(bool)> done) {
    scheduler().scheduleOnce(
        [this, path, done = std::move(done)](double) {
            const bool ok = addArmatureFileInfo(path);
            if (done) plat::guardCall("armature loaded", [&] { done(ok); });
        },
        0);
}

// An unknown path is ignored. Armatures already created share ownership of the data and go on
// playing after the entry is erased.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    if (--it->second.refs <= 0) files_.erase(it);
}

int ArmatureDataManager::referenceCount(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? 0 : it->second.refs;
}

// Compares the armature name inside the data, not the path. Loaded files need distinct names,
// since among equal ones the map's iteration order decides.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    for (auto& [path, f] : files_)
        if (f.data->name == name) return f.data;
    return nullptr;
}

// ---- Armature ----

Armature::Armature() : anim_(new ArmatureAnimation(*this)) {}
Armature::~Armature() = default;

Ptr<Armature> Armature::create(const std::string& name) {
    auto a = make<Armature>();
    a->name_ = name;
    a->data_ = armatureDataManager().getArmatureData(name);
    if (!a->data_) {
        PLOG_WARN("engine") << "armature not loaded: " << name;
        return a;
    }
    for (auto& b : a->data_->bones) {
        // A bone without an image still gets a sprite, so it can carry child bones and take an
        // image from a key later.
        auto s = b.image.empty() ? make<Sprite>() : Sprite::create(b.image);
        s->setName(b.name);
        Node* parent = b.parent.empty() ? static_cast<Node*>(a.get()) : a->bones_[b.parent];
        parent->addChild(s, b.z);
        a->bones_[b.name] = s.get();
    }
    // Without a movement, apply uses the bones' own values.
    a->anim_->movement_ = nullptr;
    a->anim_->apply();  // the rest pose
    return a;
}

Sprite* Armature::getBone(const std::string& name) const {
    auto it = bones_.find(name);
    return it == bones_.end() ? nullptr : it->second;
}

// A node can enter more than once; the flag keeps a later entry from registering the update again.
void Armature::onEnter() {
    Node::onEnter();
    if (!scheduled_) {
        scheduled_ = true;
        scheduleUpdate([this](double dt) { anim_->advance(dt); });
    }
}

// ---- ArmatureAnimation ----

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> out;
    if (owner_.data_)
        for (auto& [n, m] : owner_.data_->movements) out.push_back(n);
    return out;
}

bool ArmatureAnimation::play(const std::string& name, int loop) {
    const ArmatureMovement* m = nullptr;
    if (owner_.data_)
        if (auto it = owner_.data_->movements.find(name); it != owner_.data_->movements.end()) m = &it->second;
    if (!m) {
        PLOG_WARN("engine") << "armature '" << owner_.name_ << "' has no movement '" << name << "'";
        return false;
    }
    movement_ = m;
    current_ = name;
    time_ = 0;
    loop_ = loop < 0 ? m->loop : loop > 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The first pose is in place before any callback runs, so a Start handler sees the new
    // movement.
    apply();
    // Holds the armature, and with it this object, until the end of the call, even if a callback
    // removes it.
    Ptr<Node> keep(&owner_);
    if (onMovement_) plat::guardCall("armature movement", [&] { onMovement_(&owner_, MovementEventType::Start, name); });
    // Events at time 0 belong to the first frame.
    if (movement_ == m && playing_)
        for (auto& [t, ev] : m->events)
            if (t <= kEps && onFrame_) plat::guardCall("armature frame event", [&, &ev = ev] { onFrame_(&owner_, ev, name); });
    return true;
}

// Keeps the movement, time and pose and sends no event, so gotoAndPlay can still pick the movement
// up again.
void ArmatureAnimation::stop() {
    playing_ = false;
}

// Keeps the loop choice of the last play and lifts a pause. A jump to the very end makes the next
// running update complete or wrap the movement.
bool ArmatureAnimation::gotoAndPlay(double seconds) {
    if (!movement_) return false;
    time_ = std::clamp(seconds, 0.0, movement_->duration);
    playing_ = true;
    paused_ = false;
    complete_ = false;
    apply();
    return true;
}

// One call may cross the end several times. With a looping duration of 1, time 0.9 and a step of
// 0.3, it fires the events in (0.9, 1], reports LoopComplete, fires those at 0, then those up to
// 0.2, and stops at 0.2.
void ArmatureAnimation::advance(double dt) {
    if (!playing_ || paused_ || !movement_) return;
    Ptr<Node> keep(&owner_);  // a callback may remove the armature
    const ArmatureMovement* m = movement_;
    // A copy, because a callback that plays another movement overwrites current_ while the name is
    // still being passed on.
    const std::string name = current_;
    double before = time_;
    double now = time_ + dt * speed_;
    const double d = m->duration;
    // Leaving out the start makes an event on a frame boundary fire once: one at 0.5 belongs to
    // the step from 0.4 to 0.5, not to the next.
    auto fireEvents = [&](double from, double to) {  // (from, to]
        for (auto& [t, ev] : m->events)
            if (t > from + kEps && t <= to + kEps && onFrame_)
                plat::guardCall("armature frame event", [&, &ev = ev] { onFrame_(&owner_, ev, name); });
    };
    // Caps the passes in one call, so a tiny duration and a long frame cannot hold up the loop.
    int guard = 0;
    while (now + kEps >= d && guard++ < 1000) {
        fireEvents(before, d);
        if (movement_ != m || !playing_) return;  // a callback played something else
        if (!loop_) {
            // The final state and pose are set before Complete is reported, so a handler can play
            // the next movement without having it overwritten afterwards.
            time_ = d;
            playing_ = false;
            complete_ = true;
            apply();
            if (onMovement_)
                plat::guardCall("armature movement", [&] { onMovement_(&owner_, MovementEventType::Complete, name); });
            return;
        }
        if (onMovement_)
            plat::guardCall("armature movement", [&] { onMovement_(&owner_, MovementEventType::LoopComplete, name); });
        if (movement_ != m || !playing_) return;
        // Subtracting a zero duration would never shrink the remaining time. Such a loop stays at
        // 0 and reports LoopComplete once per update; its events fire only from play.
        if (d <= 0) {
            now = 0;
            break;
        }
        // The overshoot carries into the next pass, so looping does not drift from the clock.
        now -= d;
        // The next pass fires its events from its start, time 0 included.
        for (auto& [t, ev] : m->events)
            if (t <= kEps && onFrame_) plat::guardCall("armature frame event", [&, &ev = ev] { onFrame_(&owner_, ev, name); });
        before = 0;
    }
    fireEvents(before, now);
    // Time and pose now belong to the movement a callback started. A callback that only stopped
    // playback still gets this frame's pose.
    if (movement_ != m) return;
    time_ = now;
    apply();
}

// Works out the whole pose from the bone values and time_, with nothing carried over from the last
// frame, so jumps and wraps need no special handling.
void ArmatureAnimation::apply() {
    if (!owner_.data_) return;
    for (auto& b : owner_.data_->bones) {
        Sprite* s = owner_.getBone(b.name);
        if (!s) continue;
        // Starting values for properties no key gives. Keys replace them; they are not offsets
        // added to them.
        float x = b.x, y = b.y, sx = b.scaleX, sy = b.scaleY, rot = b.rotation, op = b.opacity;
        std::string image = b.image;
        const std::vector<ArmatureKey>* keys = nullptr;
        if (movement_)
            if (auto it = movement_->tracks.find(b.name); it != movement_->tracks.end()) keys = &it->second;
        if (keys && !keys->empty()) {
            // Each property interpolates between the keys that give it around the current time.
            auto prop = [&](auto member, float rest) {
                // Keys that lack this property are passed over, so each property has its own
                // neighbours. With x 10 at time 0 and 30 at time 1, time 0.25 gives f = 0.25 and x
                // = 15.
                const ArmatureKey* prev = nullptr;
                const ArmatureKey* next = nullptr;
                for (auto& k : *keys) {
                    if (!(k.*member)) continue;
                    if (k.t <= time_ + kEps) prev = &k;
                    else if (!next) next = &k;
                }
                if (!prev && !next) return rest;
                // Ahead of the first key its value already holds; past the last key, that one's
                // value stays.
                if (!prev) return *(next->*member);
                if (!next || next->t <= prev->t) return *(prev->*member);
                const double f = (time_ - prev->t) / (next->t - prev->t);
                return static_cast<float>(*(prev->*member) + (*(next->*member) - *(prev->*member)) * f);
            };
            x = prop(&ArmatureKey::x, x), y = prop(&ArmatureKey::y, y);
            sx = prop(&ArmatureKey::scaleX, sx), sy = prop(&ArmatureKey::scaleY, sy);
            // Rotation blends as a plain number: 350 to 10 turns back through 180 rather than
            // across 0.
            rot = prop(&ArmatureKey::rotation, rot), op = prop(&ArmatureKey::opacity, op);
            // Images switch instead of blending; the latest key reached wins, and before the first
            // one the bone's own image shows.
            for (auto& k : *keys)
                if (k.image && k.t <= time_ + kEps) image = *k.image;
        }
        s->setPosition(x, y);
        s->setScale(sx, sy);
        s->setRotation(rot);
        // Rounded and limited before narrowing, so 127.6 gives 128 and 300 gives 255 instead of
        // wrapping round.
        s->setOpacity(static_cast<uint8_t>(std::clamp(plat::satCast<int>(std::round(op)), 0, 255)));
        // This runs every frame, so the texture is set only when the image name changes.
        if (!image.empty() && image != s->getImageName()) s->setTexture(image);
        s->setVisible(!image.empty());
    }
}

}  // namespace eng
