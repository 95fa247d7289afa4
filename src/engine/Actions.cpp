/*
 * Implements the actions behind the factory functions at the end. The base step turns elapsed
 * seconds into progress from 0 to 1 and passes it to update; sequences, spawns and repeats convert
 * it back into seconds and give each part its own local progress. Tweens read the node's state in
 * startWithTarget and compute every value from that start, so starting must come before the first
 * update. The endless repeat overrides step instead, having no end to measure progress against. A
 * callback may stop the running action, so stopped_ is checked again after a part has run.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "platform/Guard.h"

namespace eng {
namespace {
// Slack for rounding in sums of times: 0.1 + 0.2 comes out slightly above 0.3, and without the
// slack a part could end one frame late.
constexpr double kEps = 1e-7;
constexpr double kPi = std::numbers::pi;

// The difference is taken as int, so fading from 255 to 0 works with -255 instead of wrapping. The
// clamp matters for eased progress, which can leave the range 0 to 1.
uint8_t lerp8(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}
float lerpf(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

// ---- composites ----

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> parts) : Action(total(parts)), parts_(std::move(parts)) {}
    // Parts are not started here but when their turn comes, so each reads the state its
    // predecessor left; two moveBy in a row add up.
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        index_ = 0;
        started_ = false;
    }
    // One large step may finish several parts, each landing on its end value on the way. With
    // parts of 0.5 s and 1 s, progress 0.5 means 0.75 s: the first part is finished and the second
    // gets (0.75 - 0.5) / 1 = 0.25.
    void update(double t) override {
        const double time = t >= 1.0 ? duration_ : t * duration_;
        while (index_ < parts_.size()) {
            Action& part = *parts_[index_];
            if (!started_) {
                part.startWithTarget(target_);
                started_ = true;
            }
            const double end = begin_(index_) + part.getDuration();
            if (time + kEps >= end) {
                part.update(1.0);
                if (stopped_) return;  // the part removed the node or stopped us
                ++index_;
                started_ = false;
                continue;
            }
            const double local = time - begin_(index_);
            // Parts of zero length have already left through the branch above, so this never
            // divides by zero.
            if (local > 0) part.update(local / part.getDuration());
            return;
        }
    }
    void stop() override {
        Action::stop();
        for (auto& p : parts_) p->stop();
    }

private:
    static double total(const std::vector<ActionPtr>& parts) {
        double d = 0;
        for (auto& p : parts) d += p ? p->getDuration() : 0;
        return d;
    }
    double begin_(size_t i) const {
        double d = 0;
        for (size_t k = 0; k < i; ++k) d += parts_[k]->getDuration();
        return d;
    }
    std::vector<ActionPtr> parts_;
    size_t index_ = 0;
    bool started_ = false;
};

class Spawn final : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> parts) : Action(longest(parts)), parts_(std::move(parts)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        // Lets each part have its final update just once; a part shorter than the spawn is then
        // left alone and does not keep rewriting its end value.
        finished_.assign(parts_.size(), false);
        for (auto& p : parts_) p->startWithTarget(t);
    }
    void update(double t) override {
        const double time = t >= 1.0 ? duration_ : t * duration_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (finished_[i]) continue;
            Action& part = *parts_[i];
            const double d = part.getDuration();
            if (time + kEps >= d) {
                part.update(1.0);
                finished_[i] = true;
            } else if (d > 0) {
                part.update(time / d);
            }
            if (stopped_) return;
        }
    }
    void stop() override {
        Action::stop();
        for (auto& p : parts_) p->stop();
    }

private:
    static double longest(const std::vector<ActionPtr>& parts) {
        double d = 0;
        for (auto& p : parts) d = std::max(d, p ? p->getDuration() : 0);
        return d;
    }
    std::vector<ActionPtr> parts_;
    std::vector<bool> finished_;
};

class Repeat final : public Action {
public:
    // A count of zero or less gives zero duration and no pass at all. The base is initialised
    // first, so the duration is read before inner is moved away.
    Repeat(ActionPtr inner, int times)
        : Action(inner->getDuration() * std::max(times, 0)), inner_(std::move(inner)), times_(std::max(times, 0)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        count_ = 0;
        if (times_ > 0) inner_->startWithTarget(t);
    }
    void update(double t) override {
        const double d = inner_->getDuration();
        const double time = t >= 1.0 ? duration_ : t * duration_;
        // With a 0.4 s pass run three times, 0.9 s finishes two passes and leaves the third at
        // (0.9 - 0.8) / 0.4 = 0.25. A pass without length gets all its runs in a single update.
        while (count_ < times_ && time + kEps >= (count_ + 1) * d) {
            inner_->update(1.0);
            if (stopped_) return;
            // Restarting reads the node's state afresh, so a repeated moveBy goes on from where
            // the last pass ended.
            if (++count_ < times_) inner_->startWithTarget(target_);
        }
        if (count_ < times_ && d > 0) inner_->update((time - count_ * d) / d);
    }
    void stop() override {
        Action::stop();
        inner_->stop();
    }

private:
    ActionPtr inner_;
    int times_;
    int count_ = 0;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : Action(kForever), inner_(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    // The base step would divide by an infinite duration and stay at progress 0, so the inner
    // action gets the seconds directly. With a 0.5 s pass and dt 1.2, 0.7 s flows into the second
    // pass and 0.2 s into the third.
    void step(double dt) override {
        if (stopped_) return;
        inner_->step(dt);
        // Time past a pass's end flows into the next; a pass without duration runs once a frame.
        int guard = 0;
        while (!stopped_ && inner_->isDone() && guard++ < 1000) {
            // For a pass without duration the overshoot would be the whole of dt, and the loop
            // would rerun it until the cap of 1000.
            const double carry = inner_->getDuration() > 0 ? inner_->overshoot() : 0.0;
            inner_->startWithTarget(target_);
            if (carry <= kEps) break;
            inner_->step(carry);
        }
    }
    void stop() override {
        Action::stop();
        inner_->stop();
    }

private:
    ActionPtr inner_;
};

class EaseAction final : public Action {
public:
    EaseAction(ActionPtr inner, Ease kind, float rate)
        : Action(inner->getDuration()), inner_(std::move(inner)), kind_(kind), rate_(rate) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    // The end is passed on as exactly 1.0, because the inner action finishes on that value and a
    // curve may miss it by rounding.
    void update(double t) override { inner_->update(t >= 1.0 ? 1.0 : easeValue(kind_, t, rate_)); }
    void stop() override {
        Action::stop();
        inner_->stop();
    }

private:
    ActionPtr inner_;
    Ease kind_;
    float rate_;
};

// ---- tweens ----

class FadeTo final : public Action {
public:
    FadeTo(double d, uint8_t to) : Action(d), to_(to) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        from_ = t->getOpacity();
    }
    void update(double t) override { target_->setOpacity(lerp8(from_, to_, t)); }

private:
    uint8_t from_ = 0, to_;
};

class Move final : public Action {
public:
    Move(double d, Vec2 v, bool relative) : Action(d), v_(v), relative_(relative) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        from_ = t->getPosition();
    }
    // The position is computed from the start point, not added to the current one, so two moves
    // running together on a node overwrite each other and the later update wins.
    void update(double t) override {
        const Vec2 to = relative_ ? from_ + v_ : v_;
        target_->setPosition(lerpf(from_.x, to.x, t), lerpf(from_.y, to.y, t));
    }

private:
    Vec2 v_, from_;
    bool relative_;
};

class Scale final : public Action {
public:
    // Bits tested in update. An axis whose bit is missing is not written, so an X scale and a Y
    // scale can run side by side.
    enum Axes { X = 1, Y = 2, Both = 3 };
    Scale(double d, float sx, float sy, bool relative, int axes)
        : Action(d), sx_(sx), sy_(sy), relative_(relative), axes_(axes) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        fx_ = t->getScaleX();
        fy_ = t->getScaleY();
    }
    void update(double t) override {
        if (axes_ & X) target_->setScaleX(lerpf(fx_, relative_ ? fx_ * sx_ : sx_, t));
        if (axes_ & Y) target_->setScaleY(lerpf(fy_, relative_ ? fy_ * sy_ : sy_, t));
    }

private:
    float sx_, sy_, fx_ = 1, fy_ = 1;
    bool relative_;
    int axes_;
};

class Rotate final : public Action {
public:
    Rotate(double d, float deg, bool relative) : Action(d), deg_(deg), relative_(relative) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        from_ = t->getRotation();
        if (relative_) {
            delta_ = deg_;
        } else {
            // Start and delta are each brought into -180 to 180, so the node takes the shorter
            // way: from 350 to 10 the start becomes -10 and the turn +20. A full turn needs
            // rotateBy, since rotateTo 360 from 0 ends up with a delta of 0.
            float start = std::fmod(from_, 360.0f);
            if (start > 180) start -= 360;
            if (start < -180) start += 360;
            from_ = start;
            delta_ = deg_ - start;
            if (delta_ > 180) delta_ -= 360;
            if (delta_ < -180) delta_ += 360;
        }
    }
    void update(double t) override { target_->setRotation(static_cast<float>(from_ + delta_ * t)); }

private:
    float deg_, from_ = 0, delta_ = 0;
    bool relative_;
};

class Tint final : public Action {
public:
    Tint(double d, int r, int g, int b, bool relative) : Action(d), r_(r), g_(g), b_(b), relative_(relative) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        from_ = t->getColor();
    }
    void update(double t) override {
        // The end colour is clamped before blending, which keeps the change even: tintBy -100 on a
        // channel of 60 heads for 0 and stands at 30 half way.
        auto to = [&](uint8_t f, int v) { return relative_ ? std::clamp(f + v, 0, 255) : std::clamp(v, 0, 255); };
        target_->setColor({lerp8(from_.r, static_cast<uint8_t>(to(from_.r, r_)), t),
                           lerp8(from_.g, static_cast<uint8_t>(to(from_.g, g_)), t),
                           lerp8(from_.b, static_cast<uint8_t>(to(from_.b, b_)), t)});
    }

private:
    int r_, g_, b_;
    bool relative_;
    Color3B from_;
};

class Blink final : public Action {
public:
    Blink(double d, int times) : Action(d), times_(std::max(times, 1)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        wasVisible_ = t->isVisible();
    }
    void update(double t) override {
        if (t >= 1.0) {
            target_->setVisible(wasVisible_);
            return;
        }
        const double slice = 1.0 / times_;
        // Each slice hides the node in its first half and shows it in the second. With two blinks
        // a slice is 0.5, so the node is hidden up to 0.25 and visible from there to 0.5.
        target_->setVisible(std::fmod(t, slice) > slice / 2);
    }
    void stop() override {
        // Has to come before the base call, which sets stopped_ and would make this test fail.
        // target_ is null when the blink was never started.
        if (target_ && !done_ && !stopped_) target_->setVisible(wasVisible_);
        Action::stop();
    }

private:
    int times_;
    bool wasVisible_ = true;
};

class TurnY final : public Action {
public:
    TurnY(double d, float start, float delta) : Action(d), start_(start), delta_(delta) {}
    void update(double t) override {
        // Start 0 and delta 90 take the factor from 1 through about 0.71 to 0; past 90 degrees it
        // turns negative.
        const double deg = start_ + delta_ * t;
        target_->setTurnFactor(static_cast<float>(std::cos(deg * kPi / 180.0)));
    }

private:
    float start_, delta_;
};

class Animate final : public Action {
public:
    explicit Animate(Ptr<Animation> a) : Action(a ? a->getDuration() : 0), anim_(std::move(a)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        last_ = -1;
        // On a node that is not a Sprite the action still takes its time but changes nothing.
        sprite_ = dynamic_cast<Sprite*>(t);
        original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    }
    void update(double t) override {
        if (!sprite_ || !anim_ || anim_->frames().empty()) return;
        const auto& frames = anim_->frames();
        const int n = static_cast<int>(frames.size());
        const int loops = std::max(anim_->getLoops(), 1);
        int idx;
        if (t >= 1.0) {
            idx = n - 1;
        } else {
            // Four frames in two loops at t = 0.3 stand at 0.6 of the first loop, and 0.6 * 4 =
            // 2.4 picks frame 2. kEps lifts a product just below a whole number to the frame it
            // belongs to, and min keeps that from running past the last one.
            const double perLoop = t * loops - std::floor(t * loops);
            idx = std::min(n - 1, static_cast<int>(perLoop * n + kEps));
        }
        if (t >= 1.0 && anim_->getRestoreOriginalFrame()) {
            sprite_->setSpriteFrame(original_);
            return;
        }
        if (idx != last_) {
            last_ = idx;
            sprite_->setSpriteFrame(frames[idx]);
        }
    }

private:
    Ptr<Animation> anim_;
    Sprite* sprite_ = nullptr;
    Ptr<SpriteFrame> original_;
    int last_ = -1;
};

// ---- instants ----

class Instant final : public Action {
public:
    explicit Instant(std::function<void(Node&)> fn) : Action(0), fn_(std::move(fn)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        // Arms the callback again, so an instant inside a repeat fires once per pass.
        fired_ = false;
    }
    void update(double) override {
        if (fired_ || stopped_) return;
        fired_ = true;
        // Holds the node through the call, as the callback may drop its last other reference, for
        // instance by removing it from its parent.
        Ptr<Node> keep(target_);
        plat::guardCall("action callback", [&] { fn_(*target_); });
    }

private:
    std::function<void(Node&)> fn_;
    bool fired_ = false;
};

}  // namespace

ActionPtr sequenceOf(std::vector<ActionPtr> actions) {
    // The composites dereference their parts unchecked, so nulls have to go here. Callers can
    // therefore pass null for a part to leave out, including the null that repeat and ease return
    // for a null action.
    std::erase(actions, nullptr);
    return make<Sequence>(std::move(actions));
}
ActionPtr spawnOf(std::vector<ActionPtr> actions) {
    std::erase(actions, nullptr);
    return make<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr a, int times) { return a ? make<Repeat>(std::move(a), times) : nullptr; }
ActionPtr repeatForever(ActionPtr a) { return a ? make<RepeatForever>(std::move(a)) : nullptr; }
ActionPtr delayTime(double s) { return make<Action>(s); }

ActionPtr fadeIn(double d) { return make<FadeTo>(d, 255); }
ActionPtr fadeOut(double d) { return make<FadeTo>(d, 0); }
ActionPtr fadeTo(double d, uint8_t o) { return make<FadeTo>(d, o); }
ActionPtr moveTo(double d, Vec2 p) { return make<Move>(d, p, false); }
ActionPtr moveBy(double d, Vec2 p) { return make<Move>(d, p, true); }
ActionPtr scaleTo(double d, float s) { return make<Scale>(d, s, s, false, Scale::Both); }
ActionPtr scaleTo(double d, float sx, float sy) { return make<Scale>(d, sx, sy, false, Scale::Both); }
ActionPtr scaleBy(double d, float s) { return make<Scale>(d, s, s, true, Scale::Both); }
ActionPtr scaleBy(double d, float sx, float sy) { return make<Scale>(d, sx, sy, true, Scale::Both); }
// The 1.0f is only a filler; with Scale::X the Y value is never read.
ActionPtr scaleXTo(double d, float sx) { return make<Scale>(d, sx, 1.0f, false, Scale::X); }
ActionPtr scaleYTo(double d, float sy) { return make<Scale>(d, 1.0f, sy, false, Scale::Y); }
ActionPtr rotateTo(double d, float deg) { return make<Rotate>(d, deg, false); }
ActionPtr rotateBy(double d, float deg) { return make<Rotate>(d, deg, true); }
ActionPtr tintTo(double d, Color3B c) { return make<Tint>(d, c.r, c.g, c.b, false); }
ActionPtr tintBy(double d, int r, int g, int b) { return make<Tint>(d, r, g, b, true); }
ActionPtr blink(double d, int times) { return make<Blink>(d, times); }
ActionPtr turnY(double d, float start, float delta) { return make<TurnY>(d, start, delta); }
ActionPtr animate(Animation* a) { return make<Animate>(Ptr<Animation>(a)); }

ActionPtr show() { return make<Instant>([](Node& n) { n.setVisible(true); }); }
ActionPtr hide() { return make<Instant>([](Node& n) { n.setVisible(false); }); }
ActionPtr toggleVisibility() { return make<Instant>([](Node& n) { n.setVisible(!n.isVisible()); }); }
ActionPtr callFunc(std::function<void()> fn) {
    return make<Instant>([fn = std::move(fn)](Node&) {
        if (fn) fn();
    });
}
ActionPtr removeSelf(bool cleanup) {
    return make<Instant>([cleanup](Node& n) { n.removeFromParent(cleanup); });
}

ActionPtr ease(ActionPtr a, Ease kind, float rate) { return a ? make<EaseAction>(std::move(a), kind, rate) : nullptr; }

// rate is the exponent for In, Out and InOut (rate 2 at t = 0.5 gives 0.25, 0.71 and 0.5) and the
// period for the elastic kinds; the others ignore it. Back and elastic curves leave the range 0 to
// 1 on the way.
double easeValue(Ease kind, double t, float rate) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 exactly at x = 1 / 2.75; the later arcs
    // dip to 0.75, 0.9375 and 0.984375.
    auto bounceOut = [](double x) {
        if (x < 1 / 2.75) return 7.5625 * x * x;
        if (x < 2 / 2.75) { x -= 1.5 / 2.75; return 7.5625 * x * x + 0.75; }
        if (x < 2.5 / 2.75) { x -= 2.25 / 2.75; return 7.5625 * x * x + 0.9375; }
        x -= 2.625 / 2.75;
        return 7.5625 * x * x + 0.984375;
    };
    const double period = rate > 0 ? rate : 0.3;
    auto elasticOut = [&](double x) {
        // The formula does not hit 1 by itself: with period 0.3 it gives about 1.0005 at x = 1, so
        // the ends are passed through.
        if (x <= 0 || x >= 1) return x;
        return std::pow(2, -10 * x) * std::sin((x - period / 4) * 2 * kPi / period) + 1;
    };
    constexpr double back = 1.70158;
    switch (kind) {
        case Ease::In: return std::pow(t, rate);
        case Ease::Out: return std::pow(t, 1.0 / rate);
        case Ease::InOut: {
            const double x = t * 2;
            return x < 1 ? 0.5 * std::pow(x, rate) : 1.0 - 0.5 * std::pow(2 - x, rate);
        }
        case Ease::SineIn: return 1 - std::cos(t * kPi / 2);
        case Ease::SineOut: return std::sin(t * kPi / 2);
        case Ease::SineInOut: return -0.5 * (std::cos(kPi * t) - 1);
        // 2 to the power -10 is about 0.001, not 0, so the start is pinned; ExponentialOut pins
        // its end likewise.
        case Ease::ExponentialIn: return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
        case Ease::ExponentialOut: return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Ease::ExponentialInOut:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5 ? 0.5 * std::pow(2, 10 * (t * 2 - 1)) : 0.5 * (2 - std::pow(2, -10 * (t * 2 - 1)));
        case Ease::BackIn: return t * t * ((back + 1) * t - back);
        case Ease::BackOut: {
            const double x = t - 1;
            return x * x * ((back + 1) * x + back) + 1;
        }
        case Ease::BackInOut: {
            // Each half covers only half the range, so the larger constant is needed to keep the
            // overshoot near the tenth that BackIn and BackOut have.
            const double s = back * 1.525;
            double x = t * 2;
            if (x < 1) return 0.5 * x * x * ((s + 1) * x - s);
            x -= 2;
            return 0.5 * (x * x * ((s + 1) * x + s) + 2);
        }
        case Ease::BounceIn: return 1 - bounceOut(1 - t);
        case Ease::BounceOut: return bounceOut(t);
        case Ease::BounceInOut:
            // Two half-size copies joined at 0.5, the first one mirrored. At t = 0.25,
            // bounceOut(0.5) is 0.765625, which gives (1 - 0.765625) * 0.5, about 0.117.
            return t < 0.5 ? (1 - bounceOut(1 - t * 2)) * 0.5 : bounceOut(t * 2 - 1) * 0.5 + 0.5;
        case Ease::ElasticIn: return 1 - elasticOut(1 - t);
        case Ease::ElasticOut: return elasticOut(t);
        case Ease::ElasticInOut:
            return t < 0.5 ? (1 - elasticOut(1 - t * 2)) * 0.5 : elasticOut(t * 2 - 1) * 0.5 + 0.5;
    }
    // Reached only for a kind without a case above; progress then stays linear.
    return t;
}

}  // namespace eng
