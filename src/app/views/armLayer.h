#pragma once
// One row of the arm picker: the arm's name in its colour, its icon in a quality frame, up to six
// attributes and an equip button that hands the arm to the opener.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Node.h"

class arm;
namespace fw::ui {
class TableView;
class Widget;
}  // namespace fw::ui

struct armSelChoice;

class armLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/ArmLayer.json";
    static constexpr int kAttrRows = 6;
    using EquipCallback = std::function<void(const armSelChoice&)>;

    static eng::Ptr<armLayer> create(std::shared_ptr<arm> a) { return eng::make<armLayer>(std::move(a)); }
    explicit armLayer(std::shared_ptr<arm> a);

    void attachScrollView(fw::ui::TableView* table) { table_ = table; }
    void setEquipCallFunc(EquipCallback callback) { equip_ = std::move(callback); }
    void showAttrInfo(int count);

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* equipButton() const { return equipBtn_; }

private:
    void onEquip();

    std::shared_ptr<arm> arm_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* equipBtn_ = nullptr;
    fw::ui::TableView* table_ = nullptr;
    EquipCallback equip_;
};
