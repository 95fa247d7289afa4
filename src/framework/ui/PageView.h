#pragma once
// Pages side by side, one shown at a time. A horizontal drag farther than the scroll threshold
// (half the page width unless set) turns to the neighbouring page; a shorter one springs back.
// Each time the view settles on a page after a drag or scrollToPage, the turn event is reported
// (also when it settles back on the same page).
#include <vector>

#include "framework/ui/ScrollView.h"

namespace fw::ui {

class PageView : public ScrollView {
public:
    enum class EventType { Turning };
    using Listener = std::function<void(PageView* sender, EventType type)>;

    static constexpr double kTurnSeconds = 0.3;

    static eng::Ptr<PageView> create() { return eng::make<PageView>(); }
    PageView();

    void addPage(Widget* page);
    void insertPage(Widget* page, size_t index);
    void removePage(Widget* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    const std::vector<Widget*>& getPages() const { return pages_; }
    Widget* getPage(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }

    // A widget added to the view becomes its last page.
    using ScrollView::addChild;
    void addChild(eng::Node* child, int z) override;
    void removeAllChildren(bool cleanup = true) override { removeAllPages(); }

    size_t getCurrentPageIndex() const { return current_; }
    // Shows the page at once; no event.
    void setCurrentPageIndex(size_t index);
    // Turns to the page over kTurnSeconds, then reports.
    void scrollToPage(size_t index, double seconds = kTurnSeconds);
    void setCustomScrollThreshold(float points) { threshold_ = points; }
    float getCustomScrollThreshold() const;
    void addEventListener(Listener fn) { pageListener_ = std::move(fn); }

    void setContentSize(eng::Size s) override;
    std::string_view typeName() const override { return "PageView"; }

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void copyChildren(const Widget& from) override;
    void onDragEnded() override;
    void onAutoScrollEnded() override;

private:
    void layoutPages();

    std::vector<Widget*> pages_;
    size_t current_ = 0;
    float threshold_ = 0;  // 0: half the width
    bool settling_ = false;
    Listener pageListener_;
};

}  // namespace fw::ui
