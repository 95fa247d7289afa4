/*
 * Shows one page at a time by placing view-sized pages side by side in the scroll view's inner
 * container and shifting that container left by whole view widths. pages_ mirrors the pages held
 * by the container, and current_ is the page shown or being scrolled to. Changes to the pages or
 * the view size go through layoutPages, which restores both. A finished drag picks a target page
 * and scrolls to it, and the listener hears once that scroll ends.
 */
#include "framework/ui/PageView.h"

#include <algorithm>

#include "platform/Guard.h"
#include "platform/Log.h"

namespace fw::ui {

PageView::PageView() { setDirection(Direction::Horizontal); }

void PageView::addPage(Widget* page) { insertPage(page, pages_.size()); }

void PageView::insertPage(Widget* page, size_t index) {
    if (!page) return;
    if (page->getParent()) {
        PLOG_WARN("ui") << "page view " << getName() << ": page " << page->getName() << " already has a parent";
        return;
    }
    getInnerContainer()->addChild(page);
    pages_.insert(pages_.begin() + static_cast<long>(std::min(index, pages_.size())), page);
    layoutPages();
}

void PageView::addChild(eng::Node* child, int z) {
    if (auto* w = dynamic_cast<Widget*>(child)) {
        child->setLocalZOrder(z);
        addPage(w);
    } else {
        ScrollView::addChild(child, z);
    }
}

void PageView::removePage(Widget* page) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end()) removePageAtIndex(static_cast<size_t>(it - pages_.begin()));
}

void PageView::removePageAtIndex(size_t index) {
    if (index >= pages_.size()) return;
    Widget* page = pages_[index];
    // Forgotten before it leaves its parent, which may free it.
    pages_.erase(pages_.begin() + static_cast<long>(index));
    page->removeFromParent();
    layoutPages();
}

void PageView::removeAllPages() {
    for (Widget* p : std::vector<Widget*>(pages_)) p->removeFromParent();
    pages_.clear();
    layoutPages();
}

float PageView::getCustomScrollThreshold() const {
    // Zero or a negative threshold means half the view's width.
    return threshold_ > 0 ? threshold_ : getContentSize().width / 2;
}

void PageView::setContentSize(eng::Size s) {
    ScrollView::setContentSize(s);
    layoutPages();
}

void PageView::layoutPages() {
    const eng::Size view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Widget* p = pages_[i];
        p->setContentSize(view);
        const eng::Vec2 a = p->getAnchorPoint();
        // The anchor is added so that the page's left edge lands on its slot: with width 300, page
        // 2 and anchor 0.5, x is 750 and the edge is at 600.
        p->setPosition(view.width * (static_cast<float>(i) + a.x), view.height * a.y);
    }
    // Counts at least one page, so an empty view keeps an inner area of its own size.
    setInnerContainerSize({view.width * static_cast<float>(std::max<size_t>(pages_.size(), 1)), view.height});
    // Removing the last of three pages while it is shown moves current_ from 2 to 1.
    if (current_ >= pages_.size()) current_ = pages_.empty() ? 0 : pages_.size() - 1;
    setInnerContainerPosition({-view.width * static_cast<float>(current_), 0});
}

void PageView::setCurrentPageIndex(size_t index) {
    if (index >= pages_.size()) return;
    current_ = index;
    setInnerContainerPosition({-getContentSize().width * static_cast<float>(current_), 0});
}

void PageView::scrollToPage(size_t index, double seconds) {
    if (index >= pages_.size()) return;
    current_ = index;
    // Marks this scroll as a page turn, so other automatic scrolls do not reach the listener. It
    // is set before scrollTo in case that ends at once.
    settling_ = true;
    scrollTo({-getContentSize().width * static_cast<float>(current_), 0}, seconds);
}

void PageView::onDragEnded() {
    if (pages_.empty()) return;
    const float w = getContentSize().width;
    // How far the drag went from the current page, positive towards the next. With width 300, page
    // 1 and the container at -480, it is 180, past the default threshold of 150, so page 2 is
    // next.
    const float moved = -getInnerContainerPosition().x - w * static_cast<float>(current_);
    size_t target = current_;
    if (moved > getCustomScrollThreshold() && current_ + 1 < pages_.size()) ++target;
    else if (moved < -getCustomScrollThreshold() && current_ > 0) --target;
    // Also runs when the target is unchanged, to slide the page back into place.
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    ScrollView::onAutoScrollEnded();
    if (!settling_) return;
    // Cleared before the listener runs, so a scrollToPage made from it starts a new turn.
    settling_ = false;
    if (pageListener_) {
        auto fn = pageListener_;
        plat::guardCall("page view listener", [&] { fn(this, EventType::Turning); });
    }
}

void PageView::copyProperties(const Widget& from) {
    ScrollView::copyProperties(from);
    if (const auto* p = dynamic_cast<const PageView*>(&from)) {
        threshold_ = p->threshold_;
        current_ = p->current_;
    }
}

void PageView::copyChildren(const Widget& from) {
    const auto* p = dynamic_cast<const PageView*>(&from);
    if (!p) return;
    for (Widget* page : p->pages_) addPage(page->clone().get());
    // Set again because adding the first clone makes layoutPages cut the copied current_ down to
    // 0.
    setCurrentPageIndex(p->current_);
}

}  // namespace fw::ui
