#pragma once
// A scroll view whose children are items laid out in a column from the top (or a row from the
// left) with a margin between them; the inner container grows with the items.
#include <vector>

#include "framework/ui/ScrollView.h"

namespace fw::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
    enum class EventType { OnSelectedItemStart, OnSelectedItemEnd };
    using Listener = std::function<void(ListView* sender, EventType type)>;

    static eng::Ptr<ListView> create() { return eng::make<ListView>(); }
    ListView();

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    // A clone of the item model.
    void setItemModel(Widget* model) { model_ = model; }
    void pushBackDefaultItem();
    void insertDefaultItem(size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    const std::vector<Widget*>& getItems() const { return items_; }
    // SIZE_MAX when not an item.
    size_t getIndex(const Widget* item) const;
    void setItemsMargin(float m);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    // The item of the last tap (SIZE_MAX before any).
    size_t getCurSelectedIndex() const { return selected_; }
    void addEventListener(Listener fn) { listListener_ = std::move(fn); }
    using ScrollView::addEventListener;

    // A widget added to the list becomes its last item.
    using ScrollView::addChild;
    void addChild(eng::Node* child, int z) override;
    void removeAllChildren(bool cleanup = true) override { removeAllItems(); }

    // Lays the items out again (done after every change; call after resizing an item).
    void doLayout();
    void setContentSize(eng::Size s) override;

    std::string_view typeName() const override { return "ListView"; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void copyChildren(const Widget& from) override;

private:
    std::vector<Widget*> items_;  // children of the inner container, in list order
    eng::Ptr<Widget> model_;
    float margin_ = 0;
    Gravity gravity_ = Gravity::CenterHorizontal;
    size_t selected_ = SIZE_MAX;
    Listener listListener_;
};

}  // namespace fw::ui
