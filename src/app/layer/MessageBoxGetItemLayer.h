#pragma once
// The item strip: money icons with their amounts on a strip that opens half a second after the
// layer is made, stays two seconds and then removes the layer. Made with create(), added by the
// caller.
#include <cstdint>
#include <vector>

#include "engine/Scene.h"

namespace eng {
class Sprite;
}

class messageBoxGetItemLayer : public eng::Layer {
public:
    struct Item {
        int64_t itemType = 0;  // a money id
        int64_t itemNum = 0;
    };
    static constexpr const char* kStrip = "Json/TaskScene/awardbg.png";
    static constexpr const char* kNumberFont = "num/signInItemNum.fnt";
    static constexpr double kOpenDelay = 0.5;
    static constexpr double kOpenSeconds = 0.05;
    static constexpr double kShownSeconds = 2;
    static constexpr float kIconStep = 92;

    static eng::Ptr<messageBoxGetItemLayer> create(const std::vector<Item>& items) {
        return eng::make<messageBoxGetItemLayer>(items);
    }
    explicit messageBoxGetItemLayer(const std::vector<Item>& items);

    eng::Sprite* strip() const { return strip_; }

private:
    eng::Sprite* strip_ = nullptr;
};
