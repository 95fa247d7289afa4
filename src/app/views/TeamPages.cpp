#include "app/views/TeamPages.h"

#include <string>

#include "app/MyApp.h"
#include "config.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Widget.h"

void TeamPages::wire(fw::ui::Widget* root, const char* layout, std::function<void(int)> turned) {
    turned_ = std::move(turned);
    pageView_ = dynamic_cast<fw::ui::PageView*>(app().findWidget(root, "PageView", layout));
    if (pageView_) pageView_->addEventListener([this](fw::ui::PageView*, fw::ui::PageView::EventType) { pageTurned(); });
    for (int t = 1; t <= kTeams; ++t) {
        auto* box = dynamic_cast<fw::ui::CheckBox*>(app().findWidget(root, "CheckBox_0" + std::to_string(t), layout));
        boxes_[static_cast<size_t>(t - 1)] = box;
        if (!box) continue;
        box->setTag(t);
        box->setSelected(t == 1);
        box->addEventListener([this, t](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (pageView_) pageView_->scrollToPage(static_cast<size_t>(t - 1));
            pageTurned();
        });
    }
}

fw::ui::Widget* TeamPages::slot(int page, int slotNo) const {
    auto* p = pageView_ ? pageView_->getPage(static_cast<size_t>(page)) : nullptr;
    return p ? fw::ui::seekWidget(p, "Image_Slot" + std::to_string(slotNo)) : nullptr;
}

void TeamPages::showCurrent() {
    if (pageView_) pageView_->scrollToPage(pageView_->getCurrentPageIndex(), 0);
    pageTurned();
}

void TeamPages::pageTurned() {
    if (!pageView_) return;
    const int page = static_cast<int>(pageView_->getCurrentPageIndex());
    for (int t = 0; t < kTeams; ++t)
        if (auto* box = boxes_[static_cast<size_t>(t)]) box->setSelected(t == page);
    if (turned_) turned_(page + 1);
}
