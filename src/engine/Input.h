#pragma once
// Touches and keys. The desktop feeds mouse and Escape through the director's queue; tests call
// the dispatcher directly (or through support::ManualLoop). Locations are in design space.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

struct Touch {
    int id = 0;
    Vec2 location, previousLocation, startLocation;
    double startTime = 0;
    Vec2 getLocation() const { return location; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class InputDispatcher {
public:
    // The tree touches go to (the running scene); set by the director.
    void setRoot(Node* root) { root_ = root; }
    // While disabled (a transition runs) touches are ignored and live ones are cancelled.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id);
    void cancelAll();
    // Forgets live touches and the text receiver without calling anyone.
    void clear() {
        touches_.clear();
        text_ = nullptr;
    }
    void keyPressed(Key k);
    // Fires due long presses (the clock decides).
    void update();

    // Text entry goes to one receiver at a time (the focused text field); nullptr detaches it.
    // The desktop turns the system's text input on while a receiver is attached.
    using TextReceiver = std::function<void(const std::string& inserted, bool deleteBackward)>;
    void setTextReceiver(TextReceiver r) { text_ = std::move(r); }
    bool wantsText() const { return bool(text_); }
    void textInput(const std::string& utf8);
    void textBackspace();

    // A press that moves farther than this is no longer a long press.
    static constexpr float kLongPressSlop = 10.0f;
    size_t activeTouches() const { return touches_.size(); }

private:
    struct Claim {
        Ptr<Node> node;
        bool longPressed = false;
    };
    struct Active {
        Touch touch;
        std::vector<Claim> claims;
        bool moved = false;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void deliver(int id, Phase phase, Vec2 p);

    Node* root_ = nullptr;
    bool enabled_ = true;
    std::map<int, Active> touches_;
    TextReceiver text_;
};

// Nodes of a tree in reverse draw order (top-most first), skipping hidden subtrees and, for
// touches at `p`, subtrees clipped away at p.
void collectTopFirst(Node& root, const Vec2* p, std::vector<Ptr<Node>>& out, bool (*want)(const Node&));

}  // namespace eng
