#pragma once
// The item tip: name, picture, amount and description of one reward over a grey panel that
// closes it when released. Made with create(), added by the caller; removes itself.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Scene.h"

namespace eng {
class Label;
}
namespace fw::ui {
class Widget;
}

class itemDetailLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/SignIn/SignInItemTips.json";
    static constexpr const char* kStaminaPicture = "Json/MainFrame/button_spirit_normal.png";
    static constexpr const char* kAltarTrapPicture = "Json/DimensionAltar/xianjing.png";

    static eng::Ptr<itemDetailLayer> create(int rewardType, int64_t itemId, std::optional<int64_t> itemNum = {}) {
        return eng::make<itemDetailLayer>(rewardType, itemId, itemNum);
    }
    itemDetailLayer(int rewardType, int64_t itemId, std::optional<int64_t> itemNum = {});

    // Name and description of a reward, "" for a kind without them.
    static std::string itemName(int rewardType, int64_t itemId);
    static std::string itemDescription(int rewardType, int64_t itemId);
    // The picture, nullptr for a kind without one.
    static eng::Ptr<eng::Node> createPicture(int rewardType, int64_t itemId);

    fw::ui::Widget* grayPanel() const { return gray_; }
    eng::Node* picture() const { return picture_; }
    eng::Label* descriptionLabel() const { return desc_; }

private:
    fw::ui::Widget* gray_ = nullptr;
    eng::Node* picture_ = nullptr;
    eng::Label* desc_ = nullptr;
};
