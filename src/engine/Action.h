#pragma once
// Actions animate a node over time. Timing is exact on the manual clock: an action of duration
// D run at time T is at progress (t - T) / D after the steps up to t, and finishes in the step
// that reaches T + D. Callbacks that actions run go through plat::guardCall.
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    explicit Action(double duration) : duration_(duration < 0 ? 0 : duration) {}

    // Begins on `target` (read its starting state here).
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; the last step lands exactly on progress 1.
    virtual void step(double dt);
    // Sets the progress t in [0, 1].
    virtual void update(double t) {}
    // Ends the action where it stands; composites stop their parts.
    virtual void stop();

    bool isDone() const { return done_; }
    bool isStopped() const { return stopped_; }
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    // Time past the end in the finishing step (carried into whatever follows).
    double overshoot() const;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
    bool stopped_ = false;
    int tag_ = -1;
};

using ActionPtr = Ptr<Action>;

// Steps the actions of every node that has some. The director calls update once per frame.
class ActionManager {
public:
    void update(double dt);
    size_t nodeCount() const { return nodes_.size(); }

private:
    friend class Node;
    void add(Node* n);
    void forget(Node* n);
    std::vector<Node*> nodes_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

ActionManager& actionManager();

}  // namespace eng
