#pragma once
// A bar that shows a part of its image, growing in one direction with the percentage.
#include <string>

#include "engine/Action.h"
#include "engine/Sprite.h"

namespace eng {

class ProgressBar : public Node {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    static Ptr<ProgressBar> create(const std::string& file, Direction d = Direction::LeftToRight);
    ProgressBar();

    void setPercentage(float p);  // clamped to 0..100
    float getPercentage() const { return percent_; }
    void setDirection(Direction d) { dir_ = d; }
    Direction getDirection() const { return dir_; }
    const std::string& getImageName() const { return imageName_; }
    bool isPlaceholder() const { return !frame_ || frame_->texture()->isPlaceholder(); }
    void draw(Renderer& r, const DrawState& s) override;

private:
    Ptr<SpriteFrame> frame_;
    std::string imageName_;
    Direction dir_ = Direction::LeftToRight;
    float percent_ = 0;
};

// Moves a progress bar's percentage (other nodes are left alone).
ActionPtr progressTo(double d, float percent);
ActionPtr progressFromTo(double d, float from, float to);

}  // namespace eng
