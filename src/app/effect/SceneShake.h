#pragma once
// Shakes a node with small relative moves that end where they began.
namespace eng {
class Node;
}

class SceneShake {
public:
    // Refused (logged) without a duration or an amplitude, or with neither direction.
    void createShake(double duration, float amplitude, bool horizontal, bool vertical);
    // Runs the pass `times` times on the node; refused (logged) without a node or when never set.
    void playShake(eng::Node* node, int times);
    bool isSet() const { return bSet_; }
    int movesPerPass() const;

private:
    double duration_ = 0;
    float amplitude_ = 0;
    bool horizontal_ = false, vertical_ = false, bSet_ = false;
};
