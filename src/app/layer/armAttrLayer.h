#pragma once
// A small panel naming an arm kind and listing its attribute bonuses from the static table alone,
// so it serves for arms the player does not own. The next completed tap anywhere closes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace db {
class Row;
}
namespace fw::ui {
class Widget;
}

class armAttrLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/EditCard/attrDetail/attrDetail.json";
    static constexpr const char* kRowLayout = "Json/EditCard/attrDetail/attrBar.json";
    static constexpr int kCatcherZ = 999;
    struct Entry {
        int attrType;  // 1 to 10
        std::string name;
        int64_t value;
    };
    // The row's attributes other than 0, in the fixed order.
    static std::vector<Entry> attrList(const db::Row& row);

    static eng::Ptr<armAttrLayer> create(int64_t armId) { return eng::make<armAttrLayer>(armId); }
    explicit armAttrLayer(int64_t armId);

    fw::ui::Widget* root() const { return root_; }
    eng::Node* catcher() const { return catcher_; }

private:
    fw::ui::Widget* root_ = nullptr;
    eng::Node* catcher_ = nullptr;
};
